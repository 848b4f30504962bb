// Shots during playback on the real frame decoder: the hit's frame and time from distance,
// velocity and camera delay, the wait before the grab, the reaction in each mode with its
// countdown, the start modes, the hit list with its review, and that nothing a trainer does during
// a shot's handling leaves the player inconsistent.

#include "../WidgetLookup.h"
#include "MainWindow.h"
#include "player/Hit.h"
#include "player/VidoraLibrary.h"

#include "ImageLabel.h"
#include "TestVideos.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Each frame lasts 40 ms at 25 fps, so the tests turn a frame number into milliseconds by
// multiplying by 40, and a time back into a frame by dividing by 40.
const int ClipFrames = 300; // 12 s at 25 fps
} // namespace

// Drives a shown MainWindow on its frame decoder path: initTestCase builds the clip and loads the
// library once, init makes a fresh window with no flight settings for each test, and cleanup
// destroys it, so no hit list, timer or overlay carries over between tests.
class tst_ShotHandling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hitFrameAndTimeInStopMode();
    void continueModeRecordsTheEarlierTime();
    void flightTimeIsWaitedBeforeTheGrab_data();
    void flightTimeIsWaitedBeforeTheGrab();
    void countdownAfterAHit_data();
    void countdownAfterAHit();
    void shotContinuesAfterAHit();
    void startModes_data();
    void startModes();
    void startOnAPicture();
    void countdownIsCancelled_data();
    void countdownIsCancelled();
    void secondShotDuringTheWaitIsIgnored();
    void interruptedWait_data();
    void interruptedWait();
    void mediaEndingDuringTheWait_data();
    void mediaEndingDuringTheWait();
    void onlyPressesOnThePictureCount();
    void picturesAreNeverShiftedBack();
    void theShotsHitBecomesCurrent();
    void reviewWithoutScreenshotReopensAtTheHit();
    void reviewWithScreenshotShowsTheGrab();
    void hitLineTexts();
    void clearingTheHitList();
    void delayLabel();

private:
    // Every lookup goes through RequireChild against the window that init made for the running
    // test.
    template <class T> T* Child(const char* name) { return RequireChild<T>(*Window, name); }
    // Decodes the number of the frame the image viewer holds, or -1 when it holds no pixmap.
    int ShownFrame();
    // The decoder's position is the frame it reads next; the tests below find the shown frame one
    // behind it, for example position 247 with frame 246 on screen.
    int Position() const { return int(Vidora.MediaCaptureGet(VidoraLibrary::PropPosFrames)); }
    // Writes a 160x120 dark green still into the temporary directory; a failed save aborts the
    // whole run through qFatal rather than failing one test.
    QString WritePicture(const QString& name);
    void Check(const char* radio) { Child<QRadioButton>(radio)->setChecked(true); }
    // Distance (m), velocity (m/s, 0: switched off), camera delay (ms, 0: switched off).
    void SetFlight(int metres, int velocity, int cameraDelay);
    // A press on the picture's middle (or at a global point): a camera shot or a real click.
    void Press(bool camera, QPoint global = QPoint());
    QPoint PictureMiddle() { return Window->PictureRect().center(); }
    int HitCount() { return Child<QListWidget>("listWidgetHits")->count(); }
    // A hidden label counts as no overlay even if it still holds old text, so callers compare
    // against an empty string to mean nothing is shown.
    QString Overlay()
    {
        return Child<QLabel>("OverlayLabel")->isVisible() ? Child<QLabel>("OverlayLabel")->text() : QString();
    }
    // The overlay texts shown until playback resumes (or the time runs out).
    QStringList OverlaysUntilPlaying(int timeoutMs, qint64* elapsedMs);

    // Owns every file the tests write, the clip and the stills included, for the lifetime of the
    // test object.
    QTemporaryDir Dir;
    QString Clip;
    // Loaded once in initTestCase; Position reads the decoder's frame position through it.
    VidoraLibrary Vidora;
    // Replaced in each init and released in cleanup, so each test starts from a new window.
    std::unique_ptr<MainWindow> Window;
};

