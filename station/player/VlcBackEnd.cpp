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
// How long opening may take before the file counts as unplayable.
constexpr qint64 OpenBudgetMs = 999;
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
    VlcMedia* previous = Media;
    Media = new VlcMedia(path, true, Instance);
    Player->open(Media);
    // The player holds no other reference to the media it played before.
    delete previous;

    QElapsedTimer budget;
    budget.start();
    bool late = false;
    while (Player->state() != Vlc::Playing)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (budget.elapsed() > OpenBudgetMs || Player->state() == Vlc::Error)
        {
            late = true;
            break;
        }
    }
    Player->pause();
    Player->setPlaybackRate(float(PlayRate));
    while (!late && !Player->hasVout())
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (budget.elapsed() > OpenBudgetMs)
            late = true;
    }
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
