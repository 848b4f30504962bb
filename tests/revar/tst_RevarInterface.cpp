// The library through its C interface, as the station uses it: bad calls, no camera, and the
// simulated camera with the automatic corner run and shots mapped to the screen.

#include "Revar.h"

#include <QtTest>

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>

namespace
{
struct Found
{
    qint64 atMs;
    double x, y;
};

// Reads like the station's camera timer for ms milliseconds; actions run at their time. A tick takes
// what is ready, but never past the end: a machine that analyses frames slower than the camera
// delivers them would otherwise never run dry.
QVector<Found> Drive(int ms, std::multimap<int, std::function<void()>> actions = {})
{
    QVector<Found> found;
    QElapsedTimer timer;
    timer.start();
    CamFrameInfo info;
    const auto runDueActions = [&]
    {
        while (!actions.empty() && actions.begin()->first <= timer.elapsed())
        {
            actions.begin()->second();
            actions.erase(actions.begin());
        }
    };
    while (timer.elapsed() < ms)
    {
        while (timer.elapsed() < ms && CamReadFrame(&info) >= 0)
        {
            for (const CamFrameSlot& slot : info.slot)
                if (slot.valid == REVAR_SLOT_SHOT)
                    found.push_back({timer.elapsed(), slot.screenX, slot.screenY});
            runDueActions();
        }
        runDueActions();
        QTest::qSleep(20);
    }
    return found;
}

QString Name(int index)
{
    char name[REVAR_NAME_SIZE];
    std::memset(name, 'x', sizeof name);
    if (index < 0)
        CamGetName(name);
    else
        CamGetNameOfDevice(name, index);
    return QString::fromLocal8Bit(name);
}

int DeviceNodes()
{
    return QDir("/dev").entryList({"video*"}, QDir::System).size();
}
} // namespace

class TestRevarInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void frameLayout();
    void callsWhileClosed_data();
    void callsWhileClosed();
    void thresholds_data();
    void thresholds();
    void noCamera();
    void simulatorIsTheOnlyCamera();
    void threadedQueueKeepsFrames();
    void automaticCornersAndShots();

private:
    QTemporaryDir dir;
};

void TestRevarInterface::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(CamGetDLLVersion() >= 1.0);
    CamSetVerbose(0);
}

void TestRevarInterface::cleanup()
{
    CamFree();
    qunsetenv("REVAR_SIMULATOR");
}

void TestRevarInterface::frameLayout()
{
    QCOMPARE(sizeof(CamFrameSlot), size_t(40));
    QCOMPARE(offsetof(CamFrameSlot, valid), size_t(4));
    QCOMPARE(offsetof(CamFrameSlot, camX), size_t(8));
    QCOMPARE(offsetof(CamFrameSlot, screenY), size_t(32));
    QCOMPARE(offsetof(CamFrameInfo, slot[1]), size_t(40));
    QCOMPARE(offsetof(CamFrameInfo, maxLumi), size_t(320));
    QCOMPARE(sizeof(CamFrameInfo), size_t(324));
}

void TestRevarInterface::callsWhileClosed_data()
{
    QTest::addColumn<int>("call");
    const char* names[] = {"read frame",         "buffers",          "frame size",
                           "open camera's name", "settings",         "changing settings",
                           "driver window",      "calibration",      "corner out of range",
                           "line out of range",  "screen size zero", "simulator corners"};
    for (int i = 0; i < int(sizeof names / sizeof *names); ++i)
        QTest::newRow(names[i]) << i;
}

