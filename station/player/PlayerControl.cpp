// Player control and the media lifecycle: which media is current and how it is opened, played,
// paused, stopped and ended; presentation mode; the status text over the picture; the player keys.
// CurrentMedia and Paused are written here only.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "BusyWait.h"
#include "player/MediaKinds.h"

#include "SlideshowPlayer.h"
#include "VlcAudio.h"
#include "VlcMediaPlayer.h"

#include <QBitmap>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QSoundEffect>
#include <QStatusBar>

namespace
{
const char* const LogoPicture = ":Gui/Img/OrkaVideo.png";
const char* const FrameBorder = "QFrame{border: 1px solid; border-color: #c0272d;}";

// Settings of a window that floats over the picture: frameless, on top, see-through around its
// content, and the cross cursor of the picture beneath.
void MakeOverlayWindow(QLabel* label, QObject* filter)
{
    label->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setCursor(Qt::CrossCursor);
    label->installEventFilter(filter);
    label->hide();
}
} // namespace

void MainWindow::SetupPlayer()
{
    CountdownRemaining = -1;
    AcceptShots = false;
    ui->labelPreview->hide();
    ui->labelImageViewer->hide();

    VlcSetup();

    TrainerMode = false;
    WaitShotToContinue = false;
    SetupTrainerMode();

    ui->widgetVideo->installEventFilter(this);
    ui->labelImageViewer->installEventFilter(this);
    // The picture area paints its own black background, so a new frame repaints the label alone and
    // not the window, page and frame beneath it as well.
    ui->labelImageViewer->setAttribute(Qt::WA_OpaquePaintEvent);
    ui->widgetVideo->setCursor(Qt::CrossCursor);

    HitMarkerPicture = QPixmap(QStringLiteral(":Gui/Img/HitBig.png"));
    if (QFileInfo::exists(QStringLiteral("Crosshair.png")))
    {
        const QPixmap crosshair(QStringLiteral("Crosshair.png"));
        if (!crosshair.isNull())
            HitMarkerPicture = crosshair;
    }

    HitMarker = new QLabel(this);
    HitMarker->setObjectName(QStringLiteral("HitMarker"));
    HitMarker->setPixmap(HitMarkerPicture);
    HitMarker->setGeometry(0, 0, HitMarkerPicture.width(), HitMarkerPicture.height());
    // Without a compositing manager a translucent window is black where its picture is clear:
    // the marker's window takes the crosshair's shape, so the picture around it stays visible.
    const QBitmap shape = HitMarkerPicture.mask();
    if (!shape.isNull())
        HitMarker->setMask(shape);
    MakeOverlayWindow(HitMarker, this);

    OverlayLabel = new QLabel(this);
    OverlayLabel->setObjectName(QStringLiteral("OverlayLabel"));
    OverlayLabel->setGeometry(0, 0, 500, 30);
    OverlayLabel->setStyleSheet(QStringLiteral("QLabel {color : white;}"));
    QFont font(QStringLiteral("Arial"), 20);
    font.setWeight(QFont::Bold);
    OverlayLabel->setFont(font);
    OverlayLabel->setText(QString());
    MakeOverlayWindow(OverlayLabel, this);

    QTimer::singleShot(400, this, &MainWindow::SetupVideoDelayed);

    GunshotSound = new QSoundEffect(this);
    GunshotSound->setSource(QUrl(QStringLiteral("qrc:/Gui/Snd/Gunshot.wav")));
    GunshotSound->setVolume(ShotVolume);

    SetupSlideshow();

    SetPaused(true);
    UpdateFrameStyle();
    ui->framePlayControl->setStyleSheet(
        QStringLiteral("QFrame#framePlayControl{border: 1px solid; border-color: #c0272d;}"));
    ui->labelPreview->setStyleSheet(QStringLiteral("border: 1px solid; border-color: #c0272d;"));

    CurrentMedia.clear();
    PlaylistRow = -1;
    connect(&DecoderTimer, &QTimer::timeout, this, &MainWindow::OpenCVPlayTick);
}

void MainWindow::SetupVideoDelayed()
{
    // A media made current within the first moments (a start-up file) is not covered by the logo.
    if (!CurrentMedia.isEmpty())
        return;
    ShowPicture(QPixmap(QString::fromLatin1(LogoPicture)));
    ui->pushButtonStop->setEnabled(false);
    ui->pushButtonPlayPause->setEnabled(false);
    ui->seek->setEnabled(false);
}

