#pragma once

#include <QObject>

class VlcMediaPlayer;

// The sound of a media player.
class VlcAudio : public QObject
{
    Q_OBJECT

public:
    explicit VlcAudio(VlcMediaPlayer* player);

    // In percent, 0 to 200: the volume last set, else libVLC's own.
    int volume() const;

    // The sound track libVLC plays, -1 for none.
    int track() const;
    // Plays the media's first sound track unless one plays already (a media opened without its
    // sound); false when it has none.
    bool selectFirstTrack();

public slots:
    void setVolume(int volume);

private:
    friend class VlcMediaPlayer;
    // libVLC drops volume changes while no sound output exists: the player
    // hands the wanted volume over once playback runs.
    void ApplyVolume();

    VlcMediaPlayer* m_player;
    int m_volume = -1;
};
