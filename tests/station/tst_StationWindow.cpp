// The station window as a whole: start-up, the library bindings and what a half-built window
// still does, page switching with its camera display modes, languages, leaving.

#include "FakeRevarControl.h"
#include "MainWindow.h"
#include "WidgetLookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>

namespace
{
// Builds the directory of one fake library variant under FAKE_LIBS_DIR. For example, "complete"
// gives FAKE_LIBS_DIR "/complete". Each test hands the same directory to the fake control and to
// the window, so the call counts it reads belong to the variant the window was given.
QString LibDir(const char* variant)
{
    return QStringLiteral(FAKE_LIBS_DIR "/") + QLatin1String(variant);
}

// Counts the language-change events a widget receives.
class LanguageChangeCounter : public QObject
{
public:
    // Goes up by one for each LanguageChange event. It starts at zero, so the language test can
    // ask whether any event arrived at all.
    int Count = 0;

protected:
    // Only observes. Returning false lets every event, LanguageChange included, still reach the
    // watched window.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++Count;
        return false;
    }
};

// The order matters. pageSwitching clicks PageButtons[page] and expects the stacked widget at that
// same index, so index 0 is the camera page and index 4 the player page. Reordering breaks that
// test and its data rows.
const char* const PageButtons[] = {"toolButtonCamera", "toolButtonWeapons", "toolButtonSettings",
                                   "toolButtonFiles", "toolButtonPlayer"};
} // namespace

class TestStationWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startsSetUp();
    void bindingFailure_data();
    void bindingFailure();
    void pageSwitching_data();
    void pageSwitching();
    void displayModes_data();
    void displayModes();
    void language_data();
    void language();
    void missingLanguageKeepsTexts();
    void exitStopsCameraWithoutSaving();

private:
    template <class T> static T* Child(MainWindow& window, const char* name)
    {
        return RequireChild<T>(window, name);
    }
    // Whether the camera keeps converting pictures with the given buffer function.
    bool Converts(FakeRevarControl& fake, const char* bufferFunction);

    // One control for the whole test class, over the complete variant. init resets it before every
    // test function, which is why startsSetUp can compare counts against small absolute numbers
    // such as 1.
    FakeRevarControl Fake{LibDir("complete")};
};

void TestStationWindow::init()
{
    // If the fake library did not load, no later count means anything, so each test function stops
    // here.
    QVERIFY(Fake.Loaded);
    Fake.Reset();
    // Removes any saved file left in the working directory, so exitStopsCameraWithoutSaving can
    // tell whether leaving wrote one.
    QFile::remove(QStringLiteral("ORKAVideo.avd"));
}

// Uses the read count as a clock. It waits out a few reads, samples the buffer function's count,
// waits more than six further reads, and returns true only if the buffer function was called in
// that span. For example: reads at 10, wait until 13; then sample, wait from 13 until 20, and
// compare.
bool TestStationWindow::Converts(FakeRevarControl& fake, const char* bufferFunction)
{
    // Let a tick that may still convert under the previous mode pass first.
    const int reads = fake.Calls("CamReadFrame");
    // Waiting for more than two extra reads lets a tick started under the old mode finish, so a
    // mode switch is not judged by a stale conversion.
    if (!QTest::qWaitFor([&] { return fake.Calls("CamReadFrame") > reads + 2; }, 10000))
        qFatal("the camera timer does not run");
    const int before = fake.Calls(bufferFunction);
    const int readsBefore = fake.Calls("CamReadFrame");
    // More than six reads give the timer enough ticks for a converting mode to show at least one
    // call.
    if (!QTest::qWaitFor([&] { return fake.Calls("CamReadFrame") > readsBefore + 6; }, 10000))
        qFatal("the camera timer does not run");
    return fake.Calls(bufferFunction) > before;
}

