/*
 * Wraps one frame source, a V4L2 camera or a simulated camera when the scenario variable is set,
 * behind a read interface with status codes. Frames are read either by ReadFrame itself or by a
 * capture thread that analyses each one and queues it; both paths take a brightness picture and a
 * shot list for every frame. ReadFrame makes the newest frame m_current, maps its spots to screen
 * coordinates and fills a CamFrameInfo of fixed layout. The colour, grey and detection buffers are
 * flipped copies of m_current, built once per frame. Calibration pictures and steps feed the
 * finder and the mapping, and the black picture also sets the dark reference that HandedOutLumi
 * subtracts.
 */
#include "CameraSession.h"

#include "BrightestChannel.h"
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
#include <thread>

// These pin the byte layout of the structures handed to callers, so a change in field order or
// size stops the build instead of moving what callers read.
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
    // Close stops the capture thread before the members it uses are destroyed.
    Close();
}

const char* CameraSession::SimulatorScenarioPath()
{
    return std::getenv(SimulatorVariable);
}

bool CameraSession::SimulatorProjectsScreen()
{
    const char* value = std::getenv(SimulatorScreenVariable);
    // Unset, empty or "0" means off; any other value, such as "1", means on.
    return value && *value && std::strcmp(value, "0") != 0;
}

int CameraSession::ListDevices()
{
    // Records which mode the list was made in, so DeviceName and OpenDevice can tell whether the
    // simulator variable changed since.
    m_devicesListed = true;
    m_simulatorListed = SimulatorScenarioPath() != nullptr;
    if (m_simulatorListed)
    {
        m_devices.clear();
        // With the simulator there is exactly one device, index 0, and the stale real list is
        // dropped.
        return 1;
    }
    m_devices = V4l2DeviceList::Enumerate();
    return int(m_devices.size());
}

std::string CameraSession::DeviceName(int index)
{
    // Relists when no list exists or the simulator variable was set or unset since, so an index
    // always means a device of the current mode.
    if (!m_devicesListed || m_simulatorListed != (SimulatorScenarioPath() != nullptr))
        ListDevices();
    if (m_simulatorListed)
        return index == 0 ? SimulatedCamera::DeviceName : "";
    if (index < 0 || size_t(index) >= m_devices.size())
        return "";
    return m_devices[size_t(index)].name;
}

std::string CameraSession::OpenName() const
{
    return m_source ? m_source->Name() : std::string();
}

int CameraSession::Open(int index, int width, int height)
{
    // A camera that does not open is asked for again on every camera tick: say why once, and again
    // only when the reason changes or after it opened.
    RevarLog::BeginCapture();
    int status = REVAR_INIT_FAILED;
    // If opening throws, the captured lines are still written and the remembered failure cleared,
    // so a later failure is reported again; then the exception goes on.
    try
    {
        status = OpenDevice(index, width, height);
    }
    catch (...)
    {
        RevarLog::WriteCaptured(RevarLog::EndCapture());
        m_openFailure.clear();
        throw;
    }
    const std::string lines = RevarLog::EndCapture();
    // The same failing camera asked for on every tick logs once: identical captured text returns
    // without writing, and a success clears the memory.
    if (status > 0)
        m_openFailure.clear();
    else if (lines == m_openFailure)
        return status;
    else
        m_openFailure = lines;
    RevarLog::WriteCaptured(lines);
    return status;
}

