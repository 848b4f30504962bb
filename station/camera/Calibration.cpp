// Projection calibration: the four corner markers and their lines in the camera view, corners set
// by clicking, the automatic run that blanks the projection black, white and black, and restoring
// stored corners.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "BusyWait.h"
#include "camera/Camera.h"
#include "camera/CameraMath.h"
#include "camera/RevarLibrary.h"

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QScreen>

// Markers start at CameraMath::HiddenMarkerPos and lines as zero-length segments;
// UpdateCornerLines then lays each line between its two markers, so the markers must exist before
// it runs.
void MainWindow::CreateCornerItems()
{
    const QPen green(Qt::green);
    for (int i = 0; i < 4; ++i)
    {
        CornerMarkers[i] = CameraScene->addEllipse(-5, -5, 10, 10, green, Qt::NoBrush);
        CornerMarkers[i]->setPos(CameraMath::HiddenMarkerPos, CameraMath::HiddenMarkerPos);
    }
    for (int i = 0; i < 4; ++i)
        CornerLines[i] = CameraScene->addLine(-10, -10, -10, -10, green);
    UpdateCornerLines();
}

void MainWindow::UpdateCornerLines()
{
    for (int i = 0; i < 4; ++i)
    {
        // A line not yet created is skipped.
        if (!CornerLines[i])
            continue;
        const auto ends = CameraMath::CornerLineEnds(i);
        const QPointF first = CornerMarkers[ends.first]->pos();
        const QPointF second = CornerMarkers[ends.second]->pos();
        CornerLines[i]->setLine(QLineF(first, second));
        CornerLines[i]->setVisible(CameraMath::CornerLineVisible(first, second));
    }
}

void MainWindow::SendScreenGeometryToCamera()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen an empty rectangle is used, so a width and height of 0 are sent.
    const QRect geometry = screen ? screen->geometry() : QRect();
    Revar->CamSetScreenResolution(geometry.width(), geometry.height());
    Revar->CamPreCalculate();
}

bool MainWindow::CameraViewMousePress(QMouseEvent* event)
{
    // Returns false on every path. A left click moves only the corner CornerForClick picks, none
    // when it gives -1, and any button resends the screen geometry.
    if (!Cam)
        return false;
    if (event->button() == Qt::LeftButton)
    {
        const QPointF p = ui->graphicsViewCamera->mapToScene(event->localPos().toPoint());
        const int i = CameraMath::CornerForClick(p);
        if (i >= 0)
        {
            CornerMarkers[i]->setPos(p);
            Revar->CamSetCorner(i, p.x(), p.y());
        }
        UpdateCornerLines();
    }
    SendScreenGeometryToCamera();
    return false;
}

void MainWindow::TrackFrameLumiForCalibration()
{
    if (!Cam)
        return;
    // Runs only while connected during the white phase below, pairing each frame's brightest value
    // with its arrival time.
    CalibrationLumi.append(Cam->MaxLumi);
    CalibrationTimes.append(QTime::currentTime());
}