void TestRevarInterface::callsWhileClosed()
{
    QFETCH(int, call);
    CamFrameInfo info;
    int min = 5, max = 5, step = 5, value = 5, def = 5, flags = 5;
    switch (call)
    {
    case 0:
        QCOMPARE(CamReadFrame(&info), REVAR_READ_NOT_OPEN);
        QCOMPARE(CamReadFrame(nullptr), REVAR_READ_NOT_OPEN);
        break;
    case 1:
        QVERIFY(!CamGetColourBuf());
        QVERIFY(!CamGetGreyBuf());
        QVERIFY(!CamGetSpecialGreyBuf(REVAR_SPECIAL_DETECTION));
        QVERIFY(!CamGetSpecialGreyBuf(1));
        break;
    case 2:
        QCOMPARE(CamGetXMax(), 0);
        QCOMPARE(CamGetYMax(), 0);
        break;
    case 3:
        QCOMPARE(Name(-1), QString());
        CamGetName(nullptr);
        CamGetNameOfDevice(nullptr, 0);
        break;
    case 4:
        CamGetFilterSetting(REVAR_FILTER_BRIGHTNESS, &min, &max, &step, &value, &def, &flags);
        QCOMPARE(QVector<int>({min, max, value}), QVector<int>({0, 0, 0}));
        CamGetCameraSetting(REVAR_CAMERA_EXPOSURE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        break;
    case 5:
        CamSetFilterSetting(REVAR_FILTER_BRIGHTNESS, 10, REVAR_SETTING_PLAIN);
        CamSetCameraSetting(REVAR_CAMERA_EXPOSURE, 10, REVAR_SETTING_MANUAL);
        break;
    case 6:
        QCOMPARE(CamShowSettings(), REVAR_SETTINGS_NOT_OPEN);
        break;
    case 7:
        CamSaveGrayImage(REVAR_PICTURE_BLACK);
        CamSaveGrayImage(9);
        for (int step = 0; step <= 7; ++step)
            CamAutoCalibrateStep(step);
        QVERIFY(CamGetDetectedLinePointX(0, 0) < 0);
        break;
    case 8:
        CamSetCorner(9, 10, 10);
        QVERIFY(CamGetCornerX(9) < 0 && CamGetCornerY(-1) < 0);
        break;
    case 9:
        QVERIFY(CamGetDetectedLinePointX(4, 0) < 0 && CamGetDetectedLinePointY(0, 2) < 0);
        break;
    case 10:
        CamSetScreenResolution(0, 0);
        CamPreCalculate();
        break;
    case 11:
        QVERIFY(CamSimGetTrueCornerX(0) < 0); // the simulator is not in use
        QVERIFY(CamSimGetClockMs() < 0);
        break;
    }
}

void TestRevarInterface::thresholds_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kept");
    QTest::newRow("brightness") << REVAR_THRESHOLD_BRIGHTNESS << 180 << 180;
    QTest::newRow("brightness above 255") << REVAR_THRESHOLD_BRIGHTNESS << 300 << 255;
    QTest::newRow("brightness negative") << REVAR_THRESHOLD_BRIGHTNESS << -5 << 0;
    QTest::newRow("smallest spot 0") << REVAR_THRESHOLD_MIN_PIXELS << 0 << 1;
    QTest::newRow("largest spot") << REVAR_THRESHOLD_MAX_PIXELS << 1000 << 1000;
    QTest::newRow("distance") << REVAR_THRESHOLD_MIN_DISTANCE << 1000 << 1000;
    QTest::newRow("distance negative") << REVAR_THRESHOLD_MIN_DISTANCE << -1 << 0;
}

void TestRevarInterface::thresholds()
{
    QFETCH(int, which);
    QFETCH(int, value);
    QFETCH(int, kept);
    CamSetThreshold(which, value);
    QCOMPARE(CamGetThresholds(which), kept);
    CamSetThreshold(5, 10);
    QCOMPARE(CamGetThresholds(5), -1);
    QCOMPARE(CamGetThresholds(0), -1);
}

void TestRevarInterface::noCamera()
{
    const int devices = CamListDevices();
    QCOMPARE(devices, DeviceNodes() == 0 ? 0 : devices);
    QCOMPARE(Name(devices), QString());
    QCOMPARE(Name(-5), QString());
    QCOMPARE(CamInit(devices + 3, 640, 480), REVAR_INIT_FAILED);
    QCOMPARE(CamInit(-1, 640, 480), REVAR_INIT_FAILED);
    QCOMPARE(CamInit(0, 0, 0), REVAR_INIT_FAILED);
    if (devices == 0)
        QCOMPARE(CamInit(0, 640, 480), REVAR_INIT_FAILED);
    QCOMPARE(CamGetXMax(), 0);
    CamFrameInfo info;
    QCOMPARE(CamReadFrame(&info), REVAR_READ_NOT_OPEN);
}

