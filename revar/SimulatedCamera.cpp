#include "SimulatedCamera.h"

#include "Log.h"
#include "Revar.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
// The screen seen slightly from below and from the left: keystoned and a little rotated.
const std::array<cv::Point2d, 4> Corners = {{{96.3, 71.6}, {551.8, 88.2}, {74.5, 404.9}, {569.1, 389.4}}};
constexpr int RoundOrder[4] = {0, 1, 3, 2};

constexpr double NoiseSigma = 2.5;
// The exposure is set for lasers, as on a real station: the projected white stays well below
// saturation, while a red laser pulse overexposes the red channel (full coverage reaches these
// levels before clipping) and spills a little into green and blue.
constexpr double SpotRedLevel = 700;
constexpr double SpotGreenLevel = 160;
constexpr double SpotBlueLevel = 140;
// A lamp is white and far brighter than the projection: its disc clips on every channel.
constexpr double LampLevel = 600;

// Brightness falls off toward the picture's border (lens vignetting, projector hot spot): 1 in the
// centre, 0 in the corners of the picture.
double Falloff(double x, double y, int width, int height)
{
    const double dx = (x - width / 2.0) / (width / 2.0);
    const double dy = (y - height / 2.0) / (height / 2.0);
    return std::max(0.0, 1 - (dx * dx + dy * dy) / 2);
}

double ScreenLevel(SimulatedCamera::Screen screen, double falloff)
{
    switch (screen)
    {
    case SimulatedCamera::Screen::Black:
        return 10 + 3 * falloff;
    case SimulatedCamera::Screen::White:
        return 88 + 10 * falloff;
    case SimulatedCamera::Screen::Grey:
        break;
    }
    return 45 + 6 * falloff;
}

cv::Matx33d ScreenToCamera(cv::Size screen)
{
    const cv::Point2f src[4] = {{0, 0},
                                {float(screen.width), 0},
                                {0, float(screen.height)},
                                {float(screen.width), float(screen.height)}};
    const cv::Point2f dst[4] = {Corners[0], Corners[1], Corners[2], Corners[3]};
    return cv::Matx33d(cv::getPerspectiveTransform(src, dst));
}
} // namespace

SimulatedCamera::SimulatedCamera(std::vector<ScenarioShot> scenario, bool projectScreen,
                                 std::vector<ScenarioLamp> lamps)
    : m_shots(std::move(scenario)), m_lamps(std::move(lamps)), m_screenToCamera(ScreenToCamera(m_screenSize))
{
    // Share of every pixel that the projected quadrilateral covers, sampled finely along its edges.
    cv::Point2d normals[4];
    cv::Point2d centre(0, 0);
    for (const cv::Point2d& c : Corners)
        centre += c * 0.25;
    for (int k = 0; k < 4; ++k)
    {
        const cv::Point2d a = Corners[size_t(RoundOrder[k])];
        const cv::Point2d b = Corners[size_t(RoundOrder[(k + 1) % 4])];
        cv::Point2d n(-(b - a).y, (b - a).x);
        n *= 1 / std::hypot(n.x, n.y);
        if (n.dot(centre - a) < 0)
            n = -n;
        normals[k] = n;
    }
    auto distanceInside = [&](double x, double y)
    {
        double d = 1e9;
        for (int k = 0; k < 4; ++k)
            d = std::min(d, normals[k].dot(cv::Point2d(x, y) - Corners[size_t(RoundOrder[k])]));
        return d;
    };
    m_coverage.create(Height, Width, CV_32F);
    m_room.create(Height, Width, CV_32F);
    constexpr int Sub = 16;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            m_room.at<float>(y, x) = float(5 + 3 * Falloff(x, y, Width, Height));
            const double d = distanceInside(x, y);
            float share = d >= 0.75 ? 1.f : 0.f;
            if (std::abs(d) < 0.75)
            {
                int inside = 0;
                for (int j = 0; j < Sub; ++j)
                    for (int i = 0; i < Sub; ++i)
                        inside += distanceInside(x - 0.5 + (i + 0.5) / Sub, y - 0.5 + (j + 0.5) / Sub) >= 0;
                share = float(inside) / (Sub * Sub);
            }
            m_coverage.at<float>(y, x) = share;
        }
    // A projector is never quite sharp.
    cv::GaussianBlur(m_coverage, m_coverage, cv::Size(5, 5), 0.7);

    // A pool of camera noise; each frame takes it from a random place.
    std::normal_distribution<double> gauss(0, NoiseSigma);
    const size_t pool = size_t(Width) * Height + 65536;
    m_noiseUp.resize(pool);
    m_noiseDown.resize(pool);
    m_noiseUpColour.resize(3 * pool);
    m_noiseDownColour.resize(3 * pool);
    for (size_t i = 0; i < pool; ++i)
    {
        const long n = std::clamp(std::lround(gauss(m_random)), -100L, 100L);
        m_noiseUp[i] = uint8_t(std::max(0L, n));
        m_noiseDown[i] = uint8_t(std::max(0L, -n));
        for (size_t c = 3 * i; c < 3 * i + 3; ++c)
        {
            m_noiseUpColour[c] = m_noiseUp[i];
            m_noiseDownColour[c] = m_noiseDown[i];
        }
    }
    // Ready before the first frame, so that no frame comes late.
    for (Screen screen : {Screen::Grey, Screen::Black, Screen::White})
        Background(screen);
    if (projectScreen)
        m_projection = std::make_unique<ScreenProjection>(Corners, Background(Screen::Black),
                                                          Background(Screen::White), FramePeriodMs);
    RevarLog::Info("simulated camera opened with %zu shots and %zu lamps", m_shots.size(), m_lamps.size());
    // The scenario's clock starts now that the camera is ready.
    m_start = std::chrono::steady_clock::now();
    s_openStart = m_start.time_since_epoch().count();
}

