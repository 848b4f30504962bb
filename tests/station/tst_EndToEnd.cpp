// The station on its real libraries with the simulated camera projecting the real screen: it
// starts, shows the simulator, finds the projection corners automatically from its own window
// really going black and white, proposes a brightness threshold the projected picture stays below,
// and turns the scenario's laser pulses into shots at their screen points.

#include "MainWindow.h"
#include "player/Hit.h"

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
    for (int k = 0; k < 80; ++k)
    {
        const double fx = 0.1 + 0.8 * ((k * 5) % 13) / 12.0;
        const double fy = 0.1 + 0.8 * ((k * 7) % 11) / 10.0;
        const ScenarioShot shot{4000 + 600 * k, QPointF(std::round(screen.width() * fx * 10) / 10,
                                                        std::round(screen.height() * fy * 10) / 10)};
        Scenario.append(shot);
        out << shot.TimeMs << ' ' << shot.Point.x() << ' ' << shot.Point.y() << " 60\n";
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

    // The camera page shows the simulator, live.
    window.ShowPage(MainWindow::PageCamera);
    auto* combo = window.findChild<QComboBox*>(QStringLiteral("comboBoxCamera"));
    QCOMPARE(combo->currentText(), QStringLiteral("Revar Simulator"));
    auto* fps = window.findChild<QLabel*>(QStringLiteral("labelFPS"));
    QTRY_VERIFY_WITH_TIMEOUT(fps->text().toInt() >= 20, 20000);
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
}

QTEST_MAIN(TestEndToEnd)
#include "tst_EndToEnd.moc"