// A failure to build the clip or to load the library stops the whole case with its error text,
// since no test can run without them.
void tst_ShotHandling::initTestCase()
{
    QVERIFY(Dir.isValid());
    // Set before init creates any MainWindow, so every window of the run sees it.
    qputenv("REVAR_SIMULATOR", "/dev/null");
    QString error;
    // A keyframe every 25 frames, one per second, at a fixed low quantizer.
    Clip = TestVideos::Make(Dir, QStringLiteral("grey.mp4"), ClipFrames, QStringLiteral("25"),
                            {"-c:v", "libx264", "-g", "25", "-qp", "10"}, &error);
    QVERIFY2(!Clip.isEmpty(), qPrintable(error));
    QVERIFY2(Vidora.Load(), qPrintable(Vidora.ErrorString()));
}

// The window is shown and exposed first so PictureRect and the mapping of global points onto the
// picture are real before any press.
void tst_ShotHandling::init()
{
    Window = std::make_unique<MainWindow>();
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    // Play/pause stays disabled until media is opened, which is the state every test starts from.
    QTRY_VERIFY(!Child<QWidget>("pushButtonPlayPause")->isEnabled());
    // Clears distance, velocity and camera delay so a test that sets no flight sees no wait and no
    // shift.
    SetFlight(0, 0, 0);
}

void tst_ShotHandling::cleanup()
{
    Window.reset();
}

// The pixmap is converted to RGB888 before its raw bits go to FrameNumberOf, which gets only the
// width and height besides them.
int tst_ShotHandling::ShownFrame()
{
    const QImage image =
        Child<ImageLabel>("labelImageViewer")->SourcePixmap.toImage().convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return -1;
    return TestVideos::FrameNumberOf(image.constBits(), image.width(), image.height());
}

QString tst_ShotHandling::WritePicture(const QString& name)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = Dir.filePath(name);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A velocity or camera delay of 0 unticks its group box; the velocity spin box then keeps its last
// value, while the delay spin box is always written, 0 included.
void tst_ShotHandling::SetFlight(int metres, int velocity, int cameraDelay)
{
    Child<QSpinBox>("spinBoxTargetDist")->setValue(metres);
    Child<QGroupBox>("groupBoxV0")->setChecked(velocity > 0);
    if (velocity > 0)
        Child<QSpinBox>("spinBoxV0")->setValue(velocity);
    Child<QGroupBox>("groupBoxCamDelay")->setChecked(cameraDelay > 0);
    Child<QSpinBox>("spinBoxCamDelay")->setValue(cameraDelay);
}

// A null point stands for the picture's middle, so a press at the global origin itself cannot be
// asked for.
void tst_ShotHandling::Press(bool camera, QPoint global)
{
    if (global.isNull())
        global = PictureMiddle();
    // The camera road calls the ShotDetected slot by name through the meta-object, so it goes
    // through the same dispatch as a detected shot; the QVERIFY fails if the slot cannot be
    // invoked with these argument types.
    if (camera)
    {
        // The camera pipeline's own road: a synthetic press at the screen point.
        QVERIFY(QMetaObject::invokeMethod(Window.get(), "ShotDetected", Q_ARG(QPointF, QPointF(1, 1)),
                                          Q_ARG(QPointF, QPointF(global))));
        return;
    }
    // A click is a press and a release on the image viewer at the global point mapped into its own
    // coordinates.
    QWidget* surface = Child<QWidget>("labelImageViewer");
    QTest::mousePress(surface, Qt::LeftButton, {}, surface->mapFromGlobal(global));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->mapFromGlobal(global));
}

