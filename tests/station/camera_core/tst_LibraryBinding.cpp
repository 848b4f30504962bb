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
    void vidora_data();
    void vidora();
};

namespace
{
void AddCases(const char* missingName)
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("loadCompleteFirst");
    QTest::addColumn<bool>("expectLoaded");
    QTest::addColumn<QString>("errorMentions");

    QTest::newRow("complete") << QString(FAKE_COMPLETE_DIR) << false << true << QString();
    QTest::newRow("function missing") << QString(FAKE_PARTIAL_DIR) << false << false << QString(missingName);
    QTest::newRow("library missing") << QString(FAKE_EMPTY_DIR) << false << false << QString();
    QTest::newRow("function missing after a good load")
        << QString(FAKE_PARTIAL_DIR) << true << false << QString(missingName);
    QTest::newRow("library missing after a good load")
        << QString(FAKE_EMPTY_DIR) << true << false << QString();
}
} // namespace

void tst_LibraryBinding::revar_data()
{
    AddCases("CamAutoCalibrateStep");
}

void tst_LibraryBinding::revar()
{
    QFETCH(QString, folder);
    QFETCH(bool, loadCompleteFirst);
    QFETCH(bool, expectLoaded);
    QFETCH(QString, errorMentions);

    RevarLibrary lib;
    QVERIFY(!lib.IsComplete());
    if (loadCompleteFirst)
        QVERIFY2(lib.Load(FAKE_COMPLETE_DIR), qPrintable(lib.ErrorString()));

    QCOMPARE(lib.Load(folder), expectLoaded);
    QCOMPARE(lib.IsComplete(), expectLoaded);
    if (!expectLoaded)
    {
        QVERIFY(!lib.ErrorString().isEmpty());
        QVERIFY2(lib.ErrorString().contains(errorMentions), qPrintable(lib.ErrorString()));
        QVERIFY(lib.CamGetDLLVersion == nullptr);
        QVERIFY(lib.CamInit == nullptr);
        QVERIFY(lib.CamReadFrame == nullptr);
        QVERIFY(lib.CamGetDetectedLinePointY == nullptr);
        QVERIFY(lib.FileName().isEmpty());
        return;
    }

    QVERIFY(lib.FileName().startsWith(folder));
    QCOMPARE(lib.CamGetDLLVersion(), 4.5);
    QCOMPARE(lib.CamInit(1, 640, 480), 1121);
    QCOMPARE(lib.CamGetThresholds(3), 30);
    QCOMPARE(lib.CamGetCornerX(2), 2.25);
    QCOMPARE(lib.CamGetCornerY(1), 1.75);
    QCOMPARE(lib.CamGetDetectedLinePointX(2, 1), 21.0);
    QCOMPARE(lib.CamGetDetectedLinePointY(3, 0), 60.0);
    char name[64] = {};
    lib.CamGetNameOfDevice(name, 2);
    QCOMPARE(QByteArray(name), QByteArray("C"));
    int values[6] = {};
    lib.CamGetCameraSetting(4, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5]);
    QCOMPARE(values[0], 4);   // min
    QCOMPARE(values[1], 200); // max
    QCOMPARE(values[3], 2);   // value
}

void tst_LibraryBinding::vidora_data()
{
    AddCases("MediaFillRGBScaled");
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
        QVERIFY2(lib.Load(FAKE_COMPLETE_DIR), qPrintable(lib.ErrorString()));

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

    QCOMPARE(lib.MediaGetDLLVersion(), 2.5);
    QCOMPARE(lib.MediaOpenFile("clip.mp4"), 1);
    QCOMPARE(lib.MediaCaptureGet(VidoraLibrary::PropFrameCount), 700.0);
    lib.MediaCaptureSet(VidoraLibrary::PropPosFrames, 12);
    QCOMPARE(lib.MediaGetNextFrame(), 1);
    QCOMPARE(lib.MediaCaptureGet(VidoraLibrary::PropPosFrames), 13.0);
    unsigned char pixel[4] = {};
    lib.MediaFillRGBScaled(pixel, 1, 1);
    QCOMPARE(int(pixel[0]), 7);
}

QTEST_GUILESS_MAIN(tst_LibraryBinding)
#include "tst_LibraryBinding.moc"
