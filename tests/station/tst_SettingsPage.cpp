// The settings page with its file: loading at start from the working directory, Open and Save,
// broken and unwritable files, what a save keeps while the camera is unplugged, and the question on
// Exit when settings changed.

#include "FakeRevarControl.h"
#include "MainWindow.h"
#include "MessageBoxAnswer.h"
#include "SettingsFile.h"
#include "WeaponItem.h"
#include "WidgetLookup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace
{
// The same folder goes to FakeRevarControl and to every MainWindow, so both use one set of
// libraries.
QString LibDir()
{
    return QStringLiteral(FAKE_LIBS_DIR "/complete");
}

// A saved file whose values differ from the form's defaults and take the page's harder paths: a
// countdown start, a second weapon with its velocity switched off, a playlist entry that does not
// exist, and a calibrated camera named like the device that init sets up.
StationSettings Stored()
{
    StationSettings s;
    s.Language = QStringLiteral("en");
    s.VolumeVideo = 12;
    s.VolumeEffects = 77;
    s.AtEndOfVideo = false;
    s.ContinueVideo = false;
    s.ContinueAfter = 0; // continue by a shot
    s.AtStartOfVideo = StationSettings::StartWithCountdown;
    s.AtStartCountdown = 7;
    s.FlipVideo = true;
    s.PlayRate = 6;
    Weapon pistol;
    pistol.Name = QStringLiteral("Pistole");
    pistol.V0 = 350;
    pistol.UseV0 = true;
    pistol.OffsetX = 7;
    Weapon laser;
    laser.Name = QStringLiteral("Laser");
    laser.V0 = 420;
    laser.UseV0 = false;
    s.Weapons = {pistol, laser};
    // This file does not exist, so the page shows no row for it, yet a save must keep it.
    s.Playlist = QStringList{QStringLiteral("/nowhere/a.mp4")};
    // The name matches the device init gives the fake, so loading applies this block to the
    // camera.
    s.Camera.Name = QStringLiteral("Cam A");
    s.Camera.LumiThreshold = 111;
    s.Camera.Delay = 250;
    s.Camera.UseDelay = true;
    s.Camera.Corners =
        std::array<QPointF, 4>{QPointF(10, 20), QPointF(600, 22), QPointF(12, 460), QPointF(630, 470)};
    return s;
}

} // namespace

class TestSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startWithoutFile();
    void startLoadsTheWorkingDirectorysFile();
    void saveAndOpenAgain();
    void brokenFileIsIgnored();
    void failedSaveKeepsTheOldFileAndSaysSo();
    void saveWhileTheCameraIsUnplugged();
    void exitAsksWhenSettingsChanged_data();
    void exitAsksWhenSettingsChanged();
    void closingWithoutChangesAsksNothing();
    void dialogsOverThePlayerPageGetTheKeys_data();
    void dialogsOverThePlayerPageGetTheKeys();

private:
    template <class T> static T* Child(MainWindow& window, const char* name)
    {
        return RequireChild<T>(window, name);
    }

    // These members live for the whole test object. init resets Fake before each test, and because
    // Dir is shared across tests, init also deletes the start file each time.
    FakeRevarControl Fake{LibDir()};
    QTemporaryDir Dir;
    // Holds the working directory from before the test; cleanup restores it, since the test
    // changes it for the whole process.
    QString OldDir;
};

void TestSettingsPage::init()
{
    QVERIFY(Fake.Loaded);
    Fake.Reset();
    Fake.SetFramesPerRead(0);
    // One device named Cam A, matching the camera in Stored().
    Fake.SetDevices(QStringLiteral("Cam A"));
    QVERIFY(Dir.isValid());
    OldDir = QDir::currentPath();
    // The station reads its start file from the working directory.
    QVERIFY(QDir::setCurrent(Dir.path()));
    // Removes any start file left by an earlier test in the shared Dir.
    QFile::remove(Dir.filePath(QStringLiteral("ORKAVideo.avd")));
}