void TestRevarInterface::simulatorIsTheOnlyCamera()
{
    qputenv("REVAR_SIMULATOR", dir.filePath("missing scenario.txt").toLocal8Bit());
    QCOMPARE(CamListDevices(), 1);
    QCOMPARE(Name(0), QString("Revar Simulator"));
    QCOMPARE(Name(1), QString());
    QCOMPARE(CamInit(1, 640, 480), REVAR_INIT_FAILED);
    QVERIFY(CamInit(0, 640, 480) > 0);
    // The scenario's clock runs from the opening.
    const double opened = CamSimGetClockMs();
    QVERIFY(opened >= 0);
    QTest::qWait(20);
    QVERIFY(CamSimGetClockMs() >= opened + 20);
    QCOMPARE(Name(-1), QString("Revar Simulator"));
    QCOMPARE(CamGetXMax(), 640);
    QCOMPARE(CamGetYMax(), 480);
    QVERIFY(CamSimGetTrueCornerX(0) > 0 && CamSimGetTrueCornerY(3) > 0);
    int min = 5, max = 5, value = 5, other = 0;
    CamGetCameraSetting(REVAR_CAMERA_EXPOSURE, &min, &max, &other, &value, &other, &other);
    QCOMPARE(max - min, 0); // no driver, no range
    QCOMPARE(CamShowSettings(), REVAR_SETTINGS_NONE);

    // Read at last after a while, the frames beyond what the driver keeps are lost, and counted.
    QCOMPARE(CamGetFramesLost(), 0LL);
    QTest::qSleep(300);
    CamFrameInfo first;
    QVERIFY(CamReadFrame(&first) >= 0);
    QVERIFY2(CamGetFramesLost() > 0, qPrintable(QString::number(CamGetFramesLost())));

    QVector<Found> shots = Drive(300);
    QVERIFY(shots.isEmpty());
    QVERIFY(CamGetColourBuf() && CamGetGreyBuf() && CamGetSpecialGreyBuf(REVAR_SPECIAL_DETECTION));

    qunsetenv("REVAR_SIMULATOR");
    QCOMPARE(CamListDevices(), DeviceNodes() == 0 ? 0 : CamListDevices());
}

void TestRevarInterface::threadedQueueKeepsFrames()
{
    qputenv("REVAR_SIMULATOR", dir.filePath("none.txt").toLocal8Bit());
    CamEnableThreading();
    QVERIFY(CamInit(0, 640, 480) > 0);
    // 60 frames a second go on without a reader, more than the queue holds; a slow machine's
    // capture thread still takes a few in that time.
    QTest::qSleep(1500);

    // A caller's structure larger than ours: only the first 324 bytes are written.
    unsigned char buffer[400];
    std::memset(buffer, 0xab, sizeof buffer);
    // A full queue waits; fewer when a busy machine analyses slower than the camera delivers. More than
    // one shows the queue keeps them; it holds at most 32, and frames arriving while they are taken
    // out come on top.
    int frames = 0;
    QElapsedTimer draining;
    draining.start();
    while (frames < 1000 && CamReadFrame(reinterpret_cast<CamFrameInfo*>(buffer)) >= 0)
        ++frames;
    const qint64 drainMs = draining.elapsed();
    QVERIFY2(frames >= 2 && frames <= 32 + drainMs * 60 / 1000 + 1,
             qPrintable(QString("%1 frames taken in %2 ms").arg(frames).arg(drainMs)));
    for (size_t i = sizeof(CamFrameInfo); i < sizeof buffer; ++i)
        QCOMPARE(int(buffer[i]), 0xab);
    CamFrameInfo info;
    std::memcpy(&info, buffer, sizeof info);
    // The grey screen with noise, under an exposure set for lasers.
    QVERIFY2(info.maxLumi > 40 && info.maxLumi < 120, qPrintable(QString::number(info.maxLumi)));

    // The buffers are the last frame's, bottom-up: the dark room at the top of the picture is the
    // end of the buffer.
    const unsigned char* grey = CamGetGreyBuf();
    QVERIFY(grey);
    QVERIFY(grey[(480 - 10) * 640 + 320] < 20);
    QVERIFY(grey[(480 - 240) * 640 + 320] > 35);
}

