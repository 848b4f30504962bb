// The station on its real libraries with the simulated camera projecting the real screen: it
// starts, shows the simulator, finds the projection corners automatically from its own window
// really going black and white, proposes a brightness threshold the projected picture stays below,
// and turns the scenario's laser pulses into shots at their screen points: hits at the media time
// the flight and the camera delay give, the player paused on the hit's frame in stop-on-shot mode,
// and that frame shown again by the review of each hit.

#include "MainWindow.h"
#include "player/Hit.h"
#include "player/VidoraLibrary.h"

#include "ImageLabel.h"

#include "TestVideos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace
{
struct ScenarioShot
{
    int TimeMs;
    QPointF Point;
};

// Records the shots the station hands to the weapons page's target.
class ShotRecorder : public QObject
{
public:
    QList<QPointF> Shots;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
        {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->source() == Qt::MouseEventSynthesizedByApplication)
                Shots.append(press->screenPos());
        }
        return false;
    }
};

double Distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The number of the grey-level frame in a picture, read along the row `row`.
int FrameNumberAtRow(const QImage& picture, int row)
{
    if (picture.isNull() || row < 1 || row + 2 > picture.height())
        return -1;
    const QImage strip = picture.copy(0, row - 1, picture.width(), 3).convertToFormat(QImage::Format_RGB888);
    return TestVideos::FrameNumberOf(strip.constBits(), strip.width(), strip.height());
}

// What the player held at the moment a hit was listed: the decoder's position (frames read), the
// frame on the picture surface and whether playback was paused.
struct PlayerAtHit
{
    int Position = -1;
    int ShownFrame = -1;
    bool Paused = false;
};
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void calibratesAndDeliversShots();

private:
    QList<ScenarioShot> Scenario;
};

void TestEndToEnd::initTestCase()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QString folder = qEnvironmentVariable("ORKA_TEST_DATA", QDir::tempPath());
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("scenario.txt"));

    // A long train of pulses spread over the screen: however long start-up and calibration take,
    // enough of them fall after the test starts listening.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    QTextStream out(&file);
    out << "# t_ms x y duration_ms\n";
    for (int k = 0; k < 140; ++k)
    {
        const double fx = 0.1 + 0.8 * ((k * 5) % 13) / 12.0;
        const double fy = 0.1 + 0.8 * ((k * 7) % 11) / 10.0;
        const ScenarioShot shot{4000 + 600 * k, QPointF(std::round(screen.width() * fx * 10) / 10,
                                                        std::round(screen.height() * fy * 10) / 10)};
        Scenario.append(shot);
        // Long enough to outlast the few frames a camera driver keeps while a slow machine (a
        // sanitized build on a busy box) leaves its capture thread waiting for a processor.
        out << shot.TimeMs << ' ' << shot.Point.x() << ' ' << shot.Point.y() << " 200\n";
    }
    file.close();
    qputenv("REVAR_SIMULATOR", QFile::encodeName(path));
    // The simulator's projector shows what this X server shows, not what the library was told.
    qputenv("REVAR_SIMULATOR_SCREEN", "1");
}