int CameraSession::OpenDevice(int index, int width, int height)
{
    // Closing first means a failed open leaves nothing open rather than the previous source.
    Close();
    if (width <= 0 || height <= 0)
    {
        RevarLog::Error("camera size %d x %d refused", width, height);
        return REVAR_INIT_FAILED;
    }
    const char* scenario = SimulatorScenarioPath();
    if (scenario)
    {
        if (index != 0)
        {
            RevarLog::Error("camera %d does not exist (the simulator is camera 0)", index);
            return REVAR_INIT_FAILED;
        }
        // Only a notice: the simulator still opens, at its own size.
        if (width != 640 || height != 480)
            RevarLog::Info("the simulator gives 640 x 480, not %d x %d", width, height);
        std::vector<ScenarioLamp> lamps;
        std::vector<ScenarioShot> shots = SimulatorScenario::Load(scenario, &lamps);
        return Open(
            std::make_unique<SimulatedCamera>(std::move(shots), SimulatorProjectsScreen(), std::move(lamps)));
    }

    // The list the caller counted from, unless it was never made or cannot hold the index.
    if (!m_devicesListed || m_simulatorListed || index < 0 || size_t(index) >= m_devices.size())
        ListDevices();
    if (index < 0 || size_t(index) >= m_devices.size())
    {
        RevarLog::Error("camera %d does not exist (%zu cameras)", index, m_devices.size());
        return REVAR_INIT_FAILED;
    }
    int status = REVAR_INIT_FAILED;
    // On failure the camera's own status is returned unchanged.
    std::unique_ptr<V4l2Camera> camera = V4l2Camera::Open(m_devices[size_t(index)], width, height, status);
    if (!camera)
        return status;
    return Open(std::move(camera));
}

int CameraSession::Open(std::unique_ptr<FrameSource> opened)
{
    // Also closes here because this overload is reached directly from OpenDevice's simulator
    // branch and any other caller.
    Close();
    if (!opened)
        return REVAR_INIT_FAILED;
    m_source = std::move(opened);
    m_openFailure.clear();
    m_lost = false;
    // The detector, mapping size and source screen size are all set before the thread starts, so
    // its first frame is analysed with them.
    m_detector.Restart();
    m_mapping.SetCameraSize(m_source->FrameSize());
    m_source->ScreenSizeChanged(m_mapping.ScreenSize());
    // The thread runs only if EnableThreading came earlier; otherwise ReadFrame reads
    // synchronously.
    if (m_threaded)
        StartThread();
    RevarLog::Info("camera \"%s\" open", m_source->Name().c_str());
    return 1;
}

void CameraSession::Close()
{
    // The thread must stop before the source goes, because the capture loop reads through
    // m_source.
    StopThread();
    m_source.reset();
    ReleaseCurrent();
    m_darkReference.release();
    m_queue.Clear();
    m_reportedDrops = 0;
    m_lost = false;
}

void CameraSession::EnableThreading()
{
    m_threaded = true;
    // Enabling with no source only sets the flag, and the next Open starts the thread.
    if (m_source && !m_captureThread.joinable())
        StartThread();
}

void CameraSession::StartThread()
{
    // Reset before starting, or a flag left from the last stop would end the new loop at once.
    m_stopping = false;
    m_captureThread = std::thread(&CameraSession::CaptureLoop, this);
}

void CameraSession::StopThread()
{
    if (!m_captureThread.joinable())
        return;
    // The loop checks the flag between reads, and each read is given CaptureWaitMs to wait.
    m_stopping = true;
    m_captureThread.join();
}

void CameraSession::CaptureLoop()
{
    while (!m_stopping)
    {
        // Every path below either pushes this frame or recycles it, so the queue keeps all its
        // frames.
        std::unique_ptr<Frame> frame = m_queue.TakeSpare();
        try
        {
            int dropped = 0;
            const FrameSource::ReadStatus status =
                m_source->Read(frame->grey, frame->colour, frame->taken, CaptureWaitMs, dropped);
            if (dropped > 0)
                m_queue.AddDropped(dropped);
            // On loss the thread ends after setting m_lost; ReadFrame still hands out the queued
            // frames first.
            if (status == FrameSource::ReadStatus::Lost)
            {
                m_queue.Recycle(std::move(frame));
                m_lost = true;
                return;
            }
            if (status == FrameSource::ReadStatus::Frame)
            {
                const bool shots = Analyse(*frame);
                // Copied before the move, since the frame belongs to the queue afterwards.
                const auto taken = frame->taken;
                m_queue.Push(std::move(frame));
                if (shots)
                    NotifyShot(taken);
                // Skips the recycle below: the frame is now in the queue.
                continue;
            }
        }
        catch (const std::exception& e)
        {
            // One frame that cannot be taken must not end the camera, let alone the program.
            RevarLog::Error("frame skipped: %s", e.what());
        }
        // Reached when the read gave no frame in time or threw.
        m_queue.Recycle(std::move(frame));
    }
}

