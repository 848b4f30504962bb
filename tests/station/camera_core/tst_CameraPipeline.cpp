/*
 * Drives Camera against the library loaded from the fake libraries' complete directory and steers
 * it through Fake. Each test queues frames with their luminance, valid-slot mask and spot
 * positions, then calls ReadFrames as one tick and checks its return value, Camera's public
 * fields, the writes recorded by Fake and the signals emitted. The only clock Camera sees is the
 * Second field, so tests move time by assigning it before a tick. Lib is loaded once for the whole
 * run; init rebuilds Fake's state, the scene and the Camera for every test, and cleanup tears them
 * down in order.
 */
#include "FakeRevarControl.h"
#include "camera/Camera.h"
#include "camera/CameraShotNotifier.h"
#include "camera/RevarLibrary.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using FrameSlots = QList<QList<int>>;
// Registers the list of slot lists with the meta-type system so QTest can hold it in a data
// column.
Q_DECLARE_METATYPE(FrameSlots)

// Camera over the stand-in camera library: opening, draining frames into shots, the per-second
// stall logic, the picture in each display mode and the pending driver settings.
class tst_CameraPipeline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction_data();
    void construction();
    void noCameraSelected();
    void open_data();
    void open();
    void shots_data();
    void shots();
    void tickDuringAShotWaitsItsTurn();
    void tickWithoutFrameChangesNothing();
    void selectCamera();
    void stallAndRecovery();
    void displayModes_data();
    void displayModes();
    void pendingBrightness();
    void exposureNudgesBrightness_data();
    void exposureNudgesBrightness();
    void settingRouting_data();
    void settingRouting();
    void percent_data();
    void percent();
    void endlessFramesDoNotFreezeTheTick();
    void shotNotifier_data();
    void shotNotifier();

private:
    // Selects camera 0 and runs the tick that opens it.
    void OpenCamera();

    // Spot positions of queued frames; slot k's are shifted by k.
    static constexpr double CamX = 1.5, CamY = 2.5, ScreenX = 3.5, ScreenY = 4.5;

    // Loaded once in initTestCase and shared by every Camera the tests create.
    RevarLibrary Lib;
    // Works on the same library file from the test side: it queues frames, fills setting tables,
    // counts calls and records writes.
    FakeRevarControl Fake{QStringLiteral(FAKE_LIBS_DIR "/complete")};
    std::unique_ptr<QGraphicsScene> Scene;
    // Declared after Scene, so as members it is destroyed first even without cleanup.
    std::unique_ptr<Camera> Cam;
    // This is what Cam->CurrentSecond returns; tests step it to make Camera see a second pass.
    int Second = 0;
};

namespace
{
// Turns slot numbers into the bit mask QueueFrame takes, with bit k for slot k: {5, 3, 7} gives 32
// + 8 + 128 = 168, and an empty list gives 0.
int SlotMask(const QList<int>& validSlots)
{
    int mask = 0;
    for (int slot : validSlots)
        mask |= 1 << slot;
    return mask;
}
} // namespace

// A failure here aborts every test, since none can run without the bound library.
void tst_CameraPipeline::initTestCase()
{
    QVERIFY2(Lib.Load(QStringLiteral(FAKE_LIBS_DIR "/complete")), qPrintable(Lib.ErrorString()));
    QVERIFY(Fake.Loaded);
}

void tst_CameraPipeline::init()
{
    // Only queued frames come.
    Fake.Reset();
    Fake.SetFramesPerRead(0);
    Scene = std::make_unique<QGraphicsScene>();
    Cam = std::make_unique<Camera>(Lib, Scene.get());
    Second = 0;
    // Camera takes the current second from this lambda, so time moves only when a test assigns
    // Second.
    Cam->CurrentSecond = [this] { return Second; };
    // Starting LastSecond equal to Second keeps the first tick from counting as a rollover.
    Cam->LastSecond = Second;
}

