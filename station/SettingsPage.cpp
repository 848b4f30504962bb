// The settings page and the settings file: what the Open and Save tool buttons read and write, the
// file loaded at start, and the question on Exit when settings changed since the last load or save.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "KeyboardLoan.h"
#include "SettingsFile.h"
#include "WeaponItem.h"
#include "camera/Camera.h"
#include "camera/RevarLibrary.h"

#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>

namespace
{

const QString StartSettingsFile = QStringLiteral("ORKAVideo.avd");

} // namespace

void MainWindow::SetupSettingsPage()
{
    ui->toolButtonSave->setEnabled(true);
    ui->toolButtonOpen->setEnabled(true);
    // A playlist emptied by the user lets go of the loaded entries whose files were missing too.
    connect(ui->pushButtonDeleteItemClearPlaylist, &QAbstractButton::clicked, this,
            [this] { PlaylistShown.fill(true); });
    // Opening the camera replaces its picture settings and hidden thresholds with its own: that is
    // no change of the user's, so the comparison on Exit takes them over.
    if (Cam)
        connect(Cam.get(), &Camera::FreshlyInitialized, this,
                [this](int status)
                {
                    if (status <= 0 || !SettingsTracked)
                        return;
                    const StationSettings::CameraBlock now = CurrentSettings().Camera;
                    StationSettings::CameraBlock& base = SettingsBaseline.Camera;
                    if (base.Name != now.Name)
                        return;
                    base.MinPix = now.MinPix;
                    base.MaxPix = now.MaxPix;
                    base.MinDist = now.MinDist;
                    base.Brightness = now.Brightness;
                    base.Exposure = now.Exposure;
                });
}

void MainWindow::LoadSettingsAtStart()
{
    LoadSettings(StartSettingsFile);
    if (!SettingsTracked)
    {
        // No usable file: what the station shows now is what Exit compares with.
        SettingsBaseline = CurrentSettings();
        LoadedSettings = StationSettings();
        SettingsTracked = true;
    }
}

bool MainWindow::LoadSettings(const QString& path)
{
    const SettingsFile::ReadResult read = SettingsFile::Read(path);
    switch (read.Result)
    {
    case SettingsFile::Status::Unreadable:
        qDebug().noquote() << "Kann nicht öffnen" << path + ":" << read.Error;
        // The file at start is optional; one chosen by hand is expected to be there.
        if (path != StartSettingsFile)
            statusBar()->showMessage(
                tr("Einstellungsdatei %1 kann nicht gelesen werden: %2").arg(path, read.Error), 10000);
        return false;
    case SettingsFile::Status::Broken:
        qDebug().noquote() << "Settings file ignored:" << path + ":" << read.Error;
        statusBar()->showMessage(tr("Einstellungsdatei %1 ist beschädigt und wurde ignoriert (%2).")
                                     .arg(QDir::toNativeSeparators(path), read.Error));
        return false;
    case SettingsFile::Status::Loaded:
        break;
    }
    for (const QString& note : read.Notes)
        qDebug().noquote() << note;

    ApplySettings(read.Settings);
    LoadedSettings = read.Settings;
    SettingsPath = path;
    SettingsBaseline = CurrentSettings();
    SettingsTracked = true;
    if (!read.Notes.isEmpty())
        statusBar()->showMessage(
            tr("Einstellungen aus %1 geladen; %2 ungültige Werte wurden korrigiert oder übergangen.")
                .arg(QDir::toNativeSeparators(path))
                .arg(read.Notes.size()),
            10000);
    return true;
}

void MainWindow::ApplySettings(const StationSettings& s)
{
    // The order matters: every widget's slot runs as if the user had set it.
    ui->horizontalSliderVolume->setValue(s.VolumeVideo);
    ui->horizontalSliderVolumeShot->setValue(s.VolumeEffects);

    ui->radioButtonContinueOnShot->setChecked(s.ContinueVideo);
    ui->radioButtonStopOnShot->setChecked(!s.ContinueVideo);
    ui->radioButtonContinueAfterCountdown->setChecked(s.ContinueAfter > 0);
    ui->radioButtonContinueByShot->setChecked(s.ContinueAfter <= 0);
    // Continuing by shot keeps the countdown time shown, for when the countdown is chosen again.
    if (s.ContinueAfter > 0)
        ui->doubleSpinBoxAutoContinueTime->setValue(s.ContinueAfter);

    ui->radioButtonStopAtEnd->setChecked(s.AtEndOfVideo);
    ui->radioButtonNextAtEnd->setChecked(!s.AtEndOfVideo);

    ui->radioButtonPlayImmediately->setChecked(s.AtStartOfVideo == StationSettings::StartImmediately);
    ui->radioButtonStartWithCountdown->setChecked(s.AtStartOfVideo == StationSettings::StartWithCountdown);
    ui->radioButtonStartOnShot->setChecked(s.AtStartOfVideo == StationSettings::StartOnShot);
    ui->spinBoxStartCountdownTime->setValue(s.AtStartCountdown);

    ui->radioButtonUseOpenCV->setChecked(s.VideoFramework);
    ui->radioButtonUseVLC->setChecked(!s.VideoFramework);
    ui->checkBoxFlipVideo->setChecked(s.FlipVideo);
    ui->horizontalSliderPlayrate->setValue(s.PlayRate);

    // A file without weapons keeps the weapons there are: there is always at least one.
    if (!s.Weapons.isEmpty())
    {
        QListWidget* list = ui->listWidgetWeapons;
        list->clear();
        for (const Weapon& weapon : s.Weapons)
            list->addItem(new WeaponItem(weapon));
        ui->pushButtonDeleteWeapon->setEnabled(list->count() > 1);
        list->setCurrentRow(list->count() - 1);
    }

    RestorePlaylist(s.Playlist);
    ApplyCameraSettings(s.Camera);

    // An empty or unknown language keeps the one shown.
    if (!s.Language.isEmpty())
    {
        SetLanguage(s.Language);
        QRadioButton* const buttons[] = {ui->radioButtonGerman, ui->radioButtonEnglish, ui->radioButtonFrench,
                                         ui->radioButtonSpanish};
        const int index = SettingsFile::Languages().indexOf(CurrentLanguage);
        if (index >= 0)
            buttons[index]->setChecked(true);
    }
}