// Polls every 5 ms and records each overlay text when it first appears after a different one,
// skipping empty spells, so a countdown of 3.5 s gives Pause...3, Pause...2, Pause...1; elapsedMs
// counts from the call until playback resumed or the timeout ran out.
QStringList tst_ShotHandling::OverlaysUntilPlaying(int timeoutMs, qint64* elapsedMs)
{
    QStringList texts;
    QElapsedTimer clock;
    clock.start();
    while (!Window->DecoderPlaying() && clock.elapsed() < timeoutMs)
    {
        const QString text = Overlay();
        if (!text.isEmpty() && (texts.isEmpty() || texts.last() != text))
            texts << text;
        QTest::qWait(5);
    }
    *elapsedMs = clock.elapsed();
    return texts;
}

// From position 250 (10000 ms) a shift of 89 ms gives a hit at 9880 ms, which is 247 times 40, so
// time and position land on a frame boundary three frames back, with frame 246 on screen.
void tst_ShotHandling::hitFrameAndTimeInStopMode()
{
    // 25 m at 800 m/s is 31 ms of flight; the camera saw it 120 ms late: 89 ms back.
    SetFlight(25, 800, 120);
    Check("radioButtonStopOnShot");
    Check("radioButtonContinueByShot");
    Window->StartMedia(Clip, true);
    QVERIFY(Window->DecoderSeekFrame(250));
    QCOMPARE(Position(), 250);
    const QPoint at = PictureMiddle();

    // FlightTimeMs gives 31 for 25 m at 800 m/s, so the shot is reported 31 - 120 = -89 ms from
    // now.
    Window->OnShot(at.x(), at.y(), Window->FlightTimeMs() - 120);
    QCOMPARE(HitCount(), 1);
    const Hit* hit = Window->HitOfRow(0);
    QVERIFY(hit);
    QCOMPARE(hit->TimeMs, qint64(9880));
    QVERIFY(!hit->HasScreenshot());
    QCOMPARE(Position(), 247);
    QCOMPARE(ShownFrame(), 246);
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->DecoderPlaying());
    QVERIFY(Child<QLabel>("HitMarker")->isVisible());
    // Stop on shot with continue by shot leaves the continue prompt on screen while paused at the
    // hit.
    QCOMPARE(Overlay(), QStringLiteral("Schiessen um zu fortzusetzen"));

    // Playing, a camera shot goes the same way: three frames back from where it came.
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 252);
    // Read while playing, just before the press: the hit then lands three frames before this, 89
    // ms being more than two 40 ms frames.
    const int before = Position();
    Press(true);
    QCOMPARE(HitCount(), 2);
    QCOMPARE(Window->HitOfRow(1)->TimeMs, qint64((before - 3) * 40));
    QCOMPARE(Position(), before - 3);
    QVERIFY(!Window->DecoderPlaying());
}

// Continue mode computes the same shifted time as stop mode but must leave playback where it is.
void tst_ShotHandling::continueModeRecordsTheEarlierTime()
{
    SetFlight(25, 800, 120);
    Check("radioButtonContinueOnShot");
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 10);
    const int before = Position();
    Press(true);
    QCOMPARE(HitCount(), 1);
    QCOMPARE(Window->HitOfRow(0)->TimeMs, qint64((before - 3) * 40));
    QVERIFY(!Window->HitOfRow(0)->HasScreenshot());
    // No seek, no pause, no marker: playback goes on and takes the next shot.
    QVERIFY(Position() >= before);
    QVERIFY(Window->DecoderPlaying());
    QVERIFY(Window->AcceptsShots());
    QVERIFY(!Child<QLabel>("HitMarker")->isVisible());
}

// 100 m at 500 m/s is 200 ms; a camera shot arrives 120 ms late, so only 80 ms remain to wait,
// while a click waits the whole 200 ms.
void tst_ShotHandling::flightTimeIsWaitedBeforeTheGrab_data()
{
    QTest::addColumn<bool>("camera");
    QTest::addColumn<int>("waitMs");
    // 100 m at 500 m/s: 200 ms of flight, of which the camera took 120.
    QTest::newRow("camera shot") << true << 80;
    QTest::newRow("click") << false << 200;
}

