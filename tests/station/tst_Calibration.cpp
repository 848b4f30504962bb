// Projection calibration over a scripted camera library: corners by click, the lines between them,
// the automatic black-white-black run with its proposed delay and threshold, restored corners.

#include "FakeRevarControl.h"
#include "MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

namespace
{
// FAKE_LIBS_DIR is a string literal joined with "/complete" at compile time. The fake and every
// window use this same folder.
QString LibDir()
{
    return QStringLiteral(FAKE_LIBS_DIR "/complete");
}

// The tests index the result as corner 0 to 3 and edge 0 to 3, which relies on this ascending
// order; qgraphicsitem_cast drops items of other types.
template <class Item> QList<Item*> ItemsOf(QGraphicsScene* scene)
{
    QList<Item*> found;
    // Equal z-values stack in the order the items were added.
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder))
        if (auto* typed = qgraphicsitem_cast<Item*>(item))
            found.append(typed);
    return found;
}

// Whether the calls in wanted appear in log in this order.
bool InOrder(const QString& log, const QStringList& wanted)
{
    // Each call is searched from the end of the previous match, so with log "A B A", {B, A} passes
    // but {A, B, A, B} fails; an empty list passes.
    int at = 0;
    for (const QString& call : wanted)
    {
        at = log.indexOf(call, at);
        if (at < 0)
            return false;
        at += call.size();
    }
    return true;
}
} // namespace

class TestCalibration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cornerByClick_data();
    void cornerByClick();
    void cornerLines_data();
    void cornerLines();
    void automaticRun_data();
    void automaticRun();
    void automaticRunNeedsOpenCamera();
    void restoreCorners_data();
    void restoreCorners();

private:
    // A window on its camera page with the camera open and the view fitted.
    void Open(MainWindow& window);
    QGraphicsView* View(MainWindow& window) { return window.findChild<QGraphicsView*>("graphicsViewCamera"); }
    void Click(MainWindow& window, const QPointF& scenePoint, Qt::MouseButton button = Qt::LeftButton);

    FakeRevarControl Fake{LibDir()};
};

// Runs before every test function and data row. Reset keeps scripted luminance, rejected corners
// and call counts from carrying over.
void TestCalibration::init()
{
    QVERIFY(Fake.Loaded);
    Fake.Reset();
}

void TestCalibration::Open(MainWindow& window)
{
    window.show();
    window.ShowPage(MainWindow::PageCamera);
    // Waits up to 10 s each for the first CamInit and for the 640 x 480 scene rect, in which all
    // the test points below lie.
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(View(window)->sceneRect() == QRectF(0, 0, 640, 480), 10000);
}

void TestCalibration::Click(MainWindow& window, const QPointF& scenePoint, Qt::MouseButton button)
{
    // A QGraphicsView gets its mouse events through its viewport, at the pixel the scene point
    // maps to.
    QTest::mouseClick(View(window)->viewport(), button, {}, View(window)->mapFromScene(scenePoint));
}

void TestCalibration::cornerByClick_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("corner");

    // Rows give a scene point, a button and the corner index it should set, or -1 for none.
    QTest::newRow("top left") << QPointF(100, 100) << int(Qt::LeftButton) << 0;
    QTest::newRow("top right") << QPointF(500, 60) << int(Qt::LeftButton) << 1;
    QTest::newRow("bottom left") << QPointF(30, 400) << int(Qt::LeftButton) << 2;
    QTest::newRow("bottom right") << QPointF(600, 470) << int(Qt::LeftButton) << 3;
    QTest::newRow("right button") << QPointF(100, 100) << int(Qt::RightButton) << -1;
    // The view's left edge lies outside every quadrant: no corner, but still a recalculation.
    QTest::newRow("left edge, x = 0") << QPointF(0, 100) << int(Qt::LeftButton) << -1;
}

void TestCalibration::cornerByClick()
{
    QFETCH(QPointF, point);
    QFETCH(int, button);
    QFETCH(int, corner);

    MainWindow window(nullptr, LibDir());
    Open(window);
    const int precalculated = Fake.Calls("CamPreCalculate");

    Click(window, point, Qt::MouseButton(button));

    QGraphicsView* view = View(window);
    // Mapping to a viewport pixel and back gives the scene point the click actually hit, which can
    // differ from the requested point when the view scales.
    const QPointF expected = view->mapToScene(view->mapFromScene(point));
    const QList<QGraphicsEllipseItem*> markers = ItemsOf<QGraphicsEllipseItem>(view->scene());
    QCOMPARE(markers.size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const bool moved = i == corner;
        // An unset corner keeps its marker at (-100, -100), and the fake keeps -1 for it.
        QCOMPARE(markers[i]->pos(), moved ? expected : QPointF(-100, -100));
        QCOMPARE(Fake.CornerX(i), moved ? expected.x() : -1.0);
        QCOMPARE(Fake.CornerY(i), moved ? expected.y() : -1.0);
    }
    // Any press sends the screen size and recomputes the mapping.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QCOMPARE(QSize(Fake.ScreenWidth(), Fake.ScreenHeight()), screen);
    QCOMPARE(Fake.Calls("CamPreCalculate"), precalculated + 1);
}

