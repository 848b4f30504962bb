// Trainer mode on two screens: the picture frame goes to the primary screen and the window with
// the live preview to the other, and back; the calibration pattern reaches the primary screen.

#include "../MessageBoxAnswer.h"
#include "../WidgetLookup.h"
#include "MainWindow.h"
#include "player/ScreenshotThread.h"

#include "ImageLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace
{
// The root window of the X screen a native window is on (Qt cannot say where a child window is),
// and the default X screen's root, which is Qt's primary screen.
struct XScreens
{
    xcb_connection_t* Connection = nullptr;
    int DefaultScreen = 0;
    XScreens() { Connection = xcb_connect(nullptr, &DefaultScreen); }
    ~XScreens() { xcb_disconnect(Connection); }
    xcb_window_t RootOf(WId window) const
    {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, xcb_window_t(window)), nullptr);
        const xcb_window_t root = reply ? reply->root : 0;
        free(reply);
        return root;
    }
    xcb_window_t DefaultRoot() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(Connection));
        for (int i = 0; i < DefaultScreen && it.rem; ++i)
            xcb_screen_next(&it);
        return it.rem ? it.data->root : 0;
    }
};
} // namespace

class tst_TrainerMode : public QObject
{
    Q_OBJECT

public:
    static void initMain() { qputenv("REVAR_SIMULATOR", "/dev/null"); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onAndOff();
    void offAndOnAgainAtOnce();
    void calibrationPatternOnThePrimaryScreen();
    void grabsThePrimaryScreen();
    void closingInTrainerMode_data();
    void closingInTrainerMode();
    void buttonFollowsTheLanguage();
    void videoSurfaceFollowsTheFrame();
    void messageShowsOnTheTrainersScreen_data();
    void messageShowsOnTheTrainersScreen();

private:
    template <class T> T* Child(const char* name) { return RequireChild<T>(*Window, name); }
    void Toggle() { QTest::mouseClick(Child<QAbstractButton>("pushButtonTrainerModus"), Qt::LeftButton); }
    static QScreen* ScreenOf(QWidget* widget)
    {
        return widget->windowHandle() ? widget->windowHandle()->screen() : nullptr;
    }

    std::unique_ptr<MainWindow> Window;
};

void tst_TrainerMode::initTestCase()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens (scripts/with-two-screens)");
}

void tst_TrainerMode::init()
{
    Window = std::make_unique<MainWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    // The delayed set-up has shown the logo: it would otherwise show it over a pattern put up sooner.
    QTRY_VERIFY(!Child<QWidget>("pushButtonPlayPause")->isEnabled());
    Window->ShowPage(MainWindow::PageSettings);
    QVERIFY(Child<QWidget>("groupBoxTrainerMode")->isEnabled());
}

void tst_TrainerMode::cleanup()
{
    Window.reset();
}

void tst_TrainerMode::onAndOff()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    QWidget* frame = Child<QWidget>("FrameVideoAndImageWidget");
    auto* preview = Child<ImageLabel>("labelPreview");
    QCOMPARE(Child<QAbstractButton>("pushButtonTrainerModus")->text(),
             QStringLiteral("Trainer Modus starten"));

    Toggle();
    QVERIFY(Window->InTrainerMode());
    QVERIFY(frame->isWindow());
    QVERIFY(frame->isVisible());
    QCOMPARE(ScreenOf(frame), primary);
    QCOMPARE(frame->geometry(), primary->geometry());
    QVERIFY(ScreenOf(Window.get()) != primary);
    // Moved to another X screen, the window is made anew: the trainer must still see it.
    QVERIFY(Window->isVisible());
    QVERIFY(Child<QWidget>("LayoutWidgetVideo")->isHidden());
    QVERIFY(Child<QWidget>("pushButtonStart")->isHidden());
    QVERIFY(!preview->isHidden());
    QCOMPARE(Child<QAbstractButton>("pushButtonTrainerModus")->text(),
             QStringLiteral("Trainer Modus beenden"));
    QVERIFY(frame->styleSheet().isEmpty());
    QVERIFY(Window->PreviewRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!preview->SourcePixmap.isNull(), 20000);

    Toggle();
    QVERIFY(!Window->InTrainerMode());
    // Waited for: no grab outlives the mode.
    QVERIFY(!Window->PreviewRunning());
    QVERIFY(!frame->isWindow());
    QCOMPARE(frame->parentWidget(), Child<QWidget>("LayoutWidgetVideo"));
    QVERIFY(!Child<QWidget>("LayoutWidgetVideo")->isHidden());
    QVERIFY(preview->isHidden());
    QVERIFY(!Child<QWidget>("pushButtonStart")->isHidden());
    QCOMPARE(ScreenOf(Window.get()), primary);
    QCOMPARE(Child<QAbstractButton>("pushButtonTrainerModus")->text(),
             QStringLiteral("Trainer Modus starten"));
}

