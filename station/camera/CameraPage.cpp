// The camera page of the main window: camera choice, picture, driver settings, thresholds and the
// 20 ms camera tick that turns detected spots into shots (a shot's frame is read at once, between
// ticks, when the library tells of it).

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "camera/Camera.h"
#include "camera/CameraMath.h"
#include "camera/CameraShotNotifier.h"
#include "camera/RevarLibrary.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>

#include <cmath>

void MainWindow::SetupCameraPage()
{
    QGraphicsView* view = ui->graphicsViewCamera;
    view->horizontalScrollBar()->blockSignals(true);
    view->verticalScrollBar()->blockSignals(true);
    view->setCursor(Qt::CrossCursor);
    view->setSceneRect(-4, -4, 648, 488);
    QPixmap blank(Camera::FrameWidth, Camera::FrameHeight);
    blank.fill(Qt::black);
    CameraViewItem = CameraScene->addPixmap(blank);
    view->setRenderHint(QPainter::Antialiasing);

    Cam = std::make_unique<Camera>(*Revar, CameraScene);
    Cam->SelectCamera(0);
    CameraViewItem->setPixmap(Cam->FramePixmap);

    view->viewport()->installEventFilter(this);
    CreateCornerItems();

    connect(Cam.get(), &Camera::NewFrame, this, &MainWindow::DisplayNewFrame);
    connect(Cam.get(), &Camera::Shot, this, &MainWindow::ShotDetected);
    connect(Cam.get(), &Camera::FreshlyInitialized, this, &MainWindow::OnCamInit);

    Cam->DisplayMode = Camera::ModeColour;
    ui->horizontalSliderLumi->setValue(Cam->Threshold(REVAR_THRESHOLD_BRIGHTNESS));
    ui->horizontalSliderMinPix->setValue(Cam->Threshold(REVAR_THRESHOLD_MIN_PIXELS));
    ui->horizontalSliderMaxPix->setValue(Cam->Threshold(REVAR_THRESHOLD_MAX_PIXELS));
    ui->horizontalSliderMinDist->setValue(Cam->Threshold(REVAR_THRESHOLD_MIN_DISTANCE));
    ui->horizontalSliderBrightness->setValue(int(Cam->BrightnessPercent()));
    ui->horizontalSliderExposure->setValue(int(Cam->ExposurePercent()));

    ui->labelMinDist->hide();
    ui->horizontalSliderMinDist->hide();
    ui->labelCamError->hide();
    ui->labelCamError->setStyleSheet(QStringLiteral("QLabel{color: red}"));

    Revar->CamEnableThreading();
    connect(&CameraTimer, &QTimer::timeout, this, &MainWindow::TickCameraRead);
    CameraTimer.setSingleShot(false);
    CameraTimer.start(20);
    // A shot waits for no tick: its frame is read as soon as the library has it. The tick still reads
    // every frame in between, and all of them with a library that cannot tell.
    ShotNotifier = std::make_unique<CameraShotNotifier>(*Revar);
    connect(ShotNotifier.get(), &CameraShotNotifier::ShotReady, this,
            [this]
            {
                if (Cam)
                    Cam->ReadFrames();
            });
    QTimer::singleShot(200, this, &MainWindow::FitCameraView);
}

void MainWindow::TickCameraRead()
{
    if (!Cam)
        return;
    Cam->ReadFrames();
    if (++CameraTickCounter > 99)
    {
        CameraTickCounter = 0;
        RefreshCameraList();
    }
}

void MainWindow::ShowCameraPictureOn(int page)
{
    // Turning every camera frame into a picture costs the GUI thread milliseconds per tick, time a
    // playing video needs: only the camera page shows it.
    if (Cam)
        Cam->DisplayMode = page == PageCamera ? Camera::ModeColour : Camera::ModeNone;
}

void MainWindow::DisplayNewFrame()
{
    if (!Cam)
        return;
    // The same picture again would still make the scene recompute its index and redraw.
    if (CameraViewItem->pixmap().cacheKey() != Cam->FramePixmap.cacheKey())
        CameraViewItem->setPixmap(Cam->FramePixmap);
    ui->progressBarLumi->setValue(Cam->MaxLumi);
    ui->labelFPS->setText(QString::number(Cam->FramesPerSecond));
}

