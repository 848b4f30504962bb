// The player page on the real frame decoder: opening by kind, play, pause, stop, the end of a
// media, presentation mode and keys, page changes, and that the frame on screen and the position
// agree through seeking. The slideshow in the station with a faulty file.

#include "../WidgetLookup.h"
#include "MainWindow.h"
#include "player/VidoraLibrary.h"

#include "ImageLabel.h"
#include "SlideshowPlayer.h"
#include "TestVideos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace
{
// Resource path that CurrentMediaPath reports when the window falls back to the logo;
// unknownKindShowsTheLogo compares against it and against the size of the pixmap loaded from it.
const char* const Logo = ":Gui/Img/OrkaVideo.png";
// The clip made in initTestCase has this many frames; the "last" seek row uses it directly, and
// the seek slider at 500 of 1000 maps to half of it.
const int ClipFrames = 60; // 2.4 s at 25 fps
} // namespace

class tst_PlayerLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enteringWithNoMediaOpensNothing();
    void videoOpensPausedOnItsFirstFrame();
    void playAndPause();
    void stopReopensPausedAtTheStart();
    void endOfMedia_data();
    void endOfMedia();
    void shownFrameMatchesPositionThroughSeeks_data();
    void shownFrameMatchesPositionThroughSeeks();
    void seekSliderShowsTheFrameAndLabels();
    void arrowKeysSeekTheDecoder();
    void pictureTakesShotsAndIgnoresPlay();
    void flipMirrorsPictureAndFrame();
    void unknownKindShowsTheLogo();
    void presentationModeAndEscape_data();
    void presentationModeAndEscape();
    void spaceTogglesPlay();
    void pageChangeStopsAndReopens();
    void playRateWithoutVideoStartsNoTimer();
    void slideshowStopFreezesTheLastPicture();
    void slideshowLoadErrorShowsTheMessage();
    void pictureRectFollowsTheSurface();

private:
    // Every lookup goes through the current Window, so it is only usable between init and cleanup.
    template <class T> T* Child(const char* name) { return RequireChild<T>(*Window, name); }
    // Frame number of the picture on labelImageViewer, -1 when it shows none of the clip's frames.
    int ShownFrame();
    // Reads the position through the test's own handle on the decoder library, not through the
    // window; throughout these cases it is one past the frame on screen, so frame 0 shown means
    // position 1.
    int Position() const { return int(Vidora.MediaCaptureGet(VidoraLibrary::PropPosFrames)); }
    QString WriteFile(const QString& name, const QByteArray& content);
    QString WritePicture(const QString& name, const QColor& left, const QColor& right);
    bool Enabled(const char* name) { return Child<QWidget>(name)->isEnabled(); }
    // isHidden reads the widget's own hide flag, which stays meaningful when the window itself is
    // never shown, where isVisible would be false for every child.
    bool ControlsVisible() { return !Child<QWidget>("framePlayControl")->isHidden(); }
    // Keys go to the main window, so it is the window's own key handling that is tested, not a
    // focused child's.
    void Key(int key) { QTest::keyClick(Window.get(), Qt::Key(key)); }

    // Holds the clip and every file the cases write, for the whole run; files written by earlier
    // cases stay there.
    QTemporaryDir Dir;
    QString Clip;
    // Loaded once in initTestCase and shared by all cases; pageChangeStopsAndReopens also uses it
    // to open another file behind the window's back.
    VidoraLibrary Vidora;
    std::unique_ptr<MainWindow> Window;
};

void tst_PlayerLifecycle::initTestCase()
{
    QVERIFY(Dir.isValid());
    // No camera on a test machine: the camera library's simulator with no shots.
    qputenv("REVAR_SIMULATOR", "/dev/null");
    QString error;
    // A key frame every 12 frames and up to two B-frames mean that most seek targets (13, 30, 55)
    // land between key frames and that frames decode out of order. On failure Clip stays empty and
    // error holds the reason.
    Clip = TestVideos::Make(Dir, QStringLiteral("grey.mp4"), ClipFrames, QStringLiteral("25"),
                            {"-c:v", "libx264", "-g", "12", "-bf", "2", "-qp", "10"}, &error);
    QVERIFY2(!Clip.isEmpty(), qPrintable(error));
    // The same library file the station loads, so both see one decoder.
    QVERIFY2(Vidora.Load(), qPrintable(Vidora.ErrorString()));
}

