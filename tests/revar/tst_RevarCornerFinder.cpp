// The automatic corner search on hand-made black, white and black pictures.

#include "CornerFinder.h"
#include "Pictures.h"

#include <QtTest>

#include <array>
#include <cmath>

using Corners = std::array<cv::Point2d, 4>;
// Registers the array of four corners with Qt's meta-type system, so that
// QTest::addColumn<Corners> and QFETCH can carry it through the data rows.
Q_DECLARE_METATYPE(Corners)

namespace
{
// The three calibration pictures in the order CornerFinder::SetPicture numbers them: 0 and 2
// black, 1 white.
struct Scene
{
    cv::Mat black0, white, black2;
};

// The room, the projection at the given level, and optionally a lamp beside the screen that is lit
// in all three pictures.
Scene Render(const Corners& corners, double noise, double blur, bool lamp)
{
    // Coverage holds each pixel's covered share from 0 to 1; blurring it softens the screen's
    // edges the way an out-of-focus projector would.
    cv::Mat coverage = Pictures::Coverage(corners);
    if (blur > 0)
        cv::GaussianBlur(coverage, coverage, cv::Size(0, 0), blur);
    // Room level 15 everywhere; a fully covered pixel becomes 15 + 1 × (215 − 15) = 215 in the
    // white picture, but only 32 and 30 in the two black ones, so the black pictures are not
    // identical.
    Scene scene{Pictures::Projection(coverage, 15, 32), Pictures::Projection(coverage, 15, 215),
                Pictures::Projection(coverage, 15, 30)};
    // A different seed per picture gives each picture its own noise, while every run draws the
    // same noise.
    unsigned seed = 1;
    for (cv::Mat* picture : {&scene.black0, &scene.white, &scene.black2})
    {
        if (lamp)
        {
            // The lamp and the lit rectangle are the same in all three pictures, so they never
            // change between black and white; the disc reaches 255.
            Pictures::Disc(*picture, 30, 240, 14, 255);
            cv::rectangle(*picture, cv::Rect(590, 300, 40, 120), cv::Scalar(180), cv::FILLED);
        }
        Pictures::AddNoise(*picture, noise, seed++);
    }
    return scene;
}

// Runs the steps in the order the finder needs: the area first, then the four edges, then their
// intersections. It stops at the first step that fails.
bool RunAll(CornerFinder& finder, Corners& found)
{
    if (!finder.FindArea())
        return false;
    for (int line = 0; line < 4; ++line)
        if (!finder.FindEdge(line))
            return false;
    return finder.Intersect(found);
}
} // namespace

class TestCornerFinder : public QObject
{
    Q_OBJECT

private slots:
    void findsCorners_data();
    void findsCorners();
    void failures_data();
    void failures();
};

void TestCornerFinder::findsCorners_data()
{
    QTest::addColumn<Corners>("corners");
    QTest::addColumn<double>("noise");
    QTest::addColumn<double>("blur");
    QTest::addColumn<bool>("lamp");

    // Corners go top-left, top-right, bottom-left, bottom-right, the order that Pictures::Coverage
    // expects.
    const Corners upright{{{100, 80}, {540, 80}, {100, 400}, {540, 400}}};
    const Corners keystoned{{{96.3, 71.6}, {551.8, 88.2}, {74.5, 404.9}, {569.1, 389.4}}};
    const Corners rotated{{{130.2, 60.7}, {560.4, 82.9}, {110.8, 380.3}, {540.6, 402.1}}};
    const Corners small{{{250.5, 190.25}, {390.75, 195.5}, {247.1, 300.9}, {395.3, 296.2}}};

    QTest::newRow("upright, clean") << upright << 0.0 << 0.0 << false;
    QTest::newRow("keystoned, noisy") << keystoned << 3.0 << 0.0 << false;
    QTest::newRow("keystoned, blurred projector") << keystoned << 2.5 << 1.2 << false;
    QTest::newRow("rotated, lamp beside the screen") << rotated << 3.0 << 0.7 << true;
    QTest::newRow("keystoned, lamp and heavy noise") << keystoned << 6.0 << 0.7 << true;
    QTest::newRow("small, far away") << small << 2.5 << 0.5 << true;
}