void MainWindow::StartMedia(const QString& path, bool open)
{
    // A window whose start-up stopped early (a library missing) has no player to start.
    if (!SlideshowPlayerObject)
        return;
    CurrentMedia = path;
    ++PlaybackGeneration;
    if (SlideshowPlayerObject)
        SlideshowPlayerObject->Halt();
    AcceptShots = false;
    CancelCountdown();
    ShowOverlayText(QString());
    if (HitMarker)
        HitMarker->hide();

    if (open)
        OpenMedia(CurrentMedia);

    SetPaused(true);

    // By the kind of what is current now: opening may have put the logo in its place.
    switch (MediaKindOf(CurrentMedia))
    {
    case MediaKind::Video:
        ui->seek->setEnabled(true);
        ui->frameSeekOpenCv->setEnabled(true);
        ui->pushButtonStop->setEnabled(true);
        ui->pushButtonPlayPause->setEnabled(true);
        break;
    case MediaKind::Image:
        ui->seek->setEnabled(false);
        ui->frameSeekOpenCv->setEnabled(false);
        ui->pushButtonStop->setEnabled(false);
        ui->pushButtonPlayPause->setEnabled(false);
        AcceptShots = true;
        break;
    case MediaKind::Slideshow:
        ui->pushButtonStop->setEnabled(true);
        ui->pushButtonPlayPause->setEnabled(true);
        ui->seek->setEnabled(false);
        ui->frameSeekOpenCv->setEnabled(false);
        break;
    case MediaKind::None:
        break;
    }
    ui->pushButtonStart->setEnabled(true);
    EndHitReview();
}

void MainWindow::OpenMedia(const QString& path)
{
    StopPlayback();
    if (path.isEmpty())
        return;

    switch (MediaKindOf(path))
    {
    case MediaKind::Video:
        if (DecoderSelected())
        {
            ui->labelImageViewer->show();
            ui->widgetVideo->hide();
            DecoderOpen(path);
        }
        else if (Player)
        {
            ui->labelImageViewer->hide();
            ui->widgetVideo->show();
            VlcOpen(path);
        }
        break;
    case MediaKind::Image:
    {
        QPixmap picture(path);
        if (ui->checkBoxFlipVideo->isChecked() && !picture.isNull())
            picture = picture.transformed(QTransform::fromScale(-1, 1));
        ShowPicture(picture);
        break;
    }
    case MediaKind::Slideshow:
        ui->labelImageViewer->show();
        ui->widgetVideo->hide();
        LoadSlideshow(path);
        SlideshowPlayerObject->Preview();
        break;
    case MediaKind::None:
        // Nothing can open it: the logo, never the previous media, and the controls of a picture.
        ReplaceMediaByLogo();
        break;
    }
}

void MainWindow::ReplaceMediaByLogo()
{
    CurrentMedia = QString::fromLatin1(LogoPicture);
    if (Player)
        Player->stop();
    ShowPicture(QPixmap(CurrentMedia));
}

void MainWindow::StopPlayback()
{
    ++PlaybackGeneration;
    CancelCountdown();
    if (Player)
        Player->stop();
    DecoderPause();
    if (SlideshowPlayerObject)
        SlideshowPlayerObject->Halt();
    WaitShotToContinue = false;
}

void MainWindow::on_pushButtonPlayPause_clicked()
{
    PlayPause();
}

void MainWindow::PlayPause()
{
    if (!ui->pushButtonPlayPause->isEnabled())
        return;

    if (Paused)
    {
        if (IsVideoFile(CurrentMedia))
        {
            if (DecoderSelected())
                DecoderPlay();
            else if (Player)
            {
                Player->audio()->selectFirstTrack();
                Player->play();
            }
        }
        else if (IsSlideshowFile(CurrentMedia))
        {
            // A show that fails to start has already been ended: keep what the end handling set.
            if (!StartSlideshow())
                return;
            ui->pushButtonStop->setEnabled(true);
        }
        ShowOverlayText(QString());
        if (HitMarker)
            HitMarker->hide();
        AcceptShots = true;
        // Resumed by hand or by the countdown's last step: no step or awaited shot is left over.
        CancelCountdown();
        WaitShotToContinue = false;
    }
    else
    {
        DecoderPause();
        if (Player)
            Player->pause();
        if (SlideshowPlayerObject)
            SlideshowPlayerObject->Pause();
        ShowOverlayText(tr("Pause"));
        AcceptShots = false;
    }
    SetPaused(!Paused);
}

void MainWindow::PauseNow()
{
    Paused = false;
    PlayPause();
}

void MainWindow::SetPaused(bool flag)
{
    Paused = flag;
    ui->pushButtonPlayPause->setIcon(
        QIcon(Paused ? QStringLiteral(":Gui/Img/Play.png") : QStringLiteral(":Gui/Img/Pause.png")));
}

void MainWindow::on_pushButtonStop_clicked()
{
    Stop();
}

void MainWindow::Stop()
{
    if (IsSlideshowFile(CurrentMedia))
    {
        // The show's last picture stays; without a screen to grab from, the picture as drawn.
        const QPixmap last = GrabPicture();
        ShowPicture(last.isNull() ? ui->labelImageViewer->SourcePixmap : last);
        StartMedia(CurrentMedia, false);
        SlideshowPlayerObject->Halt();
        ui->pushButtonStop->setEnabled(false);
        return;
    }
    StartMedia(CurrentMedia, true);
}

void MainWindow::on_pushButtonStart_clicked()
{
    if (IsSlideshowFile(CurrentMedia) && SlideshowPlayerObject)
        SlideshowPlayerObject->Halt();
    Paused = true;
    SetControlsVisible(false);
    PlayPause();
    AcceptShots = true;
    StartInMode();
}