void tst_ShotHandling::flightTimeIsWaitedBeforeTheGrab()
{
    QFETCH(bool, camera);
    QFETCH(int, waitMs);
    SetFlight(100, 500, 120);
    QCOMPARE(Child<QLabel>("labelDelay")->text(), QStringLiteral("200 ms"));
    Check("radioButtonContinueOnShot");
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 5);
    const int before = Position();
    QElapsedTimer clock;
    clock.start();
    Press(camera);
    // Press returns only after the wait, so its own duration bounds the wait from below.
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= waitMs, qPrintable(QString::number(waited)));
    QCOMPARE(HitCount(), 1);
    const Hit* hit = Window->HitOfRow(0);
    QVERIFY(hit->HasScreenshot());
    // The media ran on meanwhile: the hit is at least the wait later than the press.
    QVERIFY(hit->TimeMs >= (before - 1) * 40 + waitMs - 40);
    // The grab is the picture shown at the hit's time (the frame before the position), at the
    // picture's shown size.
    const QImage grab = hit->Screenshot().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(grab.size(), Window->PictureRect().size());
    // A hit at 400 ms, for example, must show frame 9 in its grab.
    QCOMPARE(TestVideos::FrameNumberOf(grab.constBits(), grab.width(), grab.height()),
             int(hit->TimeMs / 40) - 1);
}

void tst_ShotHandling::countdownAfterAHit_data()
{
    QTest::addColumn<double>("seconds");
    // 3.5 s and 3.0 s both start the shown countdown at 3, so the count is whole seconds over a
    // possibly fractional time.
    QTest::newRow("3.5 s") << 3.5;
    QTest::newRow("3.0 s") << 3.0;
}

void tst_ShotHandling::countdownAfterAHit()
{
    QFETCH(double, seconds);
    Check("radioButtonStopOnShot");
    Check("radioButtonContinueAfterCountdown");
    Child<QDoubleSpinBox>("doubleSpinBoxAutoContinueTime")->setValue(seconds);
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 5);
    Press(false);
    QCOMPARE(HitCount(), 1);
    QVERIFY(!Window->DecoderPlaying());
    QVERIFY(Window->ShownHit() == Window->HitOfRow(0));
    qint64 elapsed = 0;
    const QStringList texts = OverlaysUntilPlaying(30000, &elapsed);
    QCOMPARE(texts, (QStringList{"Pause...3", "Pause...2", "Pause...1"}));
    QVERIFY(Window->DecoderPlaying());
    // 20 ms of slack covers the 5 ms polling and timer granularity.
    QVERIFY2(elapsed >= qint64(seconds * 1000) - 20, qPrintable(QString::number(elapsed)));
    QVERIFY(Window->AcceptsShots());
    QCOMPARE(Overlay(), QString());
}

// With continue by shot, the press that resumes after a hit is consumed as the resume and adds no
// hit.
void tst_ShotHandling::shotContinuesAfterAHit()
{
    Check("radioButtonStopOnShot");
    Check("radioButtonContinueByShot");
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 3);
    Press(false);
    QCOMPARE(HitCount(), 1);
    QCOMPARE(Overlay(), QStringLiteral("Schiessen um zu fortzusetzen"));
    // Nothing may resume on its own while the prompt waits for a shot.
    QTest::qWait(100);
    QVERIFY(!Window->DecoderPlaying());
    // The shot that continues is no hit.
    Press(true);
    QCOMPARE(HitCount(), 1);
    QVERIFY(Window->DecoderPlaying());
    QVERIFY(Window->AcceptsShots());
}

void tst_ShotHandling::startModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("overlays");
    // Playing at once shows no overlay; the countdown counts 3, 2, 1 from the 3 s set below;
    // starting on a shot shows its prompt until one comes.
    QTest::newRow("immediately") << "radioButtonPlayImmediately" << QStringList{};
    QTest::newRow("countdown") << "radioButtonStartWithCountdown"
                               << QStringList{"Bereit...3", "Bereit...2", "Bereit...1"};
    QTest::newRow("on a shot") << "radioButtonStartOnShot" << QStringList{"Schiessen um zu starten"};
}