void TestEndToEnd::calibratesAndDeliversShots()
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    MainWindow window;
    window.show();

    // The camera page shows the simulator, live. How many pictures a second
    // arrive depends on the machine (a sanitized build on a busy box manages
    // a handful), so only that they arrive is checked.
    window.ShowPage(MainWindow::PageCamera);
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("comboBoxCamera"));
    QCOMPARE(combo->currentText(), QStringLiteral("Revar Simulator"));
    auto* fps = window.findChild<QLabel*>(QStringLiteral("labelFPS"));
    QTRY_VERIFY_WITH_TIMEOUT(fps->text().toInt() > 0, 20000);
    QVERIFY(!window.findChild<QLabel*>(QStringLiteral("labelCamError"))->isVisible());

    // The automatic run finds the simulator's true corners.
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("pushButtonCalibrateCorners")),
                      Qt::LeftButton);
    QLibrary revar(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Revar")));
    QVERIFY2(revar.load(), qPrintable(revar.errorString()));
    using Getter = double (*)(int);
    const auto trueX = reinterpret_cast<Getter>(revar.resolve("CamSimGetTrueCornerX"));
    const auto trueY = reinterpret_cast<Getter>(revar.resolve("CamSimGetTrueCornerY"));
    QVERIFY(trueX && trueY);
    QList<QGraphicsEllipseItem*> markers;
    for (QGraphicsItem* item : window.findChild<QGraphicsView*>(QStringLiteral("graphicsViewCamera"))
                                   ->scene()
                                   ->items(Qt::AscendingOrder))
        if (auto* marker = qgraphicsitem_cast<QGraphicsEllipseItem*>(item))
            markers.append(marker);
    QCOMPARE(markers.size(), 4);
    // The threshold comes from the light jump the camera saw: above the projected white, so that
    // the picture itself never counts as a shot, yet below a laser spot.
    auto* lumi = window.findChild<QSlider*>(QStringLiteral("horizontalSliderLumi"));
    QVERIFY2(lumi->value() > 110 && lumi->value() < 250, qPrintable(QString::number(lumi->value())));
    for (int i = 0; i < 4; ++i)
    {
        const QPointF truth(trueX(i), trueY(i));
        QVERIFY2(Distance(markers[i]->pos(), truth) <= 2.0,
                 qPrintable(QStringLiteral("corner %1 at (%2, %3), truly (%4, %5)")
                                .arg(i)
                                .arg(markers[i]->pos().x())
                                .arg(markers[i]->pos().y())
                                .arg(truth.x())
                                .arg(truth.y())));
    }

    // Shots go to the weapons page's target while it is shown.
    ShotRecorder recorder;
    window.findChild<QGraphicsView*>(QStringLiteral("graphicsViewOffset"))->installEventFilter(&recorder);
    window.ShowPage(MainWindow::PageWeapons);
    // The scenario's clock starts when the camera opens, after this one: every pulse scheduled
    // from now on is still to come.
    const int listening = int(sinceStart.elapsed()) + 100;
    QList<ScenarioShot> expected;
    for (const ScenarioShot& shot : Scenario)
        if (shot.TimeMs > listening && expected.size() < 8)
            expected.append(shot);
    QVERIFY2(expected.size() == 8, "start-up and calibration took longer than the scenario");

    const auto received = [&](const ScenarioShot& shot)
    {
        for (const QPointF& p : recorder.Shots)
            if (Distance(p, shot.Point) <= 4.0)
                return true;
        return false;
    };
    const bool allReceived =
        QTest::qWaitFor([&] { return std::all_of(expected.begin(), expected.end(), received); },
                        expected.last().TimeMs - int(sinceStart.elapsed()) + 20000);
    if (!allReceived)
    {
        QString missing;
        for (const ScenarioShot& shot : expected)
        {
            double nearest = 1e9;
            for (const QPointF& p : recorder.Shots)
                nearest = std::min(nearest, Distance(p, shot.Point));
            missing += QStringLiteral(" %1 ms (%2, %3) nearest %4;")
                           .arg(shot.TimeMs)
                           .arg(shot.Point.x())
                           .arg(shot.Point.y())
                           .arg(nearest);
        }
        QFAIL(qPrintable(QStringLiteral("listening from %1 ms:%2").arg(listening).arg(missing)));
    }

    // Nothing arrives that the scenario did not fire.
    for (const QPointF& p : recorder.Shots)
    {
        double nearest = 1e9;
        for (const ScenarioShot& shot : Scenario)
            nearest = std::min(nearest, Distance(p, shot.Point));
        QVERIFY2(nearest <= 4.0, qPrintable(QStringLiteral("stray shot at (%1, %2)").arg(p.x()).arg(p.y())));
    }

    // On the player page the same pulses become hits on a playing video: at the pulse's point on
    // the picture, at a whole frame's time 40 ms (one frame at 25 fps) before the camera saw it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    const QString clip = TestVideos::Make(dir, QStringLiteral("grey.mp4"), 700, QStringLiteral("25"),
                                          {"-c:v", "libx264", "-g", "25", "-qp", "10"}, &error);
    QVERIFY2(!clip.isEmpty(), qPrintable(error));
    window.findChild<QGroupBox*>(QStringLiteral("groupBoxCamDelay"))->setChecked(true);
    window.findChild<QSpinBox*>(QStringLiteral("spinBoxCamDelay"))->setValue(40);
    window.ShowPage(MainWindow::PageVideo);
    window.StartMedia(clip, true);
    window.PlayPause();
    QVERIFY(window.AcceptsShots());
    const QRect picture = window.PictureRect();
    const int playing = int(sinceStart.elapsed()) + 100;
    QList<ScenarioShot> onPicture;
    for (const ScenarioShot& shot : Scenario)
        if (shot.TimeMs > playing && onPicture.size() < 6 &&
            picture.adjusted(6, 6, -6, -6).contains(shot.Point.toPoint()))
            onPicture.append(shot);
    QVERIFY2(onPicture.size() >= 3, "too few pulses left on the picture");
    auto* hits = window.findChild<QListWidget*>(QStringLiteral("listWidgetHits"));
    // The hit's line is added after the time was taken (and, in stop mode, after the seek back):
    // the player's state at that moment tells which frame the station took, whatever the load.
    VidoraLibrary vidora;
    QVERIFY2(vidora.Load(), qPrintable(vidora.ErrorString()));
    auto* surface = window.findChild<ImageLabel*>(QStringLiteral("labelImageViewer"));
    QList<PlayerAtHit> atHit;
    connect(hits->model(), &QAbstractItemModel::rowsInserted, this,
            [&]
            {
                const QImage shown = surface->SourcePixmap.toImage();
                atHit.append({int(vidora.MediaCaptureGet(VidoraLibrary::PropPosFrames)),
                              FrameNumberAtRow(shown, shown.height() / 2), window.IsPaused()});
            });
    const auto hitAt = [&](const ScenarioShot& shot) -> const Hit*
    {
        for (int row = 0; row < hits->count(); ++row)
        {
            const Hit* hit = window.HitOfRow(row);
            const QPointF p(hit->RelX * picture.width() + picture.left(),
                            hit->RelY * picture.height() + picture.top());
            if (Distance(p, shot.Point) <= 4.0)
                return hit;
        }
        return nullptr;
    };
    QVERIFY2(QTest::qWaitFor([&] { return std::all_of(onPicture.begin(), onPicture.end(), hitAt); },
                             onPicture.last().TimeMs - int(sinceStart.elapsed()) + 20000),
             qPrintable(QStringLiteral("%1 hits for %2 pulses").arg(hits->count()).arg(onPicture.size())));
    qint64 previous = -1;
    for (const ScenarioShot& shot : onPicture)
    {
        const Hit* hit = hitAt(shot);
        QCOMPARE(hit->MediaPath, clip);
        QCOMPARE(hit->TimeMs % 40, qint64(0));
        QVERIFY(hit->TimeMs > previous);
        // Shifted back in time: no grab of a later picture.
        QVERIFY(!hit->HasScreenshot());
        previous = hit->TimeMs;
    }
    // One frame (40 ms) before the frame the decoder had reached when the shot arrived.
    QCOMPARE(atHit.size(), hits->count());
    for (int row = 0; row < hits->count(); ++row)
        QCOMPARE(window.HitOfRow(row)->TimeMs, qint64(atHit[row].Position - 1) * 40);

    // Stop on shot, 25 m at 800 m/s (31 ms) seen 120 ms late: each hit lies 89 ms back, three
    // frames before the decoder's position, and the player pauses there; the next pulse continues.
    window.findChild<QRadioButton*>(QStringLiteral("radioButtonStopOnShot"))->setChecked(true);
    window.findChild<QRadioButton*>(QStringLiteral("radioButtonContinueByShot"))->setChecked(true);
    window.findChild<QSpinBox*>(QStringLiteral("spinBoxTargetDist"))->setValue(25);
    window.findChild<QGroupBox*>(QStringLiteral("groupBoxV0"))->setChecked(true);
    window.findChild<QSpinBox*>(QStringLiteral("spinBoxV0"))->setValue(800);
    window.findChild<QSpinBox*>(QStringLiteral("spinBoxCamDelay"))->setValue(120);
    QCOMPARE(window.FlightTimeMs(), 31);
    window.ClearHitList();
    atHit.clear();
    window.StartMedia(clip, true);
    window.PlayPause();
    QVERIFY(window.AcceptsShots());
    // Every other pulse on the picture continues playback: three hits take about six pulses.
    const int stopping = int(sinceStart.elapsed()) + 100;
    const int pulsesLeft = int(std::count_if(
        Scenario.begin(), Scenario.end(),
        [&](const ScenarioShot& shot)
        { return shot.TimeMs > stopping && picture.adjusted(6, 6, -6, -6).contains(shot.Point.toPoint()); }));
    QVERIFY2(pulsesLeft >= 8, "too few pulses left on the picture for stop-on-shot");
    QVERIFY2(QTest::qWaitFor([&] { return hits->count() >= 3; }, Scenario.last().TimeMs - stopping + 20000),
             qPrintable(QStringLiteral("%1 hits in stop-on-shot mode").arg(hits->count())));
    QCOMPARE(atHit.size(), hits->count());
    for (int row = 0; row < hits->count(); ++row)
    {
        const Hit* hit = window.HitOfRow(row);
        const PlayerAtHit& state = atHit[row];
        QVERIFY(!hit->HasScreenshot());
        QVERIFY2(state.Paused, qPrintable(QString::number(row)));
        // Paused back on the hit's frame: the decoder positioned on it, the frame before it shown
        // (a position counts the frames read; the first frame is shown from position 1).
        QCOMPARE(std::max(1, int(hit->TimeMs / 40)), state.Position);
        QCOMPARE(state.ShownFrame, state.Position - 1);
        QCOMPARE(hit->MediaPath, clip);
    }

    // The review of each hit shows its frame again, on the screen too, with the marker at the
    // hit's point. Pulses may still arrive: the review takes no shots.
    for (int row = 0; row < hits->count(); ++row)
    {
        const Hit* hit = window.HitOfRow(row);
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {},
                          hits->visualItemRect(hits->item(row)).center());
        QVERIFY(window.ShownHit() == hit);
        QVERIFY(window.IsPaused());
        QVERIFY(!window.AcceptsShots());
        const int frame = std::max(1, int(hit->TimeMs / 40)) - 1;
        const QImage source = surface->SourcePixmap.toImage();
        QCOMPARE(FrameNumberAtRow(source, source.height() / 2), frame);

        auto* marker = window.findChild<QLabel*>(QStringLiteral("HitMarker"));
        QVERIFY(marker->isVisible());
        const QRect shownPicture = window.PictureRect();
        const QPointF hitPoint(hit->RelX * shownPicture.width() + shownPicture.left(),
                               hit->RelY * shownPicture.height() + shownPicture.top());
        QVERIFY(Distance(QRectF(marker->geometry()).center(), hitPoint) <= 2.0);

        // Read the screen along a row away from the marker.
        surface->repaint();
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, shownPicture.x(), shownPicture.y(), shownPicture.width(),
                                               shownPicture.height())
                                  .toImage();
        const int row20 = screen.height() / 5;
        const int row80 = screen.height() * 4 / 5;
        const int markerRow = int(hitPoint.y()) - shownPicture.top();
        const int clearRow = std::abs(markerRow - row20) > std::abs(markerRow - row80) ? row20 : row80;
        QCOMPARE(FrameNumberAtRow(screen, clearRow), frame);
    }
}

QTEST_MAIN(TestEndToEnd)
#include "tst_EndToEnd.moc"