void TestRevarInterface::automaticCornersAndShots()
{
    // Shots after the calibration, as (time, x, y) on a 1920 x 1080 screen.
    const QVector<QPointF> points{{960, 540}, {100, 80}, {1800, 120}, {150, 1000}, {1850, 1020}, {1200, 700}};
    const int firstShot = 3200, gap = 300;
    QFile scenario(dir.filePath("scenario.txt"));
    QVERIFY(scenario.open(QIODevice::WriteOnly));
    scenario.write("# shots after the automatic corner run\n");
    for (int i = 0; i < points.size(); ++i)
        scenario.write(
            QString("%1 %2 %3 50\n").arg(firstShot + gap * i).arg(points[i].x()).arg(points[i].y()).toUtf8());
    scenario.close();
    qputenv("REVAR_SIMULATOR", scenario.fileName().toLocal8Bit());

    CamEnableThreading();
    QCOMPARE(CamListDevices(), 1);
    QVERIFY(CamInit(0, 640, 480) > 0);
    // What the station does once a camera is open, and during its automatic run.
    CamSetThreshold(REVAR_THRESHOLD_BRIGHTNESS, 255);
    CamSetThreshold(REVAR_THRESHOLD_MIN_PIXELS, 1);
    CamSetThreshold(REVAR_THRESHOLD_MAX_PIXELS, 1000);
    CamSetThreshold(REVAR_THRESHOLD_MIN_DISTANCE, 1000);
    std::multimap<int, std::function<void()>> actions;
    actions.emplace(100,
                    []
                    {
                        for (int i = 0; i < 4; ++i)
                            CamSetCorner(i, REVAR_CORNER_UNSET, REVAR_CORNER_UNSET);
                    });
    actions.emplace(1000, [] { CamSaveGrayImage(REVAR_PICTURE_BLACK); });
    actions.emplace(1500, [] { CamSaveGrayImage(REVAR_PICTURE_WHITE); });
    actions.emplace(2000, [] { CamSaveGrayImage(REVAR_PICTURE_BLACK_AGAIN); });
    actions.emplace(2200,
                    []
                    {
                        for (int step = REVAR_STEP_FIND_AREA; step <= REVAR_STEP_SET_CORNERS; ++step)
                            CamAutoCalibrateStep(step);
                        CamSetScreenResolution(1920, 1080);
                        CamPreCalculate();
                    });
    const QVector<Found> found = Drive(firstShot + gap * points.size() + 300, actions);

    for (int i = 0; i < 4; ++i)
    {
        const double error = std::hypot(CamGetCornerX(i) - CamSimGetTrueCornerX(i),
                                        CamGetCornerY(i) - CamSimGetTrueCornerY(i));
        QVERIFY2(error < 1.0, qPrintable(QString("corner %1 off by %2").arg(i).arg(error)));
    }
    for (int line = 0; line < 4; ++line)
        QVERIFY(CamGetDetectedLinePointX(line, 0) > 0 && CamGetDetectedLinePointY(line, 1) > 0);

    // One shot per pulse, at its screen point; none from the calibration's flashes.
    QCOMPARE(found.size(), points.size());
    for (int i = 0; i < points.size(); ++i)
    {
        const double error = std::hypot(found[i].x - points[i].x(), found[i].y - points[i].y());
        QVERIFY2(error < 4.0, qPrintable(QString("shot %1 off by %2 px").arg(i).arg(error)));
        // The reader's clock starts after CamInit returns, the scenario's clock inside it: on a
        // busy machine the two differ by a scheduling delay, hence the slack.
        const int slackMs = 100;
        QVERIFY2(found[i].atMs >= firstShot + gap * i - slackMs,
                 qPrintable(QString("shot %1 found at %2 ms").arg(i).arg(found[i].atMs)));
    }
}

QTEST_GUILESS_MAIN(TestRevarInterface)
#include "tst_RevarInterface.moc"
