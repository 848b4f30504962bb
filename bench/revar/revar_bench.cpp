// Figures of the camera library: detection cost, corner search and mapping accuracy, and shot
// counting and latency on the simulated camera in real time. Prints one "name value" a line.

#include "BrightestChannel.h"
#include "Revar.h"
#include "ScreenProjection.h"
#include "SimulatedCamera.h"
#include "SpotDetector.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;
constexpr double PollMs = 20; // the station's camera tick

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(std::ceil(p / 100 * values.size())) - 1);
    return values[index];
}

void Print(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

void Print(const char* name, int count)
{
    std::printf("%s %d\n", name, count);
    std::fflush(stdout);
}

// Median microseconds of SpotDetector::Process on one frame, over many runs.
double DetectionMicroseconds(const cv::Mat& grey)
{
    SpotDetector detector;
    DetectionSettings settings;
    settings.brightness = 200;
    settings.maxPixels = 1000;
    detector.SetSettings(settings);
    std::vector<Spot> shots;
    for (int i = 0; i < 200; ++i)
        detector.Process(grey, shots);
    const size_t spots = detector.Spots().size();
    std::vector<double> times;
    for (int i = 0; i < 3000; ++i)
    {
        const auto start = Clock::now();
        detector.Process(grey, shots);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::fprintf(stderr, "detection: %zu spot(s) in the frame\n", spots);
    return Median(times);
}

// Median milliseconds the capture thread spends on one simulated frame: rendering it, then the
// detection's brightness and analysis.
double SimulatorFrameMs(bool projectScreen)
{
    SimulatedCamera camera({{100, 960, 540, 30}}, projectScreen);
    SpotDetector detector;
    std::vector<Spot> shots;
    cv::Mat grey, colour, brightness;
    std::vector<double> times;
    for (int n = 1; n <= 400; ++n)
    {
        const auto start = Clock::now();
        camera.Render(n, grey, colour);
        BrightestChannel(colour, brightness);
        detector.Process(brightness, shots);
        if (n > 20)
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(times);
}

// Looks a second the screen projection manages at the camera's pace, and the median milliseconds
// one look takes when it runs flat out.
void ScreenLooks(double seconds)
{
    const cv::Mat black(480, 640, CV_8UC1, cv::Scalar(12)), white(480, 640, CV_8UC1, cv::Scalar(95));
    const auto corners = SimulatedCamera::TrueCorners();
    for (const bool flatOut : {false, true})
    {
        ScreenProjection projection(corners, black, white, flatOut ? 0 : SimulatedCamera::FramePeriodMs);
        cv::Mat colour;
        if (!projection.Latest(colour))
            return;
        const int64_t before = projection.Looks();
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double looks = double(projection.Looks() - before);
        if (flatOut)
            Print("sim_screen_look_ms", looks > 0 ? 1000 * elapsed / looks : 0);
        else
            Print("sim_screen_looks_per_s", looks / elapsed);
    }
}

// Frames a second the simulated camera holds in real time through the library's threaded mode,
// read like the station does every 20 ms, over the given seconds.
double SimulatorHeldFps(bool projectScreen, double seconds)
{
    setenv("REVAR_SIMULATOR", "/dev/null", 1);
    if (projectScreen)
        setenv("REVAR_SIMULATOR_SCREEN", "1", 1);
    else
        unsetenv("REVAR_SIMULATOR_SCREEN");
    CamListDevices();
    CamEnableThreading();
    if (CamInit(0, 640, 480) <= 0)
        return 0;
    CamFrameInfo info;
    // The first half second warms up (connection, maps); then count.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    while (CamReadFrame(&info) >= 0)
    {
    }
    const Clock::time_point start = Clock::now();
    int frames = 0;
    for (int tick = 1; std::chrono::duration<double>(Clock::now() - start).count() < seconds; ++tick)
    {
        std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(tick * PollMs * 1000)));
        while (CamReadFrame(&info) >= 0)
            ++frames;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    CamFree();
    unsetenv("REVAR_SIMULATOR_SCREEN");
    return frames / elapsed;
}

struct FoundShot
{
    double handedOutMs; // after the camera was opened (as the bench saw it)
    double screenX;
    double screenY;
};

void WriteScenario(const std::string& path, const std::vector<ScenarioShot>& shots)
{
    std::ofstream file(path);
    file << "# t_ms x y duration_ms\n";
    for (const ScenarioShot& s : shots)
        file << s.timeMs << ' ' << s.x << ' ' << s.y << ' ' << s.durationMs << '\n';
}

// Opens the simulated camera on a scenario and reads it like the station does, every 20 ms, until
// endMs; actions run at their time (ms after opening).
std::vector<FoundShot> RunSimulator(const std::string& scenario, double endMs,
                                    std::multimap<double, std::function<void()>> actions)
{
    setenv("REVAR_SIMULATOR", scenario.c_str(), 1);
    CamListDevices();
    CamEnableThreading();
    if (CamInit(0, 640, 480) <= 0)
    {
        std::fprintf(stderr, "the simulated camera does not open\n");
        std::exit(1);
    }
    // The simulator's clock starts when it is ready, just before CamInit returns.
    const Clock::time_point opened = Clock::now();
    std::vector<FoundShot> found;
    CamFrameInfo info;
    auto elapsed = [&opened]
    { return std::chrono::duration<double, std::milli>(Clock::now() - opened).count(); };
    for (int tick = 1;; ++tick)
    {
        std::this_thread::sleep_until(opened + std::chrono::microseconds(int64_t(tick * PollMs * 1000)));
        while (CamReadFrame(&info) >= 0)
        {
            const double now = elapsed();
            for (const CamFrameSlot& slot : info.slot)
                if (slot.valid == REVAR_SLOT_SHOT)
                    found.push_back({now, slot.screenX, slot.screenY});
        }
        const double now = elapsed();
        while (!actions.empty() && actions.begin()->first <= now)
        {
            actions.begin()->second();
            actions.erase(actions.begin());
        }
        if (now >= endMs)
            break;
    }
    CamFree();
    return found;
}

// The station's automatic corner run: corners reset, black, white, black, then the six steps.
std::multimap<double, std::function<void()>> CalibrationActions(double startMs)
{
    std::multimap<double, std::function<void()>> actions;
    actions.emplace(startMs,
                    []
                    {
                        for (int i = 0; i < 4; ++i)
                            CamSetCorner(i, REVAR_CORNER_UNSET, REVAR_CORNER_UNSET);
                    });
    actions.emplace(startMs + 900, [] { CamSaveGrayImage(REVAR_PICTURE_BLACK); });
    actions.emplace(startMs + 1400, [] { CamSaveGrayImage(REVAR_PICTURE_WHITE); });
    actions.emplace(startMs + 1900, [] { CamSaveGrayImage(REVAR_PICTURE_BLACK_AGAIN); });
    actions.emplace(startMs + 2100,
                    []
                    {
                        for (int step = REVAR_STEP_FIND_AREA; step <= REVAR_STEP_SET_CORNERS; ++step)
                            CamAutoCalibrateStep(step);
                        CamSetScreenResolution(ScreenWidth, ScreenHeight);
                        CamPreCalculate();
                    });
    return actions;
}

// Matches found shots to the pulses by time and place; a pulse found twice counts once, the
// second finding as false.
struct Matching
{
    int found = 0;
    int falseShots = 0;
    std::vector<double> errors;
    std::vector<double> latencies;
};

Matching Match(const std::vector<ScenarioShot>& pulses, const std::vector<FoundShot>& shots)
{
    Matching result;
    std::vector<bool> taken(pulses.size(), false);
    for (const FoundShot& shot : shots)
    {
        int best = -1;
        double bestDistance = 1e9;
        for (size_t i = 0; i < pulses.size(); ++i)
        {
            const ScenarioShot& p = pulses[i];
            if (shot.handedOutMs < p.timeMs || shot.handedOutMs > p.timeMs + p.durationMs + 200)
                continue;
            const double d = std::hypot(shot.screenX - p.x, shot.screenY - p.y);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = int(i);
            }
        }
        if (best < 0 || bestDistance > 40 || taken[size_t(best)])
        {
            ++result.falseShots;
            continue;
        }
        taken[size_t(best)] = true;
        ++result.found;
        result.errors.push_back(bestDistance);
        // The first frame whose exposure the pulse reaches is taken at the end of that exposure.
        const ScenarioShot& p = pulses[size_t(best)];
        const double frameTaken =
            (std::floor(p.timeMs / SimulatedCamera::FramePeriodMs) + 1) * SimulatedCamera::FramePeriodMs;
        result.latencies.push_back(shot.handedOutMs - frameTaken);
    }
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    cv::setNumThreads(1);
    CamSetVerbose(0);

    // Detection on a 640 x 480 picture of the simulated room: without and with a laser spot.
    {
        SimulatedCamera camera({});
        cv::Mat grey, colour, brightness;
        camera.Render(10, grey, colour);
        BrightestChannel(colour, brightness);
        Print("detect_us_empty", DetectionMicroseconds(brightness));
        SimulatedCamera spotCamera({{100, 960, 540, 30}});
        spotCamera.Render(7, grey, colour);
        BrightestChannel(colour, brightness);
        Print("detect_us_spot", DetectionMicroseconds(brightness));
    }

    // The simulated camera at 640 x 480: its own pictures, and the real X screen projected (the
    // station's end-to-end test and `make run`). It is meant to hold 60 frames a second.
    {
        Print("sim_frame_ms_plain", SimulatorFrameMs(false));
        const double plainFps = SimulatorHeldFps(false, quick ? 2 : 5);
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
        {
            Print("sim_frame_ms_screen", SimulatorFrameMs(true));
            ScreenLooks(quick ? 2 : 4);
            Print("sim_fps_plain", plainFps);
            Print("sim_fps_screen", SimulatorHeldFps(true, quick ? 2 : 5));
        }
        else
        {
            Print("sim_fps_plain", plainFps);
            std::fprintf(stderr, "no X display: the screen-projecting simulator is not measured\n");
        }
    }

    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string scenario = folder + "/revar_bench_scenario_" + std::to_string(getpid()) + ".txt";
    std::mt19937 random(7);

    // Corner search, then 200 shots over the screen mapped through the corners found.
    {
        std::vector<ScenarioShot> pulses;
        std::uniform_real_distribution<double> jitter(-30, 30);
        const double first = 3000;
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 20; ++column)
                pulses.push_back({first + 100.0 * int(pulses.size()), (column + 0.5) * 96 + jitter(random),
                                  (row + 0.5) * 108 + jitter(random), 30});
        WriteScenario(scenario, pulses);
        auto actions = CalibrationActions(200);
        actions.emplace(2800,
                        []
                        {
                            CamSetThreshold(REVAR_THRESHOLD_BRIGHTNESS, 240);
                            CamSetThreshold(REVAR_THRESHOLD_MIN_PIXELS, 3);
                            CamSetThreshold(REVAR_THRESHOLD_MAX_PIXELS, 500);
                            CamSetThreshold(REVAR_THRESHOLD_MIN_DISTANCE, 20);
                        });
        const std::vector<FoundShot> shots = RunSimulator(scenario, pulses.back().timeMs + 500, actions);
        double worst = 0;
        for (int i = 0; i < 4; ++i)
            worst = std::max(worst, std::hypot(CamGetCornerX(i) - CamSimGetTrueCornerX(i),
                                               CamGetCornerY(i) - CamSimGetTrueCornerY(i)));
        Print("calib_corner_error_px", worst);
        const Matching m = Match(pulses, shots);
        double sum = 0, max = 0;
        for (double e : m.errors)
        {
            sum += e;
            max = std::max(max, e);
        }
        Print("map_error_px_mean", m.errors.empty() ? 1e9 : sum / m.errors.size());
        Print("map_error_px_max", m.errors.empty() ? 1e9 : max);
        if (m.found != int(pulses.size()) || m.falseShots != 0)
            std::fprintf(stderr, "mapping run: %d of %zu shots found, %d false\n", m.found, pulses.size(),
                         m.falseShots);
    }

    // A minute of shooting: 300 pulses of 10 to 100 ms, read every 20 ms.
    {
        std::vector<ScenarioShot> pulses;
        std::uniform_real_distribution<double> x(20, ScreenWidth - 20), y(20, ScreenHeight - 20);
        std::uniform_real_distribution<double> start(0, 40), duration(10, 100);
        const int count = quick ? 50 : 300;
        for (int i = 0; i < count; ++i)
            pulses.push_back({1000 + 196.0 * i + start(random), x(random), y(random), duration(random)});
        WriteScenario(scenario, pulses);
        std::multimap<double, std::function<void()>> actions;
        const std::vector<FoundShot> shots = RunSimulator(scenario, pulses.back().timeMs + 500, actions);
        const Matching m = Match(pulses, shots);
        Print("shots_expected", int(pulses.size()));
        Print("shots_found", m.found);
        Print("false_shots", m.falseShots);
        Print("shot_latency_ms_p99", Percentile(m.latencies, 99));
    }
    std::remove(scenario.c_str());
    return 0;
}
