// Shots during playback: which presses count as shots, the shot's reaction (sound, hit time, hit,
// marker, pause and countdown or waiting for a shot), and the start button's three start modes.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "BusyWait.h"
#include "player/MediaKinds.h"
#include "player/ShotMath.h"
#include "player/VidoraLibrary.h"

#include "ImageLabel.h"
#include "SlideshowPlayer.h"
#include "VlcMediaPlayer.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QSoundEffect>

void MainWindow::SetupShotHandling()
{
    CountdownTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early: three early seconds would cut a 3.5 s pause by 150 ms.
    CountdownTimer.setTimerType(Qt::PreciseTimer);
    connect(&CountdownTimer, &QTimer::timeout, this, &MainWindow::AutoContinueCounterSlot);
}

bool MainWindow::OnPictureSurface(const QPoint& global) const
{
    // The point is global; each surface is asked in its own coordinates, so the side buttons and
    // the picture's right part are told apart correctly.
    for (const QWidget* surface :
         {static_cast<const QWidget*>(ui->widgetVideo), static_cast<const QWidget*>(ui->labelImageViewer)})
    {
        if (surface->isVisible() && surface->rect().contains(surface->mapFromGlobal(global)))
            return true;
    }
    return false;
}

bool MainWindow::IsPlayerPressSource(const QObject* object) const
{
    if (!object)
        return false;
    if (object == ui->widgetVideo || object == ui->labelImageViewer || object == HitMarker)
        return true;
    return SlideshowPlayerObject &&
           (object == SlideshowPlayerObject->TextLabel || object == SlideshowPlayerObject->DecalLabel);
}

void MainWindow::HandlePlayerPress(QMouseEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton)
        return;
    // A camera press carries the shot's screen point; a real click's own global position is the
    // same thing for every watched widget (surfaces and the overlays floating over them).
    const QPoint global = event->screenPos().toPoint();
    if (!OnPictureSurface(global))
        return;

    if (AcceptShots)
    {
        const bool cameraShot = event->source() == Qt::MouseEventSynthesizedByApplication;
        const int delay = ShotMath::ShotDelayMs(FlightTimeMs(), cameraShot, ui->groupBoxCamDelay->isChecked(),
                                                ui->spinBoxCamDelay->value());
        int x = global.x();
        int y = global.y();
        if (cameraShot)
        {
            x -= CurrentOffsetX;
            y -= CurrentOffsetY;
        }
        OnShot(x, y, delay);
    }
    else if (WaitShotToContinue)
    {
        WaitShotToContinue = false;
        ResumePlayback();
    }
}