void TestCornerFinder::findsCorners()
{
    QFETCH(Corners, corners);
    QFETCH(double, noise);
    QFETCH(double, blur);
    QFETCH(bool, lamp);

    const Scene scene = Render(corners, noise, blur, lamp);
    CornerFinder finder;
    QVERIFY(finder.SetPicture(0, scene.black0));
    QVERIFY(finder.SetPicture(1, scene.white));
    QVERIFY(finder.SetPicture(2, scene.black2));
    Corners found;
    QVERIFY(RunAll(finder, found));
    for (int i = 0; i < 4; ++i)
    {
        const double error =
            std::hypot(found[size_t(i)].x - corners[size_t(i)].x, found[size_t(i)].y - corners[size_t(i)].y);
        // Each found corner must lie within 0.3 px of the drawn corner, whatever the noise, blur
        // or lamp.
        QVERIFY2(error < 0.3, qPrintable(QString("corner %1 off by %2 px").arg(i).arg(error)));
    }
    // Each edge line runs along its side of the screen: its ends lie near that side's corners.
    const int sides[4][2] = {{0, 1}, {1, 3}, {2, 3}, {0, 2}};
    for (int line = 0; line < 4; ++line)
        for (int end = 0; end < 2; ++end)
        {
            const cv::Point2d p = finder.LinePoint(line, end);
            const cv::Point2d c = corners[size_t(sides[line][end])];
            QVERIFY2(std::hypot(p.x - c.x, p.y - c.y) < 6,
                     qPrintable(QString("line %1 end %2 at (%3, %4)").arg(line).arg(end).arg(p.x).arg(p.y)));
        }
}

void TestCornerFinder::failures_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("failingStep");
    QTest::newRow("no pictures") << "none" << 1;
    QTest::newRow("white picture missing") << "no white" << 1;
    QTest::newRow("projector off") << "dark" << 1;
    QTest::newRow("pictures of different sizes") << "sizes" << 1;
    QTest::newRow("edges before the area") << "edges first" << 2;
}

void TestCornerFinder::failures()
{
    QFETCH(QString, situation);
    QFETCH(int, failingStep);

    const Corners corners{{{100, 80}, {540, 80}, {100, 400}, {540, 400}}};
    const Scene scene = Render(corners, 2, 0, false);
    CornerFinder finder;
    if (situation != "none")
    {
        finder.SetPicture(0, scene.black0);
        finder.SetPicture(2, scene.black2);
    }
    // In "dark" the white slot gets a black picture, so nothing rises between the pictures; in
    // "sizes" it gets a 320 × 240 crop.
    if (situation == "dark")
        finder.SetPicture(1, scene.black0);
    else if (situation == "sizes")
        finder.SetPicture(1, scene.white(cv::Rect(0, 0, 320, 240)));
    else if (situation == "edges first")
        finder.SetPicture(1, scene.white);

    // Only rows with failingStep 1 call FindArea. In "edges first" it is never called, so every
    // FindEdge must still fail because no area exists yet.
    if (failingStep == 1)
        QVERIFY(!finder.FindArea());
    for (int line = 0; line < 4; ++line)
        QVERIFY(!finder.FindEdge(line));
    Corners found;
    QVERIFY(!finder.Intersect(found));
    // With no detected line, LinePoint answers (-1, -1).
    QCOMPARE(finder.LinePoint(0, 0), cv::Point2d(-1, -1));
    // Bad numbers are refused, not obeyed.
    QVERIFY(!finder.SetPicture(3, scene.white));
    // An empty picture is refused just like slot 3 above.
    QVERIFY(!finder.SetPicture(0, cv::Mat()));
    QVERIFY(!finder.FindEdge(4));
    QCOMPARE(finder.LinePoint(7, 0), cv::Point2d(-1, -1));
}

QTEST_APPLESS_MAIN(TestCornerFinder)
#include "tst_RevarCornerFinder.moc"
