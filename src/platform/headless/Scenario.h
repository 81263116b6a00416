#pragma once
// The headless scenario document: what to set up, which inputs to play when, what to trace.
// Parsing is strict: an unknown or ill-typed field is an error that names it.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace engine {

// Limits of a scenario's numbers (and of --seconds / --fps): past them a run is refused, not
// wrapped or cut short.
inline constexpr double kMaxScenarioSeconds = 86400;  // one simulated day
inline constexpr int kMinScenarioFps = 1, kMaxScenarioFps = 1000;
inline constexpr double kMaxScenarioCoordinate = 1e6;  // pixels, also drag steps
inline constexpr double kMaxScenarioCount = 1e6;       // drag frames, touch ids and taps
inline constexpr size_t kMaxScenarioText = 4096;       // bytes of one typed text

// "" when `v` is a usable number of simulated seconds, else what is wrong with it.
std::string CheckScenarioSeconds(double v);
std::string CheckScenarioFps(double v);

struct ScenarioAction {
    enum class Kind { Key, Drag, Click, Touch, Bot, Button, Press, Release, Text };
    double t = 0;
    Kind kind = Kind::Key;
    Json fields;  // the whole action object, validated
    std::string where;  // "actions[3]"
};

struct Scenario {
    Json prefs = Json::object();
    Json state = Json::object();
    Json settings = Json::object();
    std::optional<std::string> scene;
    int fps = 60;
    double seconds = 10;
    uint32_t seed = 1;
    // Frames paced to the wall clock (a scenario that talks to a real service waits for its
    // answers as a player would); otherwise as fast as the machine allows.
    bool realtime = false;
    std::vector<ScenarioAction> actions;
    bool trace = false;
    int traceEvery = 1;
    std::vector<std::string> traceFields;
};

// Names accepted by the runner, supplied by whoever registered them (trace fields, bots).
struct ScenarioVocabulary {
    std::vector<std::string> traceFields;    // exact names
    std::vector<std::string> tracePrefixes;  // "state." style families
    std::vector<std::string> bots;
};

// Returns false with `error` naming the bad field ("actions[2].key: unknown key 'Spacee'").
bool ParseScenario(const Json& doc, const ScenarioVocabulary& vocab, Scenario& out, std::string& error);

}  // namespace engine
