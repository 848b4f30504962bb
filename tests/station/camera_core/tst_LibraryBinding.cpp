/*
 * Checks that RevarLibrary and VidoraLibrary bind each named function of a library loaded from a
 * folder, using fake libraries built complete, with one function left out, or absent. AddCases
 * gives both libraries the same five rows, and each test may load the complete folder first, then
 * loads the row's folder and compares the result of Load with IsComplete. A failed load must leave
 * an error text and null pointers, even when an earlier load had bound them. A successful load
 * calls through the pointers and compares against the fake's distinct answers. FakeRevarControl
 * opens the same file as the binding, so both see one shared state.
 */
#include "FakeRevarControl.h"
#include "camera/RevarLibrary.h"
#include "player/VidoraLibrary.h"

#include <QtTest>

// Binding the two outside libraries by name: a library that is absent or lacks a function must
// leave no callable pointer behind, and a complete one must bind each name to its own function.
class tst_LibraryBinding : public QObject
{
    Q_OBJECT

private slots:
    void revar_data();
    void revar();
    void revarShotCallbackIsOptional_data();
    void revarShotCallbackIsOptional();
    void vidora_data();
    void vidora();
};

namespace
{
// The complete folder holds libraries with every function, while the empty one holds none, so
// loading from it fails on the file rather than on a name.
const QString CompleteDir = QStringLiteral(FAKE_LIBS_DIR "/complete");
const QString EmptyDir = QStringLiteral(FAKE_LIBS_DIR "/none");

// Declares the row columns and the five rows; missingName is the function the partial folder
// lacks. Rows with an empty errorMentions still pass the contains check, because every string
// contains the empty string, so they only test that some error text exists.
void AddCases(const QString& partialDir, const char* missingName)
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("loadCompleteFirst");
    QTest::addColumn<bool>("expectLoaded");
    QTest::addColumn<QString>("errorMentions");

    QTest::newRow("complete") << CompleteDir << false << true << QString();
    QTest::newRow("function missing") << partialDir << false << false << QString(missingName);
    QTest::newRow("library missing") << EmptyDir << false << false << QString();
    // These rows load the complete folder first, so they prove that a failed load drops pointers a
    // good load had already bound.
    QTest::newRow("function missing after a good load")
        << partialDir << true << false << QString(missingName);
    QTest::newRow("library missing after a good load") << EmptyDir << true << false << QString();
}
} // namespace

void tst_LibraryBinding::revar_data()
{
    AddCases(QStringLiteral(FAKE_LIBS_DIR "/revar_incomplete"), "CamPreCalculate");
}

void tst_LibraryBinding::revar()
{
    QFETCH(QString, folder);
    QFETCH(bool, loadCompleteFirst);
    QFETCH(bool, expectLoaded);
    QFETCH(QString, errorMentions);

    RevarLibrary lib;
    // A binding that has never been loaded must not count as complete.
    QVERIFY(!lib.IsComplete());
    if (loadCompleteFirst)
        QVERIFY2(lib.Load(CompleteDir), qPrintable(lib.ErrorString()));

    QCOMPARE(lib.Load(folder), expectLoaded);
    QCOMPARE(lib.IsComplete(), expectLoaded);
    if (!expectLoaded)
    {
        QVERIFY(!lib.ErrorString().isEmpty());
        QVERIFY2(lib.ErrorString().contains(errorMentions), qPrintable(lib.ErrorString()));
        // A sample of the pointers must be null, so nothing from a half-bound library stays
        // callable; the file name is cleared too.
        QVERIFY(lib.CamGetDLLVersion == nullptr);
        QVERIFY(lib.CamInit == nullptr);
        QVERIFY(lib.CamReadFrame == nullptr);
        QVERIFY(lib.CamGetDetectedLinePointY == nullptr);
        QVERIFY(lib.FileName().isEmpty());
        return;
    }

    // The bound file must come from the requested folder, not one found elsewhere.
    QVERIFY(lib.FileName().startsWith(folder));
    // The stand-in's answers differ per function and per argument.
    FakeRevarControl fake(CompleteDir);
    QVERIFY(fake.Loaded);
    // Reset discards counters and settings left by earlier rows, since the fake's state lives as
    // long as the loaded library.
    fake.Reset();
    // Three device names, so index 2 must return "C".
    fake.SetDevices("A\nB\nC");
    fake.SetInitResult(7);
    fake->Thresholds[REVAR_THRESHOLD_MAX_PIXELS] = 30;
    fake->CornerX[REVAR_CORNER_BOTTOM_LEFT] = 2.25;
    fake->CornerY[REVAR_CORNER_TOP_RIGHT] = 1.75;
    fake.SetFilterSetting(REVAR_CAMERA_EXPOSURE, 1, 100, 1);
    // The filter and camera settings differ, so a getter bound to the wrong function would return
    // 1, 100, 1 instead of 4, 200, 2.
    fake.SetCameraSetting(REVAR_CAMERA_EXPOSURE, 4, 200, 2);

    QCOMPARE(lib.CamGetDLLVersion(), 9.5);
    QCOMPARE(lib.CamInit(1, 640, 480), 7);
    QCOMPARE(fake.LastInitIndex(), 1);
    QCOMPARE(lib.CamGetThresholds(REVAR_THRESHOLD_MAX_PIXELS), 30);
    QCOMPARE(lib.CamGetCornerX(REVAR_CORNER_BOTTOM_LEFT), 2.25);
    QCOMPARE(lib.CamGetCornerY(REVAR_CORNER_TOP_RIGHT), 1.75);
    // The fake computes X as 100 times line plus end and Y as 50 times line plus end, so swapped
    // functions or swapped arguments give a different number.
    QCOMPARE(lib.CamGetDetectedLinePointX(REVAR_LINE_BOTTOM, 1), 201.0);
    QCOMPARE(lib.CamGetDetectedLinePointY(REVAR_LINE_LEFT, 0), 150.0);
    char name[REVAR_NAME_SIZE] = {};
    lib.CamGetNameOfDevice(name, 2);
    QCOMPARE(QByteArray(name), QByteArray("C"));
    // The fake writes min, max and value and puts -777 into step, default and flags, so only
    // indices 0, 1 and 3 carry checkable values.
    int values[6] = {};
    lib.CamGetCameraSetting(REVAR_CAMERA_EXPOSURE, &values[0], &values[1], &values[2], &values[3], &values[4],
                            &values[5]);
    QCOMPARE(values[0], 4);   // min
    QCOMPARE(values[1], 200); // max
    QCOMPARE(values[3], 2);   // value
    // Closes the camera in the shared state, which CamInit opened because its result of 7 is
    // positive.
    lib.CamFree();
}

