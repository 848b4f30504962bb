// A scripted stand-in for the camera library, loaded by the station like the real one. Tests steer
// it and read back what the station did through the Fake* functions.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
#pragma pack(push, 1)
struct Slot
{
    int32_t Ignored;
    int32_t Valid;
    double CamX;
    double CamY;
    double ScreenX;
    double ScreenY;
};
struct FrameInfo
{
    Slot Slots[8];
    int32_t MaxLumi;
};
#pragma pack(pop)
static_assert(sizeof(Slot) == 40, "slot layout");
static_assert(sizeof(FrameInfo) == 324, "frame layout");

struct Setting
{
    int Min = 0;
    int Max = 0;
    int Value = 0;
};

struct State
{
    std::vector<std::string> Devices{"Fake Cam"};
    int InitResult = 1;
    int ShowSettingsResult = 0;
    bool Open = false;
    int OpenIndex = -1;
    int LastInitIndex = -100;
    int FramesPerRead = 1;
    int ReadInDrain = 0;
    int Lumi = 10;
    int LumiAfterWhite = 10;
    int FramesSinceWhite = -1;
    std::deque<FrameInfo> Queue;
    std::map<std::string, int> Calls;
    std::map<int, int> Thresholds{{1, 40}, {2, 3}, {3, 400}, {4, 20}};
    std::map<int, Setting> FilterSettings;
    std::map<int, Setting> CameraSettings;
    std::vector<std::string> Log; // "Name(arg,arg)" of the calls tests look at in order
    double CornerX[4] = {-1, -1, -1, -1};
    double CornerY[4] = {-1, -1, -1, -1};
    bool RejectCorner[4] = {false, false, false, false};
    double AutoX[4] = {10, 600, 20, 630};
    double AutoY[4] = {15, 12, 470, 460};
    int ScreenW = 0;
    int ScreenH = 0;
    int SizeZeroReads = 0; // CamGetXMax answers 0 this many more times
    std::vector<unsigned char> Colour = std::vector<unsigned char>(640 * 480 * 3, 90);
    std::vector<unsigned char> Grey = std::vector<unsigned char>(640 * 480, 90);
};

State& S()
{
    static State state;
    return state;
}

void Count(const char* name)
{
    ++S().Calls[name];
}

void Log(const std::string& entry)
{
    S().Log.push_back(entry);
}

Setting& SettingOf(std::map<int, Setting>& settings, int n)
{
    return settings[n];
}
} // namespace

// --- the library's functions -------------------------------------------------------------------

FAKE_EXPORT double CamGetDLLVersion()
{
    Count("CamGetDLLVersion");
    return 9.5;
}

FAKE_EXPORT void CamSetVerbose(int)
{
    Count("CamSetVerbose");
}

FAKE_EXPORT void CamEnableThreading()
{
    Count("CamEnableThreading");
}

FAKE_EXPORT int CamListDevices()
{
    Count("CamListDevices");
    return int(S().Devices.size());
}

FAKE_EXPORT void CamGetNameOfDevice(char* name64, int i)
{
    Count("CamGetNameOfDevice");
    std::memset(name64, 0, 64);
    if (i >= 0 && i < int(S().Devices.size()))
        std::strncpy(name64, S().Devices[i].c_str(), 63);
}

FAKE_EXPORT void CamGetName(char* name64)
{
    Count("CamGetName");
    std::memset(name64, 0, 64);
    if (S().Open && S().OpenIndex < int(S().Devices.size()))
        std::strncpy(name64, S().Devices[S().OpenIndex].c_str(), 63);
}

FAKE_EXPORT int CamInit(int camera, int, int)
{
    Count("CamInit");
    S().LastInitIndex = camera;
    if (S().InitResult > 0)
    {
        S().Open = true;
        S().OpenIndex = camera;
    }
    return S().InitResult;
}

FAKE_EXPORT void CamFree()
{
    Count("CamFree");
    S().Open = false;
}

FAKE_EXPORT int CamReadFrame(void* out)
{
    Count("CamReadFrame");
    State& s = S();
    if (!s.Open)
        return -2;
    FrameInfo frame{};
    if (!s.Queue.empty())
    {
        frame = s.Queue.front();
        s.Queue.pop_front();
    }
    else if (s.ReadInDrain < s.FramesPerRead)
    {
        ++s.ReadInDrain;
        if (s.FramesSinceWhite >= 0 && ++s.FramesSinceWhite > 3)
            frame.MaxLumi = s.LumiAfterWhite;
        else
            frame.MaxLumi = s.Lumi;
    }
    else
    {
        s.ReadInDrain = 0;
        return -1;
    }
    std::memcpy(out, &frame, sizeof frame);
    return 0;
}

