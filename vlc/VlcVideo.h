#pragma once

#include <QObject>
#include <QSize>

class VlcMediaPlayer;

// The picture of a media player.
class VlcVideo : public QObject
{
    Q_OBJECT

public:
    explicit VlcVideo(VlcMediaPlayer* player);

    // The size of the decoded picture; invalid while there is none.
    QSize size() const;

private:
    VlcMediaPlayer* m_player;
};
