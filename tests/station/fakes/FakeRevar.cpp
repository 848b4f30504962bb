// The stand-in for the camera library, loaded by name like the real one and declared by its header,
// so its functions cannot drift from the real interface. Tests steer it and read back what was done
// through FakeRevarControl. Built complete, with FAKE_REVAR_WITHOUT_PRECALCULATE without one of its
// functions, so that a binding must refuse it, and with FAKE_REVAR_WITHOUT_SHOT_CALLBACK as a library
// from before the optional shot callback.

#include "FakeRevarState.h"

#include <cstring>
#include <string>

namespace
{
// A function-local static, so each loaded copy of the library has one state, created on first use.
// FakeRevarGetState hands out its address.
FakeRevarState& S()
{
    static FakeRevarState state;
    return state;
}

void Count(const char* name)
{
    // operator[] inserts a zero count for a new name before incrementing it.
    ++S().Calls[name];
}

void Log(const std::string& entry)
{
    S().Log.push_back(entry);
}

void CopyName(char* name, const std::string& text)
{
    // The whole buffer is zeroed and at most REVAR_NAME_SIZE - 1 bytes are copied, so the name
    // always ends in a terminator and a longer name is cut short. The caller's buffer must hold
    // REVAR_NAME_SIZE bytes.
    std::memset(name, 0, REVAR_NAME_SIZE);
    std::strncpy(name, text.c_str(), REVAR_NAME_SIZE - 1);
}

// The filler arguments are never read by the station: scribbled, to show they are only written.
void GetSetting(std::map<int, FakeRevarSetting>& settings, int n, int* min, int* max, int* step, int* value,
                int* defaultValue, int* flags)
{
    // operator[] inserts a zeroed setting for a number that was never set, so it reads as min 0,
    // max 0, value 0.
    const FakeRevarSetting& setting = settings[n];
    *min = setting.Min;
    *max = setting.Max;
    *value = setting.Value;
    *step = *defaultValue = *flags = -777;
}

void SetSetting(const char* name, std::map<int, FakeRevarSetting>& settings, int n, int value, int flags)
{
    Count(name);
    // Only the value changes, and min and max stay as set. For example, n 2, value 50 and flags 1
    // log "CamSetCameraSetting(2,50,1)", which FakeRevarControl::SettingWrites picks out by
    // "Setting(".
    settings[n].Value = value;
    Log(std::string(name) + "(" + std::to_string(n) + "," + std::to_string(value) + "," +
        std::to_string(flags) + ")");
}

bool IsCorner(int i)
{
    // Guards the four-entry corner arrays. Outside this range, CamSetCorner stores nothing and the
    // getters answer REVAR_CORNER_UNSET.
    return i >= REVAR_CORNER_TOP_LEFT && i <= REVAR_CORNER_BOTTOM_RIGHT;
}
} // namespace

