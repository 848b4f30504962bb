/*
 * Exposes the library's C interface: each Cam function forwards to a single CameraSession made on
 * first use. Guarded turns any exception into a logged error and the function's fallback value; a
 * few getters call the session directly. Names are copied into caller buffers of REVAR_NAME_SIZE
 * bytes, and setting queries fill only the pointers that are not null. The true-corner functions
 * answer from SimulatedCamera only while a simulator scenario is set.
 */
#include "Revar.h"

#include "CameraSession.h"
#include "Log.h"
#include "SimulatedCamera.h"

#include <cstring>
#include <exception>
#include <string>

namespace
{
constexpr double Version = 1.0;

CameraSession& Session()
{
    // A function-local static is built on the first call and destroyed at program exit.
    static CameraSession session;
    return session;
}

// No exception may cross the C interface: a failure becomes the function's "nothing" result.
template <class Result, class Work> Result Guarded(const char* function, Result fallback, Work&& work)
{
    try
    {
        // The result of work converts to Result, which the fallback fixes.
        return work();
    }
    catch (const std::exception& e)
    {
        RevarLog::Error("%s failed: %s", function, e.what());
    }
    catch (...)
    {
        RevarLog::Error("%s failed", function);
    }
    return fallback;
}

template <class Work> void Guarded(const char* function, Work&& work)
{
    // A void work is wrapped to return 0 with fallback 0, so one template serves both forms.
    Guarded(function, 0,
            [&work]
            {
                work();
                return 0;
            });
}

void CopyName(char* target, const std::string& name)
{
    if (!target)
        return;
    // strncpy writes no terminator when the name fills the limit, so the next line sets it: a name
    // of REVAR_NAME_SIZE characters loses its last character.
    std::strncpy(target, name.c_str(), REVAR_NAME_SIZE - 1);
    target[REVAR_NAME_SIZE - 1] = '\0';
}

void FillSetting(const ControlRange& range, int* min, int* max, int* step, int* value, int* defaultValue,
                 int* flags)
{
    if (min)
        *min = range.min;
    if (max)
        *max = range.max;
    if (step)
        *step = range.step;
    if (value)
        *value = range.value;
    if (defaultValue)
        *defaultValue = range.defaultValue;
    if (flags)
        *flags = range.flags;
}

double TrueCorner(int corner, bool x)
{
    // -1 for both coordinates when no simulator scenario is set or the corner is outside 0 to 3.
    if (!CameraSession::SimulatorScenarioPath() || corner < 0 || corner > 3)
        return -1;
    const cv::Point2d c = SimulatedCamera::TrueCorners()[size_t(corner)];
    return x ? c.x : c.y;
}
} // namespace