void MainWindow::ShotDetected(QPointF PosCam, QPointF PosScreen)
{
    Q_UNUSED(PosCam);
    if (ui->stackedWidget->currentIndex() == PageWeapons)
    {
        QGraphicsView* target = ui->graphicsViewOffset;
        const QPointF local = target->mapFromGlobal(PosScreen.toPoint());
        QMouseEvent press(QEvent::MouseButtonPress, local, PosScreen, PosScreen, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier, Qt::MouseEventSynthesizedByApplication);
        QCoreApplication::sendEvent(target, &press);
    }
    else if (ui->stackedWidget->currentIndex() == PageVideo)
    {
        // The player takes the screen point itself, from no widget in particular.
        QMouseEvent press(QEvent::MouseButtonPress, PosScreen, PosScreen, PosScreen, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier, Qt::MouseEventSynthesizedByApplication);
        HandlePlayerPress(&press);
    }
    // On every other page the shot is dropped.
}

void MainWindow::OnCamInit(int status)
{
    if (!Cam)
        return;
    if (status == REVAR_INIT_REFUSED)
    {
        ui->labelCamError->show();
        return;
    }
    ui->labelCamError->hide();
    // Only an open camera has a name and settings; other failures are retried on the next tick.
    if (status <= 0)
        return;

    char name[REVAR_NAME_SIZE] = {};
    Revar->CamGetName(name);
    name[sizeof name - 1] = '\0';
    qDebug().noquote() << "Cam Initialized:" << QString::fromLocal8Bit(name);

    Cam->SetThreshold(REVAR_THRESHOLD_BRIGHTNESS, ui->horizontalSliderLumi->value());
    Cam->SetThreshold(REVAR_THRESHOLD_MIN_PIXELS, 1);
    Cam->SetThreshold(REVAR_THRESHOLD_MAX_PIXELS, 1000);
    Cam->SetThreshold(REVAR_THRESHOLD_MIN_DISTANCE, 1000);
    ui->horizontalSliderBrightness->setValue(int(Cam->BrightnessPercent()));
    ui->horizontalSliderExposure->setValue(int(Cam->ExposurePercent()));
    Cam->BrightnessTarget = Cam->Brightness.Value;
    Cam->ExposureTarget = Cam->Exposure.Value;
    Cam->WriteSetting(Camera::ExposureSetting, Cam->Exposure.Value, REVAR_SETTING_MANUAL);
}

void MainWindow::RefreshCameraList()
{
    if (!Cam)
        return;

    const int n = Revar->CamListDevices();
    QStringList names;
    for (int i = 0; i < n; ++i)
    {
        char name[REVAR_NAME_SIZE] = {};
        Revar->CamGetNameOfDevice(name, i);
        name[sizeof name - 1] = '\0';
        names << QString::fromLocal8Bit(name);
    }
    if (n <= 0)
    {
        names = QStringList{tr("-No Camera-")};
        Cam->SelectCamera(-1);
        ui->frameCamSettings->setEnabled(false);
    }

    QComboBox* combo = ui->comboBoxCamera;
    const QString current = combo->currentText();
    // Two cameras of one model share a name: keep the one in use while its place still holds that name.
    const int keep = combo->currentIndex();
    const int k = keep >= 0 && keep < names.size() && names[keep] == current
                      ? keep
                      : CameraMath::CameraListIndex(names, current);

    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    // Rebuilding an unchanged list would close a drop-down the user has open.
    if (shown != names)
    {
        combo->clear();
        combo->addItems(names);
    }
    combo->setEnabled(n > 0);
    combo->setCurrentIndex(k);

    if (n > 0)
    {
        if (k != Cam->CameraIndex)
            on_comboBoxCamera_activated(k);
    }
    else
    {
        Cam->SelectCamera(-1);
    }
}

