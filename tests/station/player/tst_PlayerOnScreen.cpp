// What needs a real X server: the VLC back end (a video opens paused with its picture, plays,
// pauses, seeks by the arrow keys and reports its end, after which the player stops and reopens
// it with its opening picture on screen, filling the picture area; a video opens without its sound,
// which comes with the first play, so the class hears no burst as it opens; a camera shot's hit takes VLC's
// time shifted by the flight and the camera delay, and real clicks on VLC's own video window are shots) and
// the screen grab that freezes a stopped slideshow's last picture.

#include "MainWindow.h"
#include "player/Hit.h"

#include "ImageLabel.h"

#include "TestVideos.h"
#include "VlcAudio.h"
#include "VlcMediaPlayer.h"
#include "VlcState.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineF>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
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
    void opensSilentAndSoundsOnPlay();
    void cameraShotTakesTheShiftedVlcTime_data();
    void cameraShotTakesTheShiftedVlcTime();
    void clicksOnTheVlcWindowAreShots();
    void markerLeavesThePictureAroundItVisible();
    void slideshowStopFreezesWhatWasOnScreen();

private:
    bool Opened() const { return Window->CurrentMediaPath() == Clip; }
    bool Open(const QString& path);
    static bool ShowsOpening(const QImage& picture, QString* why);
    int HitCount() const { return Window->findChild<QListWidget*>("listWidgetHits")->count(); }
    void PlayUntil(qint64 ms);

    QTemporaryDir Dir;
    QString Clip;
    // Yellow for its first 10 frames, blue after: the start is told from the end and from black.
    QString YellowStartClip;
    QString ToneClip; // with a sound track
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
    YellowStartClip = Dir.filePath(QStringLiteral("yellowstart.mp4"));
    QVERIFY2(TestVideos::RunFfmpeg({"-f", "lavfi", "-i",
                                    "color=c=yellow:s=320x240:r=25:d=2,format=yuv420p,"
                                    "drawbox=c=blue:t=fill:enable='gte(n,10)'",
                                    "-c:v", "libx264", "-g", "25", YellowStartClip},
                                   &error),
             qPrintable(error));
    ToneClip = Dir.filePath(QStringLiteral("tone.mp4"));
    QVERIFY2(TestVideos::RunFfmpeg({"-f", "lavfi", "-i", "color=c=yellow:s=320x240:r=25:d=3", "-f", "lavfi",
                                    "-i", "sine=frequency=1000:duration=3", "-c:v", "libx264", "-pix_fmt",
                                    "yuv420p", "-c:a", "aac", "-shortest", ToneClip},
                                   &error),
             qPrintable(error));
}

bool tst_PlayerOnScreen::Open(const QString& path)
{
    // A busy machine may miss the one-second budget: then the logo stands in, and trying again
    // is what a user would do.
    for (int attempt = 0; attempt < 3 && Window->CurrentMediaPath() != path; ++attempt)
        Window->StartMedia(path, true);
    return Window->CurrentMediaPath() == path;
}

bool tst_PlayerOnScreen::ShowsOpening(const QImage& picture, QString* why)
{
    if (picture.width() < 10 || picture.height() < 10)
    {
        *why = QStringLiteral("no picture grabbed");
        return false;
    }
    // A grid over the whole picture rectangle: a picture drawn small in a corner leaves black.
    for (int row = 0; row <= 4; ++row)
        for (int column = 0; column <= 4; ++column)
        {
            const int x = 3 + column * (picture.width() - 7) / 4;
            const int y = 3 + row * (picture.height() - 7) / 4;
            const QColor colour = picture.pixelColor(x, y);
            if (colour.red() < 180 || colour.green() < 180 || colour.blue() > 90)
            {
                *why = QStringLiteral("(%1, %2) of %3x%4 is %5")
                           .arg(x)
                           .arg(y)
                           .arg(picture.width())
                           .arg(picture.height())
                           .arg(colour.name());
                return false;
            }
        }
    return true;
}

