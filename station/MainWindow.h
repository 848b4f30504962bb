#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointF>
#include <QTime>
#include <QTimer>
#include <QVector>

#include "StationSettings.h"
#include "player/PlayerMath.h"
#include "player/TargetDistances.h"
#include "player/VideoThumbnailer.h"

#include <array>
#include <memory>
#include <vector>

class Camera;
class Hit;
class QLabel;
class QSoundEffect;
class SlideshowPlayer;
class VlcInstance;
class VlcMedia;
class VlcMediaPlayer;
class QGraphicsEllipseItem;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QFileSystemModel;
class QListWidgetItem;
class QModelIndex;
class ScreenshotThread;
class ThumbnailCache;
class QCloseEvent;
class QMouseEvent;
class QSlider;
class QTranslator;
class CameraShotNotifier;
class RevarLibrary;
class VidoraLibrary;
struct CamSettingRecord;
struct Weapon;

namespace Ui
{
class MainWindow;
}

// The training station's one window: a page stack (camera, weapons, settings, files, player) chosen
// by tool buttons. Its definitions are split by concern: camera/CameraPage.cpp, camera/Calibration.cpp,
// WeaponsPage.cpp, player/PlayerControl.cpp, player/PlayerView.cpp, player/DecoderBackEnd.cpp,
// player/VlcBackEnd.cpp, player/SlideshowHost.cpp, player/ShotHandling.cpp, player/HitList.cpp,
// player/MediaLibrary.cpp, player/TrainerMode.cpp, SettingsPage.cpp.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // libraryDir: where libRevar and libVidora are looked for first; empty means beside the program.
    explicit MainWindow(QWidget* parent = nullptr, const QString& libraryDir = QString());
    ~MainWindow() override;

    bool eventFilter(QObject* object, QEvent* event) override;

    enum Page
    {
        PageCamera = 0,
        PageWeapons = 1,
        PageSettings = 2,
        PageFiles = 3,
        PageVideo = 4
    };
    void ShowPage(int page);
    void SetLanguage(const QString& code);
    // Puts stored camera-pixel corners (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) back
    // into the camera library and onto the markers.
    void RestoreCorners(const QVector<QPointF>& corners);