void MainWindow::VideoAtEnd()
{
    if (ShotInFlight)
    {
        EndedInFlight = true;
        return;
    }
    if (IsSlideshowFile(CurrentMedia))
        BusyWait(100);

    if (ui->radioButtonNextAtEnd->isChecked() && PlaylistRow >= 0)
    {
        if (OpenPlaylistRow(PlaylistRow + 1))
        {
            Paused = true;
            PlayPause();
            return;
        }
    }
    if (IsSlideshowFile(CurrentMedia))
    {
        // The show's last picture is grabbed where it is on screen now, before the controls move it.
        Stop();
        SetControlsVisible(true);
        return;
    }
    // The controls first: a video opened again gets its output at the picture area's final size
    // (VLC may miss a resize that comes while it opens paused).
    SetControlsVisible(true);
    Stop();
}

void MainWindow::SetControlsVisible(bool visible)
{
    statusBar()->setVisible(visible);
    ui->framePlayControl->setVisible(visible);
    ui->frameHitControl->setVisible(visible);
    ui->frameMenu->setVisible(visible);
    ui->listWidgetHits->setVisible(visible);
    ui->listViewPlaylistPlayer->setVisible(visible);
    // The page buttons too: the picture takes the whole screen, and no stray click switches pages.
    for (QToolButton* button :
         {ui->toolButtonCamera, ui->toolButtonWeapons, ui->toolButtonFiles, ui->toolButtonPlayer})
        button->setVisible(visible);
    // Their empty column would leave a strip beside the picture.
    ui->verticalSpacerSide->changeSize(visible ? 20 : 0, visible ? 40 : 0, QSizePolicy::Minimum,
                                       QSizePolicy::Expanding);
    ui->horizontalLayoutBody->setSpacing(visible ? -1 : 0);
    // Nor a margin around the body: the form's few pixels would frame the picture in the
    // window's colour and shift every hit by as much.
    constexpr int formMargin = 6;
    const int margin = visible ? formMargin : 0;
    ui->verticalLayoutCentral->setContentsMargins(margin, margin, margin, margin);
    ui->horizontalLayoutBody->invalidate();
    RefreshOverlays();
    UpdateFrameStyle();
}

void MainWindow::UpdateFrameStyle()
{
    const bool plain = TrainerMode || ui->frameMenu->isHidden();
    ui->FrameVideoAndImageWidget->setStyleSheet(plain ? QString() : QString::fromLatin1(FrameBorder));
    // Without the accent border no frame line at all: the picture reaches the screen's edges.
    ui->FrameVideoAndImageWidget->setFrameShape(plain ? QFrame::NoFrame : QFrame::Box);
}

void MainWindow::ShowOverlayText(const QString& text)
{
    if (!OverlayLabel)
        return;
    OverlayLabel->setText(text);
    // As wide as its text: where the window system cannot show it see-through, no dark bar beyond.
    OverlayLabel->resize(OverlayLabel->sizeHint().width() + 10, 30);
    OverlayLabel->move(ui->FrameVideoAndImageWidget->mapToGlobal(QPoint(5, 5)));
    OverlayLabel->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        OverlayLabel->raise();
}

void MainWindow::RefreshOverlays()
{
    if (OverlayLabel)
        ShowOverlayText(OverlayLabel->text());
    // The marker follows its hit's picture wherever the layout moved it.
    if (HitMarker && HitMarker->isVisible() && CurrentHit)
        ShowHitMarker(CurrentHit);
}

void MainWindow::on_horizontalSliderVolumeShot_valueChanged(int value)
{
    ShotVolume = value / 100.0;
    if (GunshotSound)
        GunshotSound->setVolume(ShotVolume);
}

void MainWindow::LeaveAnyPage()
{
    if (HitMarker)
        HitMarker->hide();
    if (OverlayLabel)
        OverlayLabel->hide();
    StopPlayback();
}

void MainWindow::EnterPlayerPage()
{
    grabKeyboard();
    StartMedia(CurrentMedia, true);
}

void MainWindow::EnterOtherPage()
{
    releaseKeyboard();
}

bool MainWindow::HandlePlayerKey(QKeyEvent* event)
{
    const bool onPlayer = ui->stackedWidget->currentIndex() == PageVideo;
    switch (event->key())
    {
    case Qt::Key_Space:
        if (!onPlayer)
            return false;
        PlayPause();
        return true;
    case Qt::Key_Escape:
        if (IsSlideshowFile(CurrentMedia))
            Stop();
        SetControlsVisible(true);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    {
        if (!onPlayer)
            return false;
        const qint64 step = event->key() == Qt::Key_Left ? -1000 : 1000;
        if (!DecoderSelected())
            VlcSeekBy(step);
        else if (IsVideoFile(CurrentMedia))
            DecoderSeekMs(qMax<qint64>(0, DecoderTimeMs() + step));
        return true;
    }
    default:
        return false;
    }
}
