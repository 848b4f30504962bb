#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;
class QTimer;
class VlcMediaPlayer;

// A position slider between the elapsed and the total time of a player's
// media. It follows the player by asking it on a timer; moving the slider
// moves the player.
class VlcWidgetSeek : public QWidget
{
    Q_OBJECT

public:
    explicit VlcWidgetSeek(QWidget* parent = nullptr);
    explicit VlcWidgetSeek(VlcMediaPlayer* player, QWidget* parent = nullptr);

    void setMediaPlayer(VlcMediaPlayer* player);
    VlcMediaPlayer* mediaPlayer() const;

    // "m:ss", or "h:mm:ss" from one hour on; "--:--" for no time.
    static QString FormatTime(int milliseconds);

private slots:
    void UpdatePosition();
    void SliderAction(int action);
    void SliderMoved(int position);
    void SliderReleased();

private:
    void SeekTo(int position);

    QPointer<VlcMediaPlayer> m_player;
    QSlider* m_slider;
    QLabel* m_elapsed;
    QLabel* m_total;
    QTimer* m_poll;
    qint64 m_lastDragSeek = 0;
};
