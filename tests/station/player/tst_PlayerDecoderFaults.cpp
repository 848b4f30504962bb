// The decoder back end against files that claim what they cannot deliver: no first frame, no
// frame rate, no picture size, a huge picture size.

#include "MainWindow.h"
#include "player/Hit.h"

#include "ImageLabel.h"

#include "FakeVidoraControl.h"

#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace
{
const char* const Logo = ":Gui/Img/OrkaVideo.png";
const QString Libs = QStringLiteral(FAKE_LIBS_DIR "/complete");
} // namespace

class tst_PlayerDecoderFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unplayableFileShowsTheLogoOnce_data();
    void unplayableFileShowsTheLogoOnce();
    void hugeFrameIsCapped();
    void playingToTheEndReopensOnce();
    void stopOnShotGoesBackDecodingOneFrame();

private:
    FakeVidoraControl Fake{Libs};
    std::unique_ptr<MainWindow> Window;
};

void tst_PlayerDecoderFaults::initTestCase()
{
    QVERIFY2(Fake.Loaded, qPrintable(Fake.ErrorString()));
}

void tst_PlayerDecoderFaults::init()
{
    Fake.SetFile(320, 240, 25, 100, 100);
    Window = std::make_unique<MainWindow>(nullptr, Libs);
    QTRY_VERIFY(!Window->findChild<QWidget*>("pushButtonPlayPause")->isEnabled());
}

void tst_PlayerDecoderFaults::cleanup()
{
    Window.reset();
}

void tst_PlayerDecoderFaults::unplayableFileShowsTheLogoOnce_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("fps");
    QTest::addColumn<int>("decodable");

    QTest::newRow("no first frame") << 320.0 << 240.0 << 25.0 << 0;
    QTest::newRow("frame rate 0") << 320.0 << 240.0 << 0.0 << 100;
    QTest::newRow("negative frame rate") << 320.0 << 240.0 << -25.0 << 100;
    QTest::newRow("no height") << 320.0 << 0.0 << 25.0 << 100;
    QTest::newRow("no width") << 0.0 << 240.0 << 25.0 << 100;
}

void tst_PlayerDecoderFaults::unplayableFileShowsTheLogoOnce()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, fps);
    QFETCH(int, decodable);
    Fake.SetFile(width, height, fps, 100, decodable);

    Window->StartMedia(QStringLiteral("/media/broken.mp4"), true);
    QCOMPARE(Fake.Opens(), 1);
    QCOMPARE(Window->CurrentMediaPath(), QString::fromLatin1(Logo));
    QCOMPARE(Window->findChild<ImageLabel*>("labelImageViewer")->SourcePixmap.size(), QPixmap(Logo).size());
    QVERIFY(!Window->findChild<QWidget*>("pushButtonPlayPause")->isEnabled());
    QVERIFY(!Window->DecoderPlaying());
    // Nothing keeps reopening it afterwards.
    QTest::qWait(100);
    QCOMPARE(Fake.Opens(), 1);
    Window->PlayPause();
    QVERIFY(!Window->DecoderPlaying());
}

void tst_PlayerDecoderFaults::hugeFrameIsCapped()
{
    Fake.SetFile(60000, 60000, 25, 100, 100);
    Window->StartMedia(QStringLiteral("/media/huge.mp4"), true);
    QCOMPARE(Window->CurrentMediaPath(), QStringLiteral("/media/huge.mp4"));
    QCOMPARE(Fake.Fills(), 1);
    QVERIFY(Fake.LargestFill() <= 4096LL * 4096 * 3);
    // Drawn at most at the capped size, square as claimed.
    const QSize shown = Window->findChild<ImageLabel*>("labelImageViewer")->SourcePixmap.size();
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown.width() <= 4096 && shown.height() <= 4096);
    QVERIFY(qAbs(shown.width() - shown.height()) <= 1);
}

void tst_PlayerDecoderFaults::playingToTheEndReopensOnce()
{
    Fake.SetFile(32, 24, 100, 5, 5);
    Window->StartMedia(QStringLiteral("/media/short.mp4"), true);
    QCOMPARE(Fake.Opens(), 1);
    Window->PlayPause();
    QTRY_VERIFY(Window->IsPaused());
    // Stopped at the end: opened again on its first frame, and not again after that.
    QCOMPARE(Fake.Opens(), 2);
    QTest::qWait(100);
    QCOMPARE(Fake.Opens(), 2);
    QVERIFY(!Window->DecoderPlaying());
}

void tst_PlayerDecoderFaults::stopOnShotGoesBackDecodingOneFrame()
{
    Fake.SetFile(320, 240, 25, 1000, 1000);
    Window->StartMedia(QStringLiteral("/media/long.mp4"), true);
    Window->findChild<QRadioButton*>("radioButtonStopOnShot")->setChecked(true);
    QVERIFY(Window->DecoderSeekFrame(250));
    const int before = Fake.Decodes();
    const QPoint at = Window->PictureRect().center();
    // 89 ms back at 25 fps from position 250: frame 247, reached by decoding the one before it
    // (the decoder positions exactly), not fifty frames earlier as a seek by the slider does.
    Window->OnShot(at.x(), at.y(), -89);
    QCOMPARE(Window->HitOfRow(0)->TimeMs, qint64(9880));
    QCOMPARE(Fake->Position, 247.0);
    QCOMPARE(Fake.Decodes() - before, 1);
    QVERIFY(Window->IsPaused());
}

QTEST_MAIN(tst_PlayerDecoderFaults)
#include "tst_PlayerDecoderFaults.moc"
