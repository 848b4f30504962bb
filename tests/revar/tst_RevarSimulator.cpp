// The simulated camera: its scenario files, its picture, its pulses and its projector.

#include "BrightestChannel.h"
#include "Revar.h"
#include "SimulatedCamera.h"
#include "SimulatorScenario.h"
#include "SpotDetector.h"

#include <opencv2/core.hpp>

#include <QtTest>

#include <chrono>
#include <cmath>

namespace
{
// Mean grey value in the middle of the simulated screen.
double ScreenMiddle(const cv::Mat& grey)
{
    return cv::mean(grey(cv::Rect(280, 200, 80, 80)))[0];
}
} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void parseScenario_data();
    void parseScenario();
    void unreadableScenario();
    void screenCornersAreTrueCorners_data();
    void screenCornersAreTrueCorners();
    void shotAppearsAtItsCameraPoint_data();
    void shotAppearsAtItsCameraPoint();
    void pulseLastsItsFrames_data();
    void pulseLastsItsFrames();
    void lampShinesInEveryFrameAndIsNoShot();
    void sensorNoise();
    void projectorFollowsCalibration();
    void switchWithinAnExposureLightsPartly();
    void screenProjectionWithoutDisplay();
    void framesInRealTime();
};

void TestSimulator::parseScenario_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shots"); // "t x y d;..."
    QTest::addColumn<int>("problems");
    QTest::addColumn<QString>("lamps"); // "x y radius;..."

    QTest::newRow("empty") << ""
                           << "" << 0 << "";
    QTest::newRow("one shot, default duration") << "100 960 540\n"
                                                << "100 960 540 30" << 0 << "";
    QTest::newRow("with duration and decimals") << "1500.5 10.25 20.75 80"
                                                << "1500.5 10.25 20.75 80" << 0 << "";
    QTest::newRow("comments and blank lines") << "# scenario\n\n  200 1 2 # first\n#300 4 5\n\t400 6 7 50\r\n"
                                              << "200 1 2 30;400 6 7 50" << 0 << "";
    QTest::newRow("bad lines are skipped")
        << "100 1\nabc 1 2\n100 1 2 x\n100 1 2 3 4\n-5 1 2\n100 1 2 0\n200 3 4\n"
        << "200 3 4 30" << 6 << "";
    QTest::newRow("no newline at the end") << "5 6 7"
                                           << "5 6 7 30" << 0 << "";
    QTest::newRow("lamps beside shots") << "lamp 40 240 6\n100 1 2\n  lamp 600.5 20 # exit sign\n"
                                        << "100 1 2 30" << 0 << "40 240 6;600.5 20 4";
    QTest::newRow("bad lamps are skipped") << "lamp\nlamp 1\nlamp 1 2 0\nlamp 1 2 -3\nlamp 1 2 500\nlamp 1 2 "
                                              "3 4\nlamp x 2\nlamp 1e9 2\nlamp 1 2 3\n"
                                           << "" << 8 << "1 2 3";
}

void TestSimulator::parseScenario()
{
    QFETCH(QString, text);
    QFETCH(QString, shots);
    QFETCH(int, problems);
    QFETCH(QString, lamps);
    std::vector<std::string> found;
    std::vector<ScenarioLamp> lampsFound;
    const std::vector<ScenarioShot> parsed =
        SimulatorScenario::Parse(text.toStdString(), &found, &lampsFound);
    QStringList actual;
    for (const ScenarioShot& s : parsed)
        actual << QString("%1 %2 %3 %4").arg(s.timeMs).arg(s.x).arg(s.y).arg(s.durationMs);
    QCOMPARE(actual.join(';'), shots);
    QCOMPARE(int(found.size()), problems);
    QStringList actualLamps;
    for (const ScenarioLamp& l : lampsFound)
        actualLamps << QString("%1 %2 %3").arg(l.x).arg(l.y).arg(l.radius);
    QCOMPARE(actualLamps.join(';'), lamps);
    // Without a place for them the lamps are read all the same, not taken for bad lines.
    found.clear();
    QCOMPARE(int(SimulatorScenario::Parse(text.toStdString(), &found).size()), int(parsed.size()));
    QCOMPARE(int(found.size()), problems);
}

void TestSimulator::unreadableScenario()
{
    QVERIFY(SimulatorScenario::Load("/nonexistent/revar/scenario.txt").empty());
    QTemporaryDir dir;
    QVERIFY(SimulatorScenario::Load(dir.path().toStdString()).empty()); // a folder
}