void MainWindow::on_pushButtonCalibrateCorners_clicked()
{
    // Calibrating stops a second run from starting while this one is under way, as processEvents
    // below can deliver another click.
    if (!Cam || Calibrating)
        return;
    // Without frames there is nothing to compare; the run would only overwrite the threshold and
    // the delay with numbers made from no picture.
    if (!Cam->Initialised)
    {
        statusBar()->showMessage(tr("Keine aktive Kamera: die automatische Kalibrierung ist nicht möglich."),
                                 5000);
        return;
    }
    Calibrating = true;

    // Every corner is cleared in the library and its marker hidden, so the detection starts
    // without old corners.
    for (int i = 0; i < 4; ++i)
    {
        CornerMarkers[i]->setPos(CameraMath::HiddenMarkerPos, CameraMath::HiddenMarkerPos);
        Revar->CamSetCorner(i, REVAR_CORNER_UNSET, REVAR_CORNER_UNSET);
    }
    UpdateCornerLines();

    QWidget* central = centralWidget();
    BeginCalibrationPattern();
    QApplication::setOverrideCursor(Qt::BlankCursor);

    BusyWait(200);
    CalibrationTimes.clear();
    CalibrationLumi.clear();
    BusyWait(500);

    Revar->CamSaveGrayImage(REVAR_PICTURE_BLACK);
    // The start time is taken right before white is requested, and frame samples are recorded only
    // until the white picture is saved, so BrightnessJump can measure how long the camera took to
    // see the change.
    CalibrationStart = QTime::currentTime();
    connect(Cam.get(), &Camera::NewFrame, this, &MainWindow::TrackFrameLumiForCalibration);
    ShowCalibrationPattern(QStringLiteral("background-color: white;"));
    BusyWait(500);
    Revar->CamSaveGrayImage(REVAR_PICTURE_WHITE);
    disconnect(Cam.get(), &Camera::NewFrame, this, &MainWindow::TrackFrameLumiForCalibration);
    ShowCalibrationPattern(QStringLiteral("background-color: black;"));
    BusyWait(500);
    Revar->CamSaveGrayImage(REVAR_PICTURE_BLACK_AGAIN);
    EndCalibrationPattern();

    FitCameraView();
    QApplication::restoreOverrideCursor();
    central->unsetCursor();
    BusyWait(200);

    // The library steps run in order: area, the four edges (top edge plus i), then corners. Each
    // edge is drawn only until the corners are placed.
    Revar->CamAutoCalibrateStep(REVAR_STEP_FIND_AREA);
    QList<QGraphicsLineItem*> edges;
    for (int i = 0; i < 4; ++i)
    {
        Revar->CamAutoCalibrateStep(REVAR_STEP_TOP_EDGE + i);
        const QLineF edge(Revar->CamGetDetectedLinePointX(i, 0), Revar->CamGetDetectedLinePointY(i, 0),
                          Revar->CamGetDetectedLinePointX(i, 1), Revar->CamGetDetectedLinePointY(i, 1));
        edges.append(CameraScene->addLine(edge, QPen(Qt::green)));
        // Let the user watch each edge appear.
        QCoreApplication::processEvents();
    }
    Revar->CamAutoCalibrateStep(REVAR_STEP_SET_CORNERS);

    for (int i = 0; i < 4; ++i)
        CornerMarkers[i]->setPos(Revar->CamGetCornerX(i), Revar->CamGetCornerY(i));
    qDeleteAll(edges);
    UpdateCornerLines();

    const CameraMath::LightJump jump =
        CameraMath::BrightnessJump(CalibrationLumi, CalibrationTimes, CalibrationStart);
    // Without a valid jump the delay and threshold sliders keep their values.
    if (jump.Valid)
    {
        ui->horizontalSliderCamDelay->setValue(jump.Delay);
        ui->horizontalSliderLumi->setValue(jump.Threshold);
    }

    SendScreenGeometryToCamera();
    Calibrating = false;
}

void MainWindow::RestoreCorners(const QVector<QPointF>& corners)
{
    if (!Cam)
        return;
    // Waits, at most ten times, until the library reports a frame size; after that the corners are
    // set whether or not one came.
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        if (Revar->CamGetXMax() != 0 && Revar->CamGetYMax() != 0)
            break;
        BusyWait(100);
    }

    bool accepted = true;
    for (int i = 0; i < 4; ++i)
    {
        // Corners missing from a short list are set to (0, 0).
        const QPointF corner = i < corners.size() ? corners[i] : QPointF(0, 0);
        Revar->CamSetCorner(i, corner.x(), corner.y());
        const double x = Revar->CamGetCornerX(i);
        const double y = Revar->CamGetCornerY(i);
        // A negative coordinate read back from the library counts as not accepted: all markers are
        // hidden, the remaining corners are not set and the screen geometry is not sent.
        if (x >= 0 && y >= 0)
        {
            CornerMarkers[i]->setPos(x, y);
        }
        else
        {
            for (QGraphicsEllipseItem* marker : CornerMarkers)
                marker->setPos(CameraMath::HiddenMarkerPos, CameraMath::HiddenMarkerPos);
            accepted = false;
            break;
        }
    }
    if (accepted)
        SendScreenGeometryToCamera();
    UpdateCornerLines();
}
