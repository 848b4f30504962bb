/*
 * Wraps a libVLC media player and carries its reports to the GUI thread. OnEvent runs on libVLC's
 * thread: it counts every report, stores time reports in atomics with a steady-clock stamp, and
 * queues every other report except buffering to HandleEvent together with the current generation.
 * open and stop raise the generation, so queued reports of an earlier playback are dropped. The
 * VlcAudio and VlcVideo parts are children of the player and read its core(); the volume is handed
 * to libVLC again on Playing and Vout.
 */
#include "VlcMediaPlayer.h"

#include "VlcAudio.h"
#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcVideo.h"
#include "VlcWidgetVideo.h"

#include <QDebug>
#include <QMetaObject>

#include <chrono>

#include <vlc/vlc.h>

namespace
{
// The reports attached in the constructor and detached in the destructor; the two must use the
// same list.
const libvlc_event_type_t Events[] = {
    libvlc_MediaPlayerOpening, libvlc_MediaPlayerPlaying,     libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped, libvlc_MediaPlayerEndReached,  libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerVout,    libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerBuffering,
};

// Steady milliseconds, unaffected by changes of the wall clock, for measuring how old a time
// report is.
qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

VlcMediaPlayer::VlcMediaPlayer(VlcInstance* instance)
    : QObject(instance), m_audio(new VlcAudio(this)), m_video(new VlcVideo(this))
{
    // Without a player, every call below does nothing or returns its empty value.
    if (!instance || !instance->status())
    {
        qWarning() << "VlcMediaPlayer: no libVLC instance, nothing will play";
        return;
    }
    m_player = libvlc_media_player_new(instance->core());
    if (!m_player)
    {
        qWarning() << "libVLC cannot make a media player";
        return;
    }
    // Clicks and keys on the picture belong to the program (they are shots
    // and commands), not to libVLC.
    libvlc_video_set_mouse_input(m_player, 0);
    libvlc_video_set_key_input(m_player, 0);
    libvlc_event_manager_t* manager = libvlc_media_player_event_manager(m_player);
    // Each registration passes this object as data, which OnEvent casts back.
    for (libvlc_event_type_t type : Events)
        libvlc_event_attach(manager, type, &VlcMediaPlayer::OnEvent, this);
}

VlcMediaPlayer::~VlcMediaPlayer()
{
    if (!m_player)
        return;
    // Detaching waits for a report in progress, so none arrives afterwards.
    libvlc_event_manager_t* manager = libvlc_media_player_event_manager(m_player);
    for (libvlc_event_type_t type : Events)
        libvlc_event_detach(manager, type, &VlcMediaPlayer::OnEvent, this);
    // Stopped before release, after the detaching, so no report reaches this object while it is
    // torn down.
    libvlc_media_player_stop(m_player);
    libvlc_media_player_release(m_player);
}

libvlc_media_player_t* VlcMediaPlayer::core() const
{
    return m_player;
}

VlcAudio* VlcMediaPlayer::audio() const
{
    return m_audio;
}

VlcVideo* VlcMediaPlayer::video() const
{
    return m_video;
}

void VlcMediaPlayer::OnEvent(const libvlc_event_t* event, void* data)
{
    // libVLC's thread: only queue the news for the GUI thread.
    auto* self = static_cast<VlcMediaPlayer*>(data);
    ++self->m_reportCount;
    const int type = event->type;
    // Buffering reports are counted but not passed on.
    if (type == libvlc_MediaPlayerBuffering)
        return;
    if (type == libvlc_MediaPlayerTimeChanged)
    {
        // Stamped here, where it happens: a trip through the event loop would age it further.
        self->m_reportedAtMs = SteadyMs();
        self->m_reportedTime = event->u.media_player_time_changed.new_time;
        return;
    }
    // The generation is read when the report comes, so an open or stop in between makes
    // HandleEvent drop it.
    const int generation = self->m_generation.load();
    // Only Vout reports carry a count of picture outputs; other types pass 0.
    const int count = type == libvlc_MediaPlayerVout ? event->u.media_player_vout.new_count : 0;
    QMetaObject::invokeMethod(
        self, [self, type, generation, count] { self->HandleEvent(type, generation, count); },
        Qt::QueuedConnection);
}

void VlcMediaPlayer::HandleEvent(int type, int generation, int count)
{
    // A report from before the latest open or stop.
    if (generation != m_generation.load())
        return;
    switch (type)
    {
    case libvlc_MediaPlayerPlaying:
        m_audio->ApplyVolume();
        emit stateChanged();
        break;
    case libvlc_MediaPlayerEndReached:
        emit stateChanged();
        emit end();
        break;
    case libvlc_MediaPlayerEncounteredError:
        emit stateChanged();
        emit error();
        break;
    case libvlc_MediaPlayerVout:
        // The sound output may only come up with the picture.
        m_audio->ApplyVolume();
        emit vout(count);
        break;
    default:
        emit stateChanged();
        break;
    }
}

void VlcMediaPlayer::open(VlcMedia* media)
{
    // Raised before anything else, so reports still queued for the earlier media are ignored.
    ++m_generation;
    // -1 makes lastTimeReport return false until libVLC reports a time for the new media.
    m_reportedTime = -1;
    m_media = media;
    if (!m_player || !media || !media->core())
        return;
    libvlc_media_player_set_media(m_player, media->core());
    // The widget's window may have been made anew since it was set.
    ApplyVideoWidget();
    libvlc_media_player_play(m_player);
}

VlcMedia* VlcMediaPlayer::currentMedia() const
{
    return m_media;
}

Vlc::State VlcMediaPlayer::state() const
{
    if (!m_player)
        return Vlc::Idle;
    // Valid because Vlc::State numbers its states as libVLC does.
    return static_cast<Vlc::State>(libvlc_media_player_get_state(m_player));
}

bool VlcMediaPlayer::hasVout() const
{
    return m_player && libvlc_media_player_has_vout(m_player) > 0;
}

int VlcMediaPlayer::reportCount() const
{
    return m_reportCount.load();
}

int VlcMediaPlayer::time() const
{
    return m_player ? static_cast<int>(libvlc_media_player_get_time(m_player)) : -1;
}

void VlcMediaPlayer::setTime(int time)
{
    if (!m_player)
        return;
    libvlc_media_player_set_time(m_player, qMax(0, time));
    // Recorded at once, so lastTimeReport gives the seek target before libVLC reports it.
    m_reportedAtMs = SteadyMs();
    m_reportedTime = qMax(0, time);
}

bool VlcMediaPlayer::lastTimeReport(qint64* timeMs, qint64* ageMs) const
{
    const qint64 at = m_reportedAtMs.load();
    const qint64 time = m_reportedTime.load();
    if (time < 0)
        return false;
    *timeMs = time;
    *ageMs = qMax<qint64>(0, SteadyMs() - at);
    return true;
}

int VlcMediaPlayer::length() const
{
    return m_player ? static_cast<int>(libvlc_media_player_get_length(m_player)) : -1;
}

float VlcMediaPlayer::playbackRate() const
{
    // Without a player the rate reads as normal speed.
    return m_player ? libvlc_media_player_get_rate(m_player) : 1.0f;
}

void VlcMediaPlayer::setPlaybackRate(float rate)
{
    // Rates of zero or below are ignored.
    if (m_player && rate > 0.0f)
        libvlc_media_player_set_rate(m_player, rate);
}

void VlcMediaPlayer::setVideoWidget(VlcWidgetVideo* widget)
{
    m_videoWidget = widget;
    ApplyVideoWidget();
}

VlcWidgetVideo* VlcMediaPlayer::videoWidget() const
{
    return m_videoWidget;
}

void VlcMediaPlayer::ApplyVideoWidget()
{
    if (!m_player)
        return;
    // Without a widget the window handle is 0.
    const WId window = m_videoWidget ? m_videoWidget->request() : 0;
#if defined(Q_OS_WIN)
    libvlc_media_player_set_hwnd(m_player, reinterpret_cast<void*>(window));
#elif defined(Q_OS_MACOS)
    libvlc_media_player_set_nsobject(m_player, reinterpret_cast<void*>(window));
#else
    libvlc_media_player_set_xwindow(m_player, static_cast<uint32_t>(window));
#endif
}

void VlcMediaPlayer::play()
{
    if (m_player)
        libvlc_media_player_play(m_player);
}

void VlcMediaPlayer::pause()
{
    // Pausing twice keeps it paused (no toggling); a stream that cannot
    // pause would be stopped by libVLC instead, so it is left running.
    if (m_player && libvlc_media_player_can_pause(m_player))
        libvlc_media_player_set_pause(m_player, 1);
}

void VlcMediaPlayer::stop()
{
    // Like open, raises the generation and forgets the last time report.
    ++m_generation;
    m_reportedTime = -1;
    if (m_player)
        libvlc_media_player_stop(m_player);
}
