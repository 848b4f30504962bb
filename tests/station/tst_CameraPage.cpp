// The camera page over a scripted camera library: the camera list kept by name, brightness and
// exposure sliders snapping to driver steps, the open result, and shots routed by page.

#include "FakeRevarControl.h"
#include "MainWindow.h"
#include "WidgetLookup.h"
#include "revar/Revar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTest>

namespace
{
// Builds the library folder from the FAKE_LIBS_DIR macro given at build time. Every test passes it
// to both the fake and each MainWindow, so they load the same libraries.
QString LibDir()
{
    return QStringLiteral(FAKE_LIBS_DIR "/complete");
}

// Records the mouse presses a widget receives.
class PressRecorder : public QObject
{
public:
    struct Press
    {
        QPointF Local;
        QPointF Screen;
        Qt::MouseButton Button;
        Qt::MouseEventSource Source;
    };
    QList<Press> Presses;

protected:
    // Keeps the position, button and source of each press. It returns false so the press still
    // reaches the watched widget, and the station's handling is left unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
        {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            Presses.append({mouse->localPos(), mouse->screenPos(), mouse->button(), mouse->source()});
        }
        return false;
    }
};
} // namespace

class TestCameraPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cameraListKeepsCameraByName_data();
    void cameraListKeepsCameraByName();
    void slidersSnapToDriverSteps_data();
    void slidersSnapToDriverSteps();
    void openResult_data();
    void openResult();
    void shotsRoutedByPage_data();
    void shotsRoutedByPage();
    void shotReadWithoutWaitingForTheTick();
    void cameraErrorNamesThisSystemsReasons_data();
    void cameraErrorNamesThisSystemsReasons();
    void calibrateButtonTallEnough();
    void driverWindowSaysWhyNot_data();
    void driverWindowSaysWhyNot();

private:
    template <class T> static T* Child(MainWindow& window, const char* name)
    {
        return RequireChild<T>(window, name);
    }

    // One fake serves every test function of this object. The calls and settings it records
    // persist across tests until init resets them.
    FakeRevarControl Fake{LibDir()};
};

// QTest runs this before each test function and each data row. A fake library that failed to load
// fails every test here, not only the first.
void TestCameraPage::init()
{
    QVERIFY(Fake.Loaded);
    Fake.Reset();
}

void TestCameraPage::cameraListKeepsCameraByName_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    // Each row gives the device list before, the index picked, and the list after. It then gives
    // the index and text the combo must show. In "new order", B moves from 1 to 0 and the combo
    // follows it by name. In "camera gone", B is missing, so the combo falls back to A at 0.
    QTest::newRow("unchanged") << "A\nB" << 1 << "A\nB" << 1 << "B";
    QTest::newRow("new order") << "A\nB\nC" << 1 << "B\nC\nA" << 0 << "B";
    QTest::newRow("camera added before") << "A" << 0 << "N\nA" << 1 << "A";
    QTest::newRow("camera gone") << "A\nB" << 1 << "A\nC" << 0 << "A";
    QTest::newRow("two of one model") << "Cam\nCam" << 1 << "Cam\nCam" << 1 << "Cam";
    QTest::newRow("no camera left") << "A\nB" << 1 << "" << 0 << "-No Camera-";
}

