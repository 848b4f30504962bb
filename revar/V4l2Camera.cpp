/*
 * Wraps one V4L2 camera: OpenCV's capture delivers the pictures, while a separate file handle on
 * the same device node answers capability, busy and control queries. Open checks the node with
 * that handle before starting capture, so a denied or busy camera is reported as Refused rather
 * than Failed. Read turns each driver picture into grey and colour frames of the requested size
 * through ToFrame. It counts failed reads in m_failures until the device is gone or too many fail
 * in a row. Controls go through FindControl, which resolves a control to a driver id and range
 * before GetValue or SetValue touch it. ShowSettings starts an external control panel as a
 * detached process.
 */
#include "V4l2Camera.h"

#include "Log.h"

#include <opencv2/imgproc.hpp>

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Reads that may fail in a row before the camera counts as lost.
constexpr int MaxFailures = 30;

// Repeats the ioctl while a signal interrupts it (EINTR), so callers only see real driver errors
// in errno.
int Xioctl(int fd, unsigned long request, void* argument)
{
    int result;
    do
        result = ioctl(fd, request, argument);
    while (result < 0 && errno == EINTR);
    return result;
}

// Looks in each PATH folder in order and returns the first executable candidate, or an empty
// string when none is found. An unset PATH falls back to the two standard folders, and an empty
// entry (as in "/usr/bin::/bin") stands for the current folder.
std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
    {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Starts a program detached from us (its own session, reaped by init), so that it outlives neither
// a zombie nor our process group. True once the program runs: a pipe closed by the exec tells,
// while a failed exec writes its error into it.
bool Launch(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) < 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
    {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0)
    {
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            execv(argv[0], argv.data());
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (grandchild < 0)
        {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    // Only the middle child is waited for, and it exits right after its fork. The read below then
    // blocks until every copy of the write end is closed: the grandchild's copy closes through
    // O_CLOEXEC when execv succeeds, or carries an errno when it fails.
    waitpid(child, &status, 0);
    int error = 0;
    ssize_t got;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    // A non-empty read means an errno was written, either by a failed second fork or by a failed
    // execv; zero bytes means the program runs.
    if (got > 0)
    {
        RevarLog::Error("%s cannot be started: %s", program.c_str(), std::strerror(error));
        return false;
    }
    return true;
}
} // namespace

std::unique_ptr<V4l2Camera> V4l2Camera::Open(const V4l2DeviceInfo& device, int width, int height, int& status)
{
    // Every early return below reports Failed unless a branch changes it to Refused.
    status = Failed;
    const int fd = open(device.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        // Permission errors and EBUSY count as the system denying the device; any other open error
        // counts as a plain failure.
        status = (error == EACCES || error == EPERM || error == EBUSY) ? Refused : Failed;
        RevarLog::Error("camera %s cannot be opened: %s", device.path.c_str(), std::strerror(error));
        return nullptr;
    }
    v4l2_capability cap{};
    if (Xioctl(fd, VIDIOC_QUERYCAP, &cap) < 0)
    {
        RevarLog::Error("%s is no V4L2 device: %s", device.path.c_str(), std::strerror(errno));
        close(fd);
        return nullptr;
    }
    // Freeing no buffers is refused with EBUSY while another program streams from the camera.
    v4l2_requestbuffers request{};
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // Only EBUSY stops the opening here; any other error from this zero-count request is ignored
    // and capture is still attempted.
    if (Xioctl(fd, VIDIOC_REQBUFS, &request) < 0 && errno == EBUSY)
    {
        RevarLog::Error("camera %s is busy with another program", device.path.c_str());
        close(fd);
        status = Refused;
        return nullptr;
    }

    // From here the camera owns fd. Each nullptr return below destroys the camera, which releases
    // the capture and closes the handle.
    std::unique_ptr<V4l2Camera> camera(new V4l2Camera(device, fd));
    try
    {
        if (!camera->m_capture.open(device.path, cv::CAP_V4L2))
        {
            RevarLog::Error("camera %s does not start capturing", device.path.c_str());
            return nullptr;
        }
        camera->m_capture.set(cv::CAP_PROP_FRAME_WIDTH, width);
        camera->m_capture.set(cv::CAP_PROP_FRAME_HEIGHT, height);
        const int givenWidth = int(camera->m_capture.get(cv::CAP_PROP_FRAME_WIDTH));
        const int givenHeight = int(camera->m_capture.get(cv::CAP_PROP_FRAME_HEIGHT));
        // A driver may settle on a nearby size; such a mismatch is only logged, because ToFrame
        // resizes every picture to width x height.
        if (givenWidth != width || givenHeight != height)
            RevarLog::Info("camera %s gives %d x %d, scaled to %d x %d", device.path.c_str(), givenWidth,
                           givenHeight, width, height);
    }
    catch (const cv::Exception& e)
    {
        RevarLog::Error("camera %s: %s", device.path.c_str(), e.what());
        return nullptr;
    }
    // The station places its scene, the corner quadrants and its view on the size it asked for.
    camera->m_width = width;
    camera->m_height = height;
    RevarLog::Info("camera %s open at %d x %d", device.path.c_str(), width, height);
    // 1 is the success value the header documents; Refused and Failed are the other two.
    status = 1;
    return camera;
}

V4l2Camera::V4l2Camera(V4l2DeviceInfo info, int handle) : m_device(std::move(info)), m_fd(handle) {}

V4l2Camera::~V4l2Camera()
{
    m_capture.release();
    close(m_fd);
}

bool V4l2Camera::DeviceGone() const
{
    v4l2_capability cap{};
    // Only the errors that come from an unplugged or vanished device count as gone; any other
    // query error leaves the camera in place.
    return Xioctl(m_fd, VIDIOC_QUERYCAP, &cap) < 0 && (errno == ENODEV || errno == EIO || errno == ENXIO);
}

FrameSource::ReadStatus V4l2Camera::Failure(const char* what)
{
    ++m_failures;
    // Frame-less reads in a row are tolerated until the 30th, unless the device is already gone. A
    // successful Read resets the count.
    if (DeviceGone() || m_failures >= MaxFailures)
    {
        RevarLog::Error("camera %s lost (%s failed)", m_device.path.c_str(), what);
        return ReadStatus::Lost;
    }
    return ReadStatus::NotReady;
}

FrameSource::ReadStatus V4l2Camera::Read(cv::Mat& grey, cv::Mat& colour, Clock::time_point& taken,
                                         int timeoutMs, int& /*dropped*/)
{
    if (!m_capture.isOpened())
        return ReadStatus::Lost;
    try
    {
        // m_canWait starts true and turns false for good after the first exception from waitAny;
        // from then on this camera uses the blocking read below.
        if (m_canWait)
        {
            try
            {
                // waitAny takes a frame only when one is ready, so a poll never blocks.
                std::vector<cv::VideoCapture> streams{m_capture};
                std::vector<int> ready;
                // A positive timeout is turned from ms into ns, so 40 ms becomes 40000000. Zero or
                // a negative value becomes 1 ns, which acts as a plain poll.
                const int64 timeoutNs = timeoutMs > 0 ? int64(timeoutMs) * 1000000 : 1;
                if (!cv::VideoCapture::waitAny(streams, ready, timeoutNs) || ready.empty())
                    return DeviceGone() ? ReadStatus::Lost : ReadStatus::NotReady;
            }
            catch (const cv::Exception&)
            {
                if (DeviceGone())
                    return ReadStatus::Lost;
                // The exception is taken as polling being unsupported. Falling through with
                // m_canWait false sends this same call on to the blocking read.
                m_canWait = false;
                RevarLog::Info("camera %s cannot be polled; reading blocks", m_device.path.c_str());
            }
            // waitAny has already grabbed the frame, so only retrieve is needed to decode it into
            // m_raw.
            if (m_canWait && !m_capture.retrieve(m_raw))
                return Failure("retrieve");
        }
        if (!m_canWait && !m_capture.read(m_raw))
            return Failure("read");
    }
    catch (const cv::Exception& e)
    {
        RevarLog::Error("camera %s: %s", m_device.path.c_str(), e.what());
        return Failure("capture");
    }

    if (!ToFrame(m_raw, cv::Size(m_width, m_height), grey, colour))
        return Failure("frame conversion");
    taken = Clock::now();
    // A frame has arrived, so the count of failures in a row starts again from zero.
    m_failures = 0;
    return ReadStatus::Frame;
}

bool V4l2Camera::ToFrame(const cv::Mat& raw, cv::Size size, cv::Mat& grey, cv::Mat& colour)
{
    // Only 8-bit three-channel or one-channel pictures are accepted; an empty picture or an empty
    // target size returns false, which Read counts as a failure.
    if ((raw.type() != CV_8UC3 && raw.type() != CV_8UC1) || raw.empty() || size.empty())
        return false;
    cv::Mat sized = raw;
    if (raw.size() != size)
        cv::resize(raw, sized, size, 0, 0,
                   raw.cols > size.width && raw.rows > size.height ? cv::INTER_AREA : cv::INTER_LINEAR);
    // sized may share its pixels with raw (m_raw) when no resize happened, so the copies keep both
    // outputs independent of the next read.
    if (sized.type() == CV_8UC3)
    {
        sized.copyTo(colour);
        cv::cvtColor(sized, grey, cv::COLOR_BGR2GRAY);
    }
    else
    {
        sized.copyTo(grey);
        cv::cvtColor(sized, colour, cv::COLOR_GRAY2BGR);
    }
    return true;
}

bool V4l2Camera::FindControl(Control control, unsigned& id, ControlRange& range)
{
    range = ControlRange();
    // Brightness has one candidate id. Exposure tries the absolute control first, and the first
    // candidate the driver answers without the disabled flag wins.
    const std::vector<unsigned> candidates =
        control == Control::Brightness ? std::vector<unsigned>{V4L2_CID_BRIGHTNESS}
                                       : std::vector<unsigned>{V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE};
    for (unsigned candidate : candidates)
    {
        v4l2_queryctrl query{};
        query.id = candidate;
        if (Xioctl(m_fd, VIDIOC_QUERYCTRL, &query) < 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED))
            continue;
        id = candidate;
        range.min = query.minimum;
        range.max = query.maximum;
        range.step = query.step;
        range.defaultValue = query.default_value;
        GetValue(id, range.value);
        // A control counts as manual unless it is exposure and the auto-exposure control reads
        // back a mode other than manual. If the value read fails, range.value keeps its default.
        range.flags = REVAR_SETTING_MANUAL;
        int mode = 0;
        if (control == Control::Exposure && GetValue(V4L2_CID_EXPOSURE_AUTO, mode) &&
            mode != V4L2_EXPOSURE_MANUAL)
            range.flags = REVAR_SETTING_AUTOMATIC;
        return true;
    }
    return false;
}

