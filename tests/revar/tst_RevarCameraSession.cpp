// The library's session behind the C interface, on a fake camera: frames in order, the buffers,
// settings, and a camera that goes away.

#include "CameraSession.h"
#include "FakeSource.h"
#include "Log.h"
#include "Revar.h"
#include "SimulatedCamera.h"

#include <QtTest>

namespace
{
FakeSource* OpenFake(CameraSession& session, bool threaded, int vanishAfter = -1)
{
    auto fake = std::make_unique<FakeSource>();
    fake->vanishAfter = vanishAfter;
    FakeSource* raw = fake.get();
    if (threaded)
        session.EnableThreading();
    session.Open(std::move(fake));
    return raw;
}
// Reads the next frame, waiting for it as long as a loaded machine may need.
bool ReadOne(CameraSession& session, CamFrameInfo& info)
{
    QElapsedTimer timer;
    timer.start();
    while (session.ReadFrame(&info) < 0)
    {
        if (timer.elapsed() > 10000)
            return false;
        QTest::qSleep(2);
    }
    return true;
}
void CountCall(void* context)
{
    ++*static_cast<std::atomic<int>*>(context);
}
QStringList LoggedLines;
void KeepLine(const char* line)
{
    LoggedLines << QString::fromUtf8(line);
}
} // namespace

class TestCameraSession : public QObject
{
    Q_OBJECT

private slots:
    void framesInOrder_data();
    void framesInOrder();
    void buffersAreBottomUp();
    void detectionView();
    void shotsCarryScreenPoints();
    void cameraVanishes_data();
    void cameraVanishes();
    void settings_data();
    void settings();
    void calibrationNotifiesTheSource();
    void lightJumpBesideALamp();
    void failedOpenLoggedOnce();
    void brightnessIsTheBrightestChannel_data();
    void brightnessIsTheBrightestChannel();
    void shotCallback_data();
    void shotCallback();
};

namespace
{
// Reads until the vanished camera counts as closed; the number of frames with shots.
int ShotFramesUntilClosed(CameraSession& session)
{
    CamFrameInfo info;
    int shots = 0, result = 0;
    QElapsedTimer timer;
    timer.start();
    while ((result = session.ReadFrame(&info)) != REVAR_READ_NOT_OPEN && timer.elapsed() < 10000)
    {
        shots += result > 0;
        if (result < 0)
            QTest::qSleep(2);
    }
    return shots;
}
} // namespace

void TestCameraSession::framesInOrder_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::newRow("polled") << false;
    QTest::newRow("threaded") << true;
}

void TestCameraSession::framesInOrder()
{
    QFETCH(bool, threaded);
    CameraSession session;
    FakeSource* fake = OpenFake(session, threaded);
    CamFrameInfo info;
    QCOMPARE(session.ReadFrame(nullptr), REVAR_READ_BAD_ARGUMENT);
    if (threaded)
        QTRY_VERIFY_WITH_TIMEOUT(fake->count >= 10, 10000);
    int expected = 1;
    for (int i = 0; i < 10; ++i)
    {
        QVERIFY(ReadOne(session, info));
        const uint8_t* grey = session.GreyBuffer();
        QVERIFY(grey);
        // The top-left pixel is the last row of the bottom-up buffer.
        const int number = grey[47 * 64];
        QCOMPARE(number, expected);
        ++expected;
    }
    QCOMPARE(session.DroppedFrames(), int64_t(0));
}

void TestCameraSession::buffersAreBottomUp()
{
    CameraSession session;
    OpenFake(session, false);
    CamFrameInfo info;
    QCOMPARE(session.FrameSize(), cv::Size(64, 48));
    QVERIFY(session.ColourBuffer()); // before any frame: a blank picture, never null
    QVERIFY(session.ReadFrame(&info) >= 0);
    const uint8_t* grey = session.GreyBuffer();
    const uint8_t* colour = session.ColourBuffer();
    for (int row = 0; row < 48; ++row)
    {
        QCOMPARE(int(grey[row * 64 + 10]), 47 - row);
        QCOMPARE(int(colour[(row * 64 + 10) * 3 + 2]), 47 - row);
    }
    session.Close();
    QVERIFY(!session.GreyBuffer());
    QCOMPARE(session.FrameSize(), cv::Size(0, 0));
    QCOMPARE(session.ReadFrame(&info), REVAR_READ_NOT_OPEN);
}