void TestCameraPage::cameraListKeepsCameraByName()
{
    QFETCH(QString, before);
    QFETCH(int, pick);
    QFETCH(QString, after);
    QFETCH(int, index);
    QFETCH(QString, text);

    Fake.SetDevices(before.toLocal8Bit().constData());
    MainWindow window(nullptr, LibDir());
    window.show();
    window.ShowPage(MainWindow::PageCamera);
    QComboBox* combo = Child<QComboBox>(window, "comboBoxCamera");
    combo->setCurrentIndex(pick);
    // setCurrentIndex alone does not emit activated, because Qt only emits it for user
    // interaction. The signal is sent by hand so the page reacts as it would to a user's pick.
    emit combo->activated(pick);
    QTRY_COMPARE_WITH_TIMEOUT(Fake.LastInitIndex(), pick, 10000);
    // Counts the opens so far. This lets the last branch tell a new open from the one already
    // made.
    const int inits = Fake.Calls("CamInit");

    Fake.SetDevices(after.toLocal8Bit().constData());
    const int listings = Fake.Calls("CamListDevices");
    // The new list takes effect only when the page lists devices again. The test waits for one
    // listing beyond the count taken after the change, then checks the combo.
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamListDevices") > listings, 15000);

    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->currentText(), text);
    const bool cameras = !after.isEmpty();
    QCOMPARE(combo->isEnabled(), cameras);
    QCOMPARE(Child<QFrame>(window, "frameCamSettings")->isEnabled(), cameras);
    // A camera that changed index is opened again at its new index. An unchanged index, a
    // duplicate name or an empty list must not add a CamInit call.
    if (cameras && index != pick)
        QTRY_COMPARE_WITH_TIMEOUT(Fake.LastInitIndex(), index, 10000);
    else
        QCOMPARE(Fake.Calls("CamInit"), inits); // the open camera stays open, or none is opened
}

void TestCameraPage::slidersSnapToDriverSteps_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("setting"); // the library's number: filter 0, camera 4
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("driver");

    // The expected numbers fit driver = min + shown*(max-min)/100, rounded. Shown values move to
    // the nearest driver step when the range has fewer than 100 steps. In "offset range", 55 snaps
    // to 60 and gives 20 + 60*10/100 = 26. In "fine range", 37 stays 37 and gives 37*255/100 =
    // 94.35, which rounds to 94.
    QTest::newRow("ten steps, up") << "horizontalSliderBrightness" << 0 << 0 << 10 << 55 << 60 << 6;
    QTest::newRow("ten steps, down") << "horizontalSliderBrightness" << 0 << 0 << 10 << 54 << 50 << 5;
    QTest::newRow("offset range") << "horizontalSliderBrightness" << 0 << 20 << 30 << 55 << 60 << 26;
    QTest::newRow("fine range") << "horizontalSliderBrightness" << 0 << 0 << 255 << 37 << 37 << 94;
    QTest::newRow("wide range") << "horizontalSliderBrightness" << 0 << 1 << 5000 << 54 << 54 << 2700;
    QTest::newRow("empty range") << "horizontalSliderBrightness" << 0 << 5 << 5 << 40 << 40 << 0;
    QTest::newRow("exposure") << "horizontalSliderExposure" << 4 << 0 << 10 << 55 << 60 << 6;
}

void TestCameraPage::slidersSnapToDriverSteps()
{
    QFETCH(QString, slider);
    QFETCH(int, setting);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, v);
    QFETCH(int, shown);
    QFETCH(int, driver);

    // The last argument starts each setting at its minimum. The slider therefore begins at the low
    // end before the test moves it.
    if (setting == 0)
        Fake.SetFilterSetting(0, min, max, min);
    else
        Fake.SetCameraSetting(setting, min, max, min);
    MainWindow window(nullptr, LibDir());
    window.show();
    window.ShowPage(MainWindow::PageCamera);
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") > 0, 10000);
    QTest::qWait(100);
    // Waiting for the open plus a short settle, then clearing the log, leaves only calls caused by
    // the slider change to match.
    Fake.ClearLog();

    QSlider* s = Child<QSlider>(window, slider.toLatin1().constData());
    s->setValue(v);
    // Snapping must happen at once inside setValue, not later on a tick.
    QCOMPARE(s->value(), shown);
    // The driver gets the value on the next camera tick that reads a frame.
    const QString call = QStringLiteral("%1(%2,%3,0)")
                             .arg(setting == 0 ? "CamSetFilterSetting" : "CamSetCameraSetting")
                             .arg(setting)
                             .arg(driver);
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromLatin1(Fake.Log()).contains(call), 10000);
}

void TestCameraPage::openResult_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("errorShown");
    QTest::addColumn<bool>("opened");

    // Only -2 shows the error label. Every result other than 1 leaves the camera closed and is
    // checked for the same threshold values.
    QTest::newRow("refused") << -2 << true << false;
    QTest::newRow("failed") << -1 << false << false;
    QTest::newRow("failed, other code") << 0 << false << false;
    QTest::newRow("opened") << 1 << false << true;
}

