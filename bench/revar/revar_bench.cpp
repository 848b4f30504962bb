// Figures of the camera library: detection cost, corner search and mapping accuracy, and shot
// counting and latency on the simulated camera in real time. Prints one "name value" a line.

#include "Revar.h"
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
        cv::Mat grey, colour;
        camera.Render(10, grey, colour);
        Print("detect_us_empty", DetectionMicroseconds(grey));
        SimulatedCamera spotCamera({{100, 960, 540, 30}});
        spotCamera.Render(7, grey, colour);
        Print("detect_us_spot", DetectionMicroseconds(grey));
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
