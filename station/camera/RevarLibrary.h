#pragma once

// The library's own interface: the frame layout and the named codes. Only its types and names are
// used here; the functions are bound by name at run time.
#include "revar/Revar.h"

#include <QString>

#include <cstddef>
#include <memory>

class QLibrary;

static_assert(sizeof(CamFrameSlot) == 40, "a frame slot is 40 bytes");
static_assert(offsetof(CamFrameInfo, maxLumi) == 320, "maxLumi sits at byte 320");
static_assert(sizeof(CamFrameInfo) >= 324, "the frame info is at least 324 bytes");

// Binding of the camera library (base name "Revar": libRevar.so, Revar.dll), resolved by name at
// run time. Every pointer is null until Load succeeds; Load fails when the library or any one of its
// functions is missing, so a half-bound library is never callable (the optional one aside). Tests may instead
// set the pointers to functions of their own.
class RevarLibrary
{
public:
    using CamGetDLLVersionFn = double (*)();
    using CamSetVerboseFn = void (*)(int verbose);
    using CamEnableThreadingFn = void (*)();
    using CamListDevicesFn = int (*)();
    using CamGetNameOfDeviceFn = void (*)(char* name64, int index);
    using CamGetNameFn = void (*)(char* name64);
    using CamInitFn = int (*)(int camera, int width, int height);
    using CamFreeFn = void (*)();
    using CamReadFrameFn = int (*)(CamFrameInfo* info);
    using CamGetColourBufFn = unsigned char* (*)();
    using CamGetGreyBufFn = unsigned char* (*)();
    using CamGetSpecialGreyBufFn = unsigned char* (*)(int kind);
    using CamGetXMaxFn = int (*)();
    using CamGetYMaxFn = int (*)();
    using CamSetThresholdFn = void (*)(int which, int value);
    using CamGetThresholdsFn = int (*)(int which);
    using CamGetSettingFn = void (*)(int setting, int* min, int* max, int* unused1, int* value, int* unused2,
                                     int* unused3);
    using CamSetSettingFn = void (*)(int setting, int value, int flags);
    using CamShowSettingsFn = int (*)();
    using CamSetCornerFn = void (*)(int corner, double x, double y);
    using CamGetCornerFn = double (*)(int corner);
    using CamSetScreenResolutionFn = void (*)(int width, int height);
    using CamPreCalculateFn = void (*)();
    using CamSaveGrayImageFn = void (*)(int picture);
    using CamAutoCalibrateStepFn = void (*)(int step);
    using CamGetDetectedLinePointFn = double (*)(int line, int end);
    using CamSetShotCallbackFn = void (*)(CamShotCallback callback, void* context);

    RevarLibrary();
    ~RevarLibrary();
    RevarLibrary(const RevarLibrary&) = delete;
    RevarLibrary& operator=(const RevarLibrary&) = delete;

    // Looks for the library in dir first (empty: the program's own folder), then on the system's
    // library path, and resolves every function. On failure all pointers stay null and
    // ErrorString() says what was missing.
    bool Load(const QString& dir = QString());
    // True when every function pointer is set (by Load or by hand).
    bool IsComplete() const;
    QString ErrorString() const { return Error; }
    QString FileName() const;

    // Every function pointer with its exported name, for the binding code.
    template <class Visit> void ForEachFunction(Visit&& visit);
    template <class Visit> void ForEachOptionalFunction(Visit&& visit);

    CamGetDLLVersionFn CamGetDLLVersion = nullptr;
    CamSetVerboseFn CamSetVerbose = nullptr;
    CamEnableThreadingFn CamEnableThreading = nullptr;
    CamListDevicesFn CamListDevices = nullptr;
    CamGetNameOfDeviceFn CamGetNameOfDevice = nullptr;
    CamGetNameFn CamGetName = nullptr;
    CamInitFn CamInit = nullptr;
    CamFreeFn CamFree = nullptr;
    CamReadFrameFn CamReadFrame = nullptr;
    CamGetColourBufFn CamGetColourBuf = nullptr;
    CamGetGreyBufFn CamGetGreyBuf = nullptr;
    CamGetSpecialGreyBufFn CamGetSpecialGreyBuf = nullptr;
    CamGetXMaxFn CamGetXMax = nullptr;
    CamGetYMaxFn CamGetYMax = nullptr;
    CamSetThresholdFn CamSetThreshold = nullptr;
    CamGetThresholdsFn CamGetThresholds = nullptr;
    CamGetSettingFn CamGetFilterSetting = nullptr;
    CamGetSettingFn CamGetCameraSetting = nullptr;
    CamSetSettingFn CamSetFilterSetting = nullptr;
    CamSetSettingFn CamSetCameraSetting = nullptr;
    CamShowSettingsFn CamShowSettings = nullptr;
    CamSetCornerFn CamSetCorner = nullptr;
    CamGetCornerFn CamGetCornerX = nullptr;
    CamGetCornerFn CamGetCornerY = nullptr;
    CamSetScreenResolutionFn CamSetScreenResolution = nullptr;
    CamPreCalculateFn CamPreCalculate = nullptr;
    CamSaveGrayImageFn CamSaveGrayImage = nullptr;
    CamAutoCalibrateStepFn CamAutoCalibrateStep = nullptr;
    CamGetDetectedLinePointFn CamGetDetectedLinePointX = nullptr;
    CamGetDetectedLinePointFn CamGetDetectedLinePointY = nullptr;
    // Optional: a library without it is still complete, its shots then wait for the camera tick.
    CamSetShotCallbackFn CamSetShotCallback = nullptr;

private:
    std::unique_ptr<QLibrary> Library;
    QString Error;
};