void TestCameraPage::openResult()
{
    QFETCH(int, result);
    QFETCH(bool, errorShown);
    QFETCH(bool, opened);

    Fake.SetInitResult(result);
    Fake.SetCameraSetting(4, 1, 5000, 300);
    // ignoreMessage both silences this debug line and makes the test fail if the line never
    // appears. That ties the open to the message.
    if (opened)
        QTest::ignoreMessage(QtDebugMsg, "Cam Initialized: Fake Cam");
    MainWindow window(nullptr, LibDir());
    window.show();
    window.ShowPage(MainWindow::PageCamera);
    QLabel* error = Child<QLabel>(window, "labelCamError");

    // A camera that does not open is tried again on every tick.
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") >= (opened ? 1 : 3), 10000);
    QCOMPARE(error->isVisible(), errorShown);
    // Thresholds 2 to 4 must hold one set of values while closed and another once opened. The
    // opened set is also what the retry below waits for.
    QCOMPARE(Fake.Threshold(2), opened ? 1 : 3);
    QCOMPARE(Fake.Threshold(3), opened ? 1000 : 400);
    QCOMPARE(Fake.Threshold(4), opened ? 1000 : 20);
    // When opened, the camera setting's current value 300 is written back with 2 as its last
    // argument.
    QCOMPARE(QString::fromLatin1(Fake.Log()).contains(QStringLiteral("CamSetCameraSetting(4,300,2)")),
             opened);

    // Once the camera opens after all, the error text goes.
    if (!opened)
    {
        QTest::ignoreMessage(QtDebugMsg, "Cam Initialized: Fake Cam");
        // Changing the scripted result while the window lives lets the next retry succeed, without
        // building a new window.
        Fake.SetInitResult(1);
        QTRY_VERIFY_WITH_TIMEOUT(Fake.Threshold(3) == 1000, 10000);
        QVERIFY(!error->isVisible());
    }
}

void TestCameraPage::shotsRoutedByPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("delivered");

    // Page 1 is the weapons page, by the row names. It is the only page where a shot becomes a
    // press.
    QTest::newRow("camera") << 0 << false;
    QTest::newRow("weapons") << 1 << true;
    QTest::newRow("settings") << 2 << false;
    QTest::newRow("files") << 3 << false;
}

void TestCameraPage::shotsRoutedByPage()
{
    QFETCH(int, page);
    QFETCH(bool, delivered);

    Fake.SetFramesPerRead(0);
    MainWindow window(nullptr, LibDir());
    window.show();
    window.ShowPage(page);
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") > 0, 10000);

    QGraphicsView* target = Child<QGraphicsView>(window, "graphicsViewOffset");
    PressRecorder recorder;
    target->installEventFilter(&recorder);

    // Slots 1 and 2 both hold a spot: only the lower one becomes a shot.
    Fake.QueueFrame(77, 0b0110, 100, 120, 500.25, 300.75);
    // The brightness bar reaching 77 proves the queued frame was read. The short wait then gives a
    // press time to arrive before the check.
    QTRY_COMPARE_WITH_TIMEOUT(Child<QProgressBar>(window, "progressBarLumi")->value(), 77, 10000);
    QTest::qWait(100);

    if (!delivered)
    {
        QVERIFY(recorder.Presses.isEmpty());
        return;
    }
    QCOMPARE(recorder.Presses.size(), 1);
    const PressRecorder::Press& press = recorder.Presses.first();
    // With slot 1 chosen, the press lands one pixel right and down of the queued point. The slot-0
    // frame in the next test lands exactly on its point.
    QCOMPARE(press.Screen, QPointF(501.25, 301.75));
    // The local position is compared against the integer screen point (501, 302), mapped into the
    // view.
    QCOMPARE(press.Local, QPointF(target->mapFromGlobal(QPoint(501, 302))));
    QCOMPARE(press.Button, Qt::LeftButton);
    // The press must be marked as synthesized by the application. This is how it differs from a
    // real click.
    QCOMPARE(press.Source, Qt::MouseEventSynthesizedByApplication);
}