FAKE_EXPORT unsigned char* CamGetColourBuf()
{
    Count("CamGetColourBuf");
    return S().Colour.data();
}

FAKE_EXPORT unsigned char* CamGetGreyBuf()
{
    Count("CamGetGreyBuf");
    return S().Grey.data();
}

FAKE_EXPORT unsigned char* CamGetSpecialGreyBuf(int)
{
    Count("CamGetSpecialGreyBuf");
    return S().Grey.data();
}

FAKE_EXPORT int CamGetXMax()
{
    Count("CamGetXMax");
    if (S().SizeZeroReads > 0)
    {
        --S().SizeZeroReads;
        return 0;
    }
    return S().Open ? 640 : 0;
}

FAKE_EXPORT int CamGetYMax()
{
    Count("CamGetYMax");
    return S().Open ? 480 : 0;
}

FAKE_EXPORT void CamSetThreshold(int which, int value)
{
    Count("CamSetThreshold");
    S().Thresholds[which] = value;
}

FAKE_EXPORT int CamGetThresholds(int which)
{
    Count("CamGetThresholds");
    return S().Thresholds[which];
}

static void GetSetting(std::map<int, Setting>& settings, int n, int* min, int* max, int* a, int* value,
                       int* b, int* c)
{
    const Setting& setting = SettingOf(settings, n);
    *min = setting.Min;
    *max = setting.Max;
    *value = setting.Value;
    *a = *b = *c = 0;
}

FAKE_EXPORT void CamGetFilterSetting(int n, int* min, int* max, int* a, int* value, int* b, int* c)
{
    Count("CamGetFilterSetting");
    GetSetting(S().FilterSettings, n, min, max, a, value, b, c);
}

FAKE_EXPORT void CamGetCameraSetting(int n, int* min, int* max, int* a, int* value, int* b, int* c)
{
    Count("CamGetCameraSetting");
    GetSetting(S().CameraSettings, n, min, max, a, value, b, c);
}

FAKE_EXPORT void CamSetFilterSetting(int n, int value, int flags)
{
    Count("CamSetFilterSetting");
    SettingOf(S().FilterSettings, n).Value = value;
    Log("CamSetFilterSetting(" + std::to_string(n) + "," + std::to_string(value) + "," +
        std::to_string(flags) + ")");
}

FAKE_EXPORT void CamSetCameraSetting(int n, int value, int flags)
{
    Count("CamSetCameraSetting");
    SettingOf(S().CameraSettings, n).Value = value;
    Log("CamSetCameraSetting(" + std::to_string(n) + "," + std::to_string(value) + "," +
        std::to_string(flags) + ")");
}

FAKE_EXPORT int CamShowSettings()
{
    Count("CamShowSettings");
    return S().ShowSettingsResult;
}

FAKE_EXPORT void CamSetCorner(int i, double x, double y)
{
    Count("CamSetCorner");
    Log("CamSetCorner(" + std::to_string(i) + ")");
    if (i < 0 || i > 3)
        return;
    const bool reject = S().RejectCorner[i] || x < 0 || y < 0;
    S().CornerX[i] = reject ? -1 : x;
    S().CornerY[i] = reject ? -1 : y;
}

FAKE_EXPORT double CamGetCornerX(int i)
{
    Count("CamGetCornerX");
    return i >= 0 && i < 4 ? S().CornerX[i] : -1;
}

FAKE_EXPORT double CamGetCornerY(int i)
{
    Count("CamGetCornerY");
    return i >= 0 && i < 4 ? S().CornerY[i] : -1;
}

FAKE_EXPORT void CamSetScreenResolution(int w, int h)
{
    Count("CamSetScreenResolution");
    S().ScreenW = w;
    S().ScreenH = h;
}

#ifndef FAKE_REVAR_WITHOUT_PRECALCULATE
FAKE_EXPORT void CamPreCalculate()
{
    Count("CamPreCalculate");
    Log("CamPreCalculate()");
}
#endif

FAKE_EXPORT void CamSaveGrayImage(int k)
{
    Count("CamSaveGrayImage");
    Log("CamSaveGrayImage(" + std::to_string(k) + ")");
    if (k == 0)
        S().FramesSinceWhite = 0;
    else if (k == 1)
        S().FramesSinceWhite = -1;
}

FAKE_EXPORT void CamAutoCalibrateStep(int step)
{
    Count("CamAutoCalibrateStep");
    Log("CamAutoCalibrateStep(" + std::to_string(step) + ")");
    if (step == 6)
    {
        for (int i = 0; i < 4; ++i)
        {
            S().CornerX[i] = S().AutoX[i];
            S().CornerY[i] = S().AutoY[i];
        }
    }
}

