#pragma once

#include "CornerFinder.h"
#include "FrameQueue.h"
#include "FrameSource.h"
#include "ScreenMapping.h"
#include "SpotDetector.h"
#include "V4l2DeviceList.h"

#include <opencv2/core/mat.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CamFrameInfo;
struct Frame;

// Everything behind the library's interface: the device list, the open camera, the capture thread,
// the detection, the screen mapping and the corner search. Called from one thread.
class CameraSession
{
public:
    static constexpr size_t QueueCapacity = 32;
    static constexpr const char* SimulatorVariable = "REVAR_SIMULATOR";
    // Set (and not "0"): the simulator projects the real X screen instead of its own pictures.
    static constexpr const char* SimulatorScreenVariable = "REVAR_SIMULATOR_SCREEN";

    CameraSession();
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    // The path of the simulator's scenario when the simulator replaces the cameras, else null.
    static const char* SimulatorScenarioPath();
    static bool SimulatorProjectsScreen();

    int ListDevices();
    std::string DeviceName(int index);
    std::string OpenName() const;

    // > 0 open, -2 refused, -1 failed.
    int Open(int index, int width, int height);
    // Takes over an opened source (tests give their own).
    int Open(std::unique_ptr<FrameSource> source);
    void Close();
    bool IsOpen() const { return bool(m_source); }
    void EnableThreading();
    bool Threaded() const { return m_threaded; }

    // -2 not open, -1 no frame ready, -3 no info to fill, else the number of shots of the frame.
    int ReadFrame(CamFrameInfo* info);
    uint8_t* ColourBuffer();
    uint8_t* GreyBuffer();
    uint8_t* SpecialGreyBuffer(int kind);
    cv::Size FrameSize() const;
    int64_t DroppedFrames() const { return m_queue.Dropped(); }

    using ShotCallback = void (*)(void* context);
    // Called on the capture thread once a frame with shots can be read (threaded mode only). May be
    // called from any thread; when it returns, the callback it replaced is done with.
    void SetShotCallback(ShotCallback callback, void* context);

    void SetThreshold(int which, int value);
    int Threshold(int which) const;

    void GetSetting(bool cameraSetting, int setting, ControlRange& range);
    void SetSetting(bool cameraSetting, int setting, int value, int flags);
    // One of REVAR_SETTINGS_*.
    int ShowSettings();

    void SetCorner(int corner, double x, double y);
    cv::Point2d Corner(int corner) const { return m_mapping.Corner(corner); }
    void SetScreenResolution(int width, int height);
    void PreCalculate();

    void SaveGreyPicture(int picture);
    void AutoCalibrateStep(int step);
    cv::Point2d LinePoint(int line, int end) const { return m_finder.LinePoint(line, end); }

private:
    int OpenDevice(int index, int width, int height);
    bool ControlOf(bool cameraSetting, int setting, FrameSource::Control& control) const;
    bool Analyse(Frame& frame);
    void StartThread();
    void StopThread();
    void CaptureLoop();
    // Tells the shot callback, once the frame taken at taken can be read.
    void NotifyShot(std::chrono::steady_clock::time_point taken);
    void ReleaseCurrent();
    // The frame's greatest brightness, or its greatest rise over the dark reference while there is
    // one.
    int HandedOutLumi(const Frame& frame);

    std::vector<V4l2DeviceInfo> m_devices;
    bool m_devicesListed = false;
    bool m_simulatorListed = false;

    std::unique_ptr<FrameSource> m_source;
    bool m_threaded = false;
    std::thread m_captureThread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_lost{false};
    int64_t m_reportedDrops = 0;
    std::string m_openFailure; // what the last failed open logged
    std::mutex m_callbackMutex;
    ShotCallback m_shotCallback = nullptr;
    void* m_shotContext = nullptr;

    SpotDetector m_detector;
    FrameQueue m_queue{QueueCapacity};
    ScreenMapping m_mapping;
    CornerFinder m_finder;

    // The frame handed out last and its pictures in the bottom-up form of the interface, made when
    // first asked for.
    std::unique_ptr<Frame> m_current;
    // Brightness of the black calibration picture, kept until the white one is taken.
    cv::Mat m_darkReference;
    cv::Mat m_rise; // scratch
    cv::Mat m_colourOut;
    cv::Mat m_greyOut;
    cv::Mat m_specialOut;
    bool m_colourReady = false;
    bool m_greyReady = false;
    bool m_specialReady = false;
};
