#include "SimulatorScenario.h"

#include "Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

std::vector<ScenarioShot> SimulatorScenario::Parse(const std::string& text,
                                                   std::vector<std::string>* problems)
{
    std::vector<ScenarioShot> shots;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        std::string first;
        if (!(fields >> first))
            continue; // blank or comment only

        fields.clear();
        fields.seekg(0);
        ScenarioShot shot;
        std::string rest;
        bool ok = bool(fields >> shot.timeMs >> shot.x >> shot.y);
        if (ok && !(fields >> shot.durationMs))
        {
            shot.durationMs = DefaultDurationMs;
            ok = fields.eof();
            fields.clear();
        }
        if (ok && (fields >> rest))
            ok = false; // trailing words
        ok = ok && std::isfinite(shot.timeMs) && std::isfinite(shot.x) && std::isfinite(shot.y) &&
             std::isfinite(shot.durationMs) && shot.timeMs >= 0 && shot.durationMs > 0;
        if (!ok)
        {
            if (problems)
                problems->push_back("line " + std::to_string(number) +
                                    ": expected \"t_ms x y [duration_ms]\"");
            continue;
        }
        shots.push_back(shot);
    }
    return shots;
}

std::vector<ScenarioShot> SimulatorScenario::Load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        RevarLog::Error("simulator scenario \"%s\" cannot be read: no shots", path.c_str());
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<std::string> problems;
    std::vector<ScenarioShot> shots = Parse(text.str(), &problems);
    for (const std::string& problem : problems)
        RevarLog::Error("simulator scenario \"%s\", %s: skipped", path.c_str(), problem.c_str());
    RevarLog::Info("simulator scenario \"%s\": %zu shots", path.c_str(), shots.size());
    return shots;
}
