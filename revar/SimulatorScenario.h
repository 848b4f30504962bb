#pragma once

#include <string>
#include <vector>

// One laser pulse of a simulator scenario.
struct ScenarioShot
{
    double timeMs = 0; // after the camera was opened
    double x = 0;      // point on the screen, screen pixels
    double y = 0;
    double durationMs = 30;
};

// The shots of a scenario file: one a line, "t_ms x y [duration_ms]", "#" starts a comment.
class SimulatorScenario
{
public:
    static constexpr double DefaultDurationMs = 30;

    // Lines that are not shots are skipped; problems receives one text for each.
    static std::vector<ScenarioShot> Parse(const std::string& text,
                                           std::vector<std::string>* problems = nullptr);
    // An unreadable file gives no shots (and a message on stderr).
    static std::vector<ScenarioShot> Load(const std::string& path);
};