void TestCalibration::cornerLines_data()
{
    QTest::addColumn<QList<int>>("corners");
    QTest::addColumn<QList<bool>>("visible");

    // Lines join corners 0-1, 1-3, 2-3 and 0-2.
    QTest::newRow("none") << QList<int>{} << QList<bool>{false, false, false, false};
    QTest::newRow("one corner") << QList<int>{2} << QList<bool>{false, false, false, false};
    QTest::newRow("top edge") << QList<int>{0, 1} << QList<bool>{true, false, false, false};
    QTest::newRow("three corners") << QList<int>{0, 1, 3} << QList<bool>{true, true, false, false};
    QTest::newRow("all") << QList<int>{3, 2, 1, 0} << QList<bool>{true, true, true, true};
}

void TestCalibration::cornerLines()
{
    QFETCH(QList<int>, corners);
    QFETCH(QList<bool>, visible);

    const QPointF points[] = {QPointF(50, 40), QPointF(600, 30), QPointF(40, 450), QPointF(620, 440)};
    MainWindow window(nullptr, LibDir());
    Open(window);
    for (int corner : corners)
        Click(window, points[corner]);

    const QList<QGraphicsLineItem*> lines = ItemsOf<QGraphicsLineItem>(View(window)->scene());
    QCOMPARE(lines.size(), 4);
    const QList<QGraphicsEllipseItem*> markers = ItemsOf<QGraphicsEllipseItem>(View(window)->scene());
    const int ends[4][2] = {{0, 1}, {1, 3}, {2, 3}, {0, 2}};
    for (int i = 0; i < 4; ++i)
    {
        // An edge shows only once both its corners are set: clicking 0, 1 and 3 shows 0-1 and 1-3
        // only. The "all" row clicks in reverse to show that order does not matter.
        QCOMPARE(lines[i]->isVisible(), visible[i]);
        if (visible[i])
            QCOMPARE(lines[i]->line(), QLineF(markers[ends[i][0]]->pos(), markers[ends[i][1]]->pos()));
    }
}

void TestCalibration::automaticRun_data()
{
    QTest::addColumn<int>("dark");
    QTest::addColumn<int>("white");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("delayed");

    // Rows give the fake's dark and white luminance, the threshold the run should propose and
    // whether a nonzero delay is expected.
    QTest::newRow("clear jump") << 10 << 100 << 180 << true;
    QTest::newRow("dim jump") << 5 << 12 << 30 << true;
    QTest::newRow("no rise above the first value") << 120 << 125 << 240 << false;
    QTest::newRow("bright room") << 200 << 255 << 255 << false;
}

