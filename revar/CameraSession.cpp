#include "CameraSession.h"

#include "Frame.h"
#include "Log.h"
#include "Revar.h"
#include "SimulatedCamera.h"
#include "SimulatorScenario.h"
#include "V4l2Camera.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

static_assert(sizeof(CamFrameSlot) == 40, "a frame slot is 40 bytes");
static_assert(offsetof(CamFrameInfo, maxLumi) == 320, "maxLumi sits at byte 320");
static_assert(sizeof(CamFrameInfo) == 324, "the frame info is 324 bytes");

namespace
{
// How long the capture thread waits for a frame before it looks whether it should stop.
constexpr int CaptureWaitMs = 100;
} // namespace

CameraSession::CameraSession() = default;

CameraSession::~CameraSession()
{
    Close();
}

const char* CameraSession::SimulatorScenarioPath()
{
    return std::getenv(SimulatorVariable);
}

int CameraSession::ListDevices()
{
    devicesListed = true;
    simulatorListed = SimulatorScenarioPath() != nullptr;
    if (simulatorListed)
    {
        devices.clear();
        return 1;
    }
    devices = V4l2DeviceList::Enumerate();
    return int(devices.size());
}

std::string CameraSession::DeviceName(int index)
{
    if (!devicesListed || simulatorListed != (SimulatorScenarioPath() != nullptr))
        ListDevices();
    if (simulatorListed)
        return index == 0 ? SimulatedCamera::DeviceName : "";
    if (index < 0 || size_t(index) >= devices.size())
        return "";
    return devices[size_t(index)].name;
}

std::string CameraSession::OpenName() const
{
    return source ? source->Name() : std::string();
}

int CameraSession::Open(int index, int width, int height)
{
    Close();
    if (width <= 0 || height <= 0)
    {
        RevarLog::Error("camera size %d x %d refused", width, height);
        return V4l2Camera::Failed;
    }
    const char* scenario = SimulatorScenarioPath();
    if (scenario)
    {
        if (index != 0)
        {
            RevarLog::Error("camera %d does not exist (the simulator is camera 0)", index);
            return V4l2Camera::Failed;
        }
        if (width != 640 || height != 480)
            RevarLog::Info("the simulator gives 640 x 480, not %d x %d", width, height);
        return Open(std::make_unique<SimulatedCamera>(SimulatorScenario::Load(scenario)));
    }

    // The list the caller counted from, unless it was never made or cannot hold the index.
    if (!devicesListed || simulatorListed || index < 0 || size_t(index) >= devices.size())
        ListDevices();
    if (index < 0 || size_t(index) >= devices.size())
    {
        RevarLog::Error("camera %d does not exist (%zu cameras)", index, devices.size());
        return V4l2Camera::Failed;
    }
    int status = V4l2Camera::Failed;
    std::unique_ptr<V4l2Camera> camera = V4l2Camera::Open(devices[size_t(index)], width, height, status);
    if (!camera)
        return status;
    return Open(std::move(camera));
}

int CameraSession::Open(std::unique_ptr<FrameSource> opened)
{
    Close();
    if (!opened)
        return V4l2Camera::Failed;
    source = std::move(opened);
    lost = false;
    detector.Restart();
    mapping.SetCameraSize(source->FrameSize());
    source->ScreenSizeChanged(mapping.ScreenSize());
    if (threaded)
        StartThread();
    RevarLog::Info("camera \"%s\" open", source->Name().c_str());
    return 1;
}

void CameraSession::Close()
{
    StopThread();
    source.reset();
    ReleaseCurrent();
    queue.Clear();
    reportedDrops = 0;
    lost = false;
}

void CameraSession::EnableThreading()
{
    threaded = true;
    if (source && !captureThread.joinable())
        StartThread();
}

void CameraSession::StartThread()
{
    stopping = false;
    captureThread = std::thread(&CameraSession::CaptureLoop, this);
}

void CameraSession::StopThread()
{
    if (!captureThread.joinable())
        return;
    stopping = true;
    captureThread.join();
}

void CameraSession::CaptureLoop()
{
    while (!stopping)
    {
        std::unique_ptr<Frame> frame = queue.TakeSpare();
        try
        {
            int dropped = 0;
            const FrameSource::ReadStatus status =
                source->Read(frame->grey, frame->colour, frame->taken, CaptureWaitMs, dropped);
            if (dropped > 0)
                queue.AddDropped(dropped);
            if (status == FrameSource::ReadStatus::Lost)
            {
                queue.Recycle(std::move(frame));
                lost = true;
                return;
            }
            if (status == FrameSource::ReadStatus::Frame)
            {
                Analyse(*frame);
                queue.Push(std::move(frame));
                continue;
            }
        }
        catch (const std::exception& e)
        {
            // One frame that cannot be taken must not end the camera, let alone the program.
            RevarLog::Error("frame skipped: %s", e.what());
        }
        queue.Recycle(std::move(frame));
    }
}

