// Camera-to-screen mapping from the four corners.

#include "ScreenMapping.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <limits>

using Corners = std::array<cv::Point2d, 4>;
// Registers the array type with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry it as a data column.
Q_DECLARE_METATYPE(Corners)

namespace
{
// A quadrilateral that is not a rectangle, so the mapping needs a perspective rather than a plain
// scale; the order is top-left, top-right, bottom-left, bottom-right, matching the expected screen
// corners below.
const Corners Keystoned = {{{96.3, 71.6}, {551.8, 88.2}, {74.5, 404.9}, {569.1, 389.4}}};

// SetCorner's result is ignored, so a refused value such as (-1, -1) simply leaves that corner
// unset.
void SetAll(ScreenMapping& mapping, const Corners& corners)
{
    for (int i = 0; i < 4; ++i)
        mapping.SetCorner(i, corners[size_t(i)].x, corners[size_t(i)].y);
}

bool Near(cv::Point2d a, cv::Point2d b, double tolerance = 1e-3)
{
    return std::hypot(a.x - b.x, a.y - b.y) < tolerance;
}
} // namespace

class TestScreenMapping : public QObject
{
    Q_OBJECT

private slots:
    void cornersGoToScreenCorners_data();
    void cornersGoToScreenCorners();
    void straightLinesStayStraight();
    void withoutCornersItScales_data();
    void withoutCornersItScales();
    void refusedCorners_data();
    void refusedCorners();
};

void TestScreenMapping::cornersGoToScreenCorners_data()
{
    QTest::addColumn<Corners>("corners");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("upright, full HD")
        << Corners{{{100, 80}, {540, 80}, {100, 400}, {540, 400}}} << 1920 << 1080;
    QTest::newRow("keystoned and rotated") << Keystoned << 1920 << 1080;
    QTest::newRow("keystoned, small screen") << Keystoned << 1024 << 768;
    // The camera's corners are given in reverse, so camera point (540, 400) must land on screen
    // (0, 0) and (100, 80) on (1280, 720).
    QTest::newRow("camera upside down")
        << Corners{{{540, 400}, {100, 400}, {540, 80}, {100, 80}}} << 1280 << 720;
}

void TestScreenMapping::cornersGoToScreenCorners()
{
    QFETCH(Corners, corners);
    QFETCH(int, width);
    QFETCH(int, height);
    ScreenMapping mapping;
    mapping.SetScreenSize(width, height);
    SetAll(mapping, corners);
    QVERIFY(mapping.UsesCorners());
    const cv::Point2d expected[4] = {
        {0, 0}, {double(width), 0}, {0, double(height)}, {double(width), double(height)}};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(Near(mapping.Map(corners[size_t(i)]), expected[i]), qPrintable(QString("corner %1").arg(i)));
}

// No screen size is set here, so the checks rely on the default of 1920 x 1080 that the centre
// (960, 540) implies.
void TestScreenMapping::straightLinesStayStraight()
{
    // The middle of the top edge in the camera is not the middle of the screen's top edge under a
    // perspective, but it lies on the top edge.
    ScreenMapping mapping;
    SetAll(mapping, Keystoned);
    const cv::Point2d top = mapping.Map((Keystoned[0] + Keystoned[1]) * 0.5);
    QVERIFY(std::abs(top.y) < 1e-3);
    QVERIFY(top.x > 0 && top.x < 1920);
    // The diagonals meet at the screen's centre.
    const cv::Point2d a = Keystoned[0], b = Keystoned[3], c = Keystoned[1], d = Keystoned[2];
    // Solves (a + (b - a)t - c) × (d - c) = 0 for t, the point where the diagonal from corner 0 to
    // corner 3 crosses the one from corner 1 to corner 2; a perspective keeps that crossing, so it
    // must map to the screen's centre.
    const double t = (c - a).cross(d - c) / (b - a).cross(d - c);
    QVERIFY(Near(mapping.Map(a + (b - a) * t), cv::Point2d(960, 540)));
}

void TestScreenMapping::withoutCornersItScales_data()
{
    QTest::addColumn<Corners>("corners");
    QTest::newRow("never set") << Corners{{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
    QTest::newRow("one corner missing") << Corners{{{100, 80}, {540, 80}, {-1, -1}, {540, 400}}};
    QTest::newRow("all at one point") << Corners{{{0, 0}, {0, 0}, {0, 0}, {0, 0}}};
    QTest::newRow("on one line") << Corners{{{100, 100}, {200, 100}, {300, 100}, {400, 100}}};
    // Corners 2 and 3 are swapped, so the edges cross and no valid perspective exists.
    QTest::newRow("crossed (bow tie)") << Corners{{{100, 80}, {540, 80}, {540, 400}, {100, 400}}};
}

void TestScreenMapping::withoutCornersItScales()
{
    QFETCH(Corners, corners);
    ScreenMapping mapping;
    mapping.SetScreenSize(1920, 1080);
    mapping.SetCameraSize(cv::Size(640, 480));
    SetAll(mapping, corners);
    QVERIFY(!mapping.UsesCorners());
    // The fallback scales 640 x 480 to 1920 x 1080, by 3 across and 2.25 down: (320, 240) becomes
    // (960, 540).
    QVERIFY(Near(mapping.Map(cv::Point2d(320, 240)), cv::Point2d(960, 540)));
    QVERIFY(Near(mapping.Map(cv::Point2d(640, 480)), cv::Point2d(1920, 1080)));
}

void TestScreenMapping::refusedCorners_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("accepted");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("inside") << 100.5 << 200.25 << true;
    QTest::newRow("on the picture's border") << 640.0 << 480.0 << true;
    QTest::newRow("origin") << 0.0 << 0.0 << true;
    QTest::newRow("unset") << -1.0 << -1.0 << false;
    QTest::newRow("x negative") << -5.0 << 100.0 << false;
    QTest::newRow("not a number") << nan << 100.0 << false;
    QTest::newRow("infinite") << 100.0 << inf << false;
    QTest::newRow("far outside") << 1e6 << 100.0 << false;
}

void TestScreenMapping::refusedCorners()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, accepted);
    ScreenMapping mapping;
    // A valid corner is set first, so that a refused value must clear it rather than keep (50,
    // 50).
    mapping.SetCorner(2, 50, 50);
    QCOMPARE(mapping.SetCorner(2, x, y), accepted);
    QCOMPARE(mapping.CornerSet(2), accepted);
    if (accepted)
        QVERIFY(Near(mapping.Corner(2), cv::Point2d(x, y), 1e-12));
    else
        QVERIFY(mapping.Corner(2).x < 0 && mapping.Corner(2).y < 0);
    // Index 4 is out of range and is refused; out-of-range reads, including index -1, give
    // negative coordinates like an unset corner.
    QVERIFY(!mapping.SetCorner(4, 10, 10));
    QVERIFY(mapping.Corner(4).x < 0 && mapping.Corner(-1).y < 0);
}

// Runs the tests without creating a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_APPLESS_MAIN(TestScreenMapping)
#include "tst_RevarScreenMapping.moc"
