// Spot detection on hand-made frames: one shot per pulse, nothing from lamps or bright areas.

#include "Pictures.h"
#include "SpotDetector.h"

#include <QtTest>

#include <algorithm>

namespace
{
// Grey level of every empty frame. Draw, Plain and the hand-built frames all start from it, and
// every spot level used below is brighter.
constexpr int Background = 100;

// One thing drawn into a frame: a disc (w = radius) or a rectangle, at a grey level.
struct Shape
{
    // Kind chooses how Draw paints the shape. Disc uses x and y as the centre and w as the radius,
    // and ignores h. Box and SoftBox use x and y as the top-left corner and w by h as the size,
    // each cut to int. The rectangle has to lie inside the frame for the OpenCV sub-matrix to
    // exist.
    enum Kind
    {
        Disc,
        Box,
        SoftBox // a rectangle with blurred, noisy rims
    } kind;
    double x, y, w, h;
    int level;
};
using FrameShapes = QVector<Shape>;

// A full-white disc with h unused. Its default radius of 3 is small enough to pass the usual
// 1..1000 pixel size limits.
Shape Laser(double x, double y, double radius = 3)
{
    return {Shape::Disc, x, y, radius, 0, 255};
}

// Discs and boxes are painted straight onto the grey frame, in list order, so later shapes cover
// earlier ones. Soft boxes collect on a separate black layer that is blurred and merged once at
// the end. Noise is seeded by the caller, so frames with the same shapes but different seeds
// differ only in their noise.
cv::Mat Draw(const FrameShapes& shapes, unsigned seed)
{
    cv::Mat grey = Pictures::Plain(Background);
    cv::Mat soft = cv::Mat::zeros(grey.size(), CV_8UC1);
    bool hasSoft = false;
    for (const Shape& s : shapes)
    {
        if (s.kind == Shape::Disc)
            Pictures::Disc(grey, s.x, s.y, s.w, s.level);
        else if (s.kind == Shape::Box)
            grey(cv::Rect(int(s.x), int(s.y), int(s.w), int(s.h))).setTo(s.level);
        else
        {
            soft(cv::Rect(int(s.x), int(s.y), int(s.w), int(s.h))).setTo(s.level);
            hasSoft = true;
        }
    }
    if (hasSoft)
    {
        // With a zero kernel size OpenCV derives the kernel from sigma 6. The soft box's edge
        // becomes a ramp that the detector's threshold cuts at some level along the slope.
        cv::GaussianBlur(soft, soft, cv::Size(0, 0), 6);
        // The per-pixel maximum means the blurred layer can only brighten. Where the blurred rim
        // falls below 100, the background stays, and painted discs and boxes are never darkened.
        cv::max(grey, soft, grey);
    }
    Pictures::AddNoise(grey, 4, seed);
    return grey;
}

// Sets only these four fields. Any other DetectionSettings field keeps its default.
DetectionSettings Settings(int brightness, int minPixels, int maxPixels, int minDistance)
{
    DetectionSettings s;
    s.brightness = brightness;
    s.minPixels = minPixels;
    s.maxPixels = maxPixels;
    s.minDistance = minDistance;
    return s;
}
} // namespace

// These declarations let QTest data columns and QFETCH carry these types.
Q_DECLARE_METATYPE(FrameShapes)
Q_DECLARE_METATYPE(QVector<FrameShapes>)
Q_DECLARE_METATYPE(DetectionSettings)

class TestSpotDetector : public QObject
{
    Q_OBJECT

private slots:
    void shotsPerFrame_data();
    void shotsPerFrame();
    void subPixelCentroid_data();
    void subPixelCentroid();
    void mergedSpotLiesBetween();
    void pulseBesideSteadySpotKeepsItsPlace();
    void brightestFirstAndAtMostEight();
    void thresholdChangeOnlyRecords();
    void maxLumi_data();
    void maxLumi();
};