void TestCameraSession::detectionView()
{
    CameraSession session;
    OpenFake(session, false);
    session.SetThreshold(REVAR_THRESHOLD_BRIGHTNESS, 40);
    CamFrameInfo info;
    QVERIFY(session.ReadFrame(&info) >= 0);
    QVERIFY(!session.SpecialGreyBuffer(5));
    const uint8_t* view = session.SpecialGreyBuffer(REVAR_SPECIAL_DETECTION);
    QVERIFY(view);
    for (int row = 0; row < 48; ++row)
    {
        const int upright = 47 - row;
        const int expected = upright >= 40 ? 0 : std::max(1, upright);
        QCOMPARE(int(view[row * 64 + 10]), expected);
    }
}

void TestCameraSession::shotsCarryScreenPoints()
{
    CameraSession session;
    FakeSource* fake = OpenFake(session, false);
    fake->spotFrames = {3, 4};
    fake->spotAt = cv::Point(40, 20);
    session.SetThreshold(REVAR_THRESHOLD_BRIGHTNESS, 200);
    session.SetScreenResolution(640, 480);
    // Corners such that the mapping scales the camera's (0..32, 0..24) by 20.
    session.SetCorner(0, 0, 0);
    session.SetCorner(1, 32, 0);
    session.SetCorner(2, 0, 24);
    session.SetCorner(3, 32, 24);
    CamFrameInfo info{}, shot{};
    QVector<int> shots;
    for (int i = 0; i < 5; ++i)
    {
        shots << session.ReadFrame(&info);
        if (shots.last() > 0)
            shot = info;
    }
    QCOMPARE(shots, (QVector<int>{0, 0, 1, 0, 0}));
    QCOMPARE(shot.slot[0].valid, 1);
    QCOMPARE(shot.slot[1].valid, 0);
    QVERIFY(std::abs(shot.slot[0].camX - 40) < 0.01 && std::abs(shot.slot[0].camY - 20) < 0.01);
    QVERIFY(std::abs(shot.slot[0].screenX - 800) < 0.1 && std::abs(shot.slot[0].screenY - 400) < 0.1);
    QCOMPARE(shot.maxLumi, 255);
    QCOMPARE(info.maxLumi, 47);
}

void TestCameraSession::cameraVanishes_data()
{
    QTest::addColumn<bool>("threaded");
    QTest::newRow("polled") << false;
    QTest::newRow("threaded") << true;
}

void TestCameraSession::cameraVanishes()
{
    QFETCH(bool, threaded);
    CameraSession session;
    OpenFake(session, threaded, 3);
    CamFrameInfo info;
    int frames = 0, result = -1;
    QElapsedTimer timer;
    timer.start();
    // Every frame taken before the camera went is still handed out, then the camera is closed.
    while ((result = session.ReadFrame(&info)) != REVAR_READ_NOT_OPEN && timer.elapsed() < 10000)
        frames += result >= 0;
    QCOMPARE(result, REVAR_READ_NOT_OPEN);
    QCOMPARE(frames, 3);
    QVERIFY(!session.IsOpen());
    QCOMPARE(session.FrameSize(), cv::Size(0, 0));
    QVERIFY(!session.ColourBuffer());
    QCOMPARE(session.ReadFrame(&info), REVAR_READ_NOT_OPEN);
}

void TestCameraSession::settings_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("max"); // 0: not offered
    QTest::newRow("brightness is filter 0") << false << 0 << 255;
    QTest::newRow("exposure is camera 4") << true << 4 << 2047;
    QTest::newRow("filter 4 is not offered") << false << 4 << 0;
    QTest::newRow("camera 0 is not offered") << true << 0 << 0;
    QTest::newRow("negative setting") << true << -1 << 0;
}

