/*
 * Loads the fake camera library "Revar" from a given folder and binds its test-steering exports to
 * function pointers, so a test can script the fake and read back what the station did with it.
 * Because the station loads that same file, both sides see one state. Loaded ends true only if the
 * library loaded and every listed symbol resolved; pointers that failed to resolve stay null, so
 * callers check Loaded before calling any of them.
 */
#pragma once

#include <QDir>
#include <QLibrary>
#include <QString>

// The steering functions of the fake camera library in one folder. The station loads the same file,
// so both share one copy of the fake's state.
struct FakeRevarControl
{
    // The bare name "Revar" is handed to QLibrary, which tries the platform's usual library prefix
    // and suffix when loading.
    explicit FakeRevarControl(const QString& dir) : Library(QDir(dir).filePath(QStringLiteral("Revar")))
    {
        // Binding goes on after a failed load; Loaded is already false then and stays false.
        Loaded = Library.load();
        Bind(Reset, "FakeReset");
        Bind(SetDevices, "FakeSetDevices");
        Bind(SetInitResult, "FakeSetInitResult");
        Bind(SetShowSettingsResult, "FakeSetShowSettingsResult");
        Bind(CloseCamera, "FakeCloseCamera");
        Bind(LastInitIndex, "FakeLastInitIndex");
        Bind(SetFramesPerRead, "FakeSetFramesPerRead");
        Bind(SetLumi, "FakeSetLumi");
        Bind(QueueFrame, "FakeQueueFrame");
        Bind(Calls, "FakeCalls");
        Bind(TotalCalls, "FakeTotalCalls");
        Bind(Threshold, "FakeThreshold");
        Bind(SetFilterSetting, "FakeSetFilterSetting");
        Bind(SetCameraSetting, "FakeSetCameraSetting");
        Bind(FilterSettingValue, "FakeFilterSettingValue");
        Bind(CornerX, "FakeCornerX");
        Bind(CornerY, "FakeCornerY");
        Bind(RejectCorner, "FakeRejectCorner");
        Bind(SetAutoCorner, "FakeSetAutoCorner");
        Bind(ScreenWidth, "FakeScreenWidth");
        Bind(ScreenHeight, "FakeScreenHeight");
        Bind(SetSizeZeroReads, "FakeSetSizeZeroReads");
        Bind(Log, "FakeLog");
        Bind(ClearLog, "FakeClearLog");
    }

    // True only when the load and every Bind below succeeded.
    bool Loaded = false;
    void (*Reset)() = nullptr;
    void (*SetDevices)(const char*) = nullptr;
    void (*SetInitResult)(int) = nullptr;
    void (*SetShowSettingsResult)(int) = nullptr;
    void (*CloseCamera)() = nullptr;
    int (*LastInitIndex)() = nullptr;
    void (*SetFramesPerRead)(int) = nullptr;
    void (*SetLumi)(int, int) = nullptr;
    void (*QueueFrame)(int, int, double, double, double, double) = nullptr;
    int (*Calls)(const char*) = nullptr;
    int (*TotalCalls)() = nullptr;
    int (*Threshold)(int) = nullptr;
    void (*SetFilterSetting)(int, int, int, int) = nullptr;
    void (*SetCameraSetting)(int, int, int, int) = nullptr;
    int (*FilterSettingValue)(int) = nullptr;
    double (*CornerX)(int) = nullptr;
    double (*CornerY)(int) = nullptr;
    void (*RejectCorner)(int, int) = nullptr;
    void (*SetAutoCorner)(int, double, double) = nullptr;
    int (*ScreenWidth)() = nullptr;
    int (*ScreenHeight)() = nullptr;
    void (*SetSizeZeroReads)(int) = nullptr;
    const char* (*Log)() = nullptr;
    void (*ClearLog)() = nullptr;

private:
    template <class F> void Bind(F& f, const char* name)
    {
        // The cast takes the export's signature on trust: a symbol whose parameters differ from
        // the pointer type is still bound.
        f = reinterpret_cast<F>(Library.resolve(name));
        // One missing symbol clears Loaded for good, so the flag is all or nothing.
        Loaded = Loaded && f;
    }

    QLibrary Library;
};