extern "C"
{

    double CamGetDLLVersion(void)
    {
        return Version;
    }

    void CamSetVerbose(int level)
    {
        RevarLog::SetVerbose(level);
    }

    void CamEnableThreading(void)
    {
        Guarded(__func__, [] { Session().EnableThreading(); });
    }

    int CamListDevices(void)
    {
        return Guarded(__func__, 0, [] { return Session().ListDevices(); });
    }

    void CamGetNameOfDevice(char* name, int index)
    {
        // Emptied first, so a lookup that throws still leaves a terminated empty name.
        CopyName(name, "");
        Guarded(__func__, [&] { CopyName(name, Session().DeviceName(index)); });
    }

    void CamGetName(char* name)
    {
        CopyName(name, "");
        Guarded(__func__, [&] { CopyName(name, Session().OpenName()); });
    }

    int CamInit(int camera, int width, int height)
    {
        // The fallback -1 is the same value Open gives for a failed open.
        return Guarded(__func__, -1, [&] { return Session().Open(camera, width, height); });
    }

    void CamFree(void)
    {
        Guarded(__func__, [] { Session().Close(); });
    }

    int CamReadFrame(CamFrameInfo* info)
    {
        return Guarded(__func__, -1, [&] { return Session().ReadFrame(info); });
    }

    unsigned char* CamGetColourBuf(void)
    {
        return Guarded(__func__, static_cast<unsigned char*>(nullptr),
                       [] { return Session().ColourBuffer(); });
    }

    unsigned char* CamGetGreyBuf(void)
    {
        return Guarded(__func__, static_cast<unsigned char*>(nullptr), [] { return Session().GreyBuffer(); });
    }

    unsigned char* CamGetSpecialGreyBuf(int kind)
    {
        return Guarded(__func__, static_cast<unsigned char*>(nullptr),
                       [&] { return Session().SpecialGreyBuffer(kind); });
    }

    int CamGetXMax(void)
    {
        return Session().FrameSize().width;
    }

    int CamGetYMax(void)
    {
        return Session().FrameSize().height;
    }

    void CamSetThreshold(int which, int value)
    {
        Session().SetThreshold(which, value);
    }

    int CamGetThresholds(int which)
    {
        return Session().Threshold(which);
    }

    void CamGetFilterSetting(int setting, int* min, int* max, int* step, int* value, int* defaultValue,
                             int* flags)
    {
        ControlRange range;
        // When the call throws, the default range, all zeros, is still written out.
        Guarded(__func__, [&] { Session().GetSetting(false, setting, range); });
        FillSetting(range, min, max, step, value, defaultValue, flags);
    }

    void CamGetCameraSetting(int setting, int* min, int* max, int* step, int* value, int* defaultValue,
                             int* flags)
    {
        ControlRange range;
        Guarded(__func__, [&] { Session().GetSetting(true, setting, range); });
        FillSetting(range, min, max, step, value, defaultValue, flags);
    }

    void CamSetFilterSetting(int setting, int value, int flags)
    {
        Guarded(__func__, [&] { Session().SetSetting(false, setting, value, flags); });
    }

    void CamSetCameraSetting(int setting, int value, int flags)
    {
        Guarded(__func__, [&] { Session().SetSetting(true, setting, value, flags); });
    }

    int CamShowSettings(void)
    {
        // When the call throws, the caller gets REVAR_SETTINGS_NO_PROGRAM.
        return Guarded(__func__, REVAR_SETTINGS_NO_PROGRAM, [] { return Session().ShowSettings(); });
    }

    void CamSetCorner(int corner, double x, double y)
    {
        Guarded(__func__, [&] { Session().SetCorner(corner, x, y); });
    }

    double CamGetCornerX(int corner)
    {
        return Session().Corner(corner).x;
    }

    double CamGetCornerY(int corner)
    {
        return Session().Corner(corner).y;
    }

    void CamSetScreenResolution(int width, int height)
    {
        Guarded(__func__, [&] { Session().SetScreenResolution(width, height); });
    }

    void CamPreCalculate(void)
    {
        Guarded(__func__, [] { Session().PreCalculate(); });
    }

    void CamSaveGrayImage(int picture)
    {
        Guarded(__func__, [&] { Session().SaveGreyPicture(picture); });
    }

    void CamAutoCalibrateStep(int step)
    {
        Guarded(__func__, [&] { Session().AutoCalibrateStep(step); });
    }

    double CamGetDetectedLinePointX(int line, int end)
    {
        return Session().LinePoint(line, end).x;
    }

    double CamGetDetectedLinePointY(int line, int end)
    {
        return Session().LinePoint(line, end).y;
    }

    double CamSimGetTrueCornerX(int corner)
    {
        return TrueCorner(corner, true);
    }

    double CamSimGetTrueCornerY(int corner)
    {
        return TrueCorner(corner, false);
    }

    long long CamGetFramesLost(void)
    {
        // The count of dropped frames since the queue was last cleared; 0 when the call throws.
        return Guarded(__func__, 0LL, [] { return static_cast<long long>(Session().DroppedFrames()); });
    }

    void CamSetShotCallback(CamShotCallback callback, void* context)
    {
        Guarded(__func__, [&] { Session().SetShotCallback(callback, context); });
    }

    double CamSimGetClockMs(void)
    {
        return SimulatedCamera::ClockMs();
    }

} // extern "C"
