#pragma once

#include "FakeRevarState.h"

#include <QByteArray>
#include <QDir>
#include <QLibrary>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <thread>

// Steers the stand-in for the camera library in one folder and reads back what was done to it. The
// station or binding under test loads the same file, so both share the stand-in's one state.
class FakeRevarControl
{
public:
    explicit FakeRevarControl(const QString& dir) : Library(QDir(dir).filePath(QStringLiteral("Revar")))
    {
        using GetState = FakeRevarState* (*)();
        if (Library.load())
            if (const auto get = reinterpret_cast<GetState>(Library.resolve("FakeRevarGetState")))
                State = get();
        Loaded = State != nullptr;
    }

    bool Loaded = false;
    FakeRevarState* State = nullptr;

    FakeRevarState* operator->() const { return State; }

    void Reset() { *State = FakeRevarState(); }

    // Device names separated by '\n'; an empty text means no camera.
    void SetDevices(const QString& names)
    {
        State->Devices.clear();
        if (!names.isEmpty())
            for (const QString& name : names.split('\n'))
                State->Devices.push_back(name.toStdString());
    }
    void SetInitResult(int result) { State->InitResult = result; }
    void SetShowSettingsResult(int result) { State->ShowSettingsResult = result; }
    // Closes the camera behind the station's back, as a camera that was unplugged.
    void CloseCamera() { State->Open = false; }
    int LastInitIndex() const { return State->LastInitIndex; }

    // Made-up frames handed out per drain once the queue is empty (0: none).
    void SetFramesPerRead(int n) { State->FramesPerRead = n; }
    // The brightest value of made-up frames, and what it becomes a few frames after the white picture.
    void SetLumi(int dark, int white)
    {
        State->Lumi = dark;
        State->LumiAfterWhite = white;
    }
    // Queues one frame whose slots in validMask (bit k = slot k) hold spots; slot k's points are the
    // given ones shifted by k in both coordinates, so a test can tell which slot became the shot.
    void QueueFrame(int maxLumi, int validMask = 0, double camX = 0, double camY = 0, double screenX = 0,
                    double screenY = 0)
    {
        CamFrameInfo frame{};
        frame.maxLumi = maxLumi;
        for (int k = 0; k < REVAR_MAX_SHOTS; ++k)
        {
            frame.slot[k].valid = (validMask >> k) & 1 ? REVAR_SLOT_SHOT : 0;
            frame.slot[k].camX = camX + k;
            frame.slot[k].camY = camY + k;
            frame.slot[k].screenX = screenX + k;
            frame.slot[k].screenY = screenY + k;
        }
        State->Queue.push_back(frame);
    }
    // The last frame's pictures: colour (B, G, R per pixel), grey and the detection view.
    void SetPictures(int width, int height, const QByteArray& colour, const QByteArray& grey,
                     const QByteArray& special)
    {
        State->Width = width;
        State->Height = height;
        State->Colour.assign(colour.begin(), colour.end());
        State->Grey.assign(grey.begin(), grey.end());
        State->Special.assign(special.begin(), special.end());
    }
    void SetSizeZeroReads(int n) { State->SizeZeroReads = n; }
    // Calls the station's shot callback times times from a thread of its own, as the library's
    // capture thread does; false when none is set.
    bool FireShotCallback(int times = 1)
    {
        const CamShotCallback callback = State->ShotCallback;
        void* const context = State->ShotContext;
        if (!callback)
            return false;
        std::thread capture(
            [=]
            {
                for (int i = 0; i < times; ++i)
                    callback(context);
            });
        capture.join();
        return true;
    }

    int Calls(const char* name) const
    {
        const auto it = State->Calls.find(name);
        return it == State->Calls.end() ? 0 : it->second;
    }
    int TotalCalls() const
    {
        int total = 0;
        for (const auto& entry : State->Calls)
            total += entry.second;
        return total;
    }

    int Threshold(int which) const { return State->Thresholds[which]; }
    void SetFilterSetting(int n, int min, int max, int value)
    {
        State->FilterSettings[n] = {min, max, value};
    }
    void SetCameraSetting(int n, int min, int max, int value)
    {
        State->CameraSettings[n] = {min, max, value};
    }
    int FilterSettingValue(int n) const { return State->FilterSettings[n].Value; }

    double CornerX(int i) const { return State->CornerX[i]; }
    double CornerY(int i) const { return State->CornerY[i]; }
    void RejectCorner(int i, bool reject) { State->RejectCorner[i] = reject; }
    // Where the corner search puts corner i.
    void SetAutoCorner(int i, double x, double y)
    {
        State->AutoX[i] = x;
        State->AutoY[i] = y;
    }
    int ScreenWidth() const { return State->ScreenWidth; }
    int ScreenHeight() const { return State->ScreenHeight; }

    // The logged calls joined by ' '.
    QByteArray Log() const
    {
        QByteArray joined;
        for (const std::string& entry : State->Log)
            joined += (joined.isEmpty() ? "" : " ") + QByteArray::fromStdString(entry);
        return joined;
    }
    void ClearLog() { State->Log.clear(); }
    // The logged setting writes, "CamSetFilterSetting(n,value,flags)" and the like, in order.
    QStringList SettingWrites() const
    {
        QStringList writes;
        for (const std::string& entry : State->Log)
            if (entry.find("Setting(") != std::string::npos)
                writes << QString::fromStdString(entry);
        return writes;
    }

private:
    QLibrary Library;
};