void TestSettingsPage::cleanup()
{
    QDir::setCurrent(OldDir);
}

void TestSettingsPage::startWithoutFile()
{
    MainWindow window(nullptr, LibDir());
    QVERIFY(Child<QAbstractButton>(window, "toolButtonSave")->isEnabled());
    QVERIFY(Child<QAbstractButton>(window, "toolButtonOpen")->isEnabled());
    // With no start file there is no current settings path.
    QVERIFY(window.SettingsFilePath().isEmpty());
    QVERIFY(!window.SettingsChanged());
    // The form's own defaults are what a file without keys gives.
    StationSettings now = window.CurrentSettings();
    const StationSettings defaults = SettingsFile::Parse("{}").Settings;
    QCOMPARE(now.VolumeEffects, defaults.VolumeEffects);
    QCOMPARE(now.AtEndOfVideo, defaults.AtEndOfVideo);
    QCOMPARE(now.VideoFramework, defaults.VideoFramework);
    QCOMPARE(now.PlayRate, defaults.PlayRate);
    // With no camera block loaded, the camera name comes from the connected device.
    QCOMPARE(now.Camera.Name, QStringLiteral("Cam A"));
    // Exit without changes asks nothing.
    QVERIFY(window.ConfirmExit());
}

void TestSettingsPage::startLoadsTheWorkingDirectorysFile()
{
    const QString picture = Dir.filePath(QStringLiteral("pic.png"));
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    StationSettings stored = Stored(); // its playlist starts with a missing file
    // The playlist is now a missing file, the real picture, then another missing file; only the
    // picture gets a row.
    stored.Playlist << picture << QStringLiteral("/nowhere/b.png");
    QVERIFY(SettingsFile::Write(Dir.filePath(QStringLiteral("ORKAVideo.avd")), stored));
    MainWindow window(nullptr, LibDir());
    // The path stays relative, as found in the working directory.
    QCOMPARE(window.SettingsFilePath(), QStringLiteral("ORKAVideo.avd"));
    QCOMPARE(Child<QSlider>(window, "horizontalSliderVolume")->value(), 12);
    QCOMPARE(Child<QSlider>(window, "horizontalSliderVolumeShot")->value(), 77);
    QVERIFY(Child<QRadioButton>(window, "radioButtonNextAtEnd")->isChecked());
    QVERIFY(Child<QRadioButton>(window, "radioButtonStopOnShot")->isChecked());
    QVERIFY(Child<QRadioButton>(window, "radioButtonContinueByShot")->isChecked());
    QVERIFY(Child<QRadioButton>(window, "radioButtonStartWithCountdown")->isChecked());
    QCOMPARE(Child<QSpinBox>(window, "spinBoxStartCountdownTime")->value(), 7);
    QVERIFY(Child<QCheckBox>(window, "checkBoxFlipVideo")->isChecked());
    QCOMPARE(Child<QSlider>(window, "horizontalSliderPlayrate")->value(), 6);
    QVERIFY(Child<QRadioButton>(window, "radioButtonEnglish")->isChecked());

    QListWidget* weapons = Child<QListWidget>(window, "listWidgetWeapons");
    QCOMPARE(weapons->count(), 2);
    // After loading, the last weapon is selected and can be deleted.
    QCOMPARE(weapons->currentRow(), 1);
    QVERIFY(Child<QAbstractButton>(window, "pushButtonDeleteWeapon")->isEnabled());
    const Weapon& laser = static_cast<WeaponItem*>(weapons->item(1))->Record;
    QCOMPARE(laser.Name, QStringLiteral("Laser"));
    QCOMPARE(laser.UseV0, false);
    QCOMPARE(laser.V0, 420);

    // The camera block: the stored camera is there, so its values and corners are applied.
    QCOMPARE(Fake->Thresholds[REVAR_THRESHOLD_BRIGHTNESS], 111);
    QCOMPARE(Child<QSpinBox>(window, "spinBoxCamDelay")->value(), 250);
    QVERIFY(Child<QGroupBox>(window, "groupBoxCamDelay")->isChecked());
    QCOMPARE(Fake->CornerX[3], 630.0);
    QCOMPARE(Fake->CornerY[1], 22.0);
    QVERIFY(!window.SettingsChanged());

    // The playlist: missing files have no row, yet stay in a save; emptying the list drops them.
    QListWidget* playlist = Child<QListWidget>(window, "listWidgetPlaylist");
    QCOMPARE(playlist->count(), 1);
    QCOMPARE(window.PlaylistRowPath(0), picture);
    // CurrentSettings merges the rows back into the loaded list, so both missing files stay in
    // their places.
    QCOMPARE(window.CurrentSettings().Playlist, stored.Playlist);
    QVERIFY(!window.SettingsChanged());
    // Clearing is a user change, after which nothing from the loaded list is kept.
    Child<QAbstractButton>(window, "pushButtonDeleteItemClearPlaylist")->click();
    QVERIFY(window.CurrentSettings().Playlist.isEmpty());
    QVERIFY(window.SettingsChanged());
}

