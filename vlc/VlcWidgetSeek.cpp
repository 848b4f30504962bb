/*
 * A seek bar with elapsed and total time labels for a VlcMediaPlayer. A timer polls the player
 * five times a second and moves the slider and labels, except while the user holds the slider;
 * clicks, keys, drags and release call SeekTo, with drags limited to one seek per 150 ms. Slider
 * signals are blocked while the poll sets the slider, so its own updates never seek.
 */
#include "VlcWidgetSeek.h"

#include "VlcMediaPlayer.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

namespace
{
// Milliseconds between polls of the player.
constexpr int PollInterval = 200;
// Dragging asks libVLC to seek at most this often (milliseconds).
constexpr int DragSeekInterval = 150;
// One page step of the slider is 10 seconds of media.
constexpr int PageStep = 10000;
} // namespace

VlcWidgetSeek::VlcWidgetSeek(QWidget* parent) : VlcWidgetSeek(nullptr, parent) {}

VlcWidgetSeek::VlcWidgetSeek(VlcMediaPlayer* player, QWidget* parent)
    : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this)), m_elapsed(new QLabel(this)),
      m_total(new QLabel(this)), m_poll(new QTimer(this))
{
    m_slider->setObjectName(QStringLiteral("seekSlider"));
    m_elapsed->setObjectName(QStringLiteral("labelElapsed"));
    m_total->setObjectName(QStringLiteral("labelTotal"));
    // An empty range until the player reports a length.
    m_slider->setRange(0, 0);
    m_slider->setSingleStep(1000);
    m_slider->setPageStep(PageStep);
    // The slider takes no keyboard focus, so keys stay with the other widgets.
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_elapsed->setText(FormatTime(-1));
    m_total->setText(FormatTime(-1));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_elapsed);
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_total);

    connect(m_slider, &QSlider::actionTriggered, this, &VlcWidgetSeek::SliderAction);
    connect(m_slider, &QSlider::sliderMoved, this, &VlcWidgetSeek::SliderMoved);
    connect(m_slider, &QSlider::sliderReleased, this, &VlcWidgetSeek::SliderReleased);
    m_poll->setInterval(PollInterval);
    connect(m_poll, &QTimer::timeout, this, &VlcWidgetSeek::UpdatePosition);

    setMediaPlayer(player);
}

void VlcWidgetSeek::setMediaPlayer(VlcMediaPlayer* player)
{
    m_player = player;
    if (player)
        m_poll->start();
    else
        m_poll->stop();
    // Shows the new player's position, or the empty state for none, without waiting for the first
    // tick.
    UpdatePosition();
}

VlcMediaPlayer* VlcWidgetSeek::mediaPlayer() const
{
    return m_player;
}

QString VlcWidgetSeek::FormatTime(int milliseconds)
{
    if (milliseconds < 0)
        return QStringLiteral("--:--");
    // Example: 3725000 ms is 3725 s, so 1 hour, 2 minutes, 5 seconds, giving "1:02:05"; 65000 ms
    // gives "1:05".
    const int seconds = milliseconds / 1000;
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
    return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
}

void VlcWidgetSeek::UpdatePosition()
{
    const int length = m_player ? m_player->length() : -1;
    // A length of 0 or less means nothing seekable is loaded: the slider empties and both labels
    // show "--:--".
    if (length <= 0)
    {
        // Blocked so that setting the range emits no slider signals.
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(0, 0);
        m_elapsed->setText(FormatTime(-1));
        m_total->setText(FormatTime(-1));
        return;
    }
    m_total->setText(FormatTime(length));
    // While the user holds the slider, it shows where it is held.
    if (m_slider->isSliderDown())
        return;
    // Clamped into the slider's range, since a time of -1 or past the length may be reported.
    const int time = qBound(0, m_player->time(), length);
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(0, length);
    m_slider->setValue(time);
    m_elapsed->setText(FormatTime(time));
}

void VlcWidgetSeek::SliderAction(int action)
{
    // Clicks and keys; dragging comes through SliderMoved.
    if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
        SeekTo(m_slider->sliderPosition());
}

void VlcWidgetSeek::SliderMoved(int position)
{
    m_elapsed->setText(FormatTime(position));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Example: after a seek at time 0, moves at 100 ms and 160 ms seek only at 160.
    if (now - m_lastDragSeek >= DragSeekInterval)
    {
        m_lastDragSeek = now;
        SeekTo(position);
    }
}

void VlcWidgetSeek::SliderReleased()
{
    // The final position is always sought, even if the last drag step was skipped.
    SeekTo(m_slider->sliderPosition());
}

void VlcWidgetSeek::SeekTo(int position)
{
    // No seeking without a player or while its length is unknown.
    if (!m_player || m_player->length() <= 0)
        return;
    m_player->setTime(position);
    m_elapsed->setText(FormatTime(position));
}
