// Trainer mode: with a second screen the picture frame fills the primary screen (the one the
// shooters see and the camera watches), and the main window with a live preview of that screen
// moves to another screen for the trainer.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "player/ScreenshotThread.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

namespace
{
// Puts a top-level widget on a screen. Screens of separate X screens all start at (0, 0), so the
// position alone cannot tell them apart. Qt 5 makes the native window anew for another X screen and
// leaves a shown one hidden (or mapped nowhere), so the move happens while the widget is hidden and
// it is shown again afterwards.
void PlaceOnScreen(QWidget* widget, QScreen* screen)
{
    widget->winId();
    QWindow* window = widget->windowHandle();
    if (!window || window->screen() == screen)
        return;
    const bool shown = widget->isVisible();
    if (shown)
        widget->hide();
    window->setScreen(screen);
    if (shown)
        widget->show();
}
} // namespace

void MainWindow::SetupTrainerMode()
{
    Screenshots = new ScreenshotThread();
    connect(Screenshots, &ScreenshotThread::NewImage, this, &MainWindow::NewImageSlot);
    ui->groupBoxTrainerMode->setEnabled(QGuiApplication::screens().size() > 1);
    // Detached, the frame's own close request goes through the window's question.
    ui->FrameVideoAndImageWidget->installEventFilter(this);
}

void MainWindow::NewImageSlot(const QImage& Img)
{
    // A picture grabbed just before the mode ended is not shown any more.
    if (!TrainerMode)
        return;
    ui->labelPreview->setPixmap(QPixmap::fromImage(Img));
}

void MainWindow::on_pushButtonTrainerModus_clicked()
{
    if (TrainerMode)
        StopTrainerMode();
    else
        StartTrainerMode();
    UpdateTrainerModeButton();
    UpdateFrameStyle();
}

void MainWindow::UpdateTrainerModeButton()
{
    ui->pushButtonTrainerModus->setText(TrainerMode ? tr("Trainer Modus beenden")
                                                    : tr("Trainer Modus starten"));
}

void MainWindow::StartTrainerMode()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (screens.size() < 2 || !primary || !Screenshots)
        return;
    QScreen* other = nullptr;
    for (QScreen* screen : screens)
    {
        if (screen != primary)
        {
            other = screen;
            break;
        }
    }
    if (!other)
        return;
    // A thread still ending from the last time must be done before it is started again.
    Screenshots->wait();

    showNormal();
    PlaceOnScreen(this, other);
    move(other->geometry().topLeft());

    QWidget* frame = ui->FrameVideoAndImageWidget;
    ui->LayoutWidgetVideo->layout()->removeWidget(frame);
    ui->LayoutWidgetVideo->hide();
    frame->setWindowFlags(Qt::Window);
    // On its screen before it is shown: a new window starts on its parent's, the trainer's screen.
    PlaceOnScreen(frame, primary);
    frame->setGeometry(primary->geometry());
    frame->show();
    RenewVideoSurface();

    ui->pushButtonStart->hide();
    ui->labelPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ui->labelPreview->setMinimumSize(480, 270);
    ui->labelPreview->show();

    Screenshots->SetArea(primary->geometry());
    Screenshots->SetPreviewSize(primary->geometry().size().scaled(
        ui->labelPreview->size().expandedTo(QSize(480, 270)), Qt::KeepAspectRatio));
    Screenshots->start(QThread::LowestPriority);
    TrainerMode = true;
    adjustSize();
}

void MainWindow::StopTrainerMode()
{
    if (Screenshots)
    {
        Screenshots->requestInterruption();
        // Waited for, so that no grab outlives the mode (or the program).
        Screenshots->wait();
    }
    ui->labelPreview->hide();
    ui->labelPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ui->labelPreview->setMinimumSize(1, 1);

    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
    {
        PlaceOnScreen(this, primary);
        move(primary->geometry().topLeft());
    }

    QWidget* frame = ui->FrameVideoAndImageWidget;
    frame->setWindowFlags(Qt::Widget);
    ui->LayoutWidgetVideo->layout()->addWidget(frame);
    frame->show();
    ui->LayoutWidgetVideo->show();
    RenewVideoSurface();

    TrainerMode = false;
    if (primary)
        setGeometry(primary->geometry());
    showFullScreen();
    frame->setStyleSheet(QString());
    ui->pushButtonStart->show();
}

void MainWindow::BeginCalibrationPattern()
{
    setStyleSheet(QStringLiteral("background-color: black;"));
    centralWidget()->hide();
    centralWidget()->setCursor(Qt::BlankCursor);
    if (!TrainerMode)
        return;
    // The camera watches the primary screen, where the detached frame is: the frame itself shows
    // the pattern, with the pictures inside it hidden.
    PatternViewerWasVisible = ui->labelImageViewer->isVisible();
    PatternVideoWasVisible = ui->widgetVideo->isVisible();
    ui->labelImageViewer->hide();
    ui->widgetVideo->hide();
    ui->FrameVideoAndImageWidget->setCursor(Qt::BlankCursor);
    ui->FrameVideoAndImageWidget->setStyleSheet(QStringLiteral("background-color: black;"));
}

void MainWindow::ShowCalibrationPattern(const QString& style)
{
    setStyleSheet(style);
    if (TrainerMode)
        ui->FrameVideoAndImageWidget->setStyleSheet(style);
}

void MainWindow::EndCalibrationPattern()
{
    setStyleSheet(QString());
    if (TrainerMode)
    {
        ui->FrameVideoAndImageWidget->unsetCursor();
        ui->labelImageViewer->setVisible(PatternViewerWasVisible);
        ui->widgetVideo->setVisible(PatternVideoWasVisible);
        UpdateFrameStyle();
    }
    centralWidget()->show();
}

void MainWindow::RenewVideoSurface()
{
    // VLC's picture window stays on the X screen it was made on when the frame moves to another, and
    // Qt cannot tell where it is: it is made anew, where the frame is now. A video in VLC stops; the
    // player page opens its media again.
    ui->widgetVideo->renewSurface();
}

void MainWindow::PlaceDialog(QWidget* dialog) const
{
    // A dialog's window starts on the primary screen and Qt 5 moves it to its parent's while showing
    // it, which on another X screen leaves it unpainted: in trainer mode the trainer would never see
    // the question. Made on the window's screen before it shows, it appears there.
    const QWindow* own = windowHandle();
    if (!dialog || !own)
        return;
    dialog->winId();
    if (QWindow* window = dialog->windowHandle())
        if (window->screen() != own->screen())
            window->setScreen(own->screen());
}

bool MainWindow::PreviewRunning() const
{
    return Screenshots && Screenshots->isRunning();
}
