// The frame-decoder back end: libVidora decodes, a timer paces one frame per tick, and the frames
// are painted into labelImageViewer. Exact seeking by frame, mirroring and the page's own time
// labels.
//
// Positions count the next frame to decode, so at position p the picture on screen is frame p - 1,
// and seeking to position p shows that same picture again.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "player/MediaKinds.h"
#include "player/PlayerMath.h"
#include "player/VidoraLibrary.h"

#include "ImageLabel.h"

using PlayerMath::DecoderFrameSize;

namespace
{
double Property(const VidoraLibrary& vidora, VidoraLibrary::Property id)
{
    return vidora.MediaCaptureGet(id);
}
} // namespace

void MainWindow::DecoderOpen(const QString& path)
{
    if (!Vidora)
        return;
    DecoderPause();
    DecoderTimer.setSingleShot(true);
    DecoderTimer.setTimerType(Qt::PreciseTimer);
    DecoderSourceSize = QSize();

    // A file that does not open, claims no picture or rate, or gives no first frame is not
    // playable: the logo takes its place once, instead of ending and reopening it without end.
    if (Vidora->MediaOpenFile(path.toLocal8Bit().constData()) == 0)
    {
        ReplaceMediaByLogo();
        return;
    }
    const double height = Property(*Vidora, VidoraLibrary::PropFrameHeight);
    const double width = Property(*Vidora, VidoraLibrary::PropFrameWidth);
    const double fps = Property(*Vidora, VidoraLibrary::PropFps);
    DecoderUpdateInterval();

    DecoderSourceSize = DecoderFrameSize(width, height);
    if (DecoderSourceSize.isEmpty() || PlayerMath::FramePeriodNs(PlayRate, fps) <= 0)
    {
        DecoderSourceSize = QSize();
        ReplaceMediaByLogo();
        return;
    }

    Vidora->MediaCaptureSet(VidoraLibrary::PropPosFrames, 0);
    if (!Vidora->MediaGetNextFrame())
    {
        DecoderSourceSize = QSize();
        ReplaceMediaByLogo();
        return;
    }
    DecoderShowFrame();
    DecoderUpdatePosition();
}

void MainWindow::OpenCVPlayTick()
{
    if (!Vidora || !DecoderRunning)
        return;
    const qint64 fired = DecoderClock.nsecsElapsed();
    if (!Vidora->MediaGetNextFrame())
    {
        DecoderPause();
        VideoAtEnd();
        return;
    }
    DecoderShowFrame();
    PlayerMath::TickDone(DecoderSchedule, fired, DecoderClock.nsecsElapsed());
    DecoderUpdatePosition();
    emit DecoderFrameShown();
    // Showing the frame may have run other slots (a pause, a page change) that stopped playing.
    if (DecoderRunning)
        DecoderTimer.start(
            qMax(0, PlayerMath::DelayToNextFrameMs(DecoderSchedule, DecoderClock.nsecsElapsed())));
}

void MainWindow::DecoderShowFrame()
{
    if (!Vidora || DecoderSourceSize.isEmpty())
        return;
    // The decoder scales into the size the label shows, far cheaper than a smooth scaling of the
    // whole frame by the label on every tick; before the label has a size, the frame's own size.
    // 32-bit pixels, where the library fills them, are what the screen takes without converting each
    // frame again, and the decoder's scaler makes them faster than 24-bit ones.
    const QSize size = PlayerMath::ShownFrameSize(DecoderSourceSize, ui->labelImageViewer->availableSize());
    const QImage::Format format = Vidora->MediaFillRGB32Scaled ? QImage::Format_RGB32 : QImage::Format_RGB888;
    QImage& image = DecoderImages[DecoderImageNext];
    DecoderImageNext = 1 - DecoderImageNext;
    if (image.size() != size || image.format() != format)
        image = QImage(size, format);
    if (image.isNull())
        return;
    if (format == QImage::Format_RGB32)
        Vidora->MediaFillRGB32Scaled(image.bits(), image.width(), image.height());
    else
        Vidora->MediaFillRGBScaled(image.bits(), image.width(), image.height());
    const bool flip = ui->checkBoxFlipVideo->isChecked();
    ui->labelImageViewer->setPixmap(QPixmap::fromImage(flip ? image.mirrored(true, false) : image));
}

void MainWindow::DecoderSurfaceResized()
{
    // A paused frame drawn for the old size would be shown stretched until the next tick.
    if (IsVideoFile(CurrentMedia) && DecoderSelected() && !DecoderSourceSize.isEmpty() && !DecoderRunning &&
        ui->stackedWidget->currentIndex() == PageVideo)
        DecoderShowFrame();
}