void CameraSession::SetShotCallback(ShotCallback callback, void* context)
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_shotCallback = callback;
    m_shotContext = context;
}

void CameraSession::NotifyShot(std::chrono::steady_clock::time_point taken)
{
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        // Without a callback there is no reason to wait for the exposure to end.
        if (!m_shotCallback)
            return;
    }
    // A frame is handed out only once its exposure has ended; a source may deliver it while the
    // exposure still runs (the simulated camera does), and waking the reader earlier finds nothing.
    // The source would make this thread wait as long for its next frame anyway.
    for (auto now = std::chrono::steady_clock::now(); taken > now; now = std::chrono::steady_clock::now())
    {
        if (m_stopping)
            return;
        // Sleeps in steps of at most CaptureWaitMs so a stop is seen: a frame taken 250 ms ahead
        // gives sleeps of 100, 100 and 50 ms.
        std::this_thread::sleep_until(std::min(taken, now + std::chrono::milliseconds(CaptureWaitMs)));
    }
    // Checked again because the callback may have been cleared during the wait; it runs with the
    // mutex held, so SetShotCallback waits until it returns.
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    if (m_shotCallback)
        m_shotCallback(m_shotContext);
}

bool CameraSession::Analyse(Frame& frame)
{
    // Grey-only sources leave colour empty, and the grey picture serves as brightness.
    if (frame.colour.empty())
        frame.grey.copyTo(frame.brightness);
    else
        BrightestChannel(frame.colour, frame.brightness);
    // The detector fills the shots and the threshold it used, which SpecialGreyBuffer later marks
    // against.
    frame.maxLumi = m_detector.Process(frame.brightness, frame.shots, &frame.threshold);
    return !frame.shots.empty();
}

void CameraSession::ReleaseCurrent()
{
    // Returns the handed-out frame to the queue and marks all three output buffers stale, so each
    // is rebuilt from the next frame.
    m_queue.Recycle(std::move(m_current));
    m_colourReady = m_greyReady = m_specialReady = false;
}

