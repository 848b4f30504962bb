// Simulator scenario files come from whoever sets up a test range: any text must give only
// well-formed shots, each refused line one problem text, and never a crash.
#include "SimulatorScenario.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const std::vector<ScenarioShot> shots = SimulatorScenario::Parse(text, &problems);
    for (const ScenarioShot& shot : shots)
    {
        if (!std::isfinite(shot.timeMs) || !std::isfinite(shot.x) || !std::isfinite(shot.y) ||
            !std::isfinite(shot.durationMs) || shot.timeMs < 0 || shot.durationMs <= 0)
            std::abort();
    }
    // Each line gives at most one shot or one problem.
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    if (shots.size() + problems.size() > lines + 1)
        std::abort();
    return 0;
}