void tst_PlayerLifecycle::init()
{
    // Built with the default arguments, so it uses the real libraries rather than a fake; init
    // waits for the delayed set-up so each case starts from the logo state.
    Window = std::make_unique<MainWindow>();
    // The delayed set-up has run (logo shown) before each case starts.
    QTRY_VERIFY(!Child<QWidget>("pushButtonPlayPause")->isEnabled());
}

void tst_PlayerLifecycle::cleanup()
{
    Window.reset();
}

int tst_PlayerLifecycle::ShownFrame()
{
    // Converted to packed 24-bit RGB because FrameNumberOf reads raw bytes from constBits; an
    // empty pixmap gives a null image, which is reported as -1.
    const QImage image =
        Child<ImageLabel>("labelImageViewer")->SourcePixmap.toImage().convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return -1;
    return TestVideos::FrameNumberOf(image.constBits(), image.width(), image.height());
}

QString tst_PlayerLifecycle::WriteFile(const QString& name, const QByteArray& content)
{
    const QString path = Dir.filePath(name);
    QFile file(path);
    // A failed write aborts the whole run with qFatal, so the callers never receive a path to a
    // missing or short file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString tst_PlayerLifecycle::WritePicture(const QString& name, const QColor& left, const QColor& right)
{
    // A 64 x 48 picture, which is 4:3, with left and right halves in two colours: columns 0 to 31
    // get left and columns 32 to 63 get right. The flip case and the 4:3 check in
    // pictureRectFollowsTheSurface depend on this layout.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 2; x < image.width(); ++x)
            image.setPixelColor(x, y, right);
    const QString path = Dir.filePath(name);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_PlayerLifecycle::enteringWithNoMediaOpensNothing()
{
    // Going to another page and back with nothing opened must not open anything.
    Window->ShowPage(MainWindow::PageCamera);
    Window->ShowPage(MainWindow::PageVideo);
    QCOMPARE(Window->CurrentMediaPath(), QString());
    QVERIFY(Enabled("pushButtonStart"));
    // The kind-specific controls stay as the delayed set-up left them.
    QVERIFY(!Enabled("pushButtonPlayPause"));
    QVERIFY(!Enabled("pushButtonStop"));
    QVERIFY(!Enabled("seek"));
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->AcceptsShots());
}

void tst_PlayerLifecycle::videoOpensPausedOnItsFirstFrame()
{
    Window->StartMedia(Clip, true);
    QCOMPARE(Window->CurrentMediaPath(), Clip);
    QCOMPARE(ShownFrame(), 0);
    // The first frame has already been decoded on opening, so the decoder stands at 1, not 0.
    QCOMPARE(Position(), 1);
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->AcceptsShots());
    QVERIFY(!Window->DecoderPlaying());
    for (const char* name :
         {"pushButtonPlayPause", "pushButtonStop", "seek", "frameSeekOpenCv", "pushButtonStart"})
        QVERIFY2(Enabled(name), name);
    QCOMPARE(Child<QLabel>("labelCurrentTime")->text(), QStringLiteral("0:00"));
    // 60 frames at 25 fps are 2.4 s, shown truncated to whole seconds as 0:02.
    QCOMPARE(Child<QLabel>("labelTotalTime")->text(), QStringLiteral("0:02"));
}