int CameraSession::ReadFrame(CamFrameInfo* info)
{
    if (!m_source)
        return REVAR_READ_NOT_OPEN;
    if (!info)
    {
        RevarLog::Error("CamReadFrame without a frame info to fill");
        return REVAR_READ_BAD_ARGUMENT;
    }

    std::unique_ptr<Frame> next;
    if (m_captureThread.joinable())
    {
        // Read before popping: the capture thread queues its last frame before it reports the loss.
        const bool gone = m_lost;
        next = m_queue.Pop(FrameQueue::Clock::now());
        if (!next)
        {
            // While the camera lives, or frames remain queued, an empty queue only means no frame
            // yet.
            if (!gone || m_queue.Size() > 0)
                return REVAR_READ_NO_FRAME;
            // Every frame taken before the camera went was handed out; now it counts as closed.
            Close();
            return REVAR_READ_NOT_OPEN;
        }
    }
    else
    {
        // The synchronous path reads with a zero wait, so a caller polling on a timer never blocks
        // here.
        next = m_queue.TakeSpare();
        int dropped = 0;
        const FrameSource::ReadStatus status =
            m_source->Read(next->grey, next->colour, next->taken, 0, dropped);
        if (dropped > 0)
            m_queue.AddDropped(dropped);
        if (status != FrameSource::ReadStatus::Frame)
        {
            m_queue.Recycle(std::move(next));
            if (status == FrameSource::ReadStatus::Lost)
            {
                Close();
                return REVAR_READ_NOT_OPEN;
            }
            return REVAR_READ_NO_FRAME;
        }
        Analyse(*next);
    }

    ReleaseCurrent();
    m_current = std::move(next);
    // The mapping follows the real frame size, which may differ from the size the source
    // announced.
    m_mapping.SetCameraSize(m_current->grey.size());
    const int64_t dropped = m_queue.Dropped();
    // Reported only when the drop count grew since the last report.
    if (dropped != m_reportedDrops)
    {
        RevarLog::Info("%lld frames lost so far: read more often", static_cast<long long>(dropped));
        m_reportedDrops = dropped;
    }

    // Zeroing first leaves every slot past the shot count empty.
    std::memset(info, 0, sizeof(CamFrameInfo));
    // At most REVAR_MAX_SHOTS are handed out and further shots are dropped; the return value is
    // the number of slots filled.
    const size_t shots = std::min<size_t>(m_current->shots.size(), REVAR_MAX_SHOTS);
    for (size_t i = 0; i < shots; ++i)
    {
        const Spot& spot = m_current->shots[i];
        const cv::Point2d screen = m_mapping.Map(cv::Point2d(spot.x, spot.y));
        CamFrameSlot& slot = info->slot[i];
        // The slot's ignored field carries the spot's pixel count.
        slot.ignored = spot.pixels;
        slot.valid = REVAR_SLOT_SHOT;
        slot.camX = spot.x;
        slot.camY = spot.y;
        slot.screenX = screen.x;
        slot.screenY = screen.y;
    }
    info->maxLumi = HandedOutLumi(*m_current);
    return int(shots);
}

int CameraSession::HandedOutLumi(const Frame& frame)
{
    // Without a dark reference the detector's brightest value goes out as it is.
    if (m_darkReference.empty())
        return frame.maxLumi;
    if (frame.brightness.size() != m_darkReference.size() ||
        frame.brightness.type() != m_darkReference.type())
    {
        // The camera changed under the calibration: no rise to tell.
        m_darkReference.release();
        return frame.maxLumi;
    }
    // A steady lamp in view keeps the brightest pixel saturated whatever the projection shows;
    // the rise over the black picture sees the projection only. Computed here rather than by the
    // capture thread, so that frames queued before the black picture are measured against it too.
    cv::subtract(frame.brightness, m_darkReference, m_rise);
    // cv::subtract saturates at zero for 8-bit pictures: brightness 240 over a reference of 250
    // gives 0, and 200 over 40 gives 160.
    double greatest = 0;
    cv::minMaxLoc(m_rise, nullptr, &greatest);
    return int(greatest);
}

cv::Size CameraSession::FrameSize() const
{
    if (!m_source)
        return cv::Size(0, 0);
    // The current frame's real size wins over the size the source announced.
    if (m_current && !m_current->grey.empty())
        return m_current->grey.size();
    return m_source->FrameSize();
}

uint8_t* CameraSession::ColourBuffer()
{
    if (!m_source)
        return nullptr;
    if (!m_colourReady)
    {
        // Flipped around the horizontal axis, so rows go out bottom first; with no frame yet a
        // black picture of the frame size goes out.
        if (m_current)
            cv::flip(m_current->colour, m_colourOut, 0);
        else
            m_colourOut = cv::Mat::zeros(FrameSize(), CV_8UC3);
        m_colourReady = true;
    }
    return m_colourOut.data;
}

uint8_t* CameraSession::GreyBuffer()
{
    if (!m_source)
        return nullptr;
    if (!m_greyReady)
    {
        if (m_current)
            cv::flip(m_current->grey, m_greyOut, 0);
        else
            m_greyOut = cv::Mat::zeros(FrameSize(), CV_8UC1);
        m_greyReady = true;
    }
    return m_greyOut.data;
}