void TestSettingsPage::saveAndOpenAgain()
{
    const QString path = Dir.filePath(QStringLiteral("saved.avd"));
    StationSettings saved;
    {
        MainWindow window(nullptr, LibDir());
        // The camera's opening resets thresholds: let it happen first.
        QTRY_VERIFY(Fake->Open);
        Child<QSlider>(window, "horizontalSliderVolume")->setValue(44);
        Child<QRadioButton>(window, "radioButtonUseVLC")->setChecked(true);
        Child<QDoubleSpinBox>(window, "doubleSpinBoxAutoContinueTime")->setValue(2.5);
        Child<QRadioButton>(window, "radioButtonContinueAfterCountdown")->setChecked(true);
        QVERIFY(window.SettingsChanged());
        QVERIFY(window.SaveSettings(path));
        QVERIFY(!window.SettingsChanged());
        QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("saved.avd")));

        saved = SettingsFile::Read(path).Settings;
        QCOMPARE(saved.VolumeVideo, 44);
        QCOMPARE(saved.VideoFramework, false);
        QCOMPARE(saved.ContinueAfter, 2.5);
        // One weapon although none was added: the page starts with one, as brokenFileIsIgnored
        // also expects.
        QCOMPARE(saved.Weapons.size(), 1);
    }

    // Fresh fake state, so the second window finds the same device the first one did.
    Fake.Reset();
    Fake.SetFramesPerRead(0);
    Fake.SetDevices(QStringLiteral("Cam A"));
    MainWindow other(nullptr, LibDir());
    QTRY_VERIFY(Fake->Open);
    QVERIFY(other.LoadSettings(path));
    QCOMPARE(Child<QSlider>(other, "horizontalSliderVolume")->value(), 44);
    QVERIFY(Child<QRadioButton>(other, "radioButtonUseVLC")->isChecked());
    // A line-by-line comparison makes a failure show the first JSON line that differs, instead of
    // two whole documents.
    const QList<QByteArray> now = SettingsFile::ToJson(other.CurrentSettings()).split('\n');
    const QList<QByteArray> before = SettingsFile::ToJson(saved).split('\n');
    QCOMPARE(now.size(), before.size());
    for (int i = 0; i < now.size(); ++i)
        QCOMPARE(now[i], before[i]);
}