void tst_ShotHandling::startModes()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, overlays);
    // The row's mode is the radio button's object name; Child takes a C string, hence the Latin-1
    // conversion.
    Child<QRadioButton>(mode.toLatin1().constData())->setChecked(true);
    Child<QSpinBox>("spinBoxStartCountdownTime")->setValue(3);
    Window->StartMedia(Clip, true);
    Child<QAbstractButton>("pushButtonStart")->click();
    QVERIFY(Child<QWidget>("framePlayControl")->isHidden());

    // Here nothing must start within 200 ms, and the shot that starts playback is not counted as a
    // hit.
    if (mode == "radioButtonStartOnShot")
    {
        QCOMPARE(Overlay(), overlays.first());
        QTest::qWait(200);
        QVERIFY(!Window->DecoderPlaying());
        Press(true);
        QCOMPARE(HitCount(), 0);
        QVERIFY(Window->DecoderPlaying());
        return;
    }
    qint64 elapsed = 0;
    QCOMPARE(OverlaysUntilPlaying(30000, &elapsed), overlays);
    QVERIFY(Window->DecoderPlaying());
    QVERIFY(Window->AcceptsShots());
    // The elapsed time is only checked when a countdown ran; playing at once may resume at any
    // moment.
    if (!overlays.isEmpty())
        QVERIFY2(elapsed >= 3000 - 20, qPrintable(QString::number(elapsed)));
}

// A still has no playback to count down to, so even in countdown mode it takes shots at once and
// shows no overlay.
void tst_ShotHandling::startOnAPicture()
{
    Check("radioButtonStartWithCountdown");
    Window->StartMedia(WritePicture("still.png"), true);
    Child<QAbstractButton>("pushButtonStart")->click();
    QVERIFY(Child<QWidget>("framePlayControl")->isHidden());
    QVERIFY(Window->AcceptsShots());
    QTest::qWait(100);
    QCOMPARE(Overlay(), QString());
}

void tst_ShotHandling::countdownIsCancelled_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("stop") << "stop";
    QTest::newRow("new media") << "media";
    QTest::newRow("resumed by hand") << "resume";
    QTest::newRow("page change") << "page";
}

// Each way of leaving the paused hit must drop the pending countdown; 1.2 s shows only Pause...1,
// and the 1800 ms wait outlasts it, so a leftover timer would have resumed playback before the
// checks.
void tst_ShotHandling::countdownIsCancelled()
{
    QFETCH(QString, by);
    Check("radioButtonStopOnShot");
    Check("radioButtonContinueAfterCountdown");
    Child<QDoubleSpinBox>("doubleSpinBoxAutoContinueTime")->setValue(1.2);
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 3);
    Press(false);
    QCOMPARE(Overlay(), QStringLiteral("Pause...1"));

    if (by == "stop")
        Window->Stop();
    else if (by == "media")
        Window->StartMedia(WritePicture("next.png"), true);
    else if (by == "page")
        Window->ShowPage(MainWindow::PageCamera);
    else
    {
        // Resuming by hand and pausing again must leave no countdown step that later plays on.
        Window->PlayPause(); // resumed by hand ...
        QVERIFY(Window->DecoderPlaying());
        Window->PlayPause(); // ... and paused again
    }
    // No step left over resumes whatever is current now.
    QTest::qWait(1800);
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->DecoderPlaying());
}

// 150 m at 500 m/s is 300 ms of wait; the 50 ms timer fires while the first Press is still
// waiting, so its press arrives during the wait and only one hit may result.
void tst_ShotHandling::secondShotDuringTheWaitIsIgnored()
{
    SetFlight(150, 500, 0); // 300 ms
    Check("radioButtonContinueOnShot");
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 3);
    QTimer::singleShot(50, this, [this] { Press(false); });
    Press(false);
    QCOMPARE(HitCount(), 1);
    QVERIFY(Window->AcceptsShots());
}

void tst_ShotHandling::interruptedWait_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("stop") << "stop";
    QTest::newRow("page change") << "page";
    QTest::newRow("new media") << "media";
}