void tst_TrainerMode::offAndOnAgainAtOnce()
{
    Toggle();
    Toggle();
    Toggle();
    QVERIFY(Window->InTrainerMode());
    QVERIFY(Window->PreviewRunning());
    // Leaving the program in trainer mode waits for the thread instead of destroying it running.
    Window.reset();
}

void tst_TrainerMode::calibrationPatternOnThePrimaryScreen()
{
    Toggle();
    QVERIFY(Window->InTrainerMode());
    QWidget* viewer = Child<QWidget>("labelImageViewer");
    const bool viewerShown = viewer->isVisible();
    const QRect primary = QGuiApplication::primaryScreen()->geometry();

    Window->BeginCalibrationPattern();
    for (const QColor& colour : {QColor(Qt::black), QColor(Qt::white), QColor(Qt::black)})
    {
        Window->ShowCalibrationPattern(QStringLiteral("background-color: %1;").arg(colour.name()));
        QVERIFY(viewer->isHidden());
        // What a camera watching the primary screen sees, once the server has drawn it.
        QTRY_VERIFY_WITH_TIMEOUT(ScreenshotThread::GrabOnce(primary).pixelColor(primary.center()) == colour,
                                 10000);
    }
    Window->EndCalibrationPattern();
    QCOMPARE(viewer->isVisible(), viewerShown);
}

void tst_TrainerMode::grabsThePrimaryScreen()
{
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    const QImage image = ScreenshotThread::GrabOnce(primary);
    QCOMPARE(image.size(), primary.size());
}

void tst_TrainerMode::closingInTrainerMode_data()
{
    QTest::addColumn<bool>("byFrame");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("leaves");

    // The detached frame's own close (Alt+F4 on the shooters' screen) closes the station as the
    // window's does, with the same question.
    for (const bool byFrame : {false, true})
    {
        const char* const way = byFrame ? "frame" : "window";
        QTest::addRow("%s, unchanged", way) << byFrame << false << int(QMessageBox::NoButton) << true;
        QTest::addRow("%s, discard", way) << byFrame << true << int(QMessageBox::Discard) << true;
        QTest::addRow("%s, cancel", way) << byFrame << true << int(QMessageBox::Cancel) << false;
    }
}