uint8_t* CameraSession::SpecialGreyBuffer(int kind)
{
    if (kind != REVAR_SPECIAL_DETECTION)
    {
        RevarLog::Error("there is no special picture of kind %d (only %d)", kind, REVAR_SPECIAL_DETECTION);
        return nullptr;
    }
    if (!m_source)
        return nullptr;
    if (!m_specialReady)
    {
        if (m_current)
        {
            // Black marks what the detection sees as lit; nothing else may be black.
            cv::Mat view, lit;
            // Raising grey to at least 1 keeps 0 for lit pixels alone: grey 0 becomes 1, and a
            // pixel of brightness 200 against threshold 180 becomes 0.
            cv::max(m_current->grey, cv::Scalar(1), view);
            cv::compare(m_current->brightness, cv::Scalar(m_current->threshold), lit, cv::CMP_GE);
            view.setTo(cv::Scalar(0), lit);
            cv::flip(view, m_specialOut, 0);
        }
        else
            m_specialOut = cv::Mat(FrameSize(), CV_8UC1, cv::Scalar(1));
        m_specialReady = true;
    }
    return m_specialOut.data;
}

void CameraSession::SetThreshold(int which, int value)
{
    DetectionSettings settings = m_detector.Settings();
    int* field = nullptr;
    switch (which)
    {
    case REVAR_THRESHOLD_BRIGHTNESS:
        field = &settings.brightness;
        // Out-of-range values are clamped rather than refused: brightness 300 becomes 255, a pixel
        // count of 0 becomes 1, a negative distance 0.
        value = std::clamp(value, 0, 255);
        break;
    case REVAR_THRESHOLD_MIN_PIXELS:
        field = &settings.minPixels;
        value = std::max(value, 1);
        break;
    case REVAR_THRESHOLD_MAX_PIXELS:
        field = &settings.maxPixels;
        value = std::max(value, 1);
        break;
    case REVAR_THRESHOLD_MIN_DISTANCE:
        field = &settings.minDistance;
        value = std::max(value, 0);
        break;
    default:
        RevarLog::Error("there is no threshold %d (1 to 4)", which);
        return;
    }
    // An unchanged value neither resets the detector nor logs, so repeated sets stay quiet.
    if (*field == value)
        return;
    *field = value;
    m_detector.SetSettings(settings);
    RevarLog::Info("threshold %d = %d", which, value);
}

int CameraSession::Threshold(int which) const
{
    const DetectionSettings settings = m_detector.Settings();
    switch (which)
    {
    case REVAR_THRESHOLD_BRIGHTNESS:
        return settings.brightness;
    case REVAR_THRESHOLD_MIN_PIXELS:
        return settings.minPixels;
    case REVAR_THRESHOLD_MAX_PIXELS:
        return settings.maxPixels;
    case REVAR_THRESHOLD_MIN_DISTANCE:
        return settings.minDistance;
    default:
        RevarLog::Error("there is no threshold %d (1 to 4)", which);
        return -1;
    }
}

bool CameraSession::ControlOf(bool cameraSetting, int setting, FrameSource::Control& control) const
{
    // Only filter brightness and camera exposure map to a control; every other pair is
    // unsupported.
    if (!cameraSetting && setting == REVAR_FILTER_BRIGHTNESS)
        control = FrameSource::Control::Brightness;
    else if (cameraSetting && setting == REVAR_CAMERA_EXPOSURE)
        control = FrameSource::Control::Exposure;
    else
        return false;
    return true;
}

void CameraSession::GetSetting(bool cameraSetting, int setting, ControlRange& range)
{
    // Reset first, so with no source or an unsupported setting the caller gets the default range.
    range = ControlRange();
    FrameSource::Control control;
    if (m_source && ControlOf(cameraSetting, setting, control))
        m_source->QueryControl(control, range);
}