// The Camera goes before the scene its pixmap item was added to.
void tst_CameraPipeline::cleanup()
{
    Cam.reset();
    Scene.reset();
}

void tst_CameraPipeline::OpenCamera()
{
    Cam->SelectCamera(0);
    // The tick that opens the camera reads no frames, so it returns 0; Initialised confirms that
    // CamInit succeeded.
    QCOMPARE(Cam->ReadFrames(), 0);
    QVERIFY(Cam->Initialised);
}

void tst_CameraPipeline::construction_data()
{
    QTest::addColumn<bool>("withScene");
    QTest::newRow("with scene") << true;
    QTest::newRow("without scene") << false;
}

void tst_CameraPipeline::construction()
{
    QFETCH(bool, withScene);
    QGraphicsScene scene;
    Camera cam(Lib, withScene ? &scene : nullptr);

    // Exposure.Setting 14 is camera setting 4 in station numbering, where camera settings count
    // from 10, while Brightness is filter setting 0.
    QCOMPARE(cam.CameraIndex, -1);
    QCOMPARE(cam.Initialised, false);
    QCOMPARE(cam.Brightness.Setting, 0);
    QCOMPARE(cam.Exposure.Setting, 14);
    QCOMPARE(cam.BrightnessTarget, 0);
    QCOMPARE(cam.ExposureTarget, 0);
    QVERIFY(!cam.FramePixmap.isNull()); // the no-camera picture, or its stand-in
    // Without a scene there is no item to show a picture in, so the mode starts as ModeNone.
    QCOMPARE(cam.DisplayMode, withScene ? int(Camera::ModeColour) : int(Camera::ModeNone));
    QCOMPARE(cam.PixmapItem != nullptr, withScene);
    if (withScene)
    {
        // The item sits far behind other scene items and starts out showing FramePixmap itself,
        // with the same cache key.
        QCOMPARE(cam.PixmapItem->zValue(), -1000.0);
        QCOMPARE(cam.PixmapItem->scene(), &scene);
        QCOMPARE(cam.PixmapItem->pixmap().cacheKey(), cam.FramePixmap.cacheKey());
    }
}

// With CameraIndex still -1, ReadFrames returns NoCameraSelected without calling the library or
// emitting a frame.
void tst_CameraPipeline::noCameraSelected()
{
    QSignalSpy frames(Cam.get(), &Camera::NewFrame);
    QCOMPARE(Cam->ReadFrames(), int(Camera::NoCameraSelected));
    QCOMPARE(Fake.Calls("CamReadFrame"), 0);
    QCOMPARE(frames.count(), 0);
}

// CamInit results above zero count as opened, including 7; zero and negative results count as
// failures.
void tst_CameraPipeline::open_data()
{
    QTest::addColumn<int>("initResult");
    QTest::addColumn<bool>("opened");
    QTest::newRow("open") << 1 << true;
    QTest::newRow("open, larger code") << 7 << true;
    QTest::newRow("refused") << -2 << false;
    QTest::newRow("failed") << -1 << false;
    QTest::newRow("zero") << 0 << false;
}