void TestSimulator::screenCornersAreTrueCorners_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("default") << 0 << 0;
    QTest::newRow("1280 x 1024") << 1280 << 1024;
}

void TestSimulator::screenCornersAreTrueCorners()
{
    QFETCH(int, width);
    QFETCH(int, height);
    SimulatedCamera camera({});
    if (width > 0)
        camera.ScreenSizeChanged(cv::Size(width, height));
    else
    {
        width = 1920;
        height = 1080;
    }
    const cv::Point2d screen[4] = {
        {0, 0}, {double(width), 0}, {0, double(height)}, {double(width), double(height)}};
    for (int i = 0; i < 4; ++i)
    {
        const cv::Point2d c = camera.CameraPoint(screen[i]);
        QVERIFY(std::hypot(c.x - SimulatedCamera::TrueCorners()[size_t(i)].x,
                           c.y - SimulatedCamera::TrueCorners()[size_t(i)].y) < 1e-3);
    }
}

void TestSimulator::shotAppearsAtItsCameraPoint_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("centre") << 960.0 << 540.0;
    QTest::newRow("near the top-left") << 40.0 << 30.0;
    QTest::newRow("near the bottom-right") << 1900.0 << 1060.0;
    QTest::newRow("between pixels") << 1234.5 << 321.25;
}

void TestSimulator::shotAppearsAtItsCameraPoint()
{
    QFETCH(double, x);
    QFETCH(double, y);
    // A shot 100 ms in, lasting 30 ms: frames 7 and 8 (116.7 and 133.3 ms) show it.
    SimulatedCamera camera({{100, x, y, 30}});
    SpotDetector detector;
    DetectionSettings settings;
    settings.brightness = 240;
    detector.SetSettings(settings);
    cv::Mat grey, colour, brightness;
    std::vector<Spot> shots;
    camera.Render(6, grey, colour);
    BrightestChannel(colour, brightness);
    detector.Process(brightness, shots);
    camera.Render(7, grey, colour);
    BrightestChannel(colour, brightness);
    detector.Process(brightness, shots);
    QCOMPARE(int(shots.size()), 1);
    const cv::Point2d expected = camera.CameraPoint(cv::Point2d(x, y));
    QVERIFY2(std::hypot(shots[0].x - expected.x, shots[0].y - expected.y) < 0.25,
             qPrintable(QString("(%1, %2) for (%3, %4)")
                            .arg(shots[0].x)
                            .arg(shots[0].y)
                            .arg(expected.x)
                            .arg(expected.y)));
    // Saturated in red, a middle grey to the luminance weights.
    const cv::Point p(int(std::lround(expected.x)), int(std::lround(expected.y)));
    QCOMPARE(int(colour.at<cv::Vec3b>(p)[2]), 255);
    QCOMPARE(int(brightness.at<uint8_t>(p)), 255);
    QVERIFY(grey.at<uint8_t>(p) < 240);
}

void TestSimulator::pulseLastsItsFrames_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("minFrames");
    QTest::addColumn<int>("maxFrames");
    QTest::newRow("10 ms inside one exposure") << 101.0 << 10.0 << 1 << 1;
    QTest::newRow("10 ms across two exposures") << 112.0 << 10.0 << 2 << 2;
    QTest::newRow("default 30 ms") << 100.0 << 30.0 << 2 << 3;
    QTest::newRow("100 ms") << 100.0 << 100.0 << 6 << 7;
}

void TestSimulator::pulseLastsItsFrames()
{
    QFETCH(double, start);
    QFETCH(double, duration);
    QFETCH(int, minFrames);
    QFETCH(int, maxFrames);
    SimulatedCamera camera({{start, 960, 540, duration}});
    const cv::Point p = camera.CameraPoint(cv::Point2d(960, 540));
    cv::Mat grey, colour;
    int lit = 0;
    for (int n = 1; n < 30; ++n)
    {
        camera.Render(n, grey, colour);
        lit += colour.at<cv::Vec3b>(p)[2] == 255;
    }
    QVERIFY2(lit >= minFrames && lit <= maxFrames, qPrintable(QString::number(lit)));
}

