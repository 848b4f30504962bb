#pragma once

#include <QFrame>
#include <QPointer>

class VlcMediaPlayer;

// The surface libVLC draws a player's picture into: a native child window
// filling the frame. Mouse events on the picture reach this widget.
class VlcWidgetVideo : public QFrame
{
    Q_OBJECT

public:
    explicit VlcWidgetVideo(QWidget* parent = nullptr);
    explicit VlcWidgetVideo(VlcMediaPlayer* player, QWidget* parent = nullptr);
    ~VlcWidgetVideo() override;

    // Binds the player and makes this widget its picture's destination.
    void setMediaPlayer(VlcMediaPlayer* player);
    VlcMediaPlayer* mediaPlayer() const;

    // The native window the picture goes to (created on first request).
    WId request();

private:
    QPointer<VlcMediaPlayer> m_player;
    QWidget* m_surface;
};