void tst_CameraPipeline::open()
{
    QFETCH(int, initResult);
    QFETCH(bool, opened);
    Fake.SetInitResult(initResult);
    Fake.SetFilterSetting(REVAR_FILTER_BRIGHTNESS, -64, 64, 12);
    Fake.SetCameraSetting(REVAR_CAMERA_EXPOSURE, 3, 2047, 250);

    Cam->SelectCamera(0);
    QSignalSpy inits(Cam.get(), &Camera::FreshlyInitialized);
    QSignalSpy frames(Cam.get(), &Camera::NewFrame);
    // Set after SelectCamera, so the opening tick itself stamps LastSecond with 17.
    Second = 17;

    QCOMPARE(Cam->ReadFrames(), 0);
    QCOMPARE(Fake.Calls("CamInit"), 1);
    QCOMPARE(inits.count(), 1);
    // FreshlyInitialized carries CamInit's raw result whether or not the camera opened.
    QCOMPARE(inits.at(0).at(0).toInt(), initResult);
    QCOMPARE(Cam->Initialised, opened);
    // A failed open shows the no-camera picture (one NewFrame); a good one waits for frames.
    QCOMPARE(frames.count(), opened ? 0 : 1);
    if (opened)
    {
        // A good open fills the stall retries and takes brightness and exposure ranges and values
        // from the driver tables set above.
        QCOMPARE(Cam->StallRetries, 3);
        QCOMPARE(Cam->LastSecond, 17);
        QCOMPARE(Cam->Brightness.Min, -64);
        QCOMPARE(Cam->Brightness.Value, 12);
        QCOMPARE(Cam->Exposure.Max, 2047);
        QCOMPARE(Cam->Exposure.Value, 250);
    }

    // While not open every tick tries again.
    Cam->ReadFrames();
    // Once open, a tick reads frames instead of calling CamInit again; after a failed open each
    // tick calls it.
    QCOMPARE(Fake.Calls("CamInit"), opened ? 1 : 2);
}

void tst_CameraPipeline::shots_data()
{
    QTest::addColumn<FrameSlots>("frames");
    QTest::addColumn<QList<int>>("shotSlots");

    // Each inner list holds one queued frame's valid slots; shotSlots lists, in order, the slot
    // whose spot each Shot must carry.
    QTest::newRow("frame without spot") << FrameSlots{{}} << QList<int>{};
    QTest::newRow("first slot") << FrameSlots{{0}} << QList<int>{0};
    // A frame with several valid slots yields only one Shot, from its lowest slot, here 3.
    QTest::newRow("several slots: the lowest only") << FrameSlots{{5, 3, 7}} << QList<int>{3};
    QTest::newRow("last slot") << FrameSlots{{7}} << QList<int>{7};
    // All three frames are read in one tick; the middle one has no spot, so two Shots come, from
    // slots 1 and 2.
    QTest::newRow("three frames in one tick") << FrameSlots{{1}, {}, {2, 4}} << QList<int>{1, 2};
}

void tst_CameraPipeline::shots()
{
    QFETCH(FrameSlots, frames);
    QFETCH(QList<int>, shotSlots);
    OpenCamera();
    // Moves the picture item so the expected camera point must include its position.
    Cam->PixmapItem->setPos(12, -3);

    // Luminances rise 30, 50, 70, so the last frame read also has the largest value, which MaxLumi
    // is compared with.
    int lumi = 10;
    for (const QList<int>& valid : frames)
        Fake.QueueFrame(lumi += 20, SlotMask(valid), CamX, CamY, ScreenX, ScreenY);
    QSignalSpy shots(Cam.get(), &Camera::Shot);
    QSignalSpy newFrames(Cam.get(), &Camera::NewFrame);

    QCOMPARE(Cam->ReadFrames(), frames.size());
    QCOMPARE(Cam->FrameCounter, frames.size());
    QCOMPARE(Cam->MaxLumi, lumi);
    // However many frames a tick reads, it emits NewFrame once.
    QCOMPARE(newFrames.count(), 1);
    QCOMPARE(shots.count(), shotSlots.size());
    for (int i = 0; i < shotSlots.size(); ++i)
    {
        const int s = shotSlots[i];
        // The camera point is slot s's spot plus the item position (12, -3), and the screen point
        // is the spot alone: slot 3 gives (16.5, 2.5) and (6.5, 7.5).
        QCOMPARE(shots.at(i).at(0).toPointF(), QPointF(CamX + s + 12, CamY + s - 3));
        QCOMPARE(shots.at(i).at(1).toPointF(), QPointF(ScreenX + s, ScreenY + s));
    }
}