bool V4l2Camera::GetValue(unsigned id, int& value)
{
    v4l2_control c{};
    c.id = id;
    if (Xioctl(m_fd, VIDIOC_G_CTRL, &c) < 0)
        return false;
    value = c.value;
    return true;
}

bool V4l2Camera::SetValue(unsigned id, int value)
{
    v4l2_control c{};
    c.id = id;
    c.value = value;
    if (Xioctl(m_fd, VIDIOC_S_CTRL, &c) < 0)
    {
        RevarLog::Error("camera %s: control 0x%x cannot be set to %d: %s", m_device.path.c_str(), id, value,
                        std::strerror(errno));
        return false;
    }
    return true;
}

bool V4l2Camera::QueryControl(Control control, ControlRange& range)
{
    unsigned id = 0;
    return FindControl(control, id, range);
}

bool V4l2Camera::SetControl(Control control, int value, int flags)
{
    unsigned id = 0;
    ControlRange range;
    if (!FindControl(control, id, range))
    {
        RevarLog::Info("camera %s has no such control", m_device.path.c_str());
        return false;
    }
    if (control == Control::Exposure)
    {
        // An exposure value only holds in manual mode; the automatic flag hands the exposure back to
        // the camera.
        int mode = 0;
        const bool hasMode = GetValue(V4L2_CID_EXPOSURE_AUTO, mode);
        if (flags & REVAR_SETTING_AUTOMATIC)
            return hasMode && (SetValue(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY) ||
                               SetValue(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_AUTO));
        // A manual exposure value only takes effect in manual mode, so the mode is switched first.
        // A failure here is logged by SetValue but not returned.
        if (hasMode && mode != V4L2_EXPOSURE_MANUAL)
            SetValue(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL);
    }
    // The value is kept inside the driver's range; with a range of 1 to 5000, a request of 10000
    // is sent as 5000.
    return SetValue(id, std::clamp(value, range.min, range.max));
}

int V4l2Camera::ShowSettings()
{
    struct Panel
    {
        const char* program;
        bool deviceOption; // "-d <device>" rather than the device alone
    };
    // Tries the panels in this order and stops at the first one that is found and starts. A panel
    // that is missing or fails to start moves on to the next.
    for (const Panel& panel : {Panel{"qv4l2", true}, Panel{"v4l2ucp", false}})
    {
        const std::string program = FindProgram(panel.program);
        if (program.empty())
            continue;
        const std::vector<std::string> arguments = panel.deviceOption
                                                       ? std::vector<std::string>{"-d", m_device.path}
                                                       : std::vector<std::string>{m_device.path};
        if (Launch(program, arguments))
        {
            RevarLog::Info("started %s for %s", program.c_str(), m_device.path.c_str());
            return REVAR_SETTINGS_SHOWN;
        }
    }
    RevarLog::Error(
        "no camera control panel can be started (qv4l2 or v4l2ucp); the settings of %s cannot be shown",
        m_device.path.c_str());
    return REVAR_SETTINGS_NO_PROGRAM;
}