void tst_LibraryBinding::revarShotCallbackIsOptional_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("expectLoaded");
    QTest::addColumn<bool>("expectCallback");

    QTest::newRow("complete") << CompleteDir << true << true;
    QTest::newRow("older library without it")
        << QStringLiteral(FAKE_LIBS_DIR "/revar_older") << true << false;
    QTest::newRow("library missing") << EmptyDir << false << false;
}

void tst_LibraryBinding::revarShotCallbackIsOptional()
{
    QFETCH(QString, folder);
    QFETCH(bool, expectLoaded);
    QFETCH(bool, expectCallback);

    RevarLibrary lib;
    // Bound first from a library that has it: a later load must not keep the old pointer.
    QVERIFY2(lib.Load(CompleteDir), qPrintable(lib.ErrorString()));
    QVERIFY(lib.CamSetShotCallback != nullptr);
    QCOMPARE(lib.Load(folder), expectLoaded);
    QCOMPARE(lib.IsComplete(), expectLoaded);
    // The older library still loads because the callback is optional, but its pointer must then be
    // null, not the one left from the first load.
    QCOMPARE(lib.CamSetShotCallback != nullptr, expectCallback);
}

void tst_LibraryBinding::vidora_data()
{
    AddCases(QStringLiteral(FAKE_LIBS_DIR "/vidora_incomplete"), "MediaRelease");
}

void tst_LibraryBinding::vidora()
{
    QFETCH(QString, folder);
    QFETCH(bool, loadCompleteFirst);
    QFETCH(bool, expectLoaded);
    QFETCH(QString, errorMentions);

    VidoraLibrary lib;
    QVERIFY(!lib.IsComplete());
    if (loadCompleteFirst)
        QVERIFY2(lib.Load(CompleteDir), qPrintable(lib.ErrorString()));

    QCOMPARE(lib.Load(folder), expectLoaded);
    QCOMPARE(lib.IsComplete(), expectLoaded);
    if (!expectLoaded)
    {
        QVERIFY2(lib.ErrorString().contains(errorMentions), qPrintable(lib.ErrorString()));
        QVERIFY(!lib.ErrorString().isEmpty());
        QVERIFY(lib.MediaOpenFile == nullptr);
        QVERIFY(lib.MediaGetDLLVersion == nullptr);
        QVERIFY(lib.MediaCaptureGet == nullptr);
        return;
    }

    // Until it is told to claim a file, the fake answers each property other than position with
    // the property number times 100, so a wrong property id changes the value.
    QCOMPARE(lib.MediaGetDLLVersion(), 4.25);
    QCOMPARE(lib.MediaOpenFile("clip.mp4"), 1);
    QCOMPARE(lib.MediaCaptureGet(VidoraLibrary::PropFrameCount), 700.0);
    // The position is stored as given; one decoded frame then advances it from 12 to 13, because
    // Decodable defaults to INT_MAX.
    lib.MediaCaptureSet(VidoraLibrary::PropPosFrames, 12);
    QCOMPARE(lib.MediaGetNextFrame(), 1);
    QCOMPARE(lib.MediaCaptureGet(VidoraLibrary::PropPosFrames), 13.0);
    unsigned char pixel[4] = {};
    // Without a claimed file, the fake writes only the first byte, 7, so this small buffer is
    // enough.
    lib.MediaFillRGBScaled(pixel, 1, 1);
    QCOMPARE(int(pixel[0]), 7);
}

QTEST_GUILESS_MAIN(tst_LibraryBinding)
#include "tst_LibraryBinding.moc"
