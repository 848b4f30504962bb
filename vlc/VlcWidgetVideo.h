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
    // Makes the surface's window anew, on the screen the frame is on now: a native child window
    // cannot follow its top-level window to another X screen. Stops the bound player first; it draws
    // into the new window once it opens a media again.
    void renewSurface();

private:
    QWidget* MakeSurface();

    QPointer<VlcMediaPlayer> m_player;
    QWidget* m_surface;
};