signals:
    // The decoder back end's timer showed its next frame (for measurements and followers).
    void DecoderFrameShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing the window asks about changed settings; Cancel keeps it open.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_toolButtonCamera_clicked();
    void on_toolButtonWeapons_clicked();
    void on_toolButtonSettings_clicked();
    void on_toolButtonFiles_clicked();
    void on_toolButtonPlayer_clicked();
    void on_toolButtonExit_clicked();
    void on_radioButtonGerman_clicked();
    void on_radioButtonEnglish_clicked();
    void on_radioButtonFrench_clicked();
    void on_radioButtonSpanish_clicked();

    // SettingsPage.cpp
    void on_toolButtonSave_clicked();
    void on_toolButtonOpen_clicked();

    // Camera pipeline and camera page
    void TickCameraRead();
    void ShowCameraPictureOn(int page);
    void DisplayNewFrame();
    void ShotDetected(QPointF PosCam, QPointF PosScreen);
    void OnCamInit(int status);
    void FitCameraView();
    void on_radioButtonColor_clicked();
    void on_radioButtonBW_clicked();
    void on_radioButtonRevar_clicked();
    void on_pushButtonDriver_clicked();
    void on_horizontalSliderLumi_valueChanged(int v);
    void on_horizontalSliderMinPix_valueChanged(int v);
    void on_horizontalSliderMaxPix_valueChanged(int v);
    void on_horizontalSliderMinDist_valueChanged(int v);
    void on_pushButtonDefaultVals_clicked();
    void on_horizontalSliderBrightness_valueChanged(int v);
    void on_horizontalSliderExposure_valueChanged(int v);
    void on_comboBoxCamera_activated(int i);
    void on_spinBoxCamDelay_valueChanged(int v);

    // Calibration
    void TrackFrameLumiForCalibration();
    void on_pushButtonCalibrateCorners_clicked();

    // WeaponsPage.cpp
    void on_pushButtonNewWeapon_clicked();
    void on_pushButtonDeleteWeapon_clicked();
    void on_listWidgetWeapons_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_lineEditWeaponsName_textChanged(const QString& text);
    void on_spinBoxV0_valueChanged(int v);
    void on_groupBoxV0_clicked(bool checked);
    void on_spinBoxOffsetH_valueChanged(int v);
    void on_horizontalSliderOffset_valueChanged(int v);
    void on_spinBoxOffsetV_valueChanged(int v);
    void on_verticalSliderOffset_valueChanged(int v);
    void on_pushButtonOffsetDeleteShots_clicked();
    void FitOffsetView();

    // player/PlayerControl.cpp
    void SetupVideoDelayed();
    void on_pushButtonPlayPause_clicked();
    void on_pushButtonStop_clicked();
    void on_pushButtonStart_clicked();
    void VideoAtEnd();
    void on_horizontalSliderVolumeShot_valueChanged(int value);

    // player/PlayerView.cpp
    void on_horizontalSliderPlayrate_valueChanged(int value);
    void on_radioButtonUseOpenCV_toggled(bool checked);
    void on_checkBoxFlipVideo_clicked();

    // player/DecoderBackEnd.cpp
    void OpenCVPlayTick();
    void on_horizontalSliderSeekOpenCV_sliderMoved(int position);

    // player/VlcBackEnd.cpp
    void on_horizontalSliderVolume_valueChanged(int value);

    // player/SlideshowHost.cpp
    void SlideShowErrorSlot(QString error);

    // player/ShotHandling.cpp
    void AutoContinueCounterSlot();

    // player/HitList.cpp
    void on_pushButtonClearHitList_clicked();
    void on_listWidgetHits_itemClicked(QListWidgetItem* line);
    void on_spinBoxTargetDist_valueChanged(int v);

    // player/HitExport.cpp
    void on_pushButtonExportPdf_clicked();
    void on_pushButtonExportCsv_clicked();

    // player/MediaLibrary.cpp
    void on_treeViewFolders_clicked(const QModelIndex& index);
    void on_listWidgetFiles_itemDoubleClicked(QListWidgetItem* item);
    void on_listWidgetPlaylist_itemDoubleClicked(QListWidgetItem* item);
    void on_listViewPlaylistPlayer_doubleClicked(const QModelIndex& index);
    void on_listWidgetPlaylist_itemChanged(QListWidgetItem* item);
    void on_pushButtonDeleteItemFromPlaylist_clicked();
    void on_pushButtonDeleteItemClearPlaylist_clicked();

    // player/TrainerMode.cpp
    void on_pushButtonTrainerModus_clicked();
    void NewImageSlot(const QImage& Img);

private:
    void LoadStyleSheet();
    void ShowStartupFailure(const QString& reason);

    void SetupCameraPage();
    void RefreshCameraList();
    void SetPercent(CamSettingRecord& record, int& target, QSlider* slider, int v);

    void CreateCornerItems();
    void UpdateCornerLines();
    bool CameraViewMousePress(QMouseEvent* event);
    void SendScreenGeometryToCamera();

    // WeaponsPage.cpp
    void SetupWeaponsPage();
    void NewWeapon();
    // The current row's weapon, or null when no row is current.
    Weapon* CurrentWeapon() const;
    void SetOffsetX(int v);
    void SetOffsetY(int v);
    void UpdateOffsetMarker();
    // Spin box and slider ranges from the view's size, widened to hold the offset being edited.
    void ApplyOffsetRanges();
    void OffsetViewMousePress(QObject* object, QMouseEvent* event);
    void AddOffsetShot(const QPointF& p);
    void ClearOffsetShots();

public:
    // SettingsPage.cpp: the settings file and the settings page.
    void SetupSettingsPage();
    // The start's file in the working directory; a missing or broken one leaves the form as it is.
    void LoadSettingsAtStart();
    // False when the file was unreadable or broken: then nothing changed (the status bar says which
    // file was ignored).
    bool LoadSettings(const QString& path);
    // Writes atomically; on failure the old file stays and a message box says why.
    bool SaveSettings(const QString& path);
    void ApplySettings(const StationSettings& settings);
    // The settings as a save would write them, with the loaded values for whatever is absent now
    // (an unplugged camera, playlist files that were missing).
    StationSettings CurrentSettings() const;
    // Whether the settings differ from the last loaded or saved file.
    bool SettingsChanged() const;
    // On Exit with changed settings: Save, Discard or Cancel. False: stay.
    bool ConfirmExit();
    QString SettingsFilePath() const { return SettingsPath; }