void tst_PlayerLifecycle::playAndPause()
{
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QVERIFY(!Window->IsPaused());
    QVERIFY(Window->AcceptsShots());
    QVERIFY(Window->DecoderPlaying());
    // Waits until the decoder has moved on by a few frames, so the pause below happens mid-play.
    QTRY_VERIFY(Position() >= 4);

    Window->PlayPause();
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->AcceptsShots());
    QCOMPARE(Child<QLabel>("OverlayLabel")->text(), QStringLiteral("Pause"));
    const int held = Position();
    QCOMPARE(ShownFrame(), held - 1);
    // 200 ms is five frame periods at 25 fps, long enough for any leftover tick to move the
    // position.
    QTest::qWait(200);
    QCOMPARE(Position(), held);
}

void tst_PlayerLifecycle::stopReopensPausedAtTheStart()
{
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 5);
    Window->Stop();
    QCOMPARE(ShownFrame(), 0);
    QCOMPARE(Position(), 1);
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->DecoderPlaying());
    QVERIFY(Enabled("pushButtonPlayPause"));
}

void tst_PlayerLifecycle::endOfMedia_data()
{
    QTest::addColumn<bool>("nextAtEnd");
    QTest::newRow("stop at the end") << false;
    // Without a further playlist row the next-video option stops as well.
    QTest::newRow("next video, no further row") << true;
}

void tst_PlayerLifecycle::endOfMedia()
{
    QFETCH(bool, nextAtEnd);
    Child<QRadioButton>(nextAtEnd ? "radioButtonNextAtEnd" : "radioButtonStopAtEnd")->setChecked(true);
    // Slider value 8 is rate 2.0, so the 2.4 s clip plays in about 1.2 s; the 20 s timeout below
    // leaves room on slow machines.
    Child<QSlider>("horizontalSliderPlayrate")->setValue(8);
    Window->StartMedia(Clip, true);
    // Start enters presentation mode and plays at once, which hides the controls; ControlsVisible
    // turning true again marks the end handling.
    QTest::mouseClick(Child<QAbstractButton>("pushButtonStart"), Qt::LeftButton);
    QVERIFY(!ControlsVisible());
    QVERIFY(!Window->IsPaused());

    // At the end: stopped, reopened on the first frame, controls back.
    QTRY_VERIFY_WITH_TIMEOUT(ControlsVisible(), 20000);
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->DecoderPlaying());
    QCOMPARE(ShownFrame(), 0);
    QCOMPARE(Window->CurrentMediaPath(), Clip);
}

void tst_PlayerLifecycle::shownFrameMatchesPositionThroughSeeks_data()
{
    QTest::addColumn<int>("target");
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("near a key frame") << 13;
    QTest::newRow("middle") << 30;
    QTest::newRow("beyond the lead") << 55;
    // Seeking to 60 in a 60-frame clip must give position 60 showing frame 59, not run past the
    // end.
    QTest::newRow("last") << ClipFrames;
}

// Whatever is on screen at position p is what seeking to p shows again.
void tst_PlayerLifecycle::shownFrameMatchesPositionThroughSeeks()
{
    QFETCH(int, target);
    Window->StartMedia(Clip, true);
    QVERIFY(Window->DecoderSeekFrame(target));
    const int position = Position();
    const int shown = ShownFrame();
    // Target 0 still gives position 1, because seeking leaves the decoder one past the frame it
    // shows.
    QCOMPARE(position, qMax(1, target));
    QCOMPARE(shown, position - 1);

    // Away and back by position, and by the time read at that position.
    const qint64 ms = Window->DecoderTimeMs();
    // Jump far away first, so that the seek back really moves the decoder instead of leaving it
    // where it was.
    QVERIFY(Window->DecoderSeekFrame(position > 30 ? 5 : 40));
    QVERIFY(Window->DecoderSeekFrame(position));
    QCOMPARE(ShownFrame(), shown);
    QVERIFY(Window->DecoderSeekFrame(position > 30 ? 5 : 40));
    // Seeking by the time read at that position must land on the same frame and position as
    // seeking by frame.
    Window->DecoderSeekMs(ms);
    QCOMPARE(ShownFrame(), shown);
    QCOMPARE(Position(), position);
}

