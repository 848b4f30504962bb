/*
 * An in-process scripted camera: Reset clears the ScriptedRevar statics and points every function
 * of a RevarLibrary table at local functions that read and write those statics. A test then queues
 * frames with QueueFrame and pictures with SetPictures, hands the table to the code under test,
 * and afterwards inspects the call counters, Writes and Thresholds. Init opens the fake when
 * InitResult is positive and Free closes it; frame reads and picture sizes depend on that open
 * state. The statics are shared by the whole process, so each test calls Reset before scripting.
 */
#include "ScriptedRevar.h"

#include <cstring>

bool ScriptedRevar::Open = false;
// Positive by default, so Init succeeds unless a test sets zero or a negative value.
int ScriptedRevar::InitResult = 1;
bool ScriptedRevar::NeverRunsDry = false;
int ScriptedRevar::InitCalls = 0;
int ScriptedRevar::FreeCalls = 0;
int ScriptedRevar::ReadCalls = 0;
QList<CamFrameInfo> ScriptedRevar::Frames;
QMap<int, ScriptedRevar::Setting> ScriptedRevar::Settings;
QVector<ScriptedRevar::Write> ScriptedRevar::Writes;
QMap<int, int> ScriptedRevar::Thresholds;
int ScriptedRevar::Width = 0;
int ScriptedRevar::Height = 0;
QByteArray ScriptedRevar::Colour;
QByteArray ScriptedRevar::Grey;
QByteArray ScriptedRevar::Special;

namespace
{
using S = ScriptedRevar;

double Version()
{
    return 1.0;
}
void Verbose(int) {}
void Threading() {}
int ListDevices()
{
    return 1;
}
void NameOfDevice(char* name, int)
{
    std::strcpy(name, "Scripted");
}
void Name(char* name)
{
    std::strcpy(name, "Scripted");
}
int Init(int, int, int)
{
    ++S::InitCalls;
    // A zero or negative InitResult leaves the camera closed and is returned unchanged to the
    // caller.
    S::Open = S::InitResult > 0;
    return S::InitResult;
}
void Free()
{
    ++S::FreeCalls;
    S::Open = false;
}
// Every call is counted, even while closed. The closed check comes first, so frames queued before
// Init wait for it; queued frames come out in order, and once none are left NeverRunsDry yields
// empty frames instead of REVAR_READ_NO_FRAME.
int ReadFrame(CamFrameInfo* info)
{
    ++S::ReadCalls;
    if (!S::Open)
        return REVAR_READ_NOT_OPEN;
    if (!S::Frames.isEmpty())
    {
        *info = S::Frames.takeFirst();
        return 0;
    }
    if (S::NeverRunsDry)
    {
        *info = CamFrameInfo{};
        return 0;
    }
    return REVAR_READ_NO_FRAME;
}
unsigned char* ColourBuf()
{
    // Points into the current static array; after SetPictures or Reset assigns a new one, earlier
    // pointers should not be used.
    return reinterpret_cast<unsigned char*>(S::Colour.data());
}
unsigned char* GreyBuf()
{
    return reinterpret_cast<unsigned char*>(S::Grey.data());
}
unsigned char* SpecialGreyBuf(int kind)
{
    // Only kind 6 has a picture; every other kind gives null.
    return kind == 6 ? reinterpret_cast<unsigned char*>(S::Special.data()) : nullptr;
}
int XMax()
{
    // While closed the size reads as 0, even after SetPictures.
    return S::Open ? S::Width : 0;
}
int YMax()
{
    return S::Open ? S::Height : 0;
}
void SetThreshold(int which, int value)
{
    S::Thresholds[which] = value;
}
int GetThresholds(int which)
{
    // A threshold never set reads as 0.
    return S::Thresholds.value(which);
}
void GetSetting(int setting, int* min, int* max, int* unused1, int* value, int* unused2, int* unused3)
{
    // A setting number never stored yields a default-constructed Setting.
    const S::Setting s = S::Settings.value(setting);
    *min = s.Min;
    *max = s.Max;
    *value = s.Value;
    // Never read by the caller: scribble to show they are only written.
    *unused1 = *unused2 = *unused3 = -777;
}
void GetFilterSetting(int n, int* min, int* max, int* a, int* value, int* b, int* c)
{
    GetSetting(n, min, max, a, value, b, c);
}
void GetCameraSetting(int n, int* min, int* max, int* a, int* value, int* b, int* c)
{
    // Camera settings share the Settings map under their number plus 10, so filter and camera
    // numbers stay apart only while filter numbers are below 10.
    GetSetting(n + 10, min, max, a, value, b, c);
}
void SetFilterSetting(int n, int value, int flags)
{
    // Each write is logged in order with its flags and also changes the value that later reads
    // return.
    S::Writes.append({n, value, flags});
    S::Settings[n].Value = value;
}
void SetCameraSetting(int n, int value, int flags)
{
    S::Writes.append({n + 10, value, flags});
    S::Settings[n + 10].Value = value;
}
int ShowSettings()
{
    return REVAR_SETTINGS_SHOWN;
}
void SetCorner(int, double, double) {}
// Serves both corner getters, giving -1 for every corner.
double Corner(int)
{
    return -1.0;
}
void SetScreenResolution(int, int) {}
void PreCalculate() {}
void SaveGrayImage(int) {}
void AutoCalibrateStep(int) {}
double LinePoint(int, int)
{
    return 0.0;
}
} // namespace

