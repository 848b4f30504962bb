#pragma once

#include "FrameSource.h"
#include "ScreenProjection.h"
#include "SimulatorScenario.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/matx.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

// A camera looking at a projected screen in a dark room, its exposure set for lasers (the projected
// white well below saturation, a laser spot saturated), for tests and for machines without a
// camera. It gives 640 x 480 frames at 60 per second in real time from its opening, shows the laser
// pulses of a scenario at their screen points, and plays the projector of the calibration: the
// screen goes black when the corners are reset, white after the first black picture was taken,
// black after the white one and grey again after the last; a frame whose exposure the switch falls
// in is partly lit, as on a real sensor. The scenario's lamps shine in every
// frame, overexposed like any bright light in a dark room.
class SimulatedCamera : public FrameSource
{
public:
    static constexpr const char* DeviceName = "Revar Simulator";
    static constexpr double FramePeriodMs = 1000.0 / 60;
    static constexpr double ProjectorLagMs = 60;
    static constexpr double SpotRadius = 3;

    enum class Screen
    {
        Grey,
        Black,
        White
    };

    // With projectScreen the projection shows the primary X screen's picture, so that the
    // calibration sees the station's window really go black and white; without a display it falls
    // back to its own pictures.
    explicit SimulatedCamera(std::vector<ScenarioShot> shots, bool projectScreen = false,
                             std::vector<ScenarioLamp> lamps = {});
    ~SimulatedCamera() override;

    // Where the screen's corners (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) lie in the
    // camera picture.
    static const std::array<cv::Point2d, 4>& TrueCorners();
    // Milliseconds on the scenario's clock of the simulated camera open now; negative when none is.
    static double ClockMs();
    // The camera point of a screen point for the screen size in use.
    cv::Point2d CameraPoint(cv::Point2d screenPoint);

    // Frame n is taken n frame periods after opening; it shows what was lit during its exposure.
    void Render(int64_t frameNumber, cv::Mat& grey, cv::Mat& colour);
    Screen ScreenAt(double timeMs);
    // When the screen last changed at or before timeMs; negative when it never did.
    double ChangeTimeAt(double timeMs);

    std::string Name() const override { return DeviceName; }
    cv::Size FrameSize() const override { return cv::Size(Width, Height); }
    ReadStatus Read(cv::Mat& grey, cv::Mat& colour, Clock::time_point& taken, int timeoutMs,
                    int& dropped) override;
    bool QueryControl(Control control, ControlRange& range) override;
    bool SetControl(Control control, int value, int flags) override;
    int ShowSettings() override;
    void CornersReset() override;
    void GreyPictureSaved(int picture) override;
    void ScreenSizeChanged(cv::Size size) override;

private:
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    // Frames a real driver keeps when nobody reads them; older ones are lost.
    static constexpr int64_t DriverBuffers = 4;

    double ElapsedMs() const;
    Clock::time_point TimeOf(double ms) const;
    void ChangeScreen(Screen screen);
    const cv::Mat& Background(Screen screen);
    // A lit disc: each pixel moves toward the levels (blue, green, red; above 255 overexposed) by
    // the share of it that the disc covers.
    static void DrawDisc(cv::Point2d centre, double radius, const double (&levels)[3], cv::Mat& grey,
                         cv::Mat& colour);
    void DrawLights(double taken, cv::Mat& grey, cv::Mat& colour);
    bool RenderScreen(cv::Mat& grey, cv::Mat& colour);
    // Adds the noise of a random place of the pool to a picture of 1 or 3 channels.
    void AddNoise(cv::Mat& picture);

    const std::vector<ScenarioShot> m_shots;
    const std::vector<ScenarioLamp> m_lamps;
    std::chrono::steady_clock::time_point m_start; // set when the camera is ready
    // m_start of the camera open now, for readers on any thread; 0 while none is open.
    static std::atomic<std::chrono::steady_clock::rep> s_openStart;
    int64_t m_nextFrame = 1;

    std::mutex m_mutex; // guards what the caller changes while the capture thread renders
    std::vector<std::pair<double, Screen>> m_screenChanges;
    cv::Size m_screenSize{1920, 1080};
    cv::Matx33d m_screenToCamera;

    cv::Mat m_coverage; // share of each pixel covered by the projected screen
    cv::Mat m_room;     // brightness of the dark room
    std::array<cv::Mat, 3> m_backgrounds;
    // Sensor noise as what it adds and what it takes away, apart, so that whole pictures take it
    // in two saturating passes; the same value on the three channels of a pixel.
    std::vector<uint8_t> m_noiseUp;
    std::vector<uint8_t> m_noiseDown;
    std::vector<uint8_t> m_noiseUpColour;
    std::vector<uint8_t> m_noiseDownColour;
    std::unique_ptr<ScreenProjection> m_projection; // the real screen, when projected
    std::mt19937 m_random{20240611};
};