// The shot's reaction processes events while the bullet flies; a camera tick then must not take
// the frames behind it, whose shots the reaction would ignore.
void tst_CameraPipeline::tickDuringAShotWaitsItsTurn()
{
    OpenCamera();
    Cam->PixmapItem->setPos(0, 0);
    // Frames carry slot 0, no slot, slot 1 and slot 2; since slot s adds s to the screen x, the
    // handler can record which slot each shot came from.
    for (int valid : {0b1, 0, 0b10, 0b100})
        Fake.QueueFrame(50, valid, CamX, CamY, ScreenX, ScreenY);
    QList<double> handled;
    QList<int> nested;
    connect(Cam.get(), &Camera::Shot, this,
            [&](QPointF, QPointF screen)
            {
                handled.append(screen.x() - ScreenX);
                // Each handler calls ReadFrames the way a timer tick firing inside it would.
                nested.append(Cam->ReadFrames());
            });
    QCOMPARE(Cam->ReadFrames(), 4);
    // The outer tick still delivers all three shots in frame order.
    QCOMPARE(handled, (QList<double>{0, 1, 2}));
    // Every nested call returns 0 and reads nothing, which leaves the remaining frames to the
    // outer tick, and that tick counts all 4.
    QCOMPARE(nested, (QList<int>{0, 0, 0}));
    QCOMPARE(Cam->FrameCounter, 4);
    // Afterwards the camera reads as before.
    Fake.QueueFrame(50, 0b1000, CamX, CamY, ScreenX, ScreenY);
    // Once the handlers have returned, a new frame is read and its slot-3 shot delivered as usual.
    QCOMPARE(Cam->ReadFrames(), 1);
    QCOMPARE(handled.last(), 3.0);
}

void tst_CameraPipeline::tickWithoutFrameChangesNothing()
{
    OpenCamera();
    // The 2 x 2 pictures take 12 colour bytes at 3 per pixel, 4 grey bytes and 4 special bytes.
    Fake.SetPictures(2, 2, QByteArray(12, 'x'), QByteArray(4, 'y'), QByteArray(4, 'z'));
    Fake.QueueFrame(77, SlotMask({0}));
    QCOMPARE(Cam->ReadFrames(), 1);
    // Kept to prove that the next, empty tick does not rebuild the picture.
    const qint64 picture = Cam->FramePixmap.cacheKey();

    QSignalSpy shots(Cam.get(), &Camera::Shot);
    QSignalSpy newFrames(Cam.get(), &Camera::NewFrame);
    QSignalSpy inits(Cam.get(), &Camera::FreshlyInitialized);
    // With nothing queued the tick reads no frame, leaves MaxLumi at 77 and emits none of the
    // three signals.
    QCOMPARE(Cam->ReadFrames(), 0);
    QCOMPARE(Cam->MaxLumi, 77);
    QCOMPARE(Cam->FramePixmap.cacheKey(), picture);
    QCOMPARE(shots.count() + newFrames.count() + inits.count(), 0);
}

void tst_CameraPipeline::selectCamera()
{
    OpenCamera();
    QSignalSpy newFrames(Cam.get(), &Camera::NewFrame);
    const int freesBefore = Fake.Calls("CamFree");

    // The same index: no close, no reopen.
    Cam->SelectCamera(0);
    QCOMPARE(Fake.Calls("CamFree"), freesBefore);
    QVERIFY(Cam->Initialised);
    QCOMPARE(newFrames.count(), 0);
    // The camera is already open, so this tick must not call CamInit a second time.
    Cam->ReadFrames();
    QCOMPARE(Fake.Calls("CamInit"), 1);

    // Another index: closed at once, no-camera picture, opened on the next tick.
    Fake.SetPictures(2, 2, QByteArray(12, 'x'), QByteArray(4, 'y'), QByteArray(4, 'z'));
    // Reading a frame gives Camera a picture before the switch.
    Fake.QueueFrame(5);
    QCOMPARE(Cam->ReadFrames(), 1);
    QVERIFY(!Cam->FrameImage.isNull());
    Cam->SelectCamera(1);
    // Switching frees the open camera at once, not on the next tick.
    QCOMPARE(Fake.Calls("CamFree"), freesBefore + 1);
    QVERIFY(!Cam->Initialised);
    QCOMPARE(Cam->CameraIndex, 1);
    QVERIFY(Cam->FrameImage.isNull()); // it wrapped the closed camera's buffer
    // One NewFrame comes from the frame read above, the other from the no-camera picture shown on
    // the switch.
    QCOMPARE(newFrames.count(), 2);
    // The next tick opens camera 1, which is the second CamInit, and reads nothing.
    QCOMPARE(Cam->ReadFrames(), 0);
    QCOMPARE(Fake.Calls("CamInit"), 2);

    // Index -1 deselects, so the following tick reports NoCameraSelected again.
    Cam->SelectCamera(-1);
    QCOMPARE(Cam->ReadFrames(), int(Camera::NoCameraSelected));
}