void MainWindow::DecoderUpdatePosition()
{
    if (!Vidora)
        return;
    const PlayerMath::DecoderPosition position = PlayerMath::DecoderPositionFor(
        Property(*Vidora, VidoraLibrary::PropPosFrames), Property(*Vidora, VidoraLibrary::PropFrameCount),
        Property(*Vidora, VidoraLibrary::PropFps));
    ui->horizontalSliderSeekOpenCV->setValue(position.Slider);
    if (!position.HasTimes)
        return;
    ui->labelCurrentTime->setText(position.Current);
    ui->labelTotalTime->setText(position.Total);
}

void MainWindow::DecoderUpdateInterval()
{
    if (!Vidora)
        return;
    const double fps = Property(*Vidora, VidoraLibrary::PropFps);
    const int interval = PlayerMath::DecoderIntervalMs(PlayRate, fps);
    // Without a frame rate (nothing open, a picture) there is nothing to time.
    if (interval < 0)
    {
        DecoderPause();
        return;
    }
    DecoderTimer.setInterval(interval);
    if (DecoderRunning)
    {
        // The new rate counts from now on.
        PlayerMath::StartSchedule(DecoderSchedule, PlayRate, fps, DecoderClock.nsecsElapsed());
        DecoderTimer.start(
            qMax(0, PlayerMath::DelayToNextFrameMs(DecoderSchedule, DecoderClock.nsecsElapsed())));
    }
}

void MainWindow::DecoderPlay()
{
    if (!Vidora)
        return;
    if (!DecoderClock.isValid())
        DecoderClock.start();
    const double fps = Property(*Vidora, VidoraLibrary::PropFps);
    if (!PlayerMath::StartSchedule(DecoderSchedule, PlayRate, fps, DecoderClock.nsecsElapsed()))
        return;
    DecoderRunning = true;
    DecoderTimer.setSingleShot(true);
    DecoderTimer.setTimerType(Qt::PreciseTimer);
    DecoderTimer.start(qMax(0, PlayerMath::DelayToNextFrameMs(DecoderSchedule, DecoderClock.nsecsElapsed())));
}

void MainWindow::DecoderPause()
{
    DecoderRunning = false;
    DecoderTimer.stop();
}

bool MainWindow::DecoderPlaying() const
{
    return DecoderRunning;
}

qint64 MainWindow::DecoderTimeMs() const
{
    if (!Vidora)
        return -1;
    const double fps = Property(*Vidora, VidoraLibrary::PropFps);
    if (!(fps > 0))
        return -1;
    const double position = Property(*Vidora, VidoraLibrary::PropPosFrames);
    return qint64(qMax(0.0, position) * 1000 / fps + 0.5);
}

bool MainWindow::DecoderSeekFrame(int frame)
{
    if (!Vidora)
        return false;
    // Position 0 has no picture before it: the first frame is decoded and shown instead of
    // whatever the decoder held last.
    const int target = qMax(1, frame);
    const int start = PlayerMath::SeekStartFrame(target);
    Vidora->MediaCaptureSet(VidoraLibrary::PropPosFrames, start);
    // Bounded, should the decoder not count its position up as promised.
    for (int decoded = 0; target > int(Property(*Vidora, VidoraLibrary::PropPosFrames)); ++decoded)
    {
        if (decoded > target - start + PlayerMath::SeekLeadFrames || !Vidora->MediaGetNextFrame())
            return false;
    }
    DecoderShowFrame();
    // Paused, there is no next tick to bring the slider and the labels along.
    DecoderUpdatePosition();
    return true;
}

bool MainWindow::DecoderSeekBackTo(int frame)
{
    if (!Vidora)
        return false;
    // libVidora positions exactly: decoding the one frame before the target suffices, where the
    // lead of a general seek would decode fifty more while the trainee waits for the hit's frame.
    const int target = qMax(1, frame);
    Vidora->MediaCaptureSet(VidoraLibrary::PropPosFrames, target - 1);
    if (int(Property(*Vidora, VidoraLibrary::PropPosFrames)) != target - 1 || !Vidora->MediaGetNextFrame() ||
        int(Property(*Vidora, VidoraLibrary::PropPosFrames)) != target)
        return DecoderSeekFrame(frame);
    DecoderShowFrame();
    DecoderUpdatePosition();
    return true;
}

void MainWindow::DecoderSeekMs(qint64 ms)
{
    if (!Vidora)
        return;
    const int frame = PlayerMath::FrameForMs(Property(*Vidora, VidoraLibrary::PropFps), ms);
    if (frame >= 0)
        DecoderSeekFrame(frame);
}

void MainWindow::on_horizontalSliderSeekOpenCV_sliderMoved(int position)
{
    if (!Vidora || !IsVideoFile(CurrentMedia))
        return;
    const int count = int(Property(*Vidora, VidoraLibrary::PropFrameCount));
    DecoderSeekFrame(PlayerMath::FrameForSlider(position, count));
}
