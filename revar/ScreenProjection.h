#pragma once

#include "XScreenGrabber.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// The real screen as the simulated camera sees it projected: the primary X screen's picture, warped
// into the tilted projection's corners and brought to the camera's levels, between the levels of a
// black and of a white projection.
//
// A thread of its own looks at the screen, over a connection of its own, about once a camera frame
// and keeps the latest projection: a slow X server (busy repainting a page, say) then delays what
// the camera sees, as a projector's lag would, but never the camera's frames, so no laser pulse is
// lost to the simulator's own work. It rests at least as long as a look took, so on a loaded
// machine it looks less often instead of taking a whole core.
class ScreenProjection
{
public:
    // corners: where the screen's corners (top-left, top-right, bottom-left, bottom-right) lie in
    // the camera picture; black and white: the camera's 8-bit grey picture of a black and of a
    // white projection, of the camera's size; periodMs: how often to look at the screen.
    ScreenProjection(const std::array<cv::Point2d, 4>& corners, const cv::Mat& black, const cv::Mat& white,
                     double periodMs);
    ~ScreenProjection();
    ScreenProjection(const ScreenProjection&) = delete;
    ScreenProjection& operator=(const ScreenProjection&) = delete;

    // Copies the latest projection of the screen (8-bit B, G, R, without noise) into colour; the
    // first call starts looking and waits for the first picture. False when there is no screen to
    // look at (no display): the caller shows something else then.
    bool Latest(cv::Mat& colour);
    // Looks at the screen so far, for benchmarks.
    int64_t Looks() const { return m_looks; }

private:
    enum class State
    {
        Idle,
        Starting,
        Running,
        Unavailable
    };

    void Look();
    bool Project(const cv::Mat& screen, cv::Mat& colour);
    void Prepare(cv::Size screen);

    const std::array<cv::Point2d, 4> m_corners;
    const cv::Mat m_black; // CV_8UC1
    cv::Mat m_difference;  // white minus black, CV_8UC1
    const double m_periodMs;

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int64_t> m_looks{0};
    std::mutex m_mutex; // guards m_state and m_latest
    std::condition_variable m_changed;
    State m_state = State::Idle;
    cv::Mat m_latest;

    // Used by the looking thread only.
    XScreenGrabber m_grabber;
    cv::Size m_screen;    // the size the maps were made for
    cv::Size m_shrunk;    // the screen's picture reduced to about the projection's size
    cv::Mat m_mapXY;      // camera pixel to reduced screen pixel, fixed point
    cv::Mat m_mapWeights; // and its interpolation weights
    cv::Mat m_small;
    cv::Mat m_warped;
};