void tst_PlayerLifecycle::seekSliderShowsTheFrameAndLabels()
{
    Window->StartMedia(Clip, true);
    auto* slider = Child<QSlider>("horizontalSliderSeekOpenCV");
    // A user's drag: the slot runs on sliderMoved only.
    slider->setSliderDown(true);
    slider->setSliderPosition(500);
    slider->setSliderDown(false);
    QCOMPARE(Position(), ClipFrames / 2);
    QCOMPARE(ShownFrame(), ClipFrames / 2 - 1);
    // Paused, the labels follow at once.
    QCOMPARE(Child<QLabel>("labelCurrentTime")->text(), QStringLiteral("0:01"));
    QCOMPARE(slider->value(), 500);
}

void tst_PlayerLifecycle::arrowKeysSeekTheDecoder()
{
    Window->StartMedia(Clip, true);
    QVERIFY(Window->DecoderSeekFrame(10));
    // Each arrow key moves 25 frames: 10 to 35 with Right, then 35 to 10 and 10 to below zero with
    // Left, which stops at the first frame, position 1.
    Key(Qt::Key_Right);
    QCOMPARE(Position(), 35);
    QCOMPARE(ShownFrame(), 34);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    QCOMPARE(Position(), 1);
    QCOMPARE(ShownFrame(), 0);
}

void tst_PlayerLifecycle::pictureTakesShotsAndIgnoresPlay()
{
    const QString picture = WritePicture("target.png", Qt::red, Qt::blue);
    Window->StartMedia(picture, true);
    QCOMPARE(Window->CurrentMediaPath(), picture);
    // A picture takes shots at once, without play being pressed, while the video controls stay
    // disabled.
    QVERIFY(Window->AcceptsShots());
    for (const char* name : {"pushButtonPlayPause", "pushButtonStop", "seek", "frameSeekOpenCv"})
        QVERIFY2(!Enabled(name), name);
    Window->PlayPause();
    QVERIFY(Window->IsPaused());
    QCOMPARE(Child<ImageLabel>("labelImageViewer")->SourcePixmap.size(), QSize(64, 48));
}

void tst_PlayerLifecycle::flipMirrorsPictureAndFrame()
{
    const QString picture = WritePicture("halves.png", Qt::red, Qt::blue);
    Window->StartMedia(picture, true);
    auto* flip = Child<QAbstractButton>("checkBoxFlipVideo");
    // Mirroring moves the right half's blue to column 2.
    flip->click();
    QImage shown = Child<ImageLabel>("labelImageViewer")->SourcePixmap.toImage();
    QCOMPARE(shown.pixelColor(2, 2), QColor(Qt::blue));

    // Frame 29: the left half (29 % 25) is brighter than the right (29 / 25); mirrored, darker.
    Window->StartMedia(Clip, true);
    // Position 30 shows frame 29.
    QVERIFY(Window->DecoderSeekFrame(30));
    shown = Child<ImageLabel>("labelImageViewer")->SourcePixmap.toImage();
    const int middle = shown.height() / 2;
    QVERIFY(qGray(shown.pixel(2, middle)) < qGray(shown.pixel(shown.width() - 3, middle)));
    // Flipping while paused redraws the same frame, mirrored, rather than decoding the next one.
    flip->click();
    QCOMPARE(ShownFrame(), 29);
    shown = Child<ImageLabel>("labelImageViewer")->SourcePixmap.toImage();
    QVERIFY(qGray(shown.pixel(2, middle)) > qGray(shown.pixel(shown.width() - 3, middle)));
}

void tst_PlayerLifecycle::unknownKindShowsTheLogo()
{
    Window->StartMedia(Clip, true);
    // Opened right after the clip, so the logo must replace an open video and disable its controls
    // again.
    Window->StartMedia(Dir.filePath("CLIP.AVI"), true);
    QCOMPARE(Window->CurrentMediaPath(), QString::fromLatin1(Logo));
    QCOMPARE(Child<ImageLabel>("labelImageViewer")->SourcePixmap.size(), QPixmap(Logo).size());
    for (const char* name : {"pushButtonPlayPause", "pushButtonStop", "seek", "frameSeekOpenCv"})
        QVERIFY2(!Enabled(name), name);
}