void tst_PlayerOnScreen::init()
{
    Window = std::make_unique<MainWindow>();
    QTRY_VERIFY(!Window->findChild<QWidget*>("pushButtonPlayPause")->isEnabled());
    if (QString(QTest::currentTestFunction()).startsWith("slideshow"))
        return;
    Window->findChild<QRadioButton*>("radioButtonUseVLC")->setChecked(true);
    QVERIFY(Window->VlcPlayer());
    if (!Open(Clip))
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
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    if (!Open(YellowStartClip))
        QSKIP("VLC did not open the clip within its budget on this machine");
    QTest::mouseClick(Window->findChild<QAbstractButton*>("pushButtonStart"), Qt::LeftButton);
    QVERIFY(!Window->IsPaused());
    // At the end the controls come back and the clip is open again, paused at its start.
    QTRY_VERIFY_WITH_TIMEOUT(!Window->findChild<QWidget*>("framePlayControl")->isHidden(), 30000);
    QVERIFY(Window->IsPaused());
    QCOMPARE(Window->CurrentMediaPath(), YellowStartClip);
    QVERIFY(player->time() < 1000);
    // Its opening picture on screen, paused, over the whole picture area (the controls, back now,
    // made that area smaller than while it played).
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(ShowsOpening(Window->GrabPicture().toImage(), &why), qPrintable(why), 15000);
    QCOMPARE(player->state(), Vlc::Paused);
}

void tst_PlayerOnScreen::opensSilentAndSoundsOnPlay()
{
    // Opening plays the media up to its first picture: without its sound track, nothing is heard.
    VlcMediaPlayer* player = Window->VlcPlayer();
    if (!Open(ToneClip))
        QSKIP("VLC did not open the clip within its budget on this machine");
    QCOMPARE(player->audio()->track(), -1);
    Window->PlayPause();
    QTRY_COMPARE(player->state(), Vlc::Playing);
    QVERIFY(player->audio()->track() >= 0);
    Window->PlayPause();
    QTRY_COMPARE(player->state(), Vlc::Paused);

    // Stopped, it opens again silent; a video without sound plays all the same.
    Window->Stop();
    QTRY_COMPARE(player->state(), Vlc::Paused);
    QCOMPARE(player->audio()->track(), -1);
    QVERIFY(Open(Clip));
    Window->PlayPause();
    QTRY_COMPARE(player->state(), Vlc::Playing);
    QTRY_VERIFY(player->time() > 200);
    QCOMPARE(player->audio()->track(), -1);
}

void tst_PlayerOnScreen::PlayUntil(qint64 ms)
{
    VlcMediaPlayer* player = Window->VlcPlayer();
    Window->PlayPause();
    QTRY_COMPARE(player->state(), Vlc::Playing);
    QTRY_VERIFY(player->time() > ms);
    QVERIFY(Window->AcceptsShots());
}

void tst_PlayerOnScreen::cameraShotTakesTheShiftedVlcTime_data()
{
    QTest::addColumn<bool>("stopOnShot");
    QTest::newRow("continue on shot") << false;
    QTest::newRow("stop on shot") << true;
}

