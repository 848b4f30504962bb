// The VLC back end: libVLC plays the file with its sound into widgetVideo.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "player/PlayerMath.h"

#include "VlcAudio.h"
#include "VlcCommon.h"
#include "VlcInstance.h"
#include "VlcMedia.h"
#include "VlcMediaPlayer.h"
#include "VlcWidgetSeek.h"
#include "VlcWidgetVideo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace
{
// How long opening may go without a report from VLC before the file counts as unplayable.
constexpr qint64 OpenBudgetMs = 999;
// The longest an open may take however busy the machine.
constexpr qint64 OpenLimitMs = 10000;
} // namespace

void MainWindow::VlcSetup()
{
    Instance = new VlcInstance(VlcCommon::args(), this);
    Player = new VlcMediaPlayer(Instance);
    Player->setVideoWidget(ui->widgetVideo);
    ui->widgetVideo->setMediaPlayer(Player);
    ui->horizontalSliderVolume->setValue(Player->audio()->volume());
    ui->seek->setMediaPlayer(Player);
    connect(Player, &VlcMediaPlayer::end, this, &MainWindow::VideoAtEnd);
}

void MainWindow::VlcOpen(const QString& path)
{
    if (!Player)
        return;
    // VLC sizes its output from the surface as it opens: a layout still pending would resize it
    // afterwards, which it may miss.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    VlcMedia* previous = Media;
    Media = new VlcMedia(path, true, Instance);
    // Opening plays the media until its first picture shows: its sound would be heard for a moment
    // in front of the class. It opens without sound and gets its sound track on the first play.
    Media->addOption(QStringLiteral(":no-audio"));
    Player->open(Media);
    // The player holds no other reference to the media it played before.
    delete previous;

    // A busy machine slows VLC down without it being stuck: the budget runs from its last report,
    // and only a longer bound caps the whole wait.
    QElapsedTimer overall;
    overall.start();
    QElapsedTimer budget;
    budget.start();
    int reports = Player->reportCount();
    const auto stalled = [&]
    {
        if (Player->reportCount() != reports)
        {
            reports = Player->reportCount();
            budget.restart();
        }
        return budget.elapsed() > OpenBudgetMs || overall.elapsed() > OpenLimitMs;
    };
    // Pausing before the picture's output exists can keep VLC from ever making it: wait for both.
    bool late = false;
    while (Player->state() != Vlc::Playing || !Player->hasVout())
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const Vlc::State state = Player->state();
        if (stalled() || state == Vlc::Error || state == Vlc::Ended)
        {
            late = true;
            break;
        }
    }
    Player->pause();
    Player->setPlaybackRate(float(PlayRate));
    // Frames may have passed while the output came up; a seek made while paused is drawn, so the
    // start is what shows.
    if (!late)
        Player->setTime(0);
    // The waits ran other slots: another media may have become current meanwhile.
    if (late && Player->currentMedia() == Media)
        ReplaceMediaByLogo();
}

void MainWindow::VlcSeekBy(qint64 ms)
{
    if (!Player || !Media)
        return;
    const qint64 target = PlayerMath::VlcSeekTarget(VlcTimeMs(), Player->length(), ms);
    Player->setTime(int(target));
}

qint64 MainWindow::VlcTimeMs() const
{
    if (!Player)
        return -1;
    qint64 reported = 0;
    qint64 age = 0;
    if (!Player->lastTimeReport(&reported, &age))
        return qMax(0, Player->time());
    const bool playing = Player->state() == Vlc::Playing;
    return PlayerMath::EstimateVlcTime(reported, age, Player->playbackRate(), playing, Player->length());
}

void MainWindow::on_horizontalSliderVolume_valueChanged(int value)
{
    if (Player)
        Player->audio()->setVolume(value);
}