void MainWindow::FitCameraView()
{
    // The player's overlay windows follow the picture wherever the window's layout moved it.
    RefreshOverlays();
    const CameraMath::CameraViewFit fit = CameraMath::FitCameraView(ui->frameOfView->size());
    if (fit.Scale <= 0)
        return;
    QGraphicsView* view = ui->graphicsViewCamera;
    view->resize(fit.Geometry.size());
    view->move(fit.Geometry.topLeft());
    view->setSceneRect(0, 0, Camera::FrameWidth, Camera::FrameHeight);
    view->setTransform(QTransform::fromScale(fit.Scale, fit.Scale));
}

void MainWindow::SetPercent(CamSettingRecord& record, int& target, QSlider* slider, int v)
{
    const CameraMath::PercentStep step = CameraMath::SetPercent(record.Min, record.Max, v);
    qDebug() << "Raster:" << step.Value << " %" << step.Back;
    if (step.Back != v)
        slider->setValue(step.Back);
    target = step.Value;
}

void MainWindow::on_radioButtonColor_clicked()
{
    if (Cam)
        Cam->DisplayMode = Camera::ModeColour;
}

void MainWindow::on_radioButtonBW_clicked()
{
    if (Cam)
        Cam->DisplayMode = Camera::ModeGrey;
}

void MainWindow::on_radioButtonRevar_clicked()
{
    if (Cam)
        Cam->DisplayMode = Camera::ModeLaser;
}

void MainWindow::on_pushButtonDriver_clicked()
{
    if (!Cam)
        return;
    QString reason;
    switch (Cam->ShowDriverSettings())
    {
    case REVAR_SETTINGS_SHOWN:
        return;
    case REVAR_SETTINGS_NOT_OPEN:
        reason = tr("Keine aktive Kamera: es gibt kein Treiberfenster.");
        break;
    case REVAR_SETTINGS_NONE:
        reason = tr("Die simulierte Kamera hat kein Treiberfenster.");
        break;
    default:
        reason = tr("Das Treiberfenster kann nicht geöffnet werden: kein Programm für die "
                    "Kameraeinstellungen (qv4l2 oder v4l2ucp) lässt sich starten.");
        break;
    }
    statusBar()->showMessage(reason, 10000);
}

void MainWindow::on_horizontalSliderLumi_valueChanged(int v)
{
    if (Cam)
        Cam->SetThreshold(REVAR_THRESHOLD_BRIGHTNESS, v);
}

void MainWindow::on_horizontalSliderMinPix_valueChanged(int v)
{
    if (Cam)
        Cam->SetThreshold(REVAR_THRESHOLD_MIN_PIXELS, v);
}

void MainWindow::on_horizontalSliderMaxPix_valueChanged(int v)
{
    if (Cam)
        Cam->SetThreshold(REVAR_THRESHOLD_MAX_PIXELS, v);
}

void MainWindow::on_horizontalSliderMinDist_valueChanged(int v)
{
    if (Cam)
        Cam->SetThreshold(REVAR_THRESHOLD_MIN_DISTANCE, v);
}

void MainWindow::on_pushButtonDefaultVals_clicked()
{
    if (!Cam)
        return;
    ui->horizontalSliderMinPix->setValue(1);
    ui->horizontalSliderMaxPix->setValue(5000);
    ui->horizontalSliderMinDist->setValue(30);
    Cam->SetThreshold(REVAR_THRESHOLD_MIN_PIXELS, 1);
    Cam->SetThreshold(REVAR_THRESHOLD_MAX_PIXELS, 5000);
    Cam->SetThreshold(REVAR_THRESHOLD_MIN_DISTANCE, 30);
}

void MainWindow::on_horizontalSliderBrightness_valueChanged(int v)
{
    if (Cam)
        SetPercent(Cam->Brightness, Cam->BrightnessTarget, ui->horizontalSliderBrightness, v);
}

void MainWindow::on_horizontalSliderExposure_valueChanged(int v)
{
    if (Cam)
        SetPercent(Cam->Exposure, Cam->ExposureTarget, ui->horizontalSliderExposure, v);
}

void MainWindow::on_comboBoxCamera_activated(int i)
{
    if (!Cam)
        return;
    Cam->SelectCamera(i);
    ui->frameCamSettings->setEnabled(true);
}

void MainWindow::on_spinBoxCamDelay_valueChanged(int v)
{
    if (Cam)
        ui->horizontalSliderCamDelay->setValue(v);
}
