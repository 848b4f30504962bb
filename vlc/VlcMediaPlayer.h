#pragma once

#include "VlcState.h"

#include <QObject>
#include <QPointer>

#include <atomic>

class VlcAudio;
class VlcInstance;
class VlcMedia;
class VlcVideo;
class VlcWidgetVideo;
struct libvlc_event_t;
struct libvlc_media_player_t;

// A libVLC media player. All calls belong on the GUI thread; libVLC reports
// from its own threads, and those reports reach the signals below through
// the GUI thread's event loop.
class VlcMediaPlayer : public QObject
{
    Q_OBJECT

public:
    explicit VlcMediaPlayer(VlcInstance* instance);
    ~VlcMediaPlayer() override;

    libvlc_media_player_t* core() const;
    VlcAudio* audio() const;
    VlcVideo* video() const;

    // Makes the media current and starts playing it.
    void open(VlcMedia* media);
    VlcMedia* currentMedia() const;

    Vlc::State state() const;
    bool hasVout() const;
    // How many reports libVLC has made so far: a change shows it is making progress.
    int reportCount() const;

    // Milliseconds; -1 while nothing is loaded.
    int time() const;
    void setTime(int time);
    int length() const;
    // The media time libVLC reported last (it reports only a few times a second, so time() lags
    // the picture) and how many ms ago; false while nothing was reported since open or stop.
    bool lastTimeReport(qint64* timeMs, qint64* ageMs) const;

    float playbackRate() const;
    void setPlaybackRate(float rate);

    // The widget the picture goes to; it must have a native window.
    void setVideoWidget(VlcWidgetVideo* widget);
    VlcWidgetVideo* videoWidget() const;

public slots:
    void play();
    void pause();
    void stop();

signals:
    // The current media played to its end (once per playback).
    void end();
    void error();
    void stateChanged();
    void vout(int count);

private:
    static void OnEvent(const libvlc_event_t* event, void* data);
    void HandleEvent(int type, int generation, int count);
    void ApplyVideoWidget();

    libvlc_media_player_t* m_player = nullptr;
    VlcAudio* m_audio;
    VlcVideo* m_video;
    QPointer<VlcMedia> m_media;
    QPointer<VlcWidgetVideo> m_videoWidget;
    // Counts open and stop calls, so that a report about a playback that
    // was ended meanwhile is not taken for the current one.
    std::atomic<int> m_generation{0};
    // Written by libVLC's thread as reports come, read on the GUI thread.
    std::atomic<qint64> m_reportedTime{-1};
    std::atomic<qint64> m_reportedAtMs{0};
    std::atomic<int> m_reportCount{0};
};