void tst_CameraPipeline::stallAndRecovery()
{
    OpenCamera(); // at second 0
    for (int i = 0; i < 3; ++i)
        Fake.QueueFrame(40);
    // All three queued frames are read in the tick at second 0.
    QCOMPARE(Cam->ReadFrames(), 3);

    // A second with frames: the count becomes the rate, retries are refilled.
    Second = 1;
    QCOMPARE(Cam->ReadFrames(), 0);
    // At the rollover to second 1, FramesPerSecond takes the 3 frames counted in second 0.
    QCOMPARE(Cam->FramesPerSecond, 3);
    QCOMPARE(Cam->StallRetries, 3);

    // Three silent rollovers use up the retries, still reading.
    for (int s = 2; s <= 4; ++s)
    {
        Second = s;
        QCOMPARE(Cam->ReadFrames(), 0);
        // Seconds 2, 3 and 4 each pass without a frame, dropping StallRetries to 2, 1 and 0 while
        // ticks still read.
        QCOMPARE(Cam->StallRetries, 4 - s);
        QCOMPARE(Cam->FramesPerSecond, 0);
    }
    QCOMPARE(Cam->LastSecond, 4);

    // The fourth gives up without reading, for every second until the clock comes round.
    const int reads = Fake.Calls("CamReadFrame");
    Fake.QueueFrame(99, SlotMask({0}));
    QSignalSpy shots(Cam.get(), &Camera::Shot);
    // At second 5 no retry is left: ReadFrames returns Stalled without calling CamReadFrame at
    // every second other than 4, including 59, the wrap to 0, and 3, so the queued frame stays
    // unread.
    for (int s : {5, 6, 30, 59, 0, 3})
    {
        Second = s;
        QCOMPARE(Cam->ReadFrames(), int(Camera::Stalled));
    }
    QCOMPARE(Fake.Calls("CamReadFrame"), reads);
    // LastSecond stays 4 while stalled, which is why only second 4 lets the camera read again.
    QCOMPARE(Cam->LastSecond, 4);
    QCOMPARE(shots.count(), 0);

    // Back at LastSecond it reads again; a frame then revives it at the next rollover.
    Second = 4;
    // Back at second 4 the waiting frame is read and its slot-0 shot emitted.
    QCOMPARE(Cam->ReadFrames(), 1);
    QCOMPARE(shots.count(), 1);
    Second = 5;
    // The rollover to 5 after that frame refills the retries to 3 and sets the rate to 1.
    QCOMPARE(Cam->ReadFrames(), 0);
    QCOMPARE(Cam->StallRetries, 3);
    QCOMPARE(Cam->FramesPerSecond, 1);
}

void tst_CameraPipeline::displayModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("colour") << int(Camera::ModeColour);
    QTest::newRow("grey") << int(Camera::ModeGrey);
    QTest::newRow("laser") << int(Camera::ModeLaser);
    QTest::newRow("no picture") << int(Camera::ModeNone);
}