// Stopping, changing page or opening other media 50 ms into the 300 ms wait drops the shot
// entirely: no hit, no marker, no overlay, no playback.
void tst_ShotHandling::interruptedWait()
{
    QFETCH(QString, by);
    SetFlight(150, 500, 0); // 300 ms
    Check("radioButtonStopOnShot");
    Check("radioButtonContinueByShot");
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 3);
    const QString picture = WritePicture("other.png");
    // The lambda captures the locals by reference; it runs during the Press below, while they are
    // still alive.
    QTimer::singleShot(50, this,
                       [&]
                       {
                           if (by == "stop")
                               Window->Stop();
                           else if (by == "page")
                               Window->ShowPage(MainWindow::PageCamera);
                           else
                               Window->StartMedia(picture, true);
                       });
    Press(false);
    QCOMPARE(HitCount(), 0);
    QVERIFY(!Child<QLabel>("HitMarker")->isVisible());
    QVERIFY(!Window->DecoderPlaying());
    QCOMPARE(Overlay(), QString());
    if (by == "media")
    {
        QCOMPARE(Window->CurrentMediaPath(), picture);
        QVERIFY(Window->AcceptsShots()); // a picture takes shots again at once
    }
}

void tst_ShotHandling::mediaEndingDuringTheWait_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("continue on shot") << "radioButtonContinueOnShot";
    QTest::newRow("stop on shot") << "radioButtonStopOnShot";
}

// With 1500 ms of flight from the clip's last two frames (80 ms), the clip ends before the bullet
// lands.
void tst_ShotHandling::mediaEndingDuringTheWait()
{
    // The shot was fired at the clip: its hit counts although the clip ends before the bullet
    // lands, and the end is then handled as without the shot.
    QFETCH(QString, mode);
    SetFlight(150, 100, 0); // 1500 ms, the clip's last two frames 80 ms
    Check(qPrintable(mode));
    Window->StartMedia(Clip, true);
    QVERIFY(Window->DecoderSeekFrame(ClipFrames - 2));
    Window->PlayPause();
    Press(false);
    QCOMPARE(HitCount(), 1);
    const Hit* hit = Window->HitOfRow(0);
    QCOMPARE(hit->MediaPath, Clip);
    // At least frame 297 times 40, 11880 ms, so the hit lies in the clip's last frames.
    QVERIFY2(hit->TimeMs >= (ClipFrames - 3) * 40, qPrintable(QString::number(hit->TimeMs)));
    QVERIFY(!Window->DecoderPlaying());
    // After the end the decoder is back in the clip's first half, not left at its end.
    QVERIFY2(Position() < ClipFrames / 2, qPrintable(QString::number(Position())));
    QCOMPARE(Overlay(), QString());
    QVERIFY(!Child<QLabel>("HitMarker")->isVisible());
}

// Only the picture area counts: a point 2 px inside its right edge is a hit, a point on the start
// button beside it is not.
void tst_ShotHandling::onlyPressesOnThePictureCount()
{
    Check("radioButtonContinueOnShot");
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    const QRect picture = Window->PictureRect();
    // The right part of the picture counts ...
    Press(true, QPoint(picture.right() - 2, picture.center().y()));
    QCOMPARE(HitCount(), 1);
    // ... the buttons beside it do not.
    QWidget* button = Child<QWidget>("pushButtonStart");
    Press(true, button->mapToGlobal(button->rect().center()));
    QCOMPARE(HitCount(), 1);
}

// A still gets no shift back even with a 120 ms camera delay: its hit carries a grab, its list
// line ends in " BILD" and shots are taken again at once in stop mode.
void tst_ShotHandling::picturesAreNeverShiftedBack()
{
    SetFlight(0, 0, 120);
    Check("radioButtonStopOnShot");
    Window->StartMedia(WritePicture("still.png"), true);
    Press(true);
    QCOMPARE(HitCount(), 1);
    const Hit* hit = Window->HitOfRow(0);
    QVERIFY(hit->HasScreenshot());
    QVERIFY(Child<QListWidget>("listWidgetHits")->item(0)->text().endsWith(QStringLiteral(" BILD")));
    QVERIFY(Window->AcceptsShots());
}