// Each row runs a sequence of frames through one detector and lists the shots expected after each
// frame. A spot counts only on the frame where it first appears. A spot carried over from the
// previous frame, or present in the very first frame, gives 0.
void TestSpotDetector::shotsPerFrame_data()
{
    QTest::addColumn<DetectionSettings>("settings");
    QTest::addColumn<QVector<FrameShapes>>("frames");
    QTest::addColumn<QVector<int>>("shots");

    // The threshold is 200. Spots of 1 to 1000 pixels are accepted, and spots closer than 30
    // pixels merge.
    const DetectionSettings usual = Settings(200, 1, 1000, 30);
    const FrameShapes dark;
    const FrameShapes laser{Laser(320.3, 240.6)};
    // The same kind of white disc as a laser, only larger, at (80, 400). Rows that use it have it
    // lit from frame 0, so it is steady rather than a pulse.
    const FrameShapes lamp{{Shape::Disc, 80, 400, 6, 0, 255}};

    QTest::newRow("pulse of one frame")
        << usual << QVector<FrameShapes>{dark, laser, dark} << QVector<int>{0, 1, 0};
    // Twelve frames: dark, ten identical laser frames, dark. The expected list is 0, 1, nine 0s,
    // 0, so only the first lit frame fires.
    QVector<FrameShapes> long_{dark};
    QVector<int> longShots{0, 1};
    for (int i = 0; i < 10; ++i)
        long_ << laser;
    longShots << QVector<int>(9, 0) << 0;
    long_ << dark;
    QTest::newRow("pulse of ten frames") << usual << long_ << longShots;
    QTest::newRow("two pulses at one place")
        << usual << QVector<FrameShapes>{dark, laser, laser, dark, laser, dark}
        << QVector<int>{0, 1, 0, 0, 1, 0};
    // The first frame only records, so the laser lit in frames 0 and 1 never fires. It gives a
    // shot only after going dark and coming back in frame 3.
    QTest::newRow("first frame only records what is lit")
        << usual << QVector<FrameShapes>{laser, laser, dark, laser} << QVector<int>{0, 0, 0, 1};
    QTest::newRow("steady lamp") << usual << QVector<FrameShapes>{lamp, lamp, lamp, lamp}
                                 << QVector<int>{0, 0, 0, 0};
    QTest::newRow("lamp stays, laser elsewhere")
        << usual << QVector<FrameShapes>{lamp, lamp + laser, lamp} << QVector<int>{0, 1, 0};
    // Each step moves about 3 pixels, well inside the 30-pixel minimum distance, so the spot
    // counts as the same held laser.
    QTest::newRow("held laser drifting") << usual
                                         << QVector<FrameShapes>{dark,
                                                                 {Laser(300, 200)},
                                                                 {Laser(303, 201)},
                                                                 {Laser(306, 203)},
                                                                 {Laser(309, 204)}}
                                         << QVector<int>{0, 1, 0, 0, 0};
    // Even with minimum distance 0, an unmoved spot in later frames is recognised as held rather
    // than new.
    QTest::newRow("held laser with no minimum distance")
        << Settings(200, 1, 1000, 0) << QVector<FrameShapes>{dark, laser, laser, laser}
        << QVector<int>{0, 1, 0, 0};
    // 80 x 60 gives 4800 pixels, above maxPixels 1000, so the area never becomes a spot.
    const FrameShapes area{{Shape::Box, 200, 150, 80, 60, 250}};
    QTest::newRow("large bright area")
        << usual << QVector<FrameShapes>{dark, area, area, dark} << QVector<int>{0, 0, 0, 0};
    // Level 212 is blurred and then noised with a new seed each frame, so the pixels above 200
    // along the rim change from frame to frame. None of the changing fragments may count as a new
    // shot.
    const FrameShapes window{{Shape::SoftBox, 150, 100, 200, 150, 212}};
    QTest::newRow("bright area with ragged rims")
        << usual << QVector<FrameShapes>{dark, window, window, window, window, window}
        << QVector<int>{0, 0, 0, 0, 0, 0};
    // A disc of radius 1.2 has an area of about 4.5 pixels, below minPixels 10.
    QTest::newRow("spot below the smallest size")
        << Settings(200, 10, 1000, 30) << QVector<FrameShapes>{dark, {Laser(100, 100, 1.2)}}
        << QVector<int>{0, 0};
    // A disc of radius 8 has an area of about 201 pixels, above maxPixels 100.
    QTest::newRow("spot above the largest size")
        << Settings(200, 1, 100, 30) << QVector<FrameShapes>{dark, {Laser(100, 100, 8)}}
        << QVector<int>{0, 0};
    // The centres are 500 pixels apart, far beyond 30, so there are two shots.
    QTest::newRow("two spots far apart")
        << usual << QVector<FrameShapes>{dark, {Laser(100, 100), Laser(500, 400)}} << QVector<int>{0, 2};
    // The centres are sqrt(15² + 5²) ≈ 15.8 pixels apart, under 30, so they merge into one shot.
    QTest::newRow("two spots closer than the minimum distance merge")
        << usual << QVector<FrameShapes>{dark, {Laser(100, 100), Laser(115, 105)}} << QVector<int>{0, 1};
    // Frame 2 reports only the newcomer at (500, 400), because the laser at (100, 100) is still
    // held. Dropping the second laser in frame 3 gives 0.
    QTest::newRow("second laser while the first is held")
        << usual
        << QVector<FrameShapes>{dark,
                                {Laser(100, 100)},
                                {Laser(100, 100), Laser(500, 400)},
                                {Laser(100, 100)}}
        << QVector<int>{0, 1, 1, 0};

    // The station merges spots up to 1000 pixels apart: a steady light anywhere in view must
    // still let every pulse through.
    const DetectionSettings station = Settings(200, 1, 1000, 1000);
    // Even with 1000-pixel merging, the lamp lit since frame 0 must not swallow the pulses. Frame
    // 4 repeats frame 3's pulse at (300, 250), so it counts as held and gives 0.
    QTest::newRow("steady spot, pulses elsewhere (station's values)")
        << station
        << QVector<FrameShapes>{lamp,
                                lamp + FrameShapes{Laser(500, 100)},
                                lamp,
                                lamp + FrameShapes{Laser(300, 250)},
                                lamp + FrameShapes{Laser(300, 250)},
                                lamp,
                                lamp + FrameShapes{Laser(120, 380)}}
        << QVector<int>{0, 1, 0, 1, 0, 0, 1};
    // Under 1000-pixel merging the drift is still a held laser: one shot on its first frame only.
    QTest::newRow("held laser drifting (station's values)")
        << station << QVector<FrameShapes>{dark, {Laser(300, 200)}, {Laser(303, 201)}, {Laser(306, 203)}}
        << QVector<int>{0, 1, 0, 0};
    QTest::newRow("second laser while the first is held (station's values)")
        << station
        << QVector<FrameShapes>{dark,
                                {Laser(100, 100)},
                                {Laser(100, 100), Laser(500, 400)},
                                {Laser(100, 100)}}
        << QVector<int>{0, 1, 1, 0};
    // Both spots are new in the same frame, and their 500-pixel gap is under 1000, so they merge
    // into one shot.
    QTest::newRow("two new spots merge (station's values)")
        << station << QVector<FrameShapes>{dark, {Laser(100, 100), Laser(500, 400)}} << QVector<int>{0, 1};
    // The lamp's radius 6 plus the laser's radius 3 is exactly the 9-pixel distance from 80 to 89,
    // so the discs touch. The laser joins the lamp's steady blob and gives no shot.
    QTest::newRow("pulse touching a steady spot continues it")
        << station << QVector<FrameShapes>{lamp, lamp + FrameShapes{Laser(89, 400)}} << QVector<int>{0, 0};
    // At x = 96 the 16-pixel distance leaves a gap of about 7 pixels between the rims. The test
    // expects a shot there even though 16 is under the usual 30-pixel minimum distance.
    QTest::newRow("pulse a little apart from a steady spot is new")
        << usual << QVector<FrameShapes>{lamp, lamp + FrameShapes{Laser(96, 400)}} << QVector<int>{0, 1};
}

