#include "ScreenProjection.h"

#include "Log.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>

ScreenProjection::ScreenProjection(const std::array<cv::Point2d, 4>& corners, const cv::Mat& black,
                                   const cv::Mat& white, double periodMs)
    : m_corners(corners), m_black(black.clone()), m_periodMs(periodMs)
{
    cv::subtract(white, black, m_difference);
}

ScreenProjection::~ScreenProjection()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool ScreenProjection::Latest(cv::Mat& colour)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_state == State::Idle)
    {
        m_state = State::Starting;
        m_thread = std::thread(&ScreenProjection::Look, this);
    }
    m_changed.wait(lock, [this] { return m_state != State::Starting; });
    if (m_state != State::Running)
        return false;
    m_latest.copyTo(colour);
    return true;
}

void ScreenProjection::Look()
{
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(m_periodMs));
    cv::Mat projected;
    bool first = true;
    auto failed = [this]
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = State::Unavailable;
        m_changed.notify_all();
    };
    if (!m_grabber.Open())
    {
        RevarLog::Error("the simulated camera shows its own pictures instead of the screen");
        failed();
        return;
    }
    Clock::time_point next = Clock::now();
    while (!m_stopping)
    {
        const Clock::time_point lookStart = Clock::now();
        const cv::Mat screen = m_grabber.Grab();
        if (screen.empty() || !Project(screen, projected))
        {
            if (first)
            {
                RevarLog::Error("the screen cannot be taken: the simulated camera shows its own pictures");
                failed();
                return;
            }
        }
        else
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            cv::swap(projected, m_latest);
            ++m_looks;
            if (first)
            {
                m_state = State::Running;
                m_changed.notify_all();
                first = false;
            }
        }
        // On a busy machine a look may take longer than a camera frame: then rest as long as it
        // took, so that the stand-in for a camera never takes more than half a core from the
        // station it watches; the camera shows the last look meanwhile, like a lagging projector.
        const Clock::time_point now = Clock::now();
        next = std::max(next + period, now + (now - lookStart));
        std::this_thread::sleep_until(next);
    }
}

void ScreenProjection::Prepare(cv::Size screen)
{
    m_screen = screen;
    // Reduce the screen by a whole factor to about the projection's size first: one area average
    // over many screen pixels per camera pixel, then a cheap interpolation for the tilt.
    double width = 0, height = 0;
    for (int side = 0; side < 2; ++side)
    {
        width = std::max(width, std::abs(m_corners[size_t(2 * side + 1)].x - m_corners[size_t(2 * side)].x));
        height = std::max(height, std::abs(m_corners[size_t(side + 2)].y - m_corners[size_t(side)].y));
    }
    const int factor = std::max(
        1, int(std::min(screen.width / std::max(1.0, width), screen.height / std::max(1.0, height))));
    m_shrunk = cv::Size(std::max(1, screen.width / factor), std::max(1, screen.height / factor));

    // Camera pixel centre to the reduced picture's pixel coordinates.
    const cv::Point2f from[4] = {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
    const cv::Point2f to[4] = {{0, 0},
                               {float(m_shrunk.width), 0},
                               {0, float(m_shrunk.height)},
                               {float(m_shrunk.width), float(m_shrunk.height)}};
    const cv::Matx33d toScreen(cv::getPerspectiveTransform(from, to));
    cv::Mat mapX(m_black.size(), CV_32FC1), mapY(m_black.size(), CV_32FC1);
    for (int y = 0; y < m_black.rows; ++y)
        for (int x = 0; x < m_black.cols; ++x)
        {
            const cv::Vec3d p = toScreen * cv::Vec3d(x, y, 1);
            mapX.at<float>(y, x) = float(p[0] / p[2] - 0.5);
            mapY.at<float>(y, x) = float(p[1] / p[2] - 0.5);
        }
    cv::convertMaps(mapX, mapY, m_mapXY, m_mapWeights, CV_16SC2);
}

bool ScreenProjection::Project(const cv::Mat& screen, cv::Mat& colour)
{
    if (screen.size() != m_screen)
        Prepare(screen.size());
    cv::resize(screen, m_small, m_shrunk, 0, 0, cv::INTER_AREA);
    cv::remap(m_small, m_warped, m_mapXY, m_mapWeights, cv::INTER_LINEAR, cv::BORDER_CONSTANT);

    // Each channel between the pixel's black and white level: black + difference * value / 255.
    colour.create(m_black.size(), CV_8UC3);
    for (int y = 0; y < colour.rows; ++y)
    {
        const uint8_t* black = m_black.ptr<uint8_t>(y);
        const uint8_t* difference = m_difference.ptr<uint8_t>(y);
        const uint8_t* in = m_warped.ptr<uint8_t>(y);
        uint8_t* out = colour.ptr<uint8_t>(y);
        for (int x = 0; x < colour.cols; ++x)
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = uint8_t(black[x] + ((difference[x] * in[4 * x + c] * 257 + 32768) >> 16));
    }
    return true;
}