// The newest hit is the shown one; after RefreshOverlays the marker's centre must stay within 2 px
// of the second press.
void tst_ShotHandling::theShotsHitBecomesCurrent()
{
    Check("radioButtonStopOnShot");
    Window->StartMedia(WritePicture("still.png"), true);
    const QRect r = Window->PictureRect();
    Press(false, r.topLeft() + QPoint(10, 10));
    Press(false, r.bottomRight() - QPoint(10, 10));
    QCOMPARE(HitCount(), 2);
    QVERIFY(Window->ShownHit() == Window->HitOfRow(1));
    // A refresh keeps the marker on the latest hit.
    Window->RefreshOverlays();
    QLabel* marker = Child<QLabel>("HitMarker");
    QVERIFY(marker->isVisible());
    const QPoint centre = marker->geometry().center();
    QVERIFY((centre - (r.bottomRight() - QPoint(10, 10))).manhattanLength() <= 2);
    // A new media forgets it.
    Window->StartMedia(Clip, true);
    QVERIFY(!Window->ShownHit());
}

// Calling OnShot with -89 gives the same 9880 ms as the shifted camera shot, and reviewing that
// hit from another media reopens the clip at position 247 with frame 246 shown.
void tst_ShotHandling::reviewWithoutScreenshotReopensAtTheHit()
{
    SetFlight(25, 800, 120);
    Check("radioButtonContinueOnShot");
    Window->StartMedia(Clip, true);
    QVERIFY(Window->DecoderSeekFrame(250));
    const QPoint at = PictureMiddle();
    Window->OnShot(at.x(), at.y(), -89);
    QCOMPARE(Window->HitOfRow(0)->TimeMs, qint64(9880));

    // Elsewhere meanwhile.
    Window->StartMedia(WritePicture("still.png"), true);
    QListWidget* list = Child<QListWidget>("listWidgetHits");
    // Item rectangles are in viewport coordinates, so the click goes to the viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(Window->CurrentMediaPath(), Clip);
    QCOMPARE(Position(), 247);
    QCOMPARE(ShownFrame(), 246);
    QVERIFY(Window->IsPaused());
    QVERIFY(Child<QLabel>("HitMarker")->isVisible());
    QVERIFY(Window->ShownHit() == Window->HitOfRow(0));
    // A review is read-only: no shots and no playback or seek controls until the next media.
    QVERIFY(!Window->AcceptsShots());
    for (const char* name : {"pushButtonStart", "pushButtonStop", "pushButtonPlayPause", "seek",
                             "frameSeekOpenCv", "labelCurrentTime", "labelTotalTime", "groupBoxTargetDist"})
        QVERIFY2(!Child<QWidget>(name)->isEnabled(), name);

    // The next media brings every control back, the time labels too.
    Window->StartMedia(Clip, true);
    for (const char* name : {"pushButtonStart", "pushButtonStop", "pushButtonPlayPause", "seek",
                             "frameSeekOpenCv", "labelCurrentTime", "labelTotalTime", "groupBoxTargetDist"})
        QVERIFY2(Child<QWidget>(name)->isEnabled(), name);
}

// A hit on a still carries its grab, and reviewing it shows that grab at its own size whatever
// media is open.
void tst_ShotHandling::reviewWithScreenshotShowsTheGrab()
{
    Check("radioButtonContinueOnShot");
    Window->StartMedia(WritePicture("still.png"), true);
    Press(false);
    QVERIFY(Window->HitOfRow(0)->HasScreenshot());
    Window->StartMedia(Clip, true);
    QListWidget* list = Child<QListWidget>("listWidgetHits");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QVERIFY(Child<QLabel>("HitMarker")->isVisible());
    const QImage shown = Child<ImageLabel>("labelImageViewer")->SourcePixmap.toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), Window->HitOfRow(0)->Screenshot().size());
}

