#pragma once

#include "revar/Revar.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>

#include <cstdint>
#include <functional>

class QGraphicsPixmapItem;
class QGraphicsScene;
class RevarLibrary;

// One picture setting of the camera driver, laid out as the library's get call fills it.
struct CamSettingRecord
{
    int32_t Setting = 0; // see Camera::CameraSettingBase
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Unused1 = 0;
    int32_t Value = 0;
    int32_t Unused2 = 0;
    int32_t Unused3 = 0;
};

// Turns the camera library into Qt signals: each ReadFrames (one camera tick) opens the selected
// camera when needed, drains every frame the library has ready, reports detected spots as Shot,
// converts the last frame into FramePixmap for the camera page and pushes pending brightness and
// exposure changes to the driver.
class Camera : public QObject
{
    Q_OBJECT

public:
    enum
    {
        ModeColour = 0,
        ModeGrey = 1,
        ModeLaser = 2,
        ModeNone = 3
    };
    // ReadFrames results besides the number of frames read.
    enum
    {
        NoCameraSelected = -4,
        Stalled = -3
    };
    // Setting numbers of the records: below CameraSettingBase a filter setting of the library,
    // from there on a camera setting plus CameraSettingBase.
    static constexpr int CameraSettingBase = 10;
    static constexpr int BrightnessSetting = REVAR_FILTER_BRIGHTNESS;
    static constexpr int ExposureSetting = CameraSettingBase + REVAR_CAMERA_EXPOSURE;
    static constexpr int FrameWidth = 640;
    static constexpr int FrameHeight = 480;
    // Upper bound of frames drained in one tick, so a library that never runs dry cannot freeze
    // the GUI thread; what is left is read on the next tick.
    static constexpr int MaxFramesPerTick = 256;

    // The library must be bound for the lifetime of the camera. scene may be null (no picture).
    Camera(RevarLibrary& library, QGraphicsScene* scene);
    ~Camera() override;

    void ShowNoCameraImage();
    void SelectCamera(int i);
    int ReadSetting(CamSettingRecord& record);
    void WriteSetting(int setting, int value, int flags);
    float Percent(const CamSettingRecord& record) const;
    float BrightnessPercent();
    float ExposurePercent();
    void SetThreshold(int which, int v);
    int Threshold(int which);
    // REVAR_SETTINGS_SHOWN, or why the driver's settings window cannot be shown.
    int ShowDriverSettings();
    // One camera tick. Returns NoCameraSelected, Stalled, or the number of frames read. A tick that
    // comes while a shot of the running one is handled (its flight-time wait processes events)
    // reads nothing: the frames wait in the library and their shots follow, in order, after it.
    int ReadFrames();

    QImage FrameImage;                         // the last frame in display form
    QPixmap FramePixmap;                       // FrameImage mirrored top to bottom, or the no-camera picture
    QGraphicsPixmapItem* PixmapItem = nullptr; // own item in the camera-view scene, null without scene
    int DisplayMode = ModeNone;                // 0 colour, 1 grey, 2 laser, 3 no picture
    int CameraIndex = -1;                      // -1: none selected
    CamSettingRecord Brightness;
    CamSettingRecord Exposure;
    int BrightnessTarget = 0;
    int ExposureTarget = 0;
    bool Initialised = false;
    int FramesPerSecond = 0;
    int MaxLumi = 0;
    int FrameCounter = 0;
    int LastSecond = 0;
    int StallRetries = 0;
    QPointer<QGraphicsScene> Scene;
    bool Reading = false; // a ReadFrames is under way (a shot's reaction may process events)

    // Second of the wall clock (0..59); replaceable so tests can drive the per-second logic.
    std::function<int()> CurrentSecond;

signals:
    void FreshlyInitialized(int Error);
    void NewFrame();
    void Shot(QPointF P_inCam, QPointF P_onScreen);

private:
    void ConvertLastFrame();

    RevarLibrary& Lib;
};