void TestCameraPage::shotReadWithoutWaitingForTheTick()
{
    Fake.SetFramesPerRead(0);
    {
        MainWindow window(nullptr, LibDir());
        window.show();
        window.ShowPage(1);
        QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") > 0, 10000);
        QGraphicsView* target = Child<QGraphicsView>(window, "graphicsViewOffset");
        PressRecorder recorder;
        target->installEventFilter(&recorder);

        Fake.QueueFrame(77, 0b0001, 100, 120, 500, 300);
        // The library tells of the shot from its capture thread: the posted wake-up alone, no camera
        // tick (a timer), reads it.
        QVERIFY(Fake.FireShotCallback());
        // sendPostedEvents runs only events already posted, and no timers. One press right after
        // it shows the posted wake-up did the read.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(recorder.Presses.size(), 1);
        QCOMPARE(recorder.Presses.first().Screen, QPointF(500, 300));
    }
    // A closed station is never called back.
    QVERIFY(!Fake->ShotCallback);
}

void TestCameraPage::cameraErrorNamesThisSystemsReasons_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QString>("otherProgram");
    QTest::newRow("German") << "de"
                            << "Berechtigung"
                            << "anderen Programm";
    QTest::newRow("English") << "en"
                             << "permission"
                             << "another program";
    QTest::newRow("French") << "fr"
                            << "autorisation"
                            << "autre programme";
    QTest::newRow("Spanish") << "es"
                             << "permiso"
                             << "otro programa";
}

void TestCameraPage::cameraErrorNamesThisSystemsReasons()
{
    QFETCH(QString, language);
    QFETCH(QString, permission);
    QFETCH(QString, otherProgram);
    MainWindow window(nullptr, LibDir());
    // The window is never shown here. The label's text is read right after the language switch.
    window.SetLanguage(language);
    const QString text = Child<QLabel>(window, "labelCamError")->text();
    QVERIFY2(text.contains(permission) && text.contains(otherProgram), qPrintable(text));
    // The reasons must not name another operating system.
    QVERIFY2(!text.contains(QStringLiteral("Windows")), qPrintable(text));
}

void TestCameraPage::calibrateButtonTallEnough()
{
    MainWindow window(nullptr, LibDir());
    window.show();
    window.ShowPage(MainWindow::PageCamera);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* button = Child<QAbstractButton>(window, "pushButtonCalibrateCorners");
    // The height check only counts once a style sheet is set on the window or the application.
    QVERIFY(!window.styleSheet().isEmpty() || !qApp->styleSheet().isEmpty());
    QVERIFY2(button->height() >= 50, qPrintable(QString::number(button->height())));
}

void TestCameraPage::driverWindowSaysWhyNot_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reason");
    // An empty reason means a shown settings window must leave the status bar empty. Other results
    // must put their reason in the status message.
    QTest::newRow("shown") << int(REVAR_SETTINGS_SHOWN) << QString();
    QTest::newRow("no settings program") << int(REVAR_SETTINGS_NO_PROGRAM) << "qv4l2";
    QTest::newRow("simulated camera") << int(REVAR_SETTINGS_NONE) << "simulierte Kamera";
    QTest::newRow("no camera open") << int(REVAR_SETTINGS_NOT_OPEN) << "Keine aktive Kamera";
}

void TestCameraPage::driverWindowSaysWhyNot()
{
    QFETCH(int, result);
    QFETCH(QString, reason);
    Fake.SetShowSettingsResult(result);
    MainWindow window(nullptr, LibDir());
    window.show();
    window.ShowPage(MainWindow::PageCamera);
    Child<QAbstractButton>(window, "pushButtonDriver")->click();
    // Each click calls CamShowSettings exactly once, whatever the result.
    QCOMPARE(Fake.Calls("CamShowSettings"), 1);
    const QString shown = window.statusBar()->currentMessage();
    if (reason.isEmpty())
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
    else
        QVERIFY2(shown.contains(reason), qPrintable(shown));
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCameraPage)
#include "tst_CameraPage.moc"