// One detector handles the whole row, so state carries from frame to frame. Frame i gets seed i +
// 1. The same found vector is reused on every call, and the expected zeros after a shot show that
// Process must refill it rather than append.
void TestSpotDetector::shotsPerFrame()
{
    QFETCH(DetectionSettings, settings);
    QFETCH(QVector<FrameShapes>, frames);
    QFETCH(QVector<int>, shots);

    SpotDetector detector;
    detector.SetSettings(settings);
    std::vector<Spot> found;
    QVector<int> counts;
    for (int i = 0; i < frames.size(); ++i)
    {
        detector.Process(Draw(frames[i], unsigned(i + 1)), found);
        counts << int(found.size());
    }
    QCOMPARE(counts, shots);
}

// Each row gives a fractional spot centre, a core radius and the threshold to use. The detector
// must place the centroid within 0.15 pixels.
void TestSpotDetector::subPixelCentroid_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("threshold");

    QTest::newRow("on a pixel centre") << 200.0 << 150.0 << 3.0 << 200;
    QTest::newRow("quarter pixel") << 200.25 << 150.75 << 3.0 << 200;
    QTest::newRow("half pixel") << 411.5 << 77.5 << 3.0 << 200;
    // Threshold 180 lets the 200-level rim count along with the core.
    QTest::newRow("small spot") << 50.3 << 430.6 << 2.0 << 180;
    // Threshold 250 leaves the 200-level rim out, so only the 255 core is measured.
    QTest::newRow("large spot, high threshold") << 600.1 << 20.9 << 6.0 << 250;
    // The rim of radius 4 around (3.4, 3.7) is cut by the frame border, while the core of radius 3
    // still fits inside.
    QTest::newRow("at the picture's corner") << 3.4 << 3.7 << 3.0 << 200;
}

