#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <memory>

// Takes pictures of the primary screen of the X display named by DISPLAY, over a connection of its
// own (so that it may live on a capture thread, apart from the GUI's), through shared memory when
// the server offers it. Without X support built in, or without a display, it opens nothing.
class XScreenGrabber
{
public:
    XScreenGrabber();
    ~XScreenGrabber();
    XScreenGrabber(const XScreenGrabber&) = delete;
    XScreenGrabber& operator=(const XScreenGrabber&) = delete;

    // Connects and finds the primary screen; false (with a message on stderr) when it cannot.
    bool Open();
    bool IsOpen() const;
    // The primary screen's place on the display.
    cv::Rect Area() const;
    // The screen's picture as 8-bit B, G, R, X; valid until the next Grab. Empty on failure.
    cv::Mat Grab();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