void TestCalibration::automaticRun()
{
    QFETCH(int, dark);
    QFETCH(int, white);
    QFETCH(int, threshold);
    QFETCH(bool, delayed);

    Fake.SetLumi(dark, white);
    // Fractional corners show that markers take the found positions exactly, not rounded to view
    // pixels.
    const QPointF found[] = {QPointF(12.5, 20.25), QPointF(610, 14), QPointF(25, 466), QPointF(628.5, 455)};
    for (int i = 0; i < 4; ++i)
        Fake.SetAutoCorner(i, found[i].x(), found[i].y());
    MainWindow window(nullptr, LibDir());
    Open(window);
    Click(window, QPointF(100, 100)); // a corner from before, dropped by the run
    Fake.ClearLog();

    QTest::mouseClick(window.findChild<QAbstractButton*>("pushButtonCalibrateCorners"), Qt::LeftButton);

    const QString log = QString::fromLatin1(Fake.Log());
    // The run must keep this order, though other calls may come in between: corners, three gray
    // images, steps 1 to 6, then the mapping recomputed.
    QVERIFY2(InOrder(log, {"CamSetCorner(0)", "CamSetCorner(3)", "CamSaveGrayImage(0)", "CamSaveGrayImage(1)",
                           "CamSaveGrayImage(2)", "CamAutoCalibrateStep(1)", "CamAutoCalibrateStep(2)",
                           "CamAutoCalibrateStep(3)", "CamAutoCalibrateStep(4)", "CamAutoCalibrateStep(5)",
                           "CamAutoCalibrateStep(6)", "CamPreCalculate()"}),
             qPrintable(log));

    QGraphicsScene* scene = View(window)->scene();
    const QList<QGraphicsEllipseItem*> markers = ItemsOf<QGraphicsEllipseItem>(scene);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(markers[i]->pos(), found[i]);
    const QList<QGraphicsLineItem*> lines = ItemsOf<QGraphicsLineItem>(scene);
    QCOMPARE(lines.size(), 4); // the drawn edges are gone again
    for (QGraphicsLineItem* line : lines)
        QVERIFY(line->isVisible());

    QCOMPARE(window.findChild<QSlider*>("horizontalSliderLumi")->value(), threshold);
    // The proposed threshold must reach both the slider and the fake, and the delay slider and
    // spin box must agree.
    QCOMPARE(Fake.Threshold(1), threshold);
    const int delay = window.findChild<QSlider*>("horizontalSliderCamDelay")->value();
    QCOMPARE(window.findChild<QSpinBox*>("spinBoxCamDelay")->value(), delay);
    if (delayed)
        QVERIFY2(delay >= 20 && delay <= 500, qPrintable(QString::number(delay)));
    else
        QCOMPARE(delay, 0);

    // The window is back as it was.
    QVERIFY(window.styleSheet().isEmpty());
    QVERIFY(window.centralWidget()->isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestCalibration::automaticRunNeedsOpenCamera()
{
    // CamInit is scripted to fail, so the test waits only for the attempt rather than a fitted
    // view. The button then must leave the camera and slider untouched and post a status message.
    Fake.SetInitResult(-1);
    MainWindow window(nullptr, LibDir());
    window.show();
    window.ShowPage(MainWindow::PageCamera);
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") > 0, 10000);
    const int lumi = window.findChild<QSlider*>("horizontalSliderLumi")->value();

    QTest::mouseClick(window.findChild<QAbstractButton*>("pushButtonCalibrateCorners"), Qt::LeftButton);

    QCOMPARE(Fake.Calls("CamSaveGrayImage"), 0);
    QCOMPARE(window.findChild<QSlider*>("horizontalSliderLumi")->value(), lumi);
    QVERIFY(!window.statusBar()->currentMessage().isEmpty());
}

void TestCalibration::restoreCorners_data()
{
    QTest::addColumn<int>("rejected");
    QTest::addColumn<int>("sizeLate");
    QTest::addColumn<int>("sent");

    QTest::newRow("all taken") << -1 << 0 << 4;
    QTest::newRow("camera size known late") << -1 << 3 << 4;
    // "second rejected" expects 2 sends: corners go in order, and the first rejection stops the
    // rest.
    QTest::newRow("second rejected") << 1 << 0 << 2;
    QTest::newRow("last rejected") << 3 << 0 << 4;
}

void TestCalibration::restoreCorners()
{
    QFETCH(int, rejected);
    QFETCH(int, sizeLate);
    QFETCH(int, sent);

    MainWindow window(nullptr, LibDir());
    Open(window);
    if (rejected >= 0)
        Fake.RejectCorner(rejected, 1);
    Fake.SetSizeZeroReads(sizeLate);
    const int setCorners = Fake.Calls("CamSetCorner");
    const int precalculated = Fake.Calls("CamPreCalculate");

    const QVector<QPointF> stored{QPointF(11, 12), QPointF(601, 13), QPointF(14, 470), QPointF(630, 471)};
    window.RestoreCorners(stored);

    QCOMPARE(Fake.Calls("CamSetCorner") - setCorners, sent);
    const bool taken = rejected < 0;
    // Any rejection leaves everything as before: no recalculation, markers at (-100, -100) and
    // hidden edges.
    QCOMPARE(Fake.Calls("CamPreCalculate") - precalculated, taken ? 1 : 0);
    const QList<QGraphicsEllipseItem*> markers = ItemsOf<QGraphicsEllipseItem>(View(window)->scene());
    const QList<QGraphicsLineItem*> lines = ItemsOf<QGraphicsLineItem>(View(window)->scene());
    for (int i = 0; i < 4; ++i)
    {
        QCOMPARE(markers[i]->pos(), taken ? stored[i] : QPointF(-100, -100));
        QCOMPARE(lines[i]->isVisible(), taken);
    }
}

// QTEST_MAIN creates the application object the window's widgets need.
QTEST_MAIN(TestCalibration)
#include "tst_Calibration.moc"