void CameraSession::SetSetting(bool cameraSetting, int setting, int value, int flags)
{
    FrameSource::Control control;
    if (!m_source)
        RevarLog::Error("no camera is open to take setting %d", setting);
    else if (!ControlOf(cameraSetting, setting, control))
        RevarLog::Info("%s setting %d is not supported", cameraSetting ? "camera" : "filter", setting);
    else
        m_source->SetControl(control, value, flags);
}

int CameraSession::ShowSettings()
{
    if (m_source)
        return m_source->ShowSettings();
    RevarLog::Error("no camera is open: there are no settings to show");
    return REVAR_SETTINGS_NOT_OPEN;
}

void CameraSession::SetCorner(int corner, double x, double y)
{
    m_mapping.SetCorner(corner, x, y);
    // Both coordinates negative counts as a reset of the corners, and the source is told.
    if (x < 0 && y < 0 && m_source)
        m_source->CornersReset();
}

void CameraSession::SetScreenResolution(int width, int height)
{
    m_mapping.SetScreenSize(width, height);
    if (m_source)
        m_source->ScreenSizeChanged(m_mapping.ScreenSize());
}

void CameraSession::PreCalculate()
{
    // Recalculate reports whether the mapping uses the corners; otherwise it scales.
    const bool corners = m_mapping.Recalculate();
    RevarLog::Info("mapping to %d x %d %s", m_mapping.ScreenSize().width, m_mapping.ScreenSize().height,
                   corners ? "from the corners" : "by scaling");
}

void CameraSession::SaveGreyPicture(int picture)
{
    if (picture < REVAR_PICTURE_BLACK || picture > REVAR_PICTURE_BLACK_AGAIN)
    {
        RevarLog::Error("there is no calibration picture %d (0 to 2)", picture);
        return;
    }
    // The newest frame taken, whether or not it was handed out yet.
    cv::Mat grey, brightness;
    // With the thread running, the newest queued frame is copied even if not yet read; without it,
    // or with an empty queue, the current frame is used.
    if (!(m_captureThread.joinable() &&
          m_queue.CopyNewestGrey(grey, FrameQueue::Clock::now(), &brightness)) &&
        m_current)
    {
        grey = m_current->grey;
        // Cloned because it may outlive the frame as the dark reference, while the frame goes back
        // to the queue for reuse.
        brightness = m_current->brightness.clone();
    }
    if (grey.empty())
        RevarLog::Error("no camera frame to keep as calibration picture %d", picture);
    else
        m_finder.SetPicture(picture, grey);
    // The projection's light jump is measured from the black picture until the white one.
    if (picture == REVAR_PICTURE_BLACK)
        m_darkReference = brightness;
    else
        m_darkReference.release();
    if (m_source)
        m_source->GreyPictureSaved(picture);
}

void CameraSession::AutoCalibrateStep(int step)
{
    if (step == REVAR_STEP_FIND_AREA)
        m_finder.FindArea();
    else if (step >= REVAR_STEP_TOP_EDGE && step <= REVAR_STEP_LEFT_EDGE)
        m_finder.FindEdge(step - REVAR_STEP_TOP_EDGE);
    else if (step == REVAR_STEP_SET_CORNERS)
    {
        std::array<cv::Point2d, 4> corners;
        // Without an intersection the mapping keeps its previous corners.
        if (!m_finder.Intersect(corners))
            return;
        for (int i = 0; i < 4; ++i)
        {
            m_mapping.SetCorner(i, corners[size_t(i)].x, corners[size_t(i)].y);
            RevarLog::Info("corner %d at (%.2f, %.2f)", i, corners[size_t(i)].x, corners[size_t(i)].y);
        }
    }
    else
        RevarLog::Error("there is no calibration step %d (1 to 6)", step);
}
