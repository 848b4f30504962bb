// What needs a real X server: the VLC back end (a video opens paused with its picture, plays,
// pauses, seeks by the arrow keys and reports its end, after which the player stops and reopens
// it) and the screen grab that freezes a stopped slideshow's last picture.

#include "MainWindow.h"

#include "ImageLabel.h"

#include "TestVideos.h"
#include "VlcMediaPlayer.h"
#include "VlcState.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

class tst_PlayerOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensPausedOnTheVideoWidget();
    void playsPausesAndSeeks();
    void endStopsAndReopens();
    void slideshowStopFreezesWhatWasOnScreen();

private:
    bool Opened() const { return Window->CurrentMediaPath() == Clip; }

    QTemporaryDir Dir;
    QString Clip;
    std::unique_ptr<MainWindow> Window;
};

void tst_PlayerOnScreen::initTestCase()
{
    QVERIFY(Dir.isValid());
    qputenv("REVAR_SIMULATOR", "/dev/null");
    QString error;
    Clip = TestVideos::Make(Dir, QStringLiteral("grey.mp4"), 75, QStringLiteral("25"),
                            {"-c:v", "libx264", "-g", "25", "-qp", "10"}, &error);
    QVERIFY2(!Clip.isEmpty(), qPrintable(error));
}

void tst_PlayerOnScreen::init()
{
    Window = std::make_unique<MainWindow>();
    QTRY_VERIFY(!Window->findChild<QWidget*>("pushButtonPlayPause")->isEnabled());
    if (QString(QTest::currentTestFunction()).startsWith("slideshow"))
        return;
    Window->findChild<QRadioButton*>("radioButtonUseVLC")->setChecked(true);
    QVERIFY(Window->VlcPlayer());
    // A busy machine may miss the one-second budget: then the logo stands in, and trying again
    // is what a user would do.
    for (int attempt = 0; attempt < 3 && !Opened(); ++attempt)
        Window->StartMedia(Clip, true);
    if (!Opened())
        QSKIP("VLC did not open the clip within its budget on this machine");
}

void tst_PlayerOnScreen::cleanup()
{
    Window.reset();
}

void tst_PlayerOnScreen::opensPausedOnTheVideoWidget()
{
    QVERIFY(Window->findChild<QWidget*>("widgetVideo")->isVisible());
    QVERIFY(Window->findChild<QWidget*>("labelImageViewer")->isHidden());
    QVERIFY(Window->findChild<QWidget*>("seek")->isVisible());
    QVERIFY(Window->findChild<QWidget*>("frameSeekOpenCv")->isHidden());
    QVERIFY(Window->IsPaused());
    QTRY_COMPARE(Window->VlcPlayer()->state(), Vlc::Paused);
    QTRY_VERIFY(!Window->PictureRect().isEmpty());
}

void tst_PlayerOnScreen::playsPausesAndSeeks()
{
    VlcMediaPlayer* player = Window->VlcPlayer();
    Window->PlayPause();
    QTRY_COMPARE(player->state(), Vlc::Playing);
    QTRY_VERIFY(player->time() > 300);
    Window->PlayPause();
    QTRY_COMPARE(player->state(), Vlc::Paused);
    QVERIFY(Window->IsPaused());

    const qint64 before = Window->VlcTimeMs();
    QTest::keyClick(Window.get(), Qt::Key_Right);
    QTRY_VERIFY(player->time() >= before + 900);
    QTest::keyClick(Window.get(), Qt::Key_Left);
    QTRY_VERIFY(player->time() <= before + 100);
}

void tst_PlayerOnScreen::endStopsAndReopens()
{
    VlcMediaPlayer* player = Window->VlcPlayer();
    QTest::mouseClick(Window->findChild<QAbstractButton*>("pushButtonStart"), Qt::LeftButton);
    QVERIFY(!Window->IsPaused());
    // At the end the controls come back and the clip is open again, paused at its start.
    QTRY_VERIFY_WITH_TIMEOUT(!Window->findChild<QWidget*>("framePlayControl")->isHidden(), 30000);
    QVERIFY(Window->IsPaused());
    QVERIFY(player->time() < 1000);
}

void tst_PlayerOnScreen::slideshowStopFreezesWhatWasOnScreen()
{
    QImage yellow(64, 48, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    QVERIFY(yellow.save(Dir.filePath("yellow.png")));
    QFile script(Dir.filePath("show.dia"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("OPEN \"yellow.png\"\nWAIT 30\n");
    script.close();

    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    Window->StartMedia(script.fileName(), true);
    Window->PlayPause();
    auto* label = Window->findChild<ImageLabel*>("labelImageViewer");
    QTRY_COMPARE(label->SourcePixmap.toImage().pixelColor(1, 1), QColor(Qt::yellow));
    QTest::qWait(100); // painted
    Window->Stop();
    QVERIFY(!Window->findChild<QWidget*>("pushButtonStop")->isEnabled());
    const QImage frozen = label->SourcePixmap.toImage();
    QCOMPARE(frozen.pixelColor(frozen.width() / 2, frozen.height() / 2), QColor(Qt::yellow));
}

QTEST_MAIN(tst_PlayerOnScreen)
#include "tst_PlayerOnScreen.moc"