void TestCameraSession::settings()
{
    QFETCH(bool, camera);
    QFETCH(int, setting);
    QFETCH(int, max);
    CameraSession session;
    ControlRange range;
    session.GetSetting(camera, setting, range);
    QCOMPARE(range.max, 0); // nothing open
    FakeSource* fake = OpenFake(session, false);
    session.GetSetting(camera, setting, range);
    QCOMPARE(range.max, max);
    session.SetSetting(camera, setting, 77, 2);
    QCOMPARE(fake->lastSetValue, max ? 77 : 0);
    if (max)
    {
        QCOMPARE(fake->lastSetFlags, 2);
        session.GetSetting(camera, setting, range);
        QCOMPARE(range.value, 77);
    }
}

void TestCameraSession::calibrationNotifiesTheSource()
{
    CameraSession session;
    FakeSource* fake = OpenFake(session, false);
    session.SetCorner(2, 100, 100);
    QCOMPARE(fake->cornersReset.load(), 0);
    session.SetCorner(REVAR_CORNER_BOTTOM_LEFT, REVAR_CORNER_UNSET, REVAR_CORNER_UNSET);
    QCOMPARE(fake->cornersReset.load(), 1);
    CamFrameInfo info;
    session.SaveGreyPicture(0); // no frame yet: nothing kept, but the projector still moves on
    QCOMPARE(fake->lastSaved.load(), 0);
    QVERIFY(session.ReadFrame(&info) >= 0);
    session.SaveGreyPicture(1);
    QCOMPARE(fake->lastSaved.load(), 1);
    session.SaveGreyPicture(3);
    QCOMPARE(fake->lastSaved.load(), 1);
    session.AutoCalibrateStep(0);
    session.AutoCalibrateStep(7);
    session.AutoCalibrateStep(REVAR_STEP_FIND_AREA); // pictures 0 and 2 are missing: no area
    QCOMPARE(session.LinePoint(0, 0), cv::Point2d(-1, -1));
    session.AutoCalibrateStep(REVAR_STEP_SET_CORNERS);
    QVERIFY(session.Corner(2).x < 0);
}

// A steady lamp keeps the brightest pixel saturated whatever the projection shows. From the black
// calibration picture until the white one, maxLumi is the rise over the black picture, so that the
// projection's jump shows beside the lamp; then the lamp's 255 is back.
void TestCameraSession::lightJumpBesideALamp()
{
    CameraSession session;
    session.Open(std::make_unique<SimulatedCamera>(std::vector<ScenarioShot>{}, false,
                                                   std::vector<ScenarioLamp>{{36, 250, 5}}));
    CamFrameInfo info;
    QVERIFY(ReadOne(session, info));
    QCOMPARE(info.maxLumi, 255);
    // The screen's middle row, in the middle of the bottom-up grey buffer.
    auto middle = [&session] { return int(session.GreyBuffer()[240 * 640 + 320]); };
    session.SetCorner(REVAR_CORNER_TOP_LEFT, REVAR_CORNER_UNSET, REVAR_CORNER_UNSET);
    do
        QVERIFY(ReadOne(session, info));
    while (middle() > 30);
    QCOMPARE(info.maxLumi, 255);

    session.SaveGreyPicture(REVAR_PICTURE_BLACK);
    int blackFrames = 0, whiteFrames = 0;
    while (whiteFrames < 3)
    {
        QVERIFY(ReadOne(session, info));
        const QString seen = QString("screen %1, maxLumi %2").arg(middle()).arg(info.maxLumi);
        if (middle() < 30)
        {
            ++blackFrames;
            QVERIFY2(info.maxLumi < 40, qPrintable(seen)); // sensor noise only
        }
        else if (middle() > 80)
        {
            ++whiteFrames;
            QVERIFY2(info.maxLumi >= 70 && info.maxLumi < 130, qPrintable(seen));
        }
    }
    QVERIFY(blackFrames + whiteFrames > 3);

    session.SaveGreyPicture(REVAR_PICTURE_WHITE);
    QVERIFY(ReadOne(session, info));
    QCOMPARE(info.maxLumi, 255);
}