std::atomic<std::chrono::steady_clock::rep> SimulatedCamera::s_openStart{0};

double SimulatedCamera::ClockMs()
{
    const auto start = s_openStart.load();
    if (start == 0)
        return -1;
    const auto since =
        std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(start);
    return std::chrono::duration<double, std::milli>(since).count();
}

const std::array<cv::Point2d, 4>& SimulatedCamera::TrueCorners()
{
    return Corners;
}

cv::Point2d SimulatedCamera::CameraPoint(cv::Point2d p)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const cv::Vec3d q = m_screenToCamera * cv::Vec3d(p.x, p.y, 1);
    return cv::Point2d(q[0] / q[2], q[1] / q[2]);
}

double SimulatedCamera::ElapsedMs() const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
}

SimulatedCamera::Screen SimulatedCamera::ScreenAt(double timeMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Screen screen = Screen::Grey;
    for (const auto& change : m_screenChanges)
        if (change.first <= timeMs)
            screen = change.second;
    return screen;
}

double SimulatedCamera::ChangeTimeAt(double timeMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    double when = -1;
    for (const auto& change : m_screenChanges)
        if (change.first <= timeMs)
            when = std::max(when, change.first);
    return when;
}

void SimulatedCamera::ChangeScreen(Screen screen)
{
    const double when = ElapsedMs() + ProjectorLagMs;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_screenChanges.emplace_back(when, screen);
}

void SimulatedCamera::CornersReset()
{
    ChangeScreen(Screen::Black);
}

void SimulatedCamera::GreyPictureSaved(int picture)
{
    static constexpr Screen next[3] = {Screen::White, Screen::Black, Screen::Grey};
    if (picture >= REVAR_PICTURE_BLACK && picture <= REVAR_PICTURE_BLACK_AGAIN)
        ChangeScreen(next[picture]);
}

void SimulatedCamera::ScreenSizeChanged(cv::Size size)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_screenSize = size;
    m_screenToCamera = ScreenToCamera(size);
}

const cv::Mat& SimulatedCamera::Background(Screen screen)
{
    cv::Mat& picture = m_backgrounds[size_t(screen)];
    if (picture.empty())
    {
        picture.create(Height, Width, CV_8UC1);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
            {
                const float r = m_room.at<float>(y, x);
                const double level = ScreenLevel(screen, Falloff(x, y, Width, Height));
                picture.at<uint8_t>(y, x) =
                    cv::saturate_cast<uint8_t>(r + m_coverage.at<float>(y, x) * (level - r));
            }
    }
    return picture;
}

SimulatedCamera::~SimulatedCamera()
{
    // A newer camera may have opened meanwhile; only this one's clock ends here.
    auto mine = m_start.time_since_epoch().count();
    s_openStart.compare_exchange_strong(mine, 0);
}

bool SimulatedCamera::RenderScreen(cv::Mat& grey, cv::Mat& colour)
{
    if (!m_projection || !m_projection->Latest(colour))
        return false;
    AddNoise(colour);
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    return true;
}

void SimulatedCamera::AddNoise(cv::Mat& picture)
{
    const size_t count = size_t(Width) * Height;
    const size_t offset = std::uniform_int_distribution<size_t>(0, m_noiseUp.size() - count)(m_random);
    const bool colour = picture.channels() == 3;
    const int type = colour ? CV_8UC3 : CV_8UC1;
    const size_t channels = colour ? 3 : 1;
    const cv::Mat up(Height, Width, type, (colour ? m_noiseUpColour : m_noiseUp).data() + channels * offset);
    const cv::Mat down(Height, Width, type,
                       (colour ? m_noiseDownColour : m_noiseDown).data() + channels * offset);
    // Only one of the two is not 0 at a pixel: the two saturating passes clamp the sum once.
    cv::add(picture, up, picture);
    cv::subtract(picture, down, picture);
}