void TestStationWindow::startsSetUp()
{
    // Both version lines must be logged during construction. An ignored message that never arrives
    // fails the test.
    QTest::ignoreMessage(QtDebugMsg, "Revar DLL-Version: 9.5");
    QTest::ignoreMessage(QtDebugMsg, "Media DLL-Version: 4.25");
    // The second argument is the directory the window binds its libraries from.
    MainWindow window(nullptr, LibDir("complete"));
    window.show();

    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("ORKA Video V1.3"));
    // Full screen is reached through the window system, so the check retries for up to ten seconds
    // rather than reading the state once.
    QTRY_VERIFY_WITH_TIMEOUT(window.isFullScreen(), 10000);
    QCOMPARE(Child<QStackedWidget>(window, "stackedWidget")->currentIndex(), int(MainWindow::PageVideo));
    QVERIFY(Child<QAbstractButton>(window, "toolButtonPlayer")->isChecked());
    // isVisibleTo asks relative to the window, so the check holds whether or not the window has
    // been mapped yet.
    QVERIFY(!Child<QGroupBox>(window, "groupBoxSchusserkennung")->isVisibleTo(&window));
    QVERIFY(!Child<QLabel>(window, "labelCamError")->isVisibleTo(&window));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("#121212")));
    QCOMPARE(Child<QComboBox>(window, "comboBoxCamera")->currentText(), QStringLiteral("Fake Cam"));
    // The menu frame's buttons never take the keyboard focus from the player.
    for (const char* name : {"toolButtonOpen", "toolButtonSave", "toolButtonSettings", "toolButtonExit"})
    {
        QAbstractButton* button = Child<QAbstractButton>(window, name);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->width() >= 60);
    }
    // Verbosity and threading must be set exactly once while the window is built. Camera start-up
    // may come later, so CamInit is only waited for.
    QCOMPARE(Fake.Calls("CamSetVerbose"), 1);
    QCOMPARE(Fake.Calls("CamEnableThreading"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") > 0, 10000);
}

// Each row gives the library directory, the debug line the window must log, and whether the camera
// library still binds. In the decoder rows it does, so its two start-up calls are expected.
void TestStationWindow::bindingFailure_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("revarBound");

    QTest::newRow("no libraries") << "none"
                                  << "RevarDLL not Found" << false;
    QTest::newRow("camera library lacks a function") << "revar_incomplete"
                                                     << "RevarDLL not Found" << false;
    QTest::newRow("decoder library missing") << "vidora_missing"
                                             << "MediaDLL not Found" << true;
    QTest::newRow("decoder library lacks a function") << "vidora_incomplete"
                                                      << "MediaDLL not Found" << true;
}

void TestStationWindow::bindingFailure()
{
    QFETCH(QString, variant);
    QFETCH(QString, message);
    QFETCH(bool, revarBound);

    // In the "none" variant the fake may not load at all, so every count check below is guarded by
    // Loaded.
    FakeRevarControl fake(LibDir(variant.toLatin1().constData()));
    if (fake.Loaded)
        fake.Reset();

    QTest::ignoreMessage(QtDebugMsg, message.toLatin1().constData());
    MainWindow window(nullptr, LibDir(variant.toLatin1().constData()));
    window.show();

    // Gives a full-screen switch time to happen; it must not.
    QTest::qWait(50);
    QVERIFY(!window.isFullScreen());
    QVERIFY(!Child<QLabel>(window, "labelStartupError")->text().isEmpty());
    QVERIFY(!Child<QComboBox>(window, "comboBoxCamera")->isEnabled());
    QVERIFY(!Child<QFrame>(window, "frameCamSettings")->isEnabled());
    if (fake.Loaded)
        QCOMPARE(fake.TotalCalls(), revarBound ? 2 : 0); // the version and the verbosity, nothing else

    // Everything the half-built window offers, called directly so that disabled controls do not
    // hide a missing guard: none of it may reach the camera library.
    for (const char* button : PageButtons)
        QMetaObject::invokeMethod(&window, QByteArray("on_") + button + "_clicked");
    // Each slot is invoked by name. QVERIFY2 prints the slot's name if invokeMethod cannot find
    // it.
    const char* const handlers[] = {"on_radioButtonColor_clicked",
                                    "on_radioButtonBW_clicked",
                                    "on_radioButtonRevar_clicked",
                                    "on_pushButtonDriver_clicked",
                                    "on_pushButtonDefaultVals_clicked",
                                    "on_pushButtonCalibrateCorners_clicked",
                                    "TickCameraRead",
                                    "DisplayNewFrame",
                                    "TrackFrameLumiForCalibration",
                                    "FitCameraView",
                                    "on_radioButtonEnglish_clicked"};
    for (const char* slot : handlers)
        QVERIFY2(QMetaObject::invokeMethod(&window, slot), slot);
    // Slots with arguments need Q_ARG, because invokeMethod matches them by signature.
    QVERIFY(QMetaObject::invokeMethod(&window, "on_comboBoxCamera_activated", Q_ARG(int, 0)));
    QVERIFY(QMetaObject::invokeMethod(&window, "OnCamInit", Q_ARG(int, 1)));
    QVERIFY(QMetaObject::invokeMethod(&window, "ShotDetected", Q_ARG(QPointF, QPointF(5, 5)),
                                      Q_ARG(QPointF, QPointF(5, 5))));
    // Setting each slider emits valueChanged into the window's own handlers, just as a user drag
    // would.
    for (const char* slider :
         {"horizontalSliderLumi", "horizontalSliderBrightness", "horizontalSliderExposure",
          "horizontalSliderMinPix", "horizontalSliderCamDelay"})
        Child<QSlider>(window, slider)->setValue(42);
    window.RestoreCorners({QPointF(1, 1), QPointF(2, 2), QPointF(3, 3), QPointF(4, 4)});
    QTest::mouseClick(Child<QGraphicsView>(window, "graphicsViewCamera")->viewport(), Qt::LeftButton, {},
                      QPoint(10, 10));
    // Lets timers and queued calls run, so a late library call can still be caught by the final
    // count.
    QTest::qWait(200);

    // An unchanged total proves that nothing above reached the camera library.
    if (fake.Loaded)
        QCOMPARE(fake.TotalCalls(), revarBound ? 2 : 0);
}