void tst_CameraPipeline::displayModes()
{
    QFETCH(int, mode);
    // An odd width, so rows are not 4-byte aligned.
    const int w = 5, h = 3;
    // Every pixel gets a colour, grey and special value from its position, so a pixel taken from
    // the wrong place or the wrong buffer shows up; each row is 15 colour bytes and 5 grey bytes.
    QByteArray colour, grey, special;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            colour.append(char(x * 10)).append(char(y * 10)).append(char(200)); // B, G, R
            grey.append(char(x * 20 + y));
            special.append(char((x + y) % 2 ? 128 : 0)); // black: a detected laser pixel
        }
    OpenCamera();
    Fake.SetPictures(w, h, colour, grey, special);
    Cam->DisplayMode = mode;
    // Kept to show that ModeNone does not replace the picture.
    const qint64 before = Cam->FramePixmap.cacheKey();
    Fake.QueueFrame(50);
    QCOMPARE(Cam->ReadFrames(), 1);

    if (mode == Camera::ModeNone)
    {
        QCOMPARE(Cam->FramePixmap.cacheKey(), before);
        return;
    }
    // Every other mode hands the new FramePixmap to the scene item.
    QCOMPARE(Cam->PixmapItem->pixmap().cacheKey(), Cam->FramePixmap.cacheKey());
    const QImage shown = Cam->FramePixmap.toImage();
    QCOMPARE(shown.size(), QSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int sy = h - 1 - y; // mirrored top to bottom, not left to right
            QRgb expected = 0;
            // In colour mode the B, G, R bytes become qRgb(R, G, B); in grey mode the grey byte
            // becomes an equal grey; in laser mode a 0 byte shows as pure red and 128 as that
            // grey. Shown pixel (1, 0) comes from source row 2, where (1 + 2) % 2 = 1 gives grey
            // 128.
            if (mode == Camera::ModeColour)
                expected = qRgb(200, sy * 10, x * 10);
            else if (mode == Camera::ModeGrey)
                expected = qRgb(x * 20 + sy, x * 20 + sy, x * 20 + sy);
            else
                expected = (x + sy) % 2 ? qRgb(128, 128, 128) : qRgb(255, 0, 0);
            // Compared as hex text so a mismatch prints both values in readable form.
            QCOMPARE(QString::number(shown.pixel(x, y), 16), QString::number(expected, 16));
        }
}

void tst_CameraPipeline::pendingBrightness()
{
    Fake.SetFilterSetting(REVAR_FILTER_BRIGHTNESS, 0, 100, 40);
    Fake.SetCameraSetting(REVAR_CAMERA_EXPOSURE, 1, 9, 5);
    OpenCamera();
    // With the targets equal to the values read at open, nothing is pending yet.
    Cam->BrightnessTarget = 40;
    Cam->ExposureTarget = 5;

    // Pushed only by a tick that read a frame.
    Cam->BrightnessTarget = 60;
    // Without a frame the tick writes no setting, even with a new target waiting.
    QCOMPARE(Cam->ReadFrames(), 0);
    QVERIFY(Fake.SettingWrites().isEmpty());

    Fake.QueueFrame(10);
    QCOMPARE(Cam->ReadFrames(), 1);
    // With a frame the single change is written, filter setting 0 set to 60 with flags 0, and
    // Brightness.Value follows it.
    QCOMPARE(Fake.SettingWrites(), QStringList{"CamSetFilterSetting(0,60,0)"});
    QCOMPARE(Cam->Brightness.Value, 60);

    Fake.QueueFrame(10);
    QCOMPARE(Cam->ReadFrames(), 1);
    // Target and value now agree, so the next frame writes nothing more.
    QCOMPARE(Fake.SettingWrites().size(), 1);
}