void tst_PlayerLifecycle::presentationModeAndEscape_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("video") << "video";
    QTest::newRow("picture") << "picture";
}

void tst_PlayerLifecycle::presentationModeAndEscape()
{
    QFETCH(QString, kind);
    const QString media = kind == "video" ? Clip : WritePicture("p.png", Qt::green, Qt::green);
    Window->StartMedia(media, true);
    auto* frame = Child<QFrame>("FrameVideoAndImageWidget");
    // The frame carries a style sheet outside presentation mode, and presentation mode clears it.
    QVERIFY(!frame->styleSheet().isEmpty());

    QTest::mouseClick(Child<QAbstractButton>("pushButtonStart"), Qt::LeftButton);
    QVERIFY(!ControlsVisible());
    QVERIFY(Window->statusBar()->isHidden());
    QVERIFY(Child<QWidget>("frameMenu")->isHidden());
    QVERIFY(Child<QWidget>("listWidgetHits")->isHidden());
    QVERIFY(frame->styleSheet().isEmpty());
    // The picture's frame fills the whole window, edge to edge.
    Window->resize(800, 450);
    Window->centralWidget()->layout()->activate();
    QCOMPARE(QRect(frame->mapTo(Window.get(), QPoint(0, 0)), frame->size()),
             Window->centralWidget()->geometry());
    QCOMPARE(Window->centralWidget()->geometry(), Window->rect());
    QVERIFY(Window->AcceptsShots());
    // In presentation mode a video plays and a picture stays paused.
    QCOMPARE(Window->IsPaused(), kind != "video");

    Key(Qt::Key_Escape);
    QVERIFY(ControlsVisible());
    QVERIFY(!Child<QWidget>("frameMenu")->isHidden());
    QVERIFY(!frame->styleSheet().isEmpty());
    Window->centralWidget()->layout()->activate();
    // With the controls back, the picture's frame no longer starts at the window's left edge.
    QVERIFY(frame->mapTo(Window.get(), QPoint(0, 0)).x() > 0);
    // Escape only shows the controls: a video keeps playing.
    QCOMPARE(Window->DecoderPlaying(), kind == "video");
}

void tst_PlayerLifecycle::spaceTogglesPlay()
{
    Window->StartMedia(Clip, true);
    Key(Qt::Key_Space);
    QVERIFY(!Window->IsPaused());
    Key(Qt::Key_Space);
    QVERIFY(Window->IsPaused());
    // Not on other pages.
    Window->ShowPage(MainWindow::PageSettings);
    Key(Qt::Key_Space);
    QVERIFY(Window->IsPaused());
}

void tst_PlayerLifecycle::pageChangeStopsAndReopens()
{
    Window->StartMedia(Clip, true);
    Window->PlayPause();
    QTRY_VERIFY(Position() >= 5);
    // Leaving the page stops the decoder and hides the overlay text.
    Window->ShowPage(MainWindow::PageCamera);
    QVERIFY(!Window->DecoderPlaying());
    QVERIFY(Child<QLabel>("OverlayLabel")->isHidden());
    // Another file opened in the one decoder meanwhile (as thumbnails do).
    Vidora.MediaOpenFile(QFile::encodeName(WritePicture("other.png", Qt::black, Qt::black)).constData());
    Window->ShowPage(MainWindow::PageVideo);
    // Coming back reopens the clip itself, on its first frame, not whatever the shared decoder had
    // open meanwhile.
    QCOMPARE(Position(), 1);
    QCOMPARE(ShownFrame(), 0);
    QVERIFY(Window->IsPaused());
}