void MainWindow::OnShot(int x, int y, int delay)
{
    if (GunshotSound)
        GunshotSound->play();
    AcceptShots = false;

    const QString media = CurrentMedia;
    const quint64 playback = PlaybackGeneration;
    const MediaKind kind = MediaKindOf(media);
    // Pictures and slideshows have no past to go back to: their hit is what is on screen now.
    if (kind != MediaKind::Video && delay < 0)
        delay = 0;
    if (delay > 0)
    {
        // The media may come to its end while the bullet flies: the shot was fired at it, so the
        // end waits for the hit (VideoAtEnd only notes it meanwhile).
        ShotInFlight = true;
        EndedInFlight = false;
        BusyWait(delay);
        ShotInFlight = false;
        delay = 0;
        // Meanwhile the trainer may have stopped, changed media or left the page: this shot then
        // belongs to nothing shown any more. Whatever did that has set the player's state.
        if (PlaybackGeneration != playback || CurrentMedia != media ||
            ui->stackedWidget->currentIndex() != PageVideo)
        {
            EndedInFlight = false;
            return;
        }
    }

    if (kind == MediaKind::Slideshow && SlideshowPlayerObject)
        SlideshowPlayerObject->HandleShot(QPoint(x, y));

    // Media time of the hit.
    qint64 timeMs = 0;
    int frame = 0;
    if (kind == MediaKind::Video)
    {
        if (DecoderSelected() && Vidora)
        {
            const double fps = Vidora->MediaCaptureGet(VidoraLibrary::PropFps);
            frame = ShotMath::HitFrame(Vidora->MediaCaptureGet(VidoraLibrary::PropPosFrames), delay, fps);
            timeMs = ShotMath::FrameTimeMs(frame, fps);
        }
        else if (Player)
            timeMs = ShotMath::ShiftedTimeMs(VlcTimeMs(), delay);
        else
            timeMs = -1;
    }

    QImage screenshot;
    if (delay != 0)
    {
        // The camera saw the hit late: go back to its moment, without a grab of a later picture.
        if (ui->radioButtonStopOnShot->isChecked() && ui->pushButtonPlayPause->isEnabled())
        {
            PauseNow();
            if (DecoderSelected())
                DecoderSeekBackTo(frame);
            else if (Player)
                Player->setTime(int(timeMs));
        }
    }
    else if (kind == MediaKind::Video && DecoderSelected() && ui->labelImageViewer->isVisible() &&
             !ui->labelImageViewer->SourcePixmap.isNull())
    {
        // The frame decoder's picture is the frame it set last, already at the shown size: taken
        // from the surface, it costs neither a repaint nor a read of the screen, which on a busy
        // machine delayed the hit by tens of milliseconds.
        screenshot = ui->labelImageViewer->SourcePixmap.toImage();
    }
    else
    {
        // The grab reads the screen: paint the frame set last first, or the grab shows the one before.
        if (ui->labelImageViewer->isVisible())
            ui->labelImageViewer->repaint();
        screenshot = GrabPicture().toImage();
    }

    Hit* hit = AddHit(x, y, timeMs, screenshot);

    if (EndedInFlight)
    {
        // The media ended under the bullet: no pause on a finished media, its end handled now.
        EndedInFlight = false;
        VideoAtEnd();
        return;
    }
    if (ui->radioButtonContinueOnShot->isChecked())
    {
        AcceptShots = true;
        return;
    }
    if (hit)
    {
        CurrentHit = hit;
        ShowHitMarker(hit);
    }
    if (kind == MediaKind::Image)
    {
        AcceptShots = true;
        return;
    }
    if (!ui->pushButtonPlayPause->isEnabled())
        return;
    PauseNow();
    if (ui->radioButtonContinueAfterCountdown->isChecked())
    {
        CountdownPrefix = tr("Pause");
        StartCountdown(ui->doubleSpinBoxAutoContinueTime->value());
    }
    else
    {
        WaitShotToContinue = true;
        ShowOverlayText(tr("Schiessen um zu fortzusetzen"));
    }
}

void MainWindow::StartCountdown(double seconds)
{
    CountdownRemaining = seconds;
    AutoContinueCounterSlot();
}

void MainWindow::CancelCountdown()
{
    CountdownTimer.stop();
    CountdownRemaining = -1;
}

void MainWindow::AutoContinueCounterSlot()
{
    qDebug() << "Slot: " << CountdownRemaining;
    const ShotMath::CountdownStep step = ShotMath::NextCountdownStep(CountdownRemaining);
    if (step.ShowNumber)
        ShowOverlayText(ShotMath::CountdownText(CountdownPrefix, step.Number));
    if (step.Resume)
    {
        ResumePlayback();
        return;
    }
    CountdownRemaining = step.Remaining;
    CountdownTimer.start(step.NextInMs);
}

void MainWindow::ResumePlayback()
{
    SetPaused(true);
    PlayPause();
}

void MainWindow::StartInMode()
{
    if (IsImageFile(CurrentMedia))
        return;
    if (ui->radioButtonStartWithCountdown->isChecked())
    {
        CountdownPrefix = tr("Bereit");
        PauseNow();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        StartCountdown(ui->spinBoxStartCountdownTime->value());
    }
    else if (ui->radioButtonStartOnShot->isChecked())
    {
        PauseNow();
        WaitShotToContinue = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ShowOverlayText(tr("Schiessen um zu starten"));
    }
}
