/*
 * Turns scenario text into laser shots and room lamps. Each line loses everything from "#", is
 * split into words in the classic locale, and is read as a lamp when its first word is "lamp",
 * otherwise as a shot from its first word. A line that fails is skipped and reported with its line
 * number, so one bad line never stops the rest. Load reads a whole file, hands it to Parse, then
 * logs each problem and the totals.
 */
#include "SimulatorScenario.h"

#include "Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
// The rest of a "lamp" line: "x y [radius]".
bool ParseLamp(std::istringstream& fields, ScenarioLamp& lamp)
{
    bool ok = bool(fields >> lamp.x >> lamp.y);
    // A missing radius is accepted only when the words ran out, so "lamp 5 6" gets the default
    // radius while "lamp 5 6 big" fails.
    if (ok && !(fields >> lamp.radius))
    {
        lamp.radius = SimulatorScenario::DefaultLampRadius;
        ok = fields.eof();
        fields.clear();
    }
    std::string rest;
    if (ok && (fields >> rest))
        ok = false; // trailing words
    // A lamp far outside any camera picture or of absurd size is a typing error, not a light.
    return ok && std::isfinite(lamp.x) && std::isfinite(lamp.y) && std::isfinite(lamp.radius) &&
           std::abs(lamp.x) < 1e5 && std::abs(lamp.y) < 1e5 && lamp.radius > 0 &&
           lamp.radius <= SimulatorScenario::MaxLampRadius;
}
} // namespace

std::vector<ScenarioShot> SimulatorScenario::Parse(const std::string& text,
                                                   std::vector<std::string>* problems,
                                                   std::vector<ScenarioLamp>* lamps)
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
        // The classic locale keeps "1.5" read with a dot whatever the global locale is.
        fields.imbue(std::locale::classic());
        std::string first;
        if (!(fields >> first))
            continue; // blank or comment only

        if (first == "lamp")
        {
            ScenarioLamp lamp;
            if (ParseLamp(fields, lamp))
            {
                if (lamps)
                    lamps->push_back(lamp);
            }
            else if (problems)
                problems->push_back("line " + std::to_string(number) + ": expected \"lamp x y [radius]\"");
            continue;
        }

        // The first word is read again as the shot's time; clearing the flags first lets the
        // rewind work when a one-word line left the stream at its end.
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
        // NaN and infinity fail here, as does a shot before opening or of no length, such as "-5
        // 10 10" or "100 10 10 0".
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

std::vector<ScenarioShot> SimulatorScenario::Load(const std::string& path, std::vector<ScenarioLamp>* lamps)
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
    std::vector<ScenarioLamp> found;
    std::vector<ScenarioShot> shots = Parse(text.str(), &problems, &found);
    for (const std::string& problem : problems)
        RevarLog::Error("simulator scenario \"%s\", %s: skipped", path.c_str(), problem.c_str());
    RevarLog::Info("simulator scenario \"%s\": %zu shots, %zu lamps", path.c_str(), shots.size(),
                   found.size());
    // On success the caller's lamps are replaced, not appended to.
    if (lamps)
        *lamps = std::move(found);
    return shots;
}