void tst_CameraPipeline::exposureNudgesBrightness_data()
{
    // A new exposure target is written first, then brightness is pushed to the end of its range
    // away from its value: to max when below the midpoint (min + max) / 2, to min when at or above
    // it.
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("nudgedTo");

    // 20 lies below the midpoint 50, so it goes to max 100; 50 itself goes to min.
    QTest::newRow("below the middle: to max") << 0 << 100 << 20 << 100;
    QTest::newRow("at the middle: to min") << 0 << 100 << 50 << 0;
    // The midpoint is 0 and 10 lies above it, so the brightness goes to -64.
    QTest::newRow("above the middle: to min") << -64 << 64 << 10 << -64;
    // (-5 + 0) / 2 is -2 rounded toward zero, so -3 lies below it.
    QTest::newRow("negative middle rounds toward zero") << -5 << 0 << -3 << 0;
}

void tst_CameraPipeline::exposureNudgesBrightness()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(int, nudgedTo);
    Fake.SetFilterSetting(REVAR_FILTER_BRIGHTNESS, min, max, value);
    Fake.SetCameraSetting(REVAR_CAMERA_EXPOSURE, 0, 1000, 100);
    OpenCamera();
    Cam->BrightnessTarget = value;
    Cam->ExposureTarget = 300;

    Fake.QueueFrame(10);
    QCOMPARE(Cam->ReadFrames(), 1);
    // Exposure reaches the library as camera setting 4, and the brightness nudge follows in the
    // same tick.
    QCOMPARE(Fake.SettingWrites(), (QStringList{"CamSetCameraSetting(4,300,0)",
                                                QString("CamSetFilterSetting(0,%1,0)").arg(nudgedTo)}));
    QCOMPARE(Cam->Exposure.Value, 300);
    QCOMPARE(Cam->Brightness.Value, nudgedTo);
    // Only the written value moves and the target stays, which is why the next frame writes the
    // brightness back.
    QCOMPARE(Cam->BrightnessTarget, value);

    // The next tick with a frame puts the brightness back.
    Fake.QueueFrame(10);
    QCOMPARE(Cam->ReadFrames(), 1);
    QCOMPARE(Fake.SettingWrites().last(), QString("CamSetFilterSetting(0,%1,0)").arg(value));
    QCOMPARE(Cam->Brightness.Value, value);
}

void tst_CameraPipeline::settingRouting_data()
{
    QTest::addColumn<int>("setting");
    QTest::newRow("filter 0") << 0;
    QTest::newRow("filter 9") << 9;
    QTest::newRow("camera 0") << 10;
    QTest::newRow("camera 4") << 14;
}

void tst_CameraPipeline::settingRouting()
{
    QFETCH(int, setting);
    // The station numbers camera settings from 10. The other kind's entry of the same number holds
    // other values, so a wrong route reads them.
    const bool camera = setting >= 10;
    // Station numbers below 10 go to filter setting n and those from 10 go to camera setting n -
    // 10, so 14 reads and writes camera setting 4.
    const int n = camera ? setting - 10 : setting;
    (camera ? Fake->CameraSettings : Fake->FilterSettings)[n] = {-setting, setting + 100, setting + 1};
    (camera ? Fake->FilterSettings : Fake->CameraSettings)[n] = {-999, 999, -1};
    CamSettingRecord record;
    record.Setting = setting;
    // ReadSetting returns the current value and fills min and max, and it leaves the station
    // number in the record as given.
    QCOMPARE(Cam->ReadSetting(record), setting + 1);
    QCOMPARE(record.Min, -setting);
    QCOMPARE(record.Max, setting + 100);
    QCOMPARE(record.Setting, setting);

    // The write reaches the library with the routed number, with value 33 and flags 2 passed
    // through.
    Cam->WriteSetting(setting, 33, 2);
    QCOMPARE(Fake.SettingWrites(),
             QStringList{
                 QString("%1(%2,33,2)").arg(camera ? "CamSetCameraSetting" : "CamSetFilterSetting").arg(n)});
}