bool CameraSession::Analyse(Frame& frame)
{
    frame.maxLumi = detector.Process(frame.grey, frame.shots, &frame.threshold);
    return !frame.shots.empty();
}

void CameraSession::ReleaseCurrent()
{
    queue.Recycle(std::move(current));
    colourReady = greyReady = specialReady = false;
}

int CameraSession::ReadFrame(CamFrameInfo* info)
{
    if (!source)
        return -2;
    if (!info)
    {
        RevarLog::Error("CamReadFrame without a frame info to fill");
        return -3;
    }

    std::unique_ptr<Frame> next;
    if (captureThread.joinable())
    {
        // Read before popping: the capture thread queues its last frame before it reports the loss.
        const bool gone = lost;
        next = queue.Pop(FrameQueue::Clock::now());
        if (!next)
        {
            if (!gone || queue.Size() > 0)
                return -1;
            // Every frame taken before the camera went was handed out; now it counts as closed.
            Close();
            return -2;
        }
    }
    else
    {
        next = queue.TakeSpare();
        int dropped = 0;
        const FrameSource::ReadStatus status =
            source->Read(next->grey, next->colour, next->taken, 0, dropped);
        if (dropped > 0)
            queue.AddDropped(dropped);
        if (status != FrameSource::ReadStatus::Frame)
        {
            queue.Recycle(std::move(next));
            if (status == FrameSource::ReadStatus::Lost)
            {
                Close();
                return -2;
            }
            return -1;
        }
        Analyse(*next);
    }

    ReleaseCurrent();
    current = std::move(next);
    mapping.SetCameraSize(current->grey.size());
    const int64_t dropped = queue.Dropped();
    if (dropped != reportedDrops)
    {
        RevarLog::Info("%lld frames lost so far: read more often", static_cast<long long>(dropped));
        reportedDrops = dropped;
    }

    std::memset(info, 0, sizeof(CamFrameInfo));
    const size_t shots = std::min<size_t>(current->shots.size(), REVAR_MAX_SHOTS);
    for (size_t i = 0; i < shots; ++i)
    {
        const Spot& spot = current->shots[i];
        const cv::Point2d screen = mapping.Map(cv::Point2d(spot.x, spot.y));
        CamFrameSlot& slot = info->slot[i];
        slot.ignored = spot.pixels;
        slot.valid = 1;
        slot.camX = spot.x;
        slot.camY = spot.y;
        slot.screenX = screen.x;
        slot.screenY = screen.y;
    }
    info->maxLumi = current->maxLumi;
    return int(shots);
}

cv::Size CameraSession::FrameSize() const
{
    if (!source)
        return cv::Size(0, 0);
    if (current && !current->grey.empty())
        return current->grey.size();
    return source->FrameSize();
}

uint8_t* CameraSession::ColourBuffer()
{
    if (!source)
        return nullptr;
    if (!colourReady)
    {
        if (current)
            cv::flip(current->colour, colourOut, 0);
        else
            colourOut = cv::Mat::zeros(FrameSize(), CV_8UC3);
        colourReady = true;
    }
    return colourOut.data;
}

uint8_t* CameraSession::GreyBuffer()
{
    if (!source)
        return nullptr;
    if (!greyReady)
    {
        if (current)
            cv::flip(current->grey, greyOut, 0);
        else
            greyOut = cv::Mat::zeros(FrameSize(), CV_8UC1);
        greyReady = true;
    }
    return greyOut.data;
}

uint8_t* CameraSession::SpecialGreyBuffer(int kind)
{
    if (kind != 6)
    {
        RevarLog::Error("there is no special picture of kind %d (only 6)", kind);
        return nullptr;
    }
    if (!source)
        return nullptr;
    if (!specialReady)
    {
        if (current)
        {
            // Black marks what the detection sees as lit; nothing else may be black.
            cv::Mat view, lit;
            cv::max(current->grey, cv::Scalar(1), view);
            cv::compare(current->grey, cv::Scalar(current->threshold), lit, cv::CMP_GE);
            view.setTo(cv::Scalar(0), lit);
            cv::flip(view, specialOut, 0);
        }
        else
            specialOut = cv::Mat(FrameSize(), CV_8UC1, cv::Scalar(1));
        specialReady = true;
    }
    return specialOut.data;
}