void ScriptedRevar::Reset(RevarLibrary& lib)
{
    Open = false;
    InitResult = 1;
    NeverRunsDry = false;
    InitCalls = FreeCalls = ReadCalls = 0;
    Frames.clear();
    Settings.clear();
    Writes.clear();
    Thresholds.clear();
    Width = Height = 0;
    Colour.clear();
    Grey.clear();
    Special.clear();

    // Every entry of the table is reassigned, so no function from a previously bound library is
    // reached after this.
    lib.CamGetDLLVersion = Version;
    lib.CamSetVerbose = Verbose;
    lib.CamEnableThreading = Threading;
    lib.CamListDevices = ListDevices;
    lib.CamGetNameOfDevice = NameOfDevice;
    lib.CamGetName = Name;
    lib.CamInit = Init;
    lib.CamFree = Free;
    lib.CamReadFrame = ReadFrame;
    lib.CamGetColourBuf = ColourBuf;
    lib.CamGetGreyBuf = GreyBuf;
    lib.CamGetSpecialGreyBuf = SpecialGreyBuf;
    lib.CamGetXMax = XMax;
    lib.CamGetYMax = YMax;
    lib.CamSetThreshold = SetThreshold;
    lib.CamGetThresholds = GetThresholds;
    lib.CamGetFilterSetting = GetFilterSetting;
    lib.CamGetCameraSetting = GetCameraSetting;
    lib.CamSetFilterSetting = SetFilterSetting;
    lib.CamSetCameraSetting = SetCameraSetting;
    lib.CamShowSettings = ShowSettings;
    lib.CamSetCorner = SetCorner;
    lib.CamGetCornerX = Corner;
    lib.CamGetCornerY = Corner;
    lib.CamSetScreenResolution = SetScreenResolution;
    lib.CamPreCalculate = PreCalculate;
    lib.CamSaveGrayImage = SaveGrayImage;
    lib.CamAutoCalibrateStep = AutoCalibrateStep;
    lib.CamGetDetectedLinePointX = LinePoint;
    lib.CamGetDetectedLinePointY = LinePoint;
}

// Builds one frame and appends it behind those already queued.
void ScriptedRevar::QueueFrame(int maxLumi, const QList<int>& validSlots)
{
    CamFrameInfo info{};
    info.maxLumi = maxLumi;
    for (int slot = 0; slot < REVAR_MAX_SHOTS; ++slot)
    {
        // Distinct positions per slot, so a test can tell which slot a shot came from.
        info.slot[slot].camX = 10.0 * slot + 1.5;
        // For slot 2 this gives camera 21.5, 42.5 and screen 203.5, 404.5.
        info.slot[slot].camY = 20.0 * slot + 2.5;
        info.slot[slot].screenX = 100.0 * slot + 3.5;
        info.slot[slot].screenY = 200.0 * slot + 4.5;
        // Slots not listed are marked 0; numbers in validSlots outside 0 to REVAR_MAX_SHOTS - 1
        // have no effect.
        info.slot[slot].valid = validSlots.contains(slot) ? REVAR_SLOT_SHOT : 0;
    }
    Frames.append(info);
}

void ScriptedRevar::SetPictures(int width, int height, const QByteArray& colour, const QByteArray& grey,
                                const QByteArray& special)
{
    // Stored as given; nothing checks that the arrays' sizes match width and height.
    Width = width;
    Height = height;
    Colour = colour;
    Grey = grey;
    Special = special;
}