// Frame 50 is 2000 ms; shifted by -40 it is 1960 ms, written with a comma as " 1,960s".
void tst_ShotHandling::hitLineTexts()
{
    Check("radioButtonContinueOnShot");
    Window->StartMedia(Clip, true);
    QVERIFY(Window->DecoderSeekFrame(50));
    const QPoint at = PictureMiddle();
    Window->OnShot(at.x(), at.y(), -40);
    QListWidget* list = Child<QListWidget>("listWidgetHits");
    const QString line = list->item(0)->text();
    QVERIFY2(line.endsWith(QStringLiteral(" 1,960s")), qPrintable(line));
    const int advance = list->fontMetrics().horizontalAdvance(QStringLiteral("XXXXXXXXXX"));
    // n is the room left for the name: ten X's set the character width, then 6 for the time and 3
    // more go off; a 300 px list with 100 px per ten X's gives n = 21 and a 28-character line.
    const int n = qMax(0, list->width() * 10 / advance - 6 - 3);
    QCOMPARE(line.size(), n + 1 + 6);
    QVERIFY(line.startsWith(QStringLiteral("grey.mp4").left(n)));
}

// Clearing the list deletes every grab file and the directory holding them, hides the marker and
// forgets the shown hit.
void tst_ShotHandling::clearingTheHitList()
{
    Check("radioButtonStopOnShot");
    Window->StartMedia(WritePicture("still.png"), true);
    Press(false);
    Press(false);
    QCOMPARE(HitCount(), 2);
    QVERIFY(Child<QLabel>("HitMarker")->isVisible());
    // The grabs wait in their files, which go with the list.
    QStringList grabs;
    for (int row = 0; row < 2; ++row)
    {
        QVERIFY(Window->HitOfRow(row)->HasScreenshot());
        grabs << Window->HitOfRow(row)->GrabFile();
        QVERIFY(QFileInfo(grabs.last()).isFile());
    }
    Child<QAbstractButton>("pushButtonClearHitList")->click();
    QCOMPARE(HitCount(), 0);
    QVERIFY(!Window->ShownHit());
    QVERIFY(!Child<QLabel>("HitMarker")->isVisible());
    // HitOfRow returns null for a row that no longer exists.
    QVERIFY(!Window->HitOfRow(0));
    for (const QString& grab : grabs)
        QVERIFY(!QFileInfo::exists(grab));
    QVERIFY(!QFileInfo::exists(QFileInfo(grabs.first()).path()));
}

// 100 m at 500 m/s gives 200 ms; 25 m without velocity gives 0 ms; 25 m at 380 m/s gives 65.8 ms,
// shown as 65, so the label truncates.
void tst_ShotHandling::delayLabel()
{
    QLabel* label = Child<QLabel>("labelDelay");
    Window->StartMedia(Clip, true);
    SetFlight(100, 500, 0);
    QCOMPARE(label->text(), QStringLiteral("200 ms"));
    QVERIFY(Child<QWidget>("groupBoxTargetDist")->isEnabled());
    // Ticking the velocity box leaves the label until something else changes.
    Child<QGroupBox>("groupBoxV0")->setChecked(false);
    QCOMPARE(label->text(), QStringLiteral("200 ms"));
    Child<QSpinBox>("spinBoxTargetDist")->setValue(25);
    QCOMPARE(label->text(), QStringLiteral("0 ms"));
    Child<QGroupBox>("groupBoxV0")->setChecked(true);
    Child<QSpinBox>("spinBoxV0")->setValue(380);
    QCOMPARE(label->text(), QStringLiteral("65 ms"));
    Window->StartMedia(WritePicture("still.png"), true);
    // A still has no flight to wait for, so the distance group is disabled.
    QVERIFY(!Child<QWidget>("groupBoxTargetDist")->isEnabled());
}

// Creates the application and runs each private slot with its data rows; the moc include is needed
// because the Q_OBJECT class lives in this file.
QTEST_MAIN(tst_ShotHandling)
#include "tst_ShotHandling.moc"