void TestSettingsPage::brokenFileIsIgnored()
{
    const QString path = Dir.filePath(QStringLiteral("ORKAVideo.avd"));
    const QByteArray broken = R"({"volumeVideo": 5, "weapons": [)";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    int startVolume = 0;
    {
        // The file is moved aside to learn what volume a window shows with no start file, then put
        // back for the real check.
        QFile::rename(path, path + QStringLiteral(".aside"));
        MainWindow without(nullptr, LibDir());
        startVolume = Child<QSlider>(without, "horizontalSliderVolume")->value();
        QFile::rename(path + QStringLiteral(".aside"), path);
    }
    MainWindow window(nullptr, LibDir());
    QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("ORKAVideo.avd")));
    // The status bar names the file and gives the parse position.
    QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("offset")));
    // Nothing of it applied, nothing changed on disk, and Exit without changes asks nothing.
    QCOMPARE(Child<QSlider>(window, "horizontalSliderVolume")->value(), startVolume);
    QCOMPARE(Child<QListWidget>(window, "listWidgetWeapons")->count(), 1);
    QVERIFY(!window.SettingsChanged());
    QVERIFY(window.ConfirmExit());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), broken);
}

void TestSettingsPage::failedSaveKeepsTheOldFileAndSaysSo()
{
    MainWindow window(nullptr, LibDir());
    // A folder in place of the file: as root too, nothing can be written there.
    const QString target = Dir.filePath(QStringLiteral("taken.avd"));
    QVERIFY(QDir().mkpath(target + QStringLiteral("/keep")));
    Child<QSlider>(window, "horizontalSliderVolume")->setValue(3);
    QString shown;
    AnswerMessageBox(QMessageBox::Ok, &shown);
    QVERIFY(!window.SaveSettings(target));
    QVERIFY2(shown.contains(QStringLiteral("taken.avd")), qPrintable(shown));
    QVERIFY(QFileInfo(target + QStringLiteral("/keep")).isDir());
    // A failed save leaves the changed flag set, so Exit will still ask.
    QVERIFY(window.SettingsChanged());
}

void TestSettingsPage::saveWhileTheCameraIsUnplugged()
{
    QVERIFY(SettingsFile::Write(Dir.filePath(QStringLiteral("ORKAVideo.avd")), Stored()));
    // No devices, so the stored Cam A is absent at start.
    Fake.SetDevices(QString());
    MainWindow window(nullptr, LibDir());
    // Not connected: none of its values applied.
    QCOMPARE(Child<QSpinBox>(window, "spinBoxCamDelay")->value(), 0);
    QCOMPARE(Fake->CornerX[0], -1.0);

    const QString path = Dir.filePath(QStringLiteral("again.avd"));
    QVERIFY(window.SaveSettings(path));
    const StationSettings saved = SettingsFile::Read(path).Settings;
    // With no camera present, the loaded block is saved unchanged; this is the CameraToSave rule
    // for a missing camera with loaded values.
    QVERIFY(saved.Camera == Stored().Camera);
    // The playlist file that is missing stays in the list, and the muzzle velocity switched off too.
    QCOMPARE(saved.Playlist, Stored().Playlist);
    QCOMPARE(saved.Weapons.value(1).V0, 420);
    QCOMPARE(saved.Weapons.value(1).UseV0, false);
}

void TestSettingsPage::exitAsksWhenSettingsChanged_data()
{
    QTest::addColumn<bool>("byWindowSystem");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<bool>("saved");

    // The Exit button closes the window too; the window system's close is the title bar's button
    // or Alt+F4.
    for (const bool byWindowSystem : {false, true})
    {
        const char* const way = byWindowSystem ? "window system" : "close";
        // Save and Discard both let the window close, and only Save writes the file; Cancel keeps
        // the window open.
        QTest::addRow("%s, save", way) << byWindowSystem << int(QMessageBox::Save) << true << true;
        QTest::addRow("%s, discard", way) << byWindowSystem << int(QMessageBox::Discard) << true << false;
        QTest::addRow("%s, cancel", way) << byWindowSystem << int(QMessageBox::Cancel) << false << false;
    }
}