void SimulatedCamera::Render(int64_t frameNumber, cv::Mat& grey, cv::Mat& colour)
{
    const double taken = frameNumber * FramePeriodMs;
    if (RenderScreen(grey, colour))
    {
        DrawLights(taken, grey, colour);
        return;
    }
    // The sensor sums the light of its whole exposure: a switch within it gives a frame between the
    // two pictures, weighted by the time each was shown.
    const Screen shown = ScreenAt(taken);
    const Screen before = ScreenAt(taken - FramePeriodMs);
    if (shown == before)
        Background(shown).copyTo(grey);
    else
    {
        const double share = std::clamp((taken - ChangeTimeAt(taken)) / FramePeriodMs, 0.0, 1.0);
        cv::addWeighted(Background(before), 1 - share, Background(shown), share, 0, grey);
    }
    AddNoise(grey);
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    DrawLights(taken, grey, colour);
}

void SimulatedCamera::DrawLights(double taken, cv::Mat& grey, cv::Mat& colour)
{
    static constexpr double lamp[3] = {LampLevel, LampLevel, LampLevel};
    for (const ScenarioLamp& l : m_lamps)
        DrawDisc(cv::Point2d(l.x, l.y), l.radius, lamp, grey, colour);
    // A pulse shows in every frame whose exposure it overlaps.
    static constexpr double spot[3] = {SpotBlueLevel, SpotGreenLevel, SpotRedLevel};
    for (const ScenarioShot& shot : m_shots)
        if (shot.timeMs < taken && shot.timeMs + shot.durationMs > taken - FramePeriodMs)
            DrawDisc(CameraPoint(cv::Point2d(shot.x, shot.y)), SpotRadius, spot, grey, colour);
}

void SimulatedCamera::DrawDisc(cv::Point2d centre, double radius, const double (&levels)[3], cv::Mat& grey,
                               cv::Mat& colour)
{
    constexpr int Sub = 8;
    const int x0 = std::max(0, int(std::floor(centre.x - radius - 1)));
    const int x1 = std::min(Width - 1, int(std::ceil(centre.x + radius + 1)));
    const int y0 = std::max(0, int(std::floor(centre.y - radius - 1)));
    const int y1 = std::min(Height - 1, int(std::ceil(centre.y + radius + 1)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            int inside = 0;
            for (int j = 0; j < Sub; ++j)
                for (int i = 0; i < Sub; ++i)
                {
                    const double dx = x - 0.5 + (i + 0.5) / Sub - centre.x;
                    const double dy = y - 0.5 + (j + 0.5) / Sub - centre.y;
                    inside += dx * dx + dy * dy <= radius * radius;
                }
            if (inside == 0)
                continue;
            const double share = double(inside) / (Sub * Sub);
            cv::Vec3b& pixel = colour.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c)
                pixel[c] = cv::saturate_cast<uint8_t>(pixel[c] + share * (levels[c] - pixel[c]));
            grey.at<uint8_t>(y, x) =
                cv::saturate_cast<uint8_t>(0.114 * pixel[0] + 0.587 * pixel[1] + 0.299 * pixel[2]);
        }
}

SimulatedCamera::Clock::time_point SimulatedCamera::TimeOf(double ms) const
{
    return m_start +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

FrameSource::ReadStatus SimulatedCamera::Read(cv::Mat& grey, cv::Mat& colour, Clock::time_point& taken,
                                              int timeoutMs, int& dropped)
{
    const double now = ElapsedMs();
    const double due = m_nextFrame * FramePeriodMs;
    if (due > now)
    {
        if (timeoutMs <= 0)
            return ReadStatus::NotReady;
        // Like a sensor, the simulator has the picture while its exposure runs: it renders a frame
        // one period ahead and the frame counts from the end of its exposure. The projector's changes
        // lag longer than that, so they are all known by then.
        const double ready = due - FramePeriodMs;
        if (ready - now > timeoutMs)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return ReadStatus::NotReady;
        }
        if (ready > now)
            std::this_thread::sleep_until(TimeOf(ready));
    }
    else
    {
        // Nobody read for a while: like a driver, keep only the last few frames.
        const int64_t latest = int64_t(now / FramePeriodMs);
        if (latest - m_nextFrame + 1 > DriverBuffers)
        {
            dropped += int(latest - DriverBuffers + 1 - m_nextFrame);
            m_nextFrame = latest - DriverBuffers + 1;
        }
    }
    taken = TimeOf(m_nextFrame * FramePeriodMs);
    Render(m_nextFrame++, grey, colour);
    return ReadStatus::Frame;
}

bool SimulatedCamera::QueryControl(Control, ControlRange& range)
{
    range = ControlRange();
    return false;
}

bool SimulatedCamera::SetControl(Control, int, int)
{
    RevarLog::Info("the simulated camera has no driver controls");
    return false;
}

int SimulatedCamera::ShowSettings()
{
    RevarLog::Info("the simulated camera has no driver settings window");
    return REVAR_SETTINGS_NONE;
}