void TestSpotDetector::subPixelCentroid()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, radius);
    QFETCH(int, threshold);

    SpotDetector detector;
    detector.SetSettings(Settings(threshold, 1, 1000, 30));
    std::vector<Spot> shots;
    // Primes the detector with an empty frame, because the first frame never reports shots.
    detector.Process(Draw({}, 1), shots);
    cv::Mat frame = Pictures::Plain(Background);
    // A laser overexposes its core; the rim shades off.
    Pictures::Disc(frame, x, y, radius + 1, 200);
    Pictures::Disc(frame, x, y, radius, 255);
    detector.Process(frame, shots);
    QCOMPARE(int(shots.size()), 1);
    QVERIFY2(std::hypot(shots[0].x - x, shots[0].y - y) < 0.15,
             qPrintable(QString("found (%1, %2)").arg(shots[0].x).arg(shots[0].y)));
}

// The two equal discs are about 22.4 pixels apart, under the 30-pixel merge distance, so one shot
// is expected at their midpoint (310, 205). A single radius-3 disc covers about 28 pixels, so
// pixels > 40 is possible only if the merged spot counts both.
void TestSpotDetector::mergedSpotLiesBetween()
{
    SpotDetector detector;
    detector.SetSettings(Settings(200, 1, 1000, 30));
    std::vector<Spot> shots;
    detector.Process(Draw({}, 1), shots);
    cv::Mat frame = Pictures::Plain(Background);
    Pictures::Disc(frame, 300, 200, 3, 255);
    Pictures::Disc(frame, 320, 210, 3, 255);
    detector.Process(frame, shots);
    QCOMPARE(int(shots.size()), 1);
    QVERIFY(std::hypot(shots[0].x - 310, shots[0].y - 205) < 0.2);
    QVERIFY(shots[0].pixels > 40); // both spots count
}