void CameraSession::SetThreshold(int which, int value)
{
    DetectionSettings settings = detector.Settings();
    int* field = nullptr;
    switch (which)
    {
    case 1:
        field = &settings.brightness;
        value = std::clamp(value, 0, 255);
        break;
    case 2:
        field = &settings.minPixels;
        value = std::max(value, 1);
        break;
    case 3:
        field = &settings.maxPixels;
        value = std::max(value, 1);
        break;
    case 4:
        field = &settings.minDistance;
        value = std::max(value, 0);
        break;
    default:
        RevarLog::Error("there is no threshold %d (1 to 4)", which);
        return;
    }
    if (*field == value)
        return;
    *field = value;
    detector.SetSettings(settings);
    RevarLog::Info("threshold %d = %d", which, value);
}

int CameraSession::Threshold(int which) const
{
    const DetectionSettings settings = detector.Settings();
    switch (which)
    {
    case 1:
        return settings.brightness;
    case 2:
        return settings.minPixels;
    case 3:
        return settings.maxPixels;
    case 4:
        return settings.minDistance;
    default:
        RevarLog::Error("there is no threshold %d (1 to 4)", which);
        return -1;
    }
}

bool CameraSession::ControlOf(bool cameraSetting, int setting, FrameSource::Control& control) const
{
    if (!cameraSetting && setting == 0)
        control = FrameSource::Control::Brightness;
    else if (cameraSetting && setting == 4)
        control = FrameSource::Control::Exposure;
    else
        return false;
    return true;
}

void CameraSession::GetSetting(bool cameraSetting, int setting, ControlRange& range)
{
    range = ControlRange();
    FrameSource::Control control;
    if (source && ControlOf(cameraSetting, setting, control))
        source->QueryControl(control, range);
}

void CameraSession::SetSetting(bool cameraSetting, int setting, int value, int flags)
{
    FrameSource::Control control;
    if (!source)
        RevarLog::Error("no camera is open to take setting %d", setting);
    else if (!ControlOf(cameraSetting, setting, control))
        RevarLog::Info("%s setting %d is not supported", cameraSetting ? "camera" : "filter", setting);
    else
        source->SetControl(control, value, flags);
}

void CameraSession::ShowSettings()
{
    if (source)
        source->ShowSettings();
    else
        RevarLog::Error("no camera is open: there are no settings to show");
}

void CameraSession::SetCorner(int corner, double x, double y)
{
    mapping.SetCorner(corner, x, y);
    if (x < 0 && y < 0 && source)
        source->CornersReset();
}

void CameraSession::SetScreenResolution(int width, int height)
{
    mapping.SetScreenSize(width, height);
    if (source)
        source->ScreenSizeChanged(mapping.ScreenSize());
}

void CameraSession::PreCalculate()
{
    const bool corners = mapping.Recalculate();
    RevarLog::Info("mapping to %d x %d %s", mapping.ScreenSize().width, mapping.ScreenSize().height,
                   corners ? "from the corners" : "by scaling");
}

void CameraSession::SaveGreyPicture(int picture)
{
    if (picture < 0 || picture > 2)
    {
        RevarLog::Error("there is no calibration picture %d (0 to 2)", picture);
        return;
    }
    // The newest frame taken, whether or not it was handed out yet.
    cv::Mat grey;
    if (!(captureThread.joinable() && queue.CopyNewestGrey(grey, FrameQueue::Clock::now())) && current)
        grey = current->grey;
    if (grey.empty())
        RevarLog::Error("no camera frame to keep as calibration picture %d", picture);
    else
        finder.SetPicture(picture, grey);
    if (source)
        source->GreyPictureSaved(picture);
}

void CameraSession::AutoCalibrateStep(int step)
{
    if (step == 1)
        finder.FindArea();
    else if (step >= 2 && step <= 5)
        finder.FindEdge(step - 2);
    else if (step == 6)
    {
        std::array<cv::Point2d, 4> corners;
        if (!finder.Intersect(corners))
            return;
        for (int i = 0; i < 4; ++i)
        {
            mapping.SetCorner(i, corners[size_t(i)].x, corners[size_t(i)].y);
            RevarLog::Info("corner %d at (%.2f, %.2f)", i, corners[size_t(i)].x, corners[size_t(i)].y);
        }
    }
    else
        RevarLog::Error("there is no calibration step %d (1 to 6)", step);
}
