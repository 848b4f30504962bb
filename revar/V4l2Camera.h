#pragma once

#include "FrameSource.h"
#include "Revar.h"
#include "V4l2DeviceList.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/videoio.hpp>

#include <memory>

// A real camera: frames through OpenCV's V4L2 capture, controls through the V4L2 control ioctls on a
// file handle of its own.
class V4l2Camera : public FrameSource
{
public:
    static constexpr int Refused = REVAR_INIT_REFUSED;
    static constexpr int Failed = REVAR_INIT_FAILED;

    // Opens the device, asking the driver for the requested size; frames come in that size whatever
    // the driver gives. status: 1 open, Refused when the system denies the device (permission,
    // another program streaming), Failed otherwise.
    static std::unique_ptr<V4l2Camera> Open(const V4l2DeviceInfo& device, int width, int height, int& status);
    ~V4l2Camera() override;
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    std::string Name() const override { return m_device.name; }
    cv::Size FrameSize() const override { return cv::Size(m_width, m_height); }
    ReadStatus Read(cv::Mat& grey, cv::Mat& colour, Clock::time_point& taken, int timeoutMs,
                    int& dropped) override;
    bool QueryControl(Control control, ControlRange& range) override;
    bool SetControl(Control control, int value, int flags) override;
    int ShowSettings() override;

    // Turns a driver's picture (8-bit B, G, R or grey, any size) into a frame of the given size;
    // false for a picture of another kind.
    static bool ToFrame(const cv::Mat& raw, cv::Size size, cv::Mat& grey, cv::Mat& colour);

private:
    V4l2Camera(V4l2DeviceInfo device, int fd);
    bool FindControl(Control control, unsigned& id, ControlRange& range);
    bool GetValue(unsigned id, int& value);
    bool SetValue(unsigned id, int value);
    bool DeviceGone() const;
    ReadStatus Failure(const char* what);

    const V4l2DeviceInfo m_device;
    const int m_fd;
    cv::VideoCapture m_capture;
    // The size frames are handed out in.
    int m_width = 0;
    int m_height = 0;
    cv::Mat m_raw;
    bool m_canWait = true;
    int m_failures = 0;
};