void tst_TrainerMode::closingInTrainerMode()
{
    QFETCH(bool, byFrame);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, leaves);

    QWidget* frame = Child<QWidget>("FrameVideoAndImageWidget");
    Toggle();
    QVERIFY(Window->InTrainerMode());
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    if (changed)
    {
        QSlider* volume = Child<QSlider>("horizontalSliderVolume");
        volume->setValue(volume->value() == 0 ? 1 : 0);
        QVERIFY(Window->SettingsChanged());
    }

    QString asked;
    QWindow* closing = byFrame ? frame->windowHandle() : Window->windowHandle();
    QVERIFY(closing);
    if (byFrame)
    {
        // The frame passes its close on to the window once its own close is over: the answer is
        // armed behind that.
        QVERIFY(!closing->close());
        if (changed)
            AnswerMessageBox(QMessageBox::StandardButton(answer), &asked);
        QTest::qWait(50);
    }
    else
    {
        if (changed)
            AnswerMessageBox(QMessageBox::StandardButton(answer), &asked);
        QCOMPARE(closing->close(), leaves);
    }
    QCOMPARE(asked.isEmpty(), !changed);
    QCOMPARE(Window->isVisible(), !leaves);
    // Closed, the mode is over and its thread waited for, so nothing keeps the program running;
    // cancelled, both screens stay as they were.
    QCOMPARE(Window->InTrainerMode(), !leaves);
    QCOMPARE(Window->PreviewRunning(), !leaves);
    QCOMPARE(frame->isWindow(), !leaves);
    if (!leaves)
        QVERIFY(frame->isVisible());
}

void tst_TrainerMode::buttonFollowsTheLanguage()
{
    Toggle();
    QVERIFY(Window->InTrainerMode());
    Window->SetLanguage(QStringLiteral("en"));
    QCOMPARE(Child<QAbstractButton>("pushButtonTrainerModus")->text(), QStringLiteral("Stop trainer mode"));
    Toggle();
    QCOMPARE(Child<QAbstractButton>("pushButtonTrainerModus")->text(), QStringLiteral("Start trainer mode"));
}

void tst_TrainerMode::videoSurfaceFollowsTheFrame()
{
    const XScreens x;
    QVERIFY(!xcb_connection_has_error(x.Connection));
    const auto surfaceRoot = [&]
    {
        auto* surface = Window->findChild<QWidget*>(QStringLiteral("vlcSurface"));
        return surface ? x.RootOf(surface->winId()) : 0;
    };
    QCOMPARE(surfaceRoot(), x.DefaultRoot());
    // VLC's picture window on the shooters' screen with the frame, not behind on the trainer's.
    Toggle();
    QVERIFY(Window->InTrainerMode());
    QCOMPARE(surfaceRoot(), x.DefaultRoot());
    Toggle();
    QCOMPARE(surfaceRoot(), x.DefaultRoot());
}

void tst_TrainerMode::messageShowsOnTheTrainersScreen_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("the question on leaving with changed settings") << "close";
    QTest::newRow("an export of an empty hit list") << "export";
    QTest::newRow("a slideshow's error") << "slideshow";
}

void tst_TrainerMode::messageShowsOnTheTrainersScreen()
{
    // A box made on the shooters' screen would stay unpainted there: the trainer would see a
    // station that no longer answers.
    QFETCH(QString, cause);
    Toggle();
    QVERIFY(Window->InTrainerMode());
    bool shown = false;
    QScreen* boxScreen = nullptr;
    QTimer::singleShot(0,
                       [&]
                       {
                           for (int attempt = 0; attempt < 500; ++attempt)
                           {
                               if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                               {
                                   shown = QTest::qWaitForWindowExposed(box) && box->isVisible();
                                   boxScreen = box->windowHandle() ? box->windowHandle()->screen() : nullptr;
                                   box->reject();
                                   return;
                               }
                               QTest::qWait(10);
                           }
                       });
    if (cause == QLatin1String("close"))
    {
        QSlider* volume = Child<QSlider>("horizontalSliderVolume");
        volume->setValue(volume->value() == 0 ? 1 : 0);
        // Cancelled: the question must have been there to be seen.
        QVERIFY(!Window->close());
    }
    else if (cause == QLatin1String("export"))
    {
        QMetaObject::invokeMethod(Window.get(), "on_pushButtonExportPdf_clicked");
    }
    else
    {
        Window->ShowSlideshowError(QStringLiteral("Zeile 1: unbekannter Befehl"));
    }
    QVERIFY(shown);
    QCOMPARE(boxScreen, ScreenOf(Window.get()));
    QVERIFY(Window->InTrainerMode());
}

QTEST_MAIN(tst_TrainerMode)
#include "tst_TrainerMode.moc"