void tst_CameraPipeline::percent_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<float>("expected");

    QTest::newRow("quarter") << 0 << 100 << 25 << 25.0f;
    QTest::newRow("signed range") << -10 << 10 << 0 << 50.0f;
    // 1 of 3 steps is 33.33 percent, compared as a float.
    QTest::newRow("thirds") << 0 << 3 << 1 << 100.0f / 3;
    QTest::newRow("empty range") << 5 << 5 << 5 << 0.0f;
    // An empty or inverted range gives 0.
    QTest::newRow("inverted range") << 10 << 0 << 5 << 0.0f;
}

void tst_CameraPipeline::percent()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(float, expected);
    Fake.SetFilterSetting(REVAR_FILTER_BRIGHTNESS, min, max, value);
    Fake.SetCameraSetting(REVAR_CAMERA_EXPOSURE, min, max, value);
    // The camera is never opened here, yet both percentages follow the values just put into Fake's
    // tables as (value - min) / (max - min) x 100; for example, 0 in -10..10 gives 50.
    QCOMPARE(Cam->BrightnessPercent(), expected);
    QCOMPARE(Cam->ExposurePercent(), expected);
}

void tst_CameraPipeline::endlessFramesDoNotFreezeTheTick()
{
    OpenCamera();
    // Every CamReadFrame now has another frame, so only the per-tick cap can end the loop.
    Fake->NeverRunsDry = true;
    // The second tick shows that the cap applies on every tick, not only once.
    QCOMPARE(Cam->ReadFrames(), int(Camera::MaxFramesPerTick));
    QCOMPARE(Cam->ReadFrames(), int(Camera::MaxFramesPerTick));
}

void tst_CameraPipeline::shotNotifier_data()
{
    QTest::addColumn<bool>("libraryHasCallback");
    QTest::addColumn<int>("callsInBurst");

    // A burst is several callback calls before any posted event is delivered.
    QTest::newRow("one shot") << true << 1;
    QTest::newRow("a burst before the GUI thread runs") << true << 5;
    QTest::newRow("library without the callback") << false << 1;
}

void tst_CameraPipeline::shotNotifier()
{
    QFETCH(bool, libraryHasCallback);
    QFETCH(int, callsInBurst);

    // A default RevarLibrary whose optional callback setter is cleared, so the notifier finds no
    // function to register with.
    RevarLibrary without; // bound by hand, without the optional function
    without.CamSetShotCallback = nullptr;
    {
        CameraShotNotifier notifier(libraryHasCallback ? Lib : without);
        // The notifier is active only if the library offers CamSetShotCallback.
        QCOMPARE(notifier.IsActive(), libraryHasCallback);
        QSignalSpy ready(&notifier, &CameraShotNotifier::ShotReady);
        // FireShotCallback succeeds only while a callback is registered; without the function it
        // returns false and the test ends.
        QCOMPARE(Fake.FireShotCallback(callsInBurst), libraryHasCallback);
        if (!libraryHasCallback)
            return;
        // Delivered on the notifier's own thread, once for the whole burst.
        QCOMPARE(ready.count(), 0);
        // Delivery goes through a posted event, and a burst of 5 calls still yields one ShotReady.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ready.count(), 1);
        // Delivered, it is told of the next shot again.
        QVERIFY(Fake.FireShotCallback());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ready.count(), 2);
        // One still on its way when the notifier goes.
        QVERIFY(Fake.FireShotCallback());
    }
    // Destroying the notifier unregisters its callback, so there are two CamSetShotCallback calls,
    // one to set it and one to clear it.
    QVERIFY(!Fake->ShotCallback);
    QCOMPARE(Fake.Calls("CamSetShotCallback"), 2);
    // Flushes the event posted just before destruction, now without its receiver; Qt removes
    // posted events aimed at a deleted QObject.
    QCoreApplication::sendPostedEvents();
}

// QTEST_MAIN rather than the GUI-less variant, because the scene and the pixmaps need a GUI
// application.
QTEST_MAIN(tst_CameraPipeline)
#include "tst_CameraPipeline.moc"
