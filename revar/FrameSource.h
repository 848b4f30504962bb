#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <chrono>
#include <string>

// The range and value of one camera control, in the device's own units.
struct ControlRange
{
    int min = 0;
    int max = 0;
    int step = 0;
    int value = 0;
    int defaultValue = 0;
    int flags = 0; // REVAR_SETTING_AUTOMATIC or REVAR_SETTING_MANUAL
};

// Where frames come from: a real camera or the simulator. One thread at a time reads frames; the
// notifications may come from another.
class FrameSource
{
public:
    enum class ReadStatus
    {
        Frame,    // a new frame was taken
        NotReady, // no new frame within the time allowed
        Lost      // the device is gone or broken; it gives no more frames
    };
    enum class Control
    {
        Brightness,
        Exposure
    };

    virtual ~FrameSource() = default;

    virtual std::string Name() const = 0;
    virtual cv::Size FrameSize() const = 0;
    using Clock = std::chrono::steady_clock;

    // Takes the next frame into grey and colour (upright, 8-bit grey and B, G, R), waiting at most
    // timeoutMs (0: only a frame already taken). taken is when the frame's exposure ended; with a
    // timeout, a source that knows its pictures ahead may deliver a frame up to one frame period
    // early, to be handed out no sooner than taken. dropped counts frames the source had to skip.
    virtual ReadStatus Read(cv::Mat& grey, cv::Mat& colour, Clock::time_point& taken, int timeoutMs,
                            int& dropped) = 0;

    // False when the source has no such control (then range is empty).
    virtual bool QueryControl(Control control, ControlRange& range) = 0;
    virtual bool SetControl(Control control, int value, int flags) = 0;
    // Opens the driver's settings window: REVAR_SETTINGS_SHOWN, or why not (REVAR_SETTINGS_*).
    virtual int ShowSettings() = 0;

    // What the calibration does to the projection, for a source that plays the projector too.
    virtual void CornersReset() {}
    virtual void GreyPictureSaved(int /*picture*/) {}
    virtual void ScreenSizeChanged(cv::Size /*size*/) {}
};