void TestSettingsPage::exitAsksWhenSettingsChanged()
{
    QFETCH(bool, byWindowSystem);
    QFETCH(int, answer);
    QFETCH(bool, leaves);
    QFETCH(bool, saved);

    const QString path = Dir.filePath(QStringLiteral("ORKAVideo.avd"));
    QVERIFY(SettingsFile::Write(path, Stored()));
    MainWindow window(nullptr, LibDir());
    // A calibration is a change as well.
    window.RestoreCorners({QPointF(1, 2), QPointF(600, 3), QPointF(4, 470), QPointF(620, 460)});
    QVERIFY(window.SettingsChanged());

    QString asked;
    AnswerMessageBox(QMessageBox::StandardButton(answer), &asked);
    if (byWindowSystem)
    {
        QVERIFY(window.windowHandle());
        // QWindow::close returns false when the close is refused, which matches leaves.
        QCOMPARE(window.windowHandle()->close(), leaves);
    }
    else
    {
        QCOMPARE(window.close(), leaves);
    }
    QCOMPARE(window.isVisible(), !leaves);
    // The question names the file it would save to.
    QVERIFY2(asked.contains(QStringLiteral("ORKAVideo.avd")), qPrintable(asked));
    const StationSettings onDisk = SettingsFile::Read(path).Settings;
    // Stored() puts the first corner at (10, 20), so (1, 2) on disk proves that Save wrote the new
    // calibration.
    QCOMPARE(onDisk.Camera.Corners.value()[0] == QPointF(1, 2), saved);
}

void TestSettingsPage::closingWithoutChangesAsksNothing()
{
    MainWindow window(nullptr, LibDir());
    QVERIFY(!window.SettingsChanged());
    // Nothing changed: the window closes at once, without a question.
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
}

void TestSettingsPage::dialogsOverThePlayerPageGetTheKeys_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("save") << QStringLiteral("toolButtonSave");
    QTest::newRow("open") << QStringLiteral("toolButtonOpen");
    QTest::newRow("exit question") << QStringLiteral("toolButtonExit");
}

void TestSettingsPage::dialogsOverThePlayerPageGetTheKeys()
{
    QFETCH(QString, how);
    MainWindow window(nullptr, LibDir());
    // The player page holds the keyboard for its Space, Escape and arrow keys.
    QVERIFY(QWidget::keyboardGrabber() == &window);
    // For the exit row, a change is made so that closing asks a question.
    if (how == QLatin1String("toolButtonExit"))
        window.RestoreCorners({QPointF(1, 2), QPointF(600, 3), QPointF(4, 470), QPointF(620, 460)});

    bool shown = false;
    QWidget* grabberMeanwhile = &window;
    // The zero-delay timer fires inside the dialog's own event loop. It polls up to 500 times, 10
    // ms apart, for the active modal dialog, records the keyboard grabber while the dialog is up,
    // then rejects the dialog.
    QTimer::singleShot(0,
                       [&]
                       {
                           for (int attempt = 0; attempt < 500 && !shown; ++attempt)
                           {
                               if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                               {
                                   shown = true;
                                   grabberMeanwhile = QWidget::keyboardGrabber();
                                   dialog->reject();
                               }
                               else
                               {
                                   QTest::qWait(10);
                               }
                           }
                       });
    if (how == QLatin1String("toolButtonExit"))
        QVERIFY(!window.close()); // the question rejected is Cancel
    else
        Child<QAbstractButton>(window, how.toLatin1().constData())->click();
    QVERIFY(shown);
    // While the dialog is open no widget holds the keyboard grab, so the dialog receives the keys.
    QVERIFY(!grabberMeanwhile);
    // Back on the player page, its keys are its own again.
    QVERIFY(QWidget::keyboardGrabber() == &window);
}

// QTEST_MAIN creates a QApplication here, which MainWindow's widgets need.
QTEST_MAIN(TestSettingsPage)
#include "tst_SettingsPage.moc"