private:
    QString AskSettingsPath(bool save);
    void RestorePlaylist(const QStringList& files);
    void ApplyCameraSettings(const StationSettings::CameraBlock& camera);
    // MediaLibrary.cpp: the folder's row current in the tree, its parents open.
    void ShowFolderInTree(const QString& folder);
    // TrainerMode.cpp: VLC's picture window made anew where the picture frame is now.
    void RenewVideoSurface();

public:
    // player/PlayerControl.cpp: which media is current and how it is opened, played, paused,
    // stopped and ended; presentation mode; the status text; the player keys.
    void SetupPlayer();
    void StartMedia(const QString& path, bool open);
    void OpenMedia(const QString& path);
    void StopPlayback();
    void PlayPause();
    void PauseNow();
    void SetPaused(bool flag);
    void Stop();
    void SetControlsVisible(bool visible);
    void UpdateFrameStyle();
    void ShowOverlayText(const QString& text);
    void RefreshOverlays();
    // Page changes: every change, entering the player page, entering another page.
    void LeaveAnyPage();
    void EnterPlayerPage();
    void EnterOtherPage();
    // Space, Escape, Left and Right on the player page; false for every other key.
    bool HandlePlayerKey(QKeyEvent* event);
    // A media that cannot be shown is replaced by the logo picture and then counts as a picture.
    void ReplaceMediaByLogo();
    // Path of a playlist row, empty when there is none (the media library fills the playlist).
    QString PlaylistRowPath(int row) const;
    QString CurrentMediaPath() const { return CurrentMedia; }
    bool IsPaused() const { return Paused; }
    bool AcceptsShots() const { return AcceptShots; }
    // The camera pipeline whose Shot signals the player takes; null until the camera page is set up.
    Camera* CameraPipeline() const { return Cam.get(); }
    bool WaitsForShotToContinue() const { return WaitShotToContinue; }

    // player/PlayerView.cpp: both display surfaces and what both back ends share.
    void ShowPicture(const QPixmap& pixmap);
    // Global screen rectangle of the shown picture; empty when there is none.
    QRect PictureRect() const;
    QPixmap GrabPicture() const;
    bool DecoderSelected() const;
    void ApplyFrameworkControls();

    // player/DecoderBackEnd.cpp: the frame decoder through libVidora.
    void DecoderOpen(const QString& path);
    void DecoderShowFrame();
    void DecoderSurfaceResized();
    void DecoderUpdatePosition();
    void DecoderUpdateInterval();
    bool DecoderSeekFrame(int frame);
    // Goes back to a recent frame (a shot's hit) as DecoderSeekFrame does, without the lead.
    bool DecoderSeekBackTo(int frame);
    void DecoderSeekMs(qint64 ms);
    void DecoderPlay();
    void DecoderPause();
    bool DecoderPlaying() const;
    // Media time of the picture on screen in ms (the next frame's position counts the frame
    // shown as one behind it); -1 without a frame rate.
    qint64 DecoderTimeMs() const;

    // player/VlcBackEnd.cpp: VLC through the vlc/ layer.
    void VlcSetup();
    void VlcOpen(const QString& path);
    void VlcSeekBy(qint64 ms);
    // Best estimate of the media time of the picture on screen (VLC reports it late).
    qint64 VlcTimeMs() const;
    VlcMediaPlayer* VlcPlayer() const { return Player; }

    // player/SlideshowHost.cpp: the slideshow player on labelImageViewer.
    void SetupSlideshow();
    void LoadSlideshow(const QString& path);
    QImage SlideshowPreviewImage() const;
    // False when the show failed to start; its end handling has run then.
    bool StartSlideshow();
    void ShowSlideshowError(const QString& log);
    SlideshowPlayer* Slideshow() const { return SlideshowPlayerObject; }

    // player/ShotHandling.cpp: presses on the picture as shots, a shot's reaction, the countdown
    // and the start modes.
    void SetupShotHandling();
    // A left press on the picture (a click, or a camera shot's synthetic press): a shot while shots
    // are taken, the resuming shot while one is awaited; anything else does nothing.
    void HandlePlayerPress(QMouseEvent* event);
    // The reaction to a shot at global pixel (x, y) whose hit lies delay ms ahead (positive: the
    // bullet is still in flight) or behind (negative: the camera saw it late).
    void OnShot(int x, int y, int delay);
    // Whether a global point lies on the shown surface (the video or the picture label).
    bool OnPictureSurface(const QPoint& global) const;
    // The surfaces, the hit marker and the slideshow's overlays: what a shot on the picture hits.
    bool IsPlayerPressSource(const QObject* object) const;
    int FlightTimeMs() const;
    // Counts down from seconds, showing CountdownPrefix, and then resumes playback.
    void StartCountdown(double seconds);
    // Drops a pending countdown step: it must never resume a media stopped or replaced meanwhile.
    void CancelCountdown();
    // What the start button does after starting, by the chosen start mode.
    void StartInMode();
    void ResumePlayback();

    // player/HitList.cpp: hits, their marker and review, target distances and flight time.
    Hit* AddHit(double x, double y, qint64 timeMs, const QImage& screenshot);
    void ShowHitMarker(const Hit* hit);
    void PlaceHitMarker(double x, double y);
    void ClearHitList();
    void UpdateDelayLabel();
    // Reads the folder's distance files; the distance of a file name, -1 when it has none.
    void LoadTargetDistances(const QString& folder);
    int TargetDistance(const QString& fileName) const;
    // A new media ends a review: the time labels come back and no hit is current any more.
    void EndHitReview();
    const Hit* HitOfRow(int row) const;
    const Hit* ShownHit() const { return CurrentHit; }

    // player/HitExport.cpp: the hit list saved as a report with the grabs (PDF) or as a table (CSV).
    enum class ReportFormat
    {
        Pdf,
        Csv
    };
    // Asks for the file (last report folder, a dated name) and writes it; a message says why when
    // the list is empty or the file could not be written.
    void ExportHits(ReportFormat format);
    // Writes the hit list to path; false after a message box that says why.
    bool WriteHitReport(ReportFormat format, const QString& path);
    // The file name offered first, in the folder last written to (the home folder at first).
    QString DefaultReportPath(ReportFormat format) const;

    // player/MediaLibrary.cpp: the folder tree, the file list with thumbnails, the playlist.
    void SetupFileBrowser();
    // Lists the folder's media into the file list; ends early when another folder is chosen or the
    // files page is left.
    void ListFolder(const QString& folder);
    // A row for a media file (thumbnail, caption, path); null when the file does not exist.
    QListWidgetItem* CreateMediaItem(const QString& path);
    // The video's thumbnail read on a worker thread while the window keeps painting.
    VideoThumbnailer::Result ReadVideoThumbnail(const QString& path);
    void OpenMediaItem(QListWidgetItem* item);
    // Opens a playlist row as its double-click does; false when there is no such row.
    bool OpenPlaylistRow(int row);
    // Opens a file by name (the command line) as opening its row would: the playlist row of the
    // same file when there is one, otherwise with the target distance its caption would show.
    void OpenMediaFile(const QString& path);
    // Appends a file to the playlist (the settings restore it this way); false when it is missing.
    bool AddToPlaylist(const QString& path);
    QStringList PlaylistPaths() const;
    QString CurrentFolderPath() const { return CurrentFolder; }
    // Shows this folder in the tree instead of the remembered one (a start on other content, such as
    // the demo); false when it is no folder. The list fills on a click, as at every start.
    bool StartInFolder(const QString& folder);

    // player/TrainerMode.cpp: the picture frame on the primary screen, the controls and a live
    // preview on another.
    // Creates the screenshot thread; the mode needs a second screen.
    void SetupTrainerMode();
    bool InTrainerMode() const { return TrainerMode; }
    bool PreviewRunning() const;
    void StartTrainerMode();
    void StopTrainerMode();
    // The button's text for the mode as it is, in the language shown.
    void UpdateTrainerModeButton();
    // Puts a dialog about to be shown on this window's screen (in trainer mode not the primary one).
    void PlaceDialog(QWidget* dialog) const;
    // A message with an OK button, shown where the window is.
    void ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text);
    // The calibration pattern: where the camera can see it in trainer mode, the detached frame.
    void BeginCalibrationPattern();
    void ShowCalibrationPattern(const QString& style);
    void EndCalibrationPattern();

