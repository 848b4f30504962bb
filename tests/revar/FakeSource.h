#pragma once

// A frame source for the tests: frames made on demand, numbered in their top-left pixel, with a
// bright spot on chosen frames; it can vanish after a number of frames, like an unplugged camera.

#include "FrameSource.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

class FakeSource : public FrameSource
{
public:
    std::atomic<int> count{0};
    int vanishAfter = -1;     // frames until the camera is gone; -1 never
    std::set<int> spotFrames; // frame numbers (from 1) that show a spot
    cv::Point spotAt{320, 240};
    cv::Vec3b spotColour{255, 255, 255}; // B, G, R
    int periodMs = 5;                    // one frame this often when waited for
    bool ready = true;                   // polls find a frame
    int aheadMs = 0;                     // a frame is delivered this long before its exposure ends
    ControlRange brightness{0, 255, 1, 128, 128, 2};
    ControlRange exposure{3, 2047, 1, 250, 250, 1};
    int lastSetValue = 0;
    int lastSetFlags = -1;
    std::atomic<int> cornersReset{0};
    std::atomic<int> lastSaved{-1};

    std::string Name() const override { return "Fake camera"; }
    cv::Size FrameSize() const override { return cv::Size(64, 48); }

    ReadStatus Read(cv::Mat& grey, cv::Mat& colour, Clock::time_point& taken, int timeoutMs, int&) override
    {
        if (vanishAfter >= 0 && count >= vanishAfter)
            return ReadStatus::Lost;
        if (timeoutMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
        else if (!ready)
            return ReadStatus::NotReady;
        const int number = ++count;
        taken = Clock::now() + std::chrono::milliseconds(aheadMs);
        // Row y is y bright, so that the orientation of the buffers shows.
        grey.create(48, 64, CV_8UC1);
        for (int y = 0; y < 48; ++y)
            grey.row(y).setTo(y);
        grey.at<uint8_t>(0, 0) = uint8_t(number);
        cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
        if (spotFrames.count(number))
        {
            cv::circle(colour, spotAt, 2, cv::Scalar(spotColour[0], spotColour[1], spotColour[2]),
                       cv::FILLED);
            cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
            grey.at<uint8_t>(0, 0) = uint8_t(number);
        }
        return ReadStatus::Frame;
    }
    bool QueryControl(Control control, ControlRange& range) override
    {
        range = control == Control::Brightness ? brightness : exposure;
        return true;
    }
    bool SetControl(Control control, int value, int flags) override
    {
        (control == Control::Brightness ? brightness : exposure).value = value;
        lastSetValue = value;
        lastSetFlags = flags;
        return true;
    }
    int ShowSettings() override { return 0; }
    void CornersReset() override { ++cornersReset; }
    void GreyPictureSaved(int picture) override { lastSaved = picture; }
};
