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

// A light in the room that is always on (a lamp, an exit sign, a reflection): a bright disc in the
// camera picture that no laser made.
struct ScenarioLamp
{
    double x = 0; // centre in camera pixels
    double y = 0;
    double radius = 4; // camera pixels
};

// The shots of a scenario file: one a line, "t_ms x y [duration_ms]", "#" starts a comment. A line
// "lamp x y [radius]" places a steady light at a camera point instead.
class SimulatorScenario
{
public:
    static constexpr double DefaultDurationMs = 30;
    static constexpr double DefaultLampRadius = 4;
    static constexpr double MaxLampRadius = 100;

    // Lines that are neither shots nor lamps are skipped; problems receives one text for each.
    // The lamps go to lamps when given.
    static std::vector<ScenarioShot> Parse(const std::string& text,
                                           std::vector<std::string>* problems = nullptr,
                                           std::vector<ScenarioLamp>* lamps = nullptr);
    // An unreadable file gives no shots and no lamps (and a message on stderr).
    static std::vector<ScenarioShot> Load(const std::string& path,
                                          std::vector<ScenarioLamp>* lamps = nullptr);
};