void MainWindow::RestorePlaylist(const QStringList& files)
{
    const QString playing = CurrentMedia;
    // The old rows go now: a media ending while the thumbnails are read must not walk on to a row
    // of the list being built.
    PlaylistRow = -1;
    PlaylistShown = QVector<bool>(files.size(), false);
    ui->listWidgetPlaylist->clear();
    for (int i = 0; i < files.size(); ++i)
        PlaylistShown[i] = AddToPlaylist(files[i]);
    // The rows are new: no row plays any more. What the player shows is opened again, so that it
    // is the media the hits belong to, whatever restoring the rows did to the player.
    if (!playing.isEmpty() && ui->stackedWidget->currentIndex() == PageVideo)
        StartMedia(playing, true);
}

void MainWindow::ApplyCameraSettings(const StationSettings::CameraBlock& camera)
{
    if (!Cam || camera.Name.isEmpty())
        return;
    const int index = ui->comboBoxCamera->findText(camera.Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A camera that is not connected (or "NoCam") gets none of its values: they belong to it alone.
    if (index < 0 || !ui->comboBoxCamera->isEnabled())
        return;
    ui->comboBoxCamera->setCurrentIndex(index);
    on_comboBoxCamera_activated(index);
    // Percentages are cut toward zero, as the sliders take whole numbers.
    if (camera.Brightness)
        ui->horizontalSliderBrightness->setValue(int(*camera.Brightness));
    if (camera.Exposure)
        ui->horizontalSliderExposure->setValue(int(*camera.Exposure));
    // The sliders' slots write the thresholds only when a value changes; the library gets the
    // file's value either way (the hidden sliders hold a narrower range than the library).
    const auto threshold = [this](const std::optional<int>& value, QSlider* slider, int which)
    {
        if (!value)
            return;
        slider->setValue(*value);
        Cam->SetThreshold(which, *value);
    };
    threshold(camera.LumiThreshold, ui->horizontalSliderLumi, REVAR_THRESHOLD_BRIGHTNESS);
    threshold(camera.MinPix, ui->horizontalSliderMinPix, REVAR_THRESHOLD_MIN_PIXELS);
    threshold(camera.MaxPix, ui->horizontalSliderMaxPix, REVAR_THRESHOLD_MAX_PIXELS);
    threshold(camera.MinDist, ui->horizontalSliderMinDist, REVAR_THRESHOLD_MIN_DISTANCE);
    if (camera.UseDelay)
        ui->groupBoxCamDelay->setChecked(*camera.UseDelay);
    if (camera.Delay)
    {
        ui->spinBoxCamDelay->setValue(*camera.Delay);
        ui->horizontalSliderCamDelay->setValue(ui->spinBoxCamDelay->value());
    }
    if (camera.Corners)
        RestoreCorners(QVector<QPointF>(camera.Corners->begin(), camera.Corners->end()));
}

StationSettings MainWindow::CurrentSettings() const
{
    StationSettings s = LoadedSettings;
    s.Language = CurrentLanguage;
    s.VolumeVideo = ui->horizontalSliderVolume->value();
    s.VolumeEffects = ui->horizontalSliderVolumeShot->value();

    s.ContinueVideo = ui->radioButtonContinueOnShot->isChecked();
    s.ContinueAfter =
        ui->radioButtonContinueAfterCountdown->isChecked() ? ui->doubleSpinBoxAutoContinueTime->value() : 0.0;
    s.AtEndOfVideo = ui->radioButtonStopAtEnd->isChecked();
    s.VideoFramework = ui->radioButtonUseOpenCV->isChecked();
    s.FlipVideo = ui->checkBoxFlipVideo->isChecked();
    s.PlayRate = ui->horizontalSliderPlayrate->value();
    s.AtStartOfVideo = ui->radioButtonStartOnShot->isChecked()          ? StationSettings::StartOnShot
                       : ui->radioButtonStartWithCountdown->isChecked() ? StationSettings::StartWithCountdown
                                                                        : StationSettings::StartImmediately;
    s.AtStartCountdown = ui->spinBoxStartCountdownTime->value();

    s.Weapons.clear();
    for (int row = 0; row < ui->listWidgetWeapons->count(); ++row)
        if (const auto* item = dynamic_cast<const WeaponItem*>(ui->listWidgetWeapons->item(row)))
            s.Weapons << item->Record;

    s.Playlist = SettingsFile::PlaylistToSave(PlaylistPaths(), LoadedSettings.Playlist, PlaylistShown);

    std::optional<StationSettings::CameraBlock> present;
    if (Cam && Revar && Cam->CameraIndex >= 0 && ui->comboBoxCamera->isEnabled())
    {
        StationSettings::CameraBlock camera;
        camera.Name = ui->comboBoxCamera->currentText();
        camera.LumiThreshold = Cam->Threshold(REVAR_THRESHOLD_BRIGHTNESS);
        camera.MinPix = Cam->Threshold(REVAR_THRESHOLD_MIN_PIXELS);
        camera.MaxPix = Cam->Threshold(REVAR_THRESHOLD_MAX_PIXELS);
        camera.MinDist = Cam->Threshold(REVAR_THRESHOLD_MIN_DISTANCE);
        camera.Brightness = ui->horizontalSliderBrightness->value();
        camera.Exposure = ui->horizontalSliderExposure->value();
        camera.Delay = ui->spinBoxCamDelay->value();
        camera.UseDelay = ui->groupBoxCamDelay->isChecked();
        std::array<QPointF, 4> corners;
        for (int i = 0; i < 4; ++i)
            corners[size_t(i)] = QPointF(Revar->CamGetCornerX(i), Revar->CamGetCornerY(i));
        camera.Corners = corners;
        present = camera;
    }
    s.Camera = SettingsFile::CameraToSave(present, LoadedSettings.Camera);
    return s;
}

bool MainWindow::SaveSettings(const QString& path)
{
    const StationSettings s = CurrentSettings();
    QString error;
    if (!SettingsFile::Write(path, s, &error))
    {
        qDebug().noquote() << "Kann nicht öffnen" << path + ":" << error;
        const KeyboardLoan keys(this);
        QMessageBox box(QMessageBox::Warning, tr("Save"),
                        tr("Die Einstellungen konnten nicht gespeichert werden.\n%1\n%2\n"
                           "Die bisherige Datei ist unverändert.")
                            .arg(QDir::toNativeSeparators(path), error),
                        QMessageBox::Ok, this);
        PlaceDialog(&box);
        box.exec();
        return false;
    }
    // The saved camera block is what a later save keeps while the camera is unplugged; the
    // playlist entries still missing stay remembered against the loaded list.
    LoadedSettings.Camera = s.Camera;
    SettingsPath = path;
    SettingsBaseline = s;
    SettingsTracked = true;
    statusBar()->showMessage(tr("Einstellungen gespeichert: %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

bool MainWindow::SettingsChanged() const
{
    return SettingsTracked && CurrentSettings() != SettingsBaseline;
}

QString MainWindow::AskSettingsPath(bool save)
{
    const QString start = QDir::currentPath() + QLatin1Char('/') + StartSettingsFile;
    // Over the player page, which holds the keyboard, the dialog still gets the typed file name.
    const KeyboardLoan keys(this);
    QFileDialog dialog(this, save ? tr("Save") : tr("Open"), start, QStringLiteral("(*.avd)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    PlaceDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void MainWindow::on_toolButtonSave_clicked()
{
    const QString path = AskSettingsPath(true);
    if (!path.isEmpty())
        SaveSettings(path);
}

void MainWindow::on_toolButtonOpen_clicked()
{
    const QString path = AskSettingsPath(false);
    if (!path.isEmpty())
        LoadSettings(path);
}

bool MainWindow::ConfirmExit()
{
    if (!SettingsChanged())
        return true;
    const QString target = SettingsPath.isEmpty() ? QString() : QDir::toNativeSeparators(SettingsPath);
    const QString text =
        target.isEmpty()
            ? tr("Die Einstellungen wurden geändert. Sollen sie vor dem Beenden gespeichert werden?")
            : tr("Die Einstellungen wurden seit dem letzten Laden oder Speichern geändert. "
                 "Sollen sie vor dem Beenden in %1 gespeichert werden?")
                  .arg(target);
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    {
        const KeyboardLoan keys(this);
        QMessageBox box(QMessageBox::Question, tr("Exit"), text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Save);
        PlaceDialog(&box);
        answer = QMessageBox::StandardButton(box.exec());
    }
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    const QString path = target.isEmpty() ? AskSettingsPath(true) : SettingsPath;
    return !path.isEmpty() && SaveSettings(path);
}