FAKE_EXPORT double CamGetDetectedLinePointX(int line, int end)
{
    Count("CamGetDetectedLinePointX");
    return 100.0 * line + end;
}

FAKE_EXPORT double CamGetDetectedLinePointY(int line, int end)
{
    Count("CamGetDetectedLinePointY");
    return 50.0 * line + end;
}

// --- steering for tests ------------------------------------------------------------------------

FAKE_EXPORT void FakeReset()
{
    S() = State();
}

// Device names separated by '\n'; an empty text means no camera.
FAKE_EXPORT void FakeSetDevices(const char* names)
{
    S().Devices.clear();
    std::string all(names);
    size_t start = 0;
    while (!all.empty() && start <= all.size())
    {
        const size_t end = all.find('\n', start);
        S().Devices.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

FAKE_EXPORT void FakeSetInitResult(int result)
{
    S().InitResult = result;
}

FAKE_EXPORT void FakeSetShowSettingsResult(int result)
{
    S().ShowSettingsResult = result;
}

// Closes the camera behind the station's back, as a camera that was unplugged.
FAKE_EXPORT void FakeCloseCamera()
{
    S().Open = false;
}

FAKE_EXPORT int FakeLastInitIndex()
{
    return S().LastInitIndex;
}

// Frames handed out per camera tick once the queue is empty (0: none).
FAKE_EXPORT void FakeSetFramesPerRead(int n)
{
    S().FramesPerRead = n;
}

// The brightest value of generated frames, and what it becomes a few frames after the white picture.
FAKE_EXPORT void FakeSetLumi(int dark, int white)
{
    S().Lumi = dark;
    S().LumiAfterWhite = white;
}

// Queues one frame whose slots in validMask (bit k = slot k) hold spots; slot k's points are the given
// ones shifted by k in both coordinates, so a test can tell which slot became the shot.
FAKE_EXPORT void FakeQueueFrame(int maxLumi, int validMask, double camX, double camY, double screenX,
                                double screenY)
{
    FrameInfo frame{};
    frame.MaxLumi = maxLumi;
    for (int k = 0; k < 8; ++k)
    {
        frame.Slots[k].Valid = (validMask >> k) & 1;
        frame.Slots[k].CamX = camX + k;
        frame.Slots[k].CamY = camY + k;
        frame.Slots[k].ScreenX = screenX + k;
        frame.Slots[k].ScreenY = screenY + k;
    }
    S().Queue.push_back(frame);
}

FAKE_EXPORT int FakeCalls(const char* name)
{
    const auto it = S().Calls.find(name);
    return it == S().Calls.end() ? 0 : it->second;
}

FAKE_EXPORT int FakeTotalCalls()
{
    int total = 0;
    for (const auto& entry : S().Calls)
        total += entry.second;
    return total;
}

FAKE_EXPORT int FakeThreshold(int which)
{
    return S().Thresholds[which];
}

FAKE_EXPORT void FakeSetFilterSetting(int n, int min, int max, int value)
{
    S().FilterSettings[n] = Setting{min, max, value};
}

FAKE_EXPORT void FakeSetCameraSetting(int n, int min, int max, int value)
{
    S().CameraSettings[n] = Setting{min, max, value};
}

FAKE_EXPORT int FakeFilterSettingValue(int n)
{
    return S().FilterSettings[n].Value;
}

FAKE_EXPORT double FakeCornerX(int i)
{
    return S().CornerX[i];
}

FAKE_EXPORT double FakeCornerY(int i)
{
    return S().CornerY[i];
}

FAKE_EXPORT void FakeRejectCorner(int i, int reject)
{
    S().RejectCorner[i] = reject != 0;
}

FAKE_EXPORT void FakeSetAutoCorner(int i, double x, double y)
{
    S().AutoX[i] = x;
    S().AutoY[i] = y;
}

FAKE_EXPORT int FakeScreenWidth()
{
    return S().ScreenW;
}

FAKE_EXPORT int FakeScreenHeight()
{
    return S().ScreenH;
}

FAKE_EXPORT void FakeSetSizeZeroReads(int n)
{
    S().SizeZeroReads = n;
}

// The logged calls joined by ' '; cleared by FakeClearLog.
FAKE_EXPORT const char* FakeLog()
{
    static std::string joined;
    joined.clear();
    for (const std::string& entry : S().Log)
        joined += (joined.empty() ? "" : " ") + entry;
    return joined.c_str();
}

FAKE_EXPORT void FakeClearLog()
{
    S().Log.clear();
}