void tst_PlayerLifecycle::playRateWithoutVideoStartsNoTimer()
{
    // Applied before any video is open, as loading settings at start does.
    auto* rate = Child<QSlider>("horizontalSliderPlayrate");
    rate->setValue(5);
    // Slider 5 is rate 1.25; with no video open, no decoder timer may start, before or after the
    // change.
    QCOMPARE(Child<QLabel>("labelPlayrate")->text(), QStringLiteral("x1.25"));
    QVERIFY(!Window->DecoderPlaying());
    rate->setValue(1);
    QVERIFY(!Window->DecoderPlaying());
}

void tst_PlayerLifecycle::slideshowStopFreezesTheLastPicture()
{
    WritePicture("first.png", Qt::yellow, Qt::yellow);
    const QString show = WriteFile("show.dia", "OPEN \"first.png\"\nWAIT 30\n");
    Window->StartMedia(show, true);
    // A slideshow can be played and stopped but not seeked.
    QVERIFY(Enabled("pushButtonPlayPause"));
    QVERIFY(!Enabled("seek"));
    Window->PlayPause();
    QVERIFY(!Window->IsPaused());
    QTRY_COMPARE(Child<ImageLabel>("labelImageViewer")->SourcePixmap.toImage().pixelColor(1, 1),
                 QColor(Qt::yellow));

    Window->Stop();
    QVERIFY(!Enabled("pushButtonStop"));
    QVERIFY(Window->IsPaused());
    // After Stop the slideshow's lexer is back before its first line.
    QCOMPARE(Window->Slideshow()->Lexer.CurrentLine, -1);
    // What the frozen picture holds is a screen grab, looked at on a real screen elsewhere.
    QVERIFY(!Child<ImageLabel>("labelImageViewer")->SourcePixmap.isNull());
}

void tst_PlayerLifecycle::slideshowLoadErrorShowsTheMessage()
{
    const QString show = WriteFile("broken.dia", "OPEN x.png\nTHIS IS NOT A COMMAND\n");
    Window->StartMedia(show, true);
    QString text;
    // The box is modal: read and close it from inside its own event loop.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this,
            [&]
            {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                {
                    text = box->text();
                    poll.stop();
                    box->accept();
                }
            });
    // qEnvironmentVariableIntValue gives 0 when HOLD_BOX_MS is unset, so the box is looked for
    // every 20 ms; setting the variable keeps it on screen longer.
    poll.start(qEnvironmentVariableIntValue("HOLD_BOX_MS") + 20);
    // PlayPause runs the box's own event loop and returns only once the timer has accepted the
    // box, so text is filled before the check below.
    Window->PlayPause();
    QVERIFY2(
        text.startsWith(QStringLiteral("Die Slideshow-Datei ist Fehlerhaft\r\n\r\nFehlermeldung:\r\nERROR")),
        qPrintable(text));
    // The end handling ran: stopped, not left looking as if playing.
    QVERIFY(Window->IsPaused());
    QVERIFY(!Window->AcceptsShots());
    QVERIFY(ControlsVisible());
}

void tst_PlayerLifecycle::pictureRectFollowsTheSurface()
{
    Window->StartMedia(WritePicture("wide.png", Qt::white, Qt::white), true);
    auto* label = Child<ImageLabel>("labelImageViewer");
    const QRect rect = Window->PictureRect();
    QVERIFY(!rect.isEmpty());
    // The 64 x 48 picture is 4:3, so width times 3 must equal height times 4 within the rounding
    // of both sides.
    QVERIFY(qAbs(rect.width() * 3 - rect.height() * 4) <= 4);
    // PictureRect is in global coordinates and must lie within the label's global rectangle.
    QVERIFY(QRect(label->mapToGlobal(QPoint(0, 0)), label->size()).contains(rect));

    // An unreadable picture: empty, no division by zero.
    Window->StartMedia(WriteFile("broken.png", "not a picture"), true);
    // An unreadable picture has no size; both the rectangle and the grab must come back null.
    QVERIFY(Window->PictureRect().isNull());
    QVERIFY(Window->GrabPicture().isNull());
}

QTEST_MAIN(tst_PlayerLifecycle)
#include "tst_PlayerLifecycle.moc"