void tst_PlayerOnScreen::cameraShotTakesTheShiftedVlcTime()
{
    QFETCH(bool, stopOnShot);
    // 25 m at 800 m/s (31 ms) seen 120 ms late: the hit lies 89 ms before the time at arrival.
    Window->findChild<QSpinBox*>("spinBoxTargetDist")->setValue(25);
    Window->findChild<QGroupBox*>("groupBoxV0")->setChecked(true);
    Window->findChild<QSpinBox*>("spinBoxV0")->setValue(800);
    Window->findChild<QGroupBox*>("groupBoxCamDelay")->setChecked(true);
    Window->findChild<QSpinBox*>("spinBoxCamDelay")->setValue(120);
    Window->findChild<QRadioButton*>(stopOnShot ? "radioButtonStopOnShot" : "radioButtonContinueOnShot")
        ->setChecked(true);
    PlayUntil(500);

    // VLC's time runs on between its reports: the hit lies within the arrival's span, shifted.
    const QPoint at = Window->PictureRect().center();
    QElapsedTimer arrival;
    arrival.start();
    const qint64 before = Window->VlcTimeMs();
    QVERIFY(QMetaObject::invokeMethod(Window.get(), "ShotDetected", Q_ARG(QPointF, QPointF(1, 1)),
                                      Q_ARG(QPointF, QPointF(at))));
    const qint64 latest = before + arrival.elapsed() + 1;
    QCOMPARE(HitCount(), 1);
    const Hit* hit = Window->HitOfRow(0);
    QVERIFY2(
        hit->TimeMs >= before - 89 && hit->TimeMs <= latest - 89,
        qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(hit->TimeMs).arg(before - 89).arg(latest - 89)));
    QVERIFY(!hit->HasScreenshot());
    VlcMediaPlayer* player = Window->VlcPlayer();
    if (!stopOnShot)
    {
        QVERIFY(!Window->IsPaused());
        return;
    }
    // Stopped and gone back to the hit's moment.
    QVERIFY(Window->IsPaused());
    QTRY_COMPARE(player->state(), Vlc::Paused);
    QTRY_VERIFY2(qAbs(player->time() - hit->TimeMs) <= 40,
                 qPrintable(QStringLiteral("VLC at %1, the hit at %2").arg(player->time()).arg(hit->TimeMs)));
}

void tst_PlayerOnScreen::clicksOnTheVlcWindowAreShots()
{
    // Clicks reach VLC's own native window first: the X server's real clicks, not Qt's events.
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    Window->findChild<QRadioButton*>("radioButtonContinueOnShot")->setChecked(true);
    Window->findChild<QSpinBox*>("spinBoxTargetDist")->setValue(0);
    PlayUntil(200);
    QTRY_VERIFY(Window->VlcPlayer()->hasVout());
    const QRect picture = Window->PictureRect();
    QVERIFY(!picture.isEmpty());
    const QList<QPoint> points = {picture.center(), picture.topLeft() + QPoint(8, 8),
                                  picture.bottomRight() - QPoint(8, 8)};
    for (const QPoint& point : points)
    {
        const int before = HitCount();
        QCOMPARE(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(point.x()),
                                               QString::number(point.y()), "click", "1"}),
                 0);
        QTRY_COMPARE(HitCount(), before + 1);
        const Hit* hit = Window->HitOfRow(before);
        const QPointF back(picture.left() + hit->RelX * picture.width(),
                           picture.top() + hit->RelY * picture.height());
        QVERIFY2(QLineF(back, point).length() <= 1.0,
                 qPrintable(QStringLiteral("clicked (%1, %2), hit at (%3, %4)")
                                .arg(point.x())
                                .arg(point.y())
                                .arg(back.x())
                                .arg(back.y())));
        QVERIFY(hit->TimeMs >= 0);
    }
}

void tst_PlayerOnScreen::markerLeavesThePictureAroundItVisible()
{
    QImage yellow(320, 240, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    QVERIFY(yellow.save(Dir.filePath("marked.png")));
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    Window->StartMedia(Dir.filePath("marked.png"), true);
    const QPoint middle = Window->PictureRect().center();
    Window->PlaceHitMarker(middle.x(), middle.y());
    auto* marker = Window->findChild<QWidget*>("HitMarker");
    QVERIFY(QTest::qWaitForWindowExposed(marker));
    QTest::qWait(100); // painted
    // The marker's corners are clear: the picture shows through, with or without a compositor.
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, marker->x(), marker->y(), marker->width(), marker->height())
                              .toImage();
    QCOMPARE(screen.size(), marker->size());
    QCOMPARE(screen.pixelColor(1, 1), QColor(Qt::yellow));
    QCOMPARE(screen.pixelColor(screen.width() - 2, screen.height() - 2), QColor(Qt::yellow));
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