extern "C"
{
    // --- the library's functions ---------------------------------------------------------------

    double CamGetDLLVersion(void)
    {
        Count("CamGetDLLVersion");
        return 9.5;
    }

    void CamSetVerbose(int)
    {
        Count("CamSetVerbose");
    }

    void CamEnableThreading(void)
    {
        Count("CamEnableThreading");
    }

    int CamListDevices(void)
    {
        Count("CamListDevices");
        return int(S().Devices.size());
    }

    void CamGetNameOfDevice(char* name, int index)
    {
        Count("CamGetNameOfDevice");
        CopyName(name, index >= 0 && index < int(S().Devices.size()) ? S().Devices[index] : std::string());
    }

    void CamGetName(char* name)
    {
        Count("CamGetName");
        // A name is given only while a camera is open at a valid device index; otherwise the
        // buffer is left empty.
        const bool known = S().Open && S().OpenIndex >= 0 && S().OpenIndex < int(S().Devices.size());
        CopyName(name, known ? S().Devices[S().OpenIndex] : std::string());
    }

    int CamInit(int camera, int, int)
    {
        Count("CamInit");
        // The index is recorded even when init fails, so a test can see which camera was tried.
        S().LastInitIndex = camera;
        if (S().InitResult > 0)
        {
            S().Open = true;
            S().OpenIndex = camera;
        }
        return S().InitResult;
    }

    void CamFree(void)
    {
        Count("CamFree");
        S().Open = false;
    }

    int CamReadFrame(CamFrameInfo* info)
    {
        Count("CamReadFrame");
        FakeRevarState& s = S();
        // A closed camera answers REVAR_READ_NOT_OPEN without taking a queued frame or advancing a
        // drain.
        if (!s.Open)
            return REVAR_READ_NOT_OPEN;
        // Value-initialised, so a made-up frame carries only maxLumi and has no valid slots.
        CamFrameInfo frame{};
        // Queued frames come first. With FramesPerRead 1, the reads after the queue empties give a
        // frame (ReadInDrain 0 to 1), then "no frame" with ReadInDrain reset to 0, then a frame
        // again.
        if (!s.Queue.empty())
        {
            frame = s.Queue.front();
            s.Queue.pop_front();
        }
        else if (s.NeverRunsDry || s.ReadInDrain < s.FramesPerRead)
        {
            ++s.ReadInDrain;
            // A count of -1 is off. After the black picture it starts at 0, and each made-up frame
            // raises it, so frames 1 to 3 use Lumi and frame 4 onward uses LumiAfterWhite. Queued
            // frames do not advance it.
            if (s.FramesSinceWhite >= 0 && ++s.FramesSinceWhite > 3)
                frame.maxLumi = s.LumiAfterWhite;
            else
                frame.maxLumi = s.Lumi;
        }
        else
        {
            s.ReadInDrain = 0;
            return REVAR_READ_NO_FRAME;
        }
        *info = frame;
        return 0;
    }

    unsigned char* CamGetColourBuf(void)
    {
        Count("CamGetColourBuf");
        return S().Colour.data();
    }

    unsigned char* CamGetGreyBuf(void)
    {
        Count("CamGetGreyBuf");
        return S().Grey.data();
    }

    unsigned char* CamGetSpecialGreyBuf(int kind)
    {
        Count("CamGetSpecialGreyBuf");
        // Only the detection view has a buffer; any other kind gets nullptr.
        return kind == REVAR_SPECIAL_DETECTION ? S().Special.data() : nullptr;
    }

    int CamGetXMax(void)
    {
        Count("CamGetXMax");
        // Checked before Open, so the next SizeZeroReads width queries answer 0 even with a camera
        // open; the height is unaffected.
        if (S().SizeZeroReads > 0)
        {
            --S().SizeZeroReads;
            return 0;
        }
        return S().Open ? S().Width : 0;
    }

    int CamGetYMax(void)
    {
        Count("CamGetYMax");
        return S().Open ? S().Height : 0;
    }

    void CamSetThreshold(int which, int value)
    {
        Count("CamSetThreshold");
        S().Thresholds[which] = value;
    }

    int CamGetThresholds(int which)
    {
        Count("CamGetThresholds");
        return S().Thresholds[which];
    }

    void CamGetFilterSetting(int n, int* min, int* max, int* step, int* value, int* defaultValue, int* flags)
    {
        Count("CamGetFilterSetting");
        GetSetting(S().FilterSettings, n, min, max, step, value, defaultValue, flags);
    }

    void CamGetCameraSetting(int n, int* min, int* max, int* step, int* value, int* defaultValue, int* flags)
    {
        Count("CamGetCameraSetting");
        GetSetting(S().CameraSettings, n, min, max, step, value, defaultValue, flags);
    }

    void CamSetFilterSetting(int n, int value, int flags)
    {
        SetSetting("CamSetFilterSetting", S().FilterSettings, n, value, flags);
    }

    void CamSetCameraSetting(int n, int value, int flags)
    {
        SetSetting("CamSetCameraSetting", S().CameraSettings, n, value, flags);
    }

    int CamShowSettings(void)
    {
        Count("CamShowSettings");
        return S().ShowSettingsResult;
    }

    void CamSetCorner(int i, double x, double y)
    {
        Count("CamSetCorner");
        // Logged before the range check, so out-of-range calls still appear in the log.
        Log("CamSetCorner(" + std::to_string(i) + ")");
        if (!IsCorner(i))
            return;
        // A rejected or negative corner overwrites the old value with REVAR_CORNER_UNSET instead
        // of keeping it.
        const bool reject = S().RejectCorner[i] || x < 0 || y < 0;
        S().CornerX[i] = reject ? REVAR_CORNER_UNSET : x;
        S().CornerY[i] = reject ? REVAR_CORNER_UNSET : y;
    }

    double CamGetCornerX(int i)
    {
        Count("CamGetCornerX");
        return IsCorner(i) ? S().CornerX[i] : REVAR_CORNER_UNSET;
    }

    double CamGetCornerY(int i)
    {
        Count("CamGetCornerY");
        return IsCorner(i) ? S().CornerY[i] : REVAR_CORNER_UNSET;
    }

    void CamSetScreenResolution(int width, int height)
    {
        Count("CamSetScreenResolution");
        S().ScreenWidth = width;
        S().ScreenHeight = height;
    }

#ifndef FAKE_REVAR_WITHOUT_SHOT_CALLBACK
    void CamSetShotCallback(CamShotCallback callback, void* context)
    {
        Count("CamSetShotCallback");
        S().ShotCallback = callback;
        S().ShotContext = context;
    }
#endif

#ifndef FAKE_REVAR_WITHOUT_PRECALCULATE
    void CamPreCalculate(void)
    {
        Count("CamPreCalculate");
        Log("CamPreCalculate()");
    }
#endif

    void CamSaveGrayImage(int picture)
    {
        Count("CamSaveGrayImage");
        Log("CamSaveGrayImage(" + std::to_string(picture) + ")");
        // The black picture starts the frame count that switches lumi, and the white picture turns
        // it off again.
        if (picture == REVAR_PICTURE_BLACK)
            S().FramesSinceWhite = 0;
        else if (picture == REVAR_PICTURE_WHITE)
            S().FramesSinceWhite = -1;
    }

    void CamAutoCalibrateStep(int step)
    {
        Count("CamAutoCalibrateStep");
        Log("CamAutoCalibrateStep(" + std::to_string(step) + ")");
        if (step == REVAR_STEP_SET_CORNERS)
        {
            // Only this step copies the preset search results into all four corners, bypassing
            // RejectCorner and the negative check of CamSetCorner.
            for (int i = 0; i < 4; ++i)
            {
                S().CornerX[i] = S().AutoX[i];
                S().CornerY[i] = S().AutoY[i];
            }
        }
    }

    // Distinct per line and end, so a caller that mixes them up draws visibly wrong edges.
    double CamGetDetectedLinePointX(int line, int end)
    {
        Count("CamGetDetectedLinePointX");
        return 100.0 * line + end;
    }

    double CamGetDetectedLinePointY(int line, int end)
    {
        Count("CamGetDetectedLinePointY");
        return 50.0 * line + end;
    }

    // --- steering for tests --------------------------------------------------------------------

    REVAR_API FakeRevarState* FakeRevarGetState(void)
    {
        // Exported so that FakeRevarControl, loading the same file, edits the same state these
        // functions use.
        return &S();
    }
}