private:
    std::unique_ptr<Ui::MainWindow> ui;
    QString CurrentLanguage;
    QTranslator* Translator = nullptr;
    QTranslator* QtTranslator = nullptr; // Qt's own texts, when Qt has the language

    std::unique_ptr<RevarLibrary> Revar;
    std::unique_ptr<VidoraLibrary> Vidora;

    QGraphicsScene* CameraScene = nullptr;
    QGraphicsScene* OffsetScene = nullptr;
    std::unique_ptr<Camera> Cam;
    QTimer CameraTimer;
    // Reads a shot's frame as soon as the camera library has it, between two camera ticks.
    std::unique_ptr<CameraShotNotifier> ShotNotifier;
    QGraphicsPixmapItem* CameraViewItem = nullptr;
    int CameraTickCounter = 0;

    std::array<QGraphicsEllipseItem*, 4> CornerMarkers{};
    std::array<QGraphicsLineItem*, 4> CornerLines{};
    QList<int> CalibrationLumi;
    QList<QTime> CalibrationTimes;
    QTime CalibrationStart;
    bool Calibrating = false;

    // WeaponsPage.cpp
    int CurrentOffsetX = 0; // always the current weapon's; read by the player
    int CurrentOffsetY = 0;
    QList<QPointF> OffsetShots;
    QGraphicsEllipseItem* OffsetMarker = nullptr;
    QGraphicsLineItem* MeanShotLine = nullptr;

    // SettingsPage.cpp
    QString SettingsPath;             // the file last loaded or saved; empty: none
    StationSettings LoadedSettings;   // as last read: what a save keeps for whatever is absent
    StationSettings SettingsBaseline; // the settings right after the last load or save
    QVector<bool> PlaylistShown;      // per loaded playlist entry: whether it got a row
    bool SettingsTracked = false;     // false in a window whose set-up stopped early

    // player/PlayerControl.cpp (the only writer of CurrentMedia and Paused)
    QString CurrentMedia;
    int PlaylistRow = -1;
    bool Paused = true;
    bool AcceptShots = false;
    bool WaitShotToContinue = false;
    double CountdownRemaining = -1;
    bool TrainerMode = false;
    QLabel* OverlayLabel = nullptr;
    QLabel* HitMarker = nullptr;
    QPixmap HitMarkerPicture;
    QSoundEffect* GunshotSound = nullptr;
    double ShotVolume = 0.3;

    // player/PlayerView.cpp
    double PlayRate = 1.0;

    // player/DecoderBackEnd.cpp
    QTimer DecoderTimer;
    QElapsedTimer DecoderClock;
    PlayerMath::FrameSchedule DecoderSchedule;
    bool DecoderRunning = false;
    QSize DecoderSourceSize; // the open file's frame size, capped; empty when nothing plays
    // The frame pictures, used in turn: the label's pixmap shares the one shown last, so the next
    // frame is filled into the other without copying or allocating it.
    QImage DecoderImages[2];
    int DecoderImageNext = 0;

    // player/VlcBackEnd.cpp
    VlcInstance* Instance = nullptr;
    VlcMediaPlayer* Player = nullptr;
    VlcMedia* Media = nullptr;

    // player/ShotHandling.cpp
    QString CountdownPrefix;
    QTimer CountdownTimer;
    // Counted up by PlayerControl.cpp whenever playback is replaced or stopped, so a shot whose
    // flight wait outlived its media knows it.
    quint64 PlaybackGeneration = 0;
    // A shot's flight wait is running; the media reached its end meanwhile (handled after the hit).
    bool ShotInFlight = false;
    bool EndedInFlight = false;

    // player/HitList.cpp: the hits are owned here; a list line holds its hit's index.
    std::vector<std::unique_ptr<Hit>> Hits;
    Hit* CurrentHit = nullptr;
    TargetDistances TargetDistanceMap;

    // player/HitExport.cpp
    QString ReportFolder; // where the last report went; empty: none yet

    // player/SlideshowHost.cpp
    SlideshowPlayer* SlideshowPlayerObject = nullptr;
    QString ErrorLog;

    // player/MediaLibrary.cpp
    QFileSystemModel* FolderModel = nullptr;
    QString CurrentFolder;
    std::unique_ptr<ThumbnailCache> Thumbnails;
    std::unique_ptr<VideoThumbnailer> Thumbnailer; // a decoder apart from the player's

    // player/TrainerMode.cpp
    ScreenshotThread* Screenshots = nullptr;
    bool PatternViewerWasVisible = false;
    bool PatternVideoWasVisible = false;
};
