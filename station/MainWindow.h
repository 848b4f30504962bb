#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QTime>
#include <QTimer>
#include <QVector>

#include <array>
#include <memory>

class Camera;
class QGraphicsEllipseItem;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QListWidgetItem;
class QMouseEvent;
class QSlider;
class QTranslator;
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
// WeaponsPage.cpp.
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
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

    // Camera pipeline and camera page
    void TickCameraRead();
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

    std::unique_ptr<Ui::MainWindow> ui;
    QString CurrentLanguage;
    QTranslator* Translator = nullptr;

    std::unique_ptr<RevarLibrary> Revar;
    std::unique_ptr<VidoraLibrary> Vidora;

    QGraphicsScene* CameraScene = nullptr;
    QGraphicsScene* OffsetScene = nullptr;
    std::unique_ptr<Camera> Cam;
    QTimer CameraTimer;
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
};