// A lamp is overexposed on every channel in every frame, yet the detection never takes it for a
// shot, nor lets it swallow a pulse beside it.
void TestSimulator::lampShinesInEveryFrameAndIsNoShot()
{
    const ScenarioLamp lamp{40, 240, 6};
    SimulatedCamera camera({{100, 960, 540, 30}}, false, {lamp});
    SpotDetector detector;
    cv::Mat grey, colour, brightness;
    std::vector<Spot> shots;
    int pulses = 0;
    for (int n = 1; n < 20; ++n)
    {
        camera.Render(n, grey, colour);
        QCOMPARE(colour.at<cv::Vec3b>(int(lamp.y), int(lamp.x)), cv::Vec3b(255, 255, 255));
        QCOMPARE(int(grey.at<uint8_t>(int(lamp.y), int(lamp.x))), 255);
        BrightestChannel(colour, brightness);
        detector.Process(brightness, shots);
        for (const Spot& s : shots)
        {
            QVERIFY2(std::hypot(s.x - lamp.x, s.y - lamp.y) > 20,
                     qPrintable(QString("frame %1: shot at the lamp").arg(n)));
            ++pulses;
        }
    }
    QCOMPARE(pulses, 1);
    // Outside its disc the room stays dark.
    QVERIFY(grey.at<uint8_t>(int(lamp.y), int(lamp.x + lamp.radius + 3)) < 30);
}

// Every frame has its own noise of about 2.5 grey levels, the same on the three channels.
void TestSimulator::sensorNoise()
{
    SimulatedCamera camera({});
    cv::Mat grey, colour, first;
    camera.Render(1, grey, colour);
    first = grey.clone();
    camera.Render(2, grey, colour);
    cv::Mat difference;
    cv::subtract(grey, first, difference, cv::noArray(), CV_32F);
    cv::Scalar mean, spread;
    cv::meanStdDev(difference(cv::Rect(280, 200, 80, 80)), mean, spread);
    // Two frames' noise apart: sqrt(2) times one frame's.
    QVERIFY2(std::abs(mean[0]) < 0.5 && spread[0] > 2.5 * 1.2 && spread[0] < 2.5 * 1.6,
             qPrintable(QString("mean %1, spread %2").arg(mean[0]).arg(spread[0])));
    std::vector<cv::Mat> channels;
    cv::split(colour, channels);
    QCOMPARE(cv::norm(channels[0], channels[2], cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(channels[1], grey, cv::NORM_INF), 0.0);
}

void TestSimulator::projectorFollowsCalibration()
{
    SimulatedCamera camera({});
    cv::Mat grey, colour;
    const double later = 1e9; // long after every change took effect
    const int64_t laterFrame = int64_t(later / SimulatedCamera::FramePeriodMs);
    QCOMPARE(camera.ScreenAt(later), SimulatedCamera::Screen::Grey);
    camera.Render(laterFrame, grey, colour);
    const double grey0 = ScreenMiddle(grey);

    camera.CornersReset();
    QCOMPARE(camera.ScreenAt(0), SimulatedCamera::Screen::Grey); // the projector lags
    QCOMPARE(camera.ScreenAt(later), SimulatedCamera::Screen::Black);
    camera.Render(laterFrame, grey, colour);
    const double black = ScreenMiddle(grey);

    camera.GreyPictureSaved(0);
    QCOMPARE(camera.ScreenAt(later), SimulatedCamera::Screen::White);
    camera.Render(laterFrame, grey, colour);
    const double white = ScreenMiddle(grey);

    camera.GreyPictureSaved(1);
    QCOMPARE(camera.ScreenAt(later), SimulatedCamera::Screen::Black);
    camera.GreyPictureSaved(2);
    QCOMPARE(camera.ScreenAt(later), SimulatedCamera::Screen::Grey);

    // Exposed for lasers: the white projection stays well below saturation, so that the threshold
    // the automatic calibration proposes from the light jump (twice the jump) lies above it.
    QVERIFY2(black < 20 && grey0 > black + 20 && white > grey0 + 20 && white < 110,
             qPrintable(QString("black %1, grey %2, white %3").arg(black).arg(grey0).arg(white)));
    QVERIFY(2 * (white - black) > white + 10);
    // The room beside the screen stays dark.
    QVERIFY(cv::mean(grey(cv::Rect(0, 0, 40, 40)))[0] < 15);
}

// A sensor sums the light of its whole exposure: the frame whose exposure the projector's switch
// falls in shows the two pictures weighted by the time each was on.
void TestSimulator::switchWithinAnExposureLightsPartly()
{
    SimulatedCamera camera({});
    cv::Mat grey, colour;
    const double period = SimulatedCamera::FramePeriodMs;
    const double later = 1e9;
    const int64_t laterFrame = int64_t(later / period);
    camera.CornersReset();
    camera.Render(laterFrame, grey, colour);
    const double black = ScreenMiddle(grey);
    // Black for a few whole frames before the switch to white.
    QTest::qSleep(int(3 * period));
    const double earliest = SimulatedCamera::ClockMs() + SimulatedCamera::ProjectorLagMs;
    camera.GreyPictureSaved(REVAR_PICTURE_BLACK);
    const double latest = SimulatedCamera::ClockMs() + SimulatedCamera::ProjectorLagMs;
    camera.Render(laterFrame + 1, grey, colour);
    const double white = ScreenMiddle(grey);

    // The first frame whose exposure ends on white.
    int64_t n = 0;
    while (camera.ScreenAt(n * period) != SimulatedCamera::Screen::White)
        ++n;
    camera.Render(n - 1, grey, colour);
    QVERIFY(std::abs(ScreenMiddle(grey) - black) < 2);
    camera.Render(n + 1, grey, colour);
    QVERIFY(std::abs(ScreenMiddle(grey) - white) < 2);
    camera.Render(n, grey, colour);
    const double partly = ScreenMiddle(grey);
    const double least = black + std::max(0.0, (n * period - latest) / period) * (white - black);
    const double most = black + std::min(1.0, (n * period - earliest) / period) * (white - black);
    QVERIFY2(partly > least - 2 && partly < most + 2,
             qPrintable(QString("%1 not within %2 .. %3").arg(partly).arg(least).arg(most)));
}

// Without an X display the screen-projecting simulator still gives pictures: its own.
void TestSimulator::screenProjectionWithoutDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    SimulatedCamera projecting({{100, 960, 540, 30}}, true);
    SimulatedCamera own({}, false);
    cv::Mat grey, colour, ownGrey, ownColour;
    projecting.Render(7, grey, colour);
    own.Render(7, ownGrey, ownColour);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
    QVERIFY(std::abs(ScreenMiddle(grey) - ScreenMiddle(ownGrey)) < 3);
    const cv::Point p = projecting.CameraPoint(cv::Point2d(960, 540));
    QCOMPARE(int(colour.at<cv::Vec3b>(p)[2]), 255);
}