// Each row holds a page index into PageButtons and whether colour pictures should be made while
// that page is shown.
void TestStationWindow::pageSwitching_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("converts");

    QTest::newRow("camera") << 0 << true;
    QTest::newRow("weapons") << 1 << false;
    QTest::newRow("settings") << 2 << false;
    QTest::newRow("files") << 3 << false;
    // The page shown at start: the camera's frames are read for shots but never made into pictures,
    // which would cost the playing video its time.
    QTest::newRow("player again") << 4 << false;
}

void TestStationWindow::pageSwitching()
{
    QFETCH(int, page);
    QFETCH(bool, converts);

    MainWindow window(nullptr, LibDir("complete"));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamInit") > 0, 10000);

    QTest::mouseClick(Child<QAbstractButton>(window, PageButtons[page]), Qt::LeftButton);

    QCOMPARE(Child<QStackedWidget>(window, "stackedWidget")->currentIndex(), page);
    // The buttons act as one exclusive group: only the clicked page's button may stay checked.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Child<QAbstractButton>(window, PageButtons[i])->isChecked(), i == page);
    QCOMPARE(Converts(Fake, "CamGetColourBuf"), converts);

    // The player page takes the keyboard, also the one shown at start; every other page gives it back.
    QCOMPARE(QWidget::keyboardGrabber(), page == 4 ? &window : nullptr);
    // Alternates between pages 0 and 4, so the keyboard grab is seen to move both ways. For page
    // 4: grabbed, then none after page 0, grabbed again after page 4, none after page 2. For page
    // 1: none, grabbed after page 4, none after page 0, none after page 2.
    window.ShowPage(page == 4 ? 0 : 4);
    QCOMPARE(QWidget::keyboardGrabber(), page == 4 ? nullptr : &window);
    window.ShowPage(page == 4 ? 4 : 0);
    QCOMPARE(QWidget::keyboardGrabber(), page == 4 ? &window : nullptr);
    window.ShowPage(2);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
}

// Each row names a display-mode radio button and the buffer function that mode must call.
void TestStationWindow::displayModes_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("buffer");

    QTest::newRow("colour") << "radioButtonColor"
                            << "CamGetColourBuf";
    QTest::newRow("grey") << "radioButtonBW"
                          << "CamGetGreyBuf";
    QTest::newRow("laser") << "radioButtonRevar"
                           << "CamGetSpecialGreyBuf";
}