// The lamp is present from the first frame. The new laser 500 pixels away must be reported at its
// own position, not pulled toward the lamp, even though the 1000-pixel merge distance covers both.
void TestSpotDetector::pulseBesideSteadySpotKeepsItsPlace()
{
    SpotDetector detector;
    detector.SetSettings(Settings(200, 1, 1000, 1000));
    std::vector<Spot> shots;
    const FrameShapes lamp{{Shape::Disc, 80, 400, 6, 0, 255}};
    detector.Process(Draw(lamp, 1), shots);
    detector.Process(Draw(lamp + FrameShapes{Laser(500.4, 100.6)}, 2), shots);
    QCOMPARE(int(shots.size()), 1);
    QVERIFY2(std::hypot(shots[0].x - 500.4, shots[0].y - 100.6) < 0.3,
             qPrintable(QString("found (%1, %2)").arg(shots[0].x).arg(shots[0].y)));
}

// Ten discs with peaks 210, 214, ..., 246, spaced about 65 pixels apart, so minimum distance 10
// merges none of them. The count must equal MaxShots, so this test needs MaxShots below ten. The
// shots must also be sorted by peak, brightest first.
void TestSpotDetector::brightestFirstAndAtMostEight()
{
    SpotDetector detector;
    detector.SetSettings(Settings(200, 1, 1000, 10));
    std::vector<Spot> shots;
    detector.Process(Draw({}, 1), shots);
    cv::Mat frame = Pictures::Plain(Background);
    for (int i = 0; i < 10; ++i)
        Pictures::Disc(frame, 40 + 60 * i, 100 + 25 * i, 3, 210 + 4 * i);
    detector.Process(frame, shots);
    QCOMPARE(int(shots.size()), SpotDetector::MaxShots);
    for (size_t i = 1; i < shots.size(); ++i)
        QVERIFY(shots[i - 1].peak >= shots[i].peak);
    // 210 + 4 × 9 = 246, the tenth and brightest disc.
    QCOMPARE(shots.front().peak, 210 + 4 * 9);
}

// A settings change between frames makes the next frame record only. The third argument of Process
// receives the threshold that was applied, 220. The laser at (100, 100) is therefore held in frame
// 3, and only the one at (400, 300) fires.
void TestSpotDetector::thresholdChangeOnlyRecords()
{
    SpotDetector detector;
    detector.SetSettings(Settings(200, 1, 1000, 30));
    std::vector<Spot> shots;
    int used = 0;
    detector.Process(Draw({}, 1), shots);
    detector.SetSettings(Settings(220, 1, 1000, 30));
    detector.Process(Draw({Laser(100, 100)}, 2), shots, &used);
    QCOMPARE(used, 220);
    QVERIFY(shots.empty());
    detector.Process(Draw({Laser(100, 100), Laser(400, 300)}, 3), shots);
    QCOMPARE(int(shots.size()), 1);
    QVERIFY(std::abs(shots[0].x - 400) < 0.5);
}

// Each row places one pixel of the given brightness on a plain frame. Spots() must hold one spot
// exactly when that pixel reaches a nonzero threshold.
void TestSpotDetector::maxLumi_data()
{
    QTest::addColumn<int>("brightest");
    QTest::addColumn<int>("threshold");
    QTest::newRow("below the threshold") << 170 << 200;
    // Equal to the threshold still counts, so the comparison is inclusive.
    QTest::newRow("at the threshold") << 200 << 200;
    QTest::newRow("saturated") << 255 << 200;
    // With threshold 0 no spot is expected, even though 130 exceeds it.
    QTest::newRow("threshold zero") << 130 << 0;
}

void TestSpotDetector::maxLumi()
{
    QFETCH(int, brightest);
    QFETCH(int, threshold);
    SpotDetector detector;
    detector.SetSettings(Settings(threshold, 1, 1000, 30));
    cv::Mat frame = Pictures::Plain(Background);
    // Row 479, column 639: the bottom-right pixel of a 640 x 480 frame.
    frame.at<uint8_t>(479, 639) = uint8_t(brightest);
    std::vector<Spot> shots;
    // The return value of Process must be the brightest pixel, whether or not it forms a spot.
    QCOMPARE(detector.Process(frame, shots), brightest);
    QCOMPARE(int(detector.Spots().size()), brightest >= threshold && threshold > 0 ? 1 : 0);
}

QTEST_APPLESS_MAIN(TestSpotDetector)
#include "tst_RevarSpotDetector.moc"