void TestSimulator::framesInRealTime()
{
    using Ms = std::chrono::duration<double, std::milli>;
    const double period = SimulatedCamera::FramePeriodMs;
    const int driverBuffers = 4; // the frames the simulated driver keeps for a late reader
    const auto beforeCamera = std::chrono::steady_clock::now();
    SimulatedCamera camera({});
    cv::Mat grey, colour;
    FrameSource::Clock::time_point taken;
    int dropped = 0;
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    double lastReadMs = 0;
    for (double now = 0; now < 500; now = Ms(std::chrono::steady_clock::now() - start).count())
    {
        lastReadMs = now;
        frames += camera.Read(grey, colour, taken, 50, dropped) == FrameSource::ReadStatus::Frame;
    }
    const double cameraMs = Ms(std::chrono::steady_clock::now() - beforeCamera).count();
    // 60 frames a second, each handed out or counted as lost: no more than the camera's clock has
    // ready (one period ahead), and no fewer than its clock had due at the last read, less the few
    // the driver keeps. A loaded machine that renders slowly loses frames but keeps the count.
    const int counted = frames + dropped;
    QVERIFY2(counted <= cameraMs / period + 1 && counted >= int(lastReadMs / period) - driverBuffers + 1,
             qPrintable(QString("%1 frames, %2 lost in %3 ms").arg(frames).arg(dropped).arg(cameraMs)));
    QVERIFY(frames >= 1);
    QCOMPARE(grey.size(), cv::Size(640, 480));
    QCOMPARE(colour.type(), CV_8UC3);

    // Nobody reads for a while: only the driver's few frames wait, the rest are counted as lost.
    // Frames that become ready while the waiting ones are handed out come on top; a machine that
    // renders slower than the frame rate would never run dry, hence the cap.
    QTest::qSleep(300);
    dropped = 0;
    int waiting = 0;
    const auto drainStart = std::chrono::steady_clock::now();
    while (waiting < 200 && camera.Read(grey, colour, taken, 0, dropped) == FrameSource::ReadStatus::Frame)
        ++waiting;
    const double drainMs = Ms(std::chrono::steady_clock::now() - drainStart).count();
    QVERIFY2(waiting >= 1 && waiting <= driverBuffers + drainMs / period + 1,
             qPrintable(QString("%1 waiting, handed out in %2 ms").arg(waiting).arg(drainMs)));
    QVERIFY2(dropped >= int(300 / period) - driverBuffers - 2, qPrintable(QString::number(dropped)));
}

QTEST_APPLESS_MAIN(TestSimulator)
#include "tst_RevarSimulator.moc"