void TestStationWindow::displayModes()
{
    QFETCH(QString, radio);
    QFETCH(QString, buffer);

    MainWindow window(nullptr, LibDir("complete"));
    window.show();
    // Switches directly rather than by click, so only the radio button click is under test.
    window.ShowPage(MainWindow::PageCamera);
    QTest::mouseClick(Child<QAbstractButton>(window, radio.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(Converts(Fake, buffer.toLatin1().constData()));

    // Leaving the page stops all picture work; coming back shows colour again.
    window.ShowPage(MainWindow::PageFiles);
    QVERIFY(!Converts(Fake, buffer.toLatin1().constData()));
    window.ShowPage(MainWindow::PageCamera);
    QVERIFY(Child<QAbstractButton>(window, "radioButtonColor")->isChecked());
    QVERIFY(Converts(Fake, "CamGetColourBuf"));
}

// first is an optional click made before measuring. reloads says whether the window must receive a
// LanguageChange event. The start language is German, since "german again" clicks German with no
// earlier click and expects no reload.
void TestStationWindow::language_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("english");
    QTest::addColumn<bool>("reloads");
    QTest::addColumn<QString>("cancel"); // a dialog button's text, one of Qt's own

    QTest::newRow("english") << ""
                             << "radioButtonEnglish"
                             << "Display"
                             << "English" << true << "Cancel";
    QTest::newRow("french") << ""
                            << "radioButtonFrench"
                            << "Affichage"
                            << "Anglais" << true << "Annuler";
    QTest::newRow("spanish") << ""
                             << "radioButtonSpanish" << QString::fromUtf8("Visualización")
                             << QString::fromUtf8("Inglés") << true << "Cancelar";
    QTest::newRow("back to german") << "radioButtonEnglish"
                                    << "radioButtonGerman"
                                    << "Darstellung"
                                    << "Englisch" << true << "Abbrechen";
    QTest::newRow("german again") << ""
                                  << "radioButtonGerman"
                                  << "Darstellung"
                                  << "Englisch" << false << "Abbrechen";
    QTest::newRow("english again") << "radioButtonEnglish"
                                   << "radioButtonEnglish"
                                   << "Display"
                                   << "English" << false << "Cancel";
}

void TestStationWindow::language()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, display);
    QFETCH(QString, english);
    QFETCH(bool, reloads);
    QFETCH(QString, cancel);

    MainWindow window(nullptr, LibDir("complete"));
    window.show();
    if (!first.isEmpty())
        QTest::mouseClick(Child<QAbstractButton>(window, first.toLatin1().constData()), Qt::LeftButton);
    // The application announces a new language by a posted event.
    QCoreApplication::processEvents();

    // Installed only around the second click, so events caused by the first click are not counted.
    LanguageChangeCounter counter;
    window.installEventFilter(&counter);
    QTest::mouseClick(Child<QAbstractButton>(window, second.toLatin1().constData()), Qt::LeftButton);
    QCoreApplication::processEvents();
    window.removeEventFilter(&counter);

    QCOMPARE(Child<QGroupBox>(window, "groupBox")->title(), display);
    QCOMPARE(Child<QAbstractButton>(window, "radioButtonEnglish")->text(), english);
    QCOMPARE(counter.Count > 0, reloads);
    QCOMPARE(window.windowTitle(), QStringLiteral("ORKA Video V1.3"));
    // A fresh message box is built after the switch. Its Cancel text shows whether Qt's own
    // translations changed along with the window's.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
}

void TestStationWindow::missingLanguageKeepsTexts()
{
    MainWindow window(nullptr, LibDir("complete"));
    window.show();
    window.SetLanguage(QStringLiteral("fr"));
    QCOMPARE(Child<QGroupBox>(window, "groupBox")->title(), QStringLiteral("Affichage"));

    // The window must log the failed load of the unknown language. Its French texts stay as they
    // were.
    QTest::ignoreMessage(QtDebugMsg, "Cant Load :Gui/ORKAVideo_xx");
    window.SetLanguage(QStringLiteral("xx"));
    QCOMPARE(Child<QGroupBox>(window, "groupBox")->title(), QStringLiteral("Affichage"));
    // Texts made later still come in the language shown.
    QCOMPARE(window.tr("Darstellung"), QStringLiteral("Affichage"));
}

void TestStationWindow::exitStopsCameraWithoutSaving()
{
    // Waiting for more than three reads ensures the camera timer is running before exit is
    // clicked.
    MainWindow window(nullptr, LibDir("complete"));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(Fake.Calls("CamReadFrame") > 3, 10000);

    QTest::mouseClick(Child<QAbstractButton>(window, "toolButtonExit"), Qt::LeftButton);
    const int reads = Fake.Calls("CamReadFrame");
    // 300 ms with no new read shows the camera timer stopped rather than merely paused.
    QTest::qWait(300);
    QCOMPARE(Fake.Calls("CamReadFrame"), reads);
    QVERIFY(!QFile::exists(QStringLiteral("ORKAVideo.avd")));
}

// QTEST_MAIN provides main. The moc include is required because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestStationWindow)
#include "tst_StationWindow.moc"