void TestCameraSession::failedOpenLoggedOnce()
{
    qunsetenv(CameraSession::SimulatorVariable);
    LoggedLines.clear();
    RevarLog::SetSink(KeepLine);
    CameraSession session;
    const int missing = session.ListDevices() + 5;
    // The station asks again on every tick while the camera does not open.
    for (int tick = 0; tick < 20; ++tick)
        QCOMPARE(session.Open(missing, 640, 480), REVAR_INIT_FAILED);
    QCOMPARE(LoggedLines.size(), 1);
    // Another reason is news.
    QCOMPARE(session.Open(missing + 1, 640, 480), REVAR_INIT_FAILED);
    QCOMPARE(session.Open(missing + 1, 640, 480), REVAR_INIT_FAILED);
    QCOMPARE(LoggedLines.size(), 2);
    // So is the old reason after the camera was open in between.
    OpenFake(session, false);
    QCOMPARE(session.Open(missing + 1, 640, 480), REVAR_INIT_FAILED);
    QCOMPARE(LoggedLines.size(), 3);
    RevarLog::SetSink(nullptr);
}

void TestCameraSession::brightnessIsTheBrightestChannel_data()
{
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("shots");
    QTest::newRow("saturated red laser") << 30 << 40 << 255 << 1;
    QTest::newRow("saturated green laser") << 20 << 255 << 30 << 1;
    QTest::newRow("white") << 255 << 255 << 255 << 1;
    QTest::newRow("dim red") << 20 << 20 << 190 << 0;
}

void TestCameraSession::brightnessIsTheBrightestChannel()
{
    QFETCH(int, blue);
    QFETCH(int, green);
    QFETCH(int, red);
    QFETCH(int, shots);
    CameraSession session;
    FakeSource* fake = OpenFake(session, false);
    fake->spotFrames = {2};
    fake->spotAt = cv::Point(30, 20);
    fake->spotColour = cv::Vec3b(uint8_t(blue), uint8_t(green), uint8_t(red));
    session.SetThreshold(REVAR_THRESHOLD_BRIGHTNESS, 200);
    CamFrameInfo info;
    QVERIFY(session.ReadFrame(&info) >= 0);
    QCOMPARE(session.ReadFrame(&info), shots);
    QCOMPARE(info.maxLumi, std::max({blue, green, red}));
    // The detection view marks what the detection sees.
    const uint8_t* view = session.SpecialGreyBuffer(REVAR_SPECIAL_DETECTION);
    QCOMPARE(view[(47 - 20) * 64 + 30] == 0, shots == 1);
}

void TestCameraSession::shotCallback_data()
{
    QTest::addColumn<int>("aheadMs");
    QTest::newRow("frames delivered once taken") << 0;
    // Like the simulated camera: the reader must not be told before it can take the frame.
    QTest::newRow("frames delivered during their exposure") << 300;
}

void TestCameraSession::shotCallback()
{
    QFETCH(int, aheadMs);
    CameraSession session;
    std::atomic<int> calls{0};
    // Set before the camera opens: it holds across opening and closing.
    session.SetShotCallback(CountCall, &calls);
    session.SetThreshold(REVAR_THRESHOLD_BRIGHTNESS, 200);
    session.EnableThreading();
    auto source = std::make_unique<FakeSource>();
    source->spotFrames = {3, 6, 9};
    source->spotAt = cv::Point(40, 20);
    source->vanishAfter = 12;
    source->aheadMs = aheadMs;
    session.Open(std::move(source));

    QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 10000);
    // Told, the reader finds the shot's frame at once.
    CamFrameInfo info;
    int shots = 0, result = 0;
    while ((result = session.ReadFrame(&info)) >= 0)
        shots += result > 0;
    QVERIFY(shots >= 1);
    // Once per frame with a shot, never for the others.
    shots += ShotFramesUntilClosed(session);
    QCOMPARE(shots, 3);
    QCOMPARE(calls.load(), 3);

    // Removed, it is not called for the shots of the next camera.
    session.SetShotCallback(nullptr, nullptr);
    source = std::make_unique<FakeSource>();
    source->spotFrames = {3};
    source->spotAt = cv::Point(40, 20);
    source->vanishAfter = 5;
    session.Open(std::move(source));
    QCOMPARE(ShotFramesUntilClosed(session), 1);
    QCOMPARE(calls.load(), 3);
}

QTEST_GUILESS_MAIN(TestCameraSession)
#include "tst_RevarCameraSession.moc"
