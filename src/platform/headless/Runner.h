#pragma once
// The headless runner: plays a scenario at a fixed frame step as fast as the machine allows and
// writes one JSON line per traced frame, then a summary line. Game code plugs in through hooks:
// trace fields, bots, selection state, settings, the start-up chain.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Json.h"
#include "platform/headless/Scenario.h"

namespace engine {

class ScriptedInput;
class InputSource;

struct RunnerHooks {
    // Applies one "state" entry; returns false with a reason when the name or value is wrong.
    std::function<bool(const std::string& key, const Json& value, std::string& error)> setState;
    // The "state" object of the summary.
    std::function<Json()> summaryState;
    // Applies "settings" overrides; returns false with a reason naming the bad key.
    std::function<bool(const Json& settings, std::string& error)> applySettings;
    // Runs the start-up chain when the scenario names no scene.
    std::function<void()> startup;
    // Told the scenario's seed as each run begins (after the random source is seeded with it), so
    // whatever derives its own seeds from it starts over: two runs of one scenario in one process
    // are the same.
    std::function<void(uint32_t seed)> seeded;
    // Clicks an active button by object name/path or by handler name.
    std::function<bool(const std::string& target, std::string& why)> click;
    std::function<bool(const std::string& target, bool down, std::string& why)> press;
};

class Runner {
public:
    using TraceFn = std::function<std::optional<Json>()>;
    using PrefixTraceFn = std::function<std::optional<Json>(const std::string& rest)>;
    using BotFn = std::function<void(const Json& action)>;

    // Exit code of a run whose changes to the saved progress could not all be stored.
    static constexpr int kExitUnsaved = 3;

    static void AddTraceField(const std::string& name, TraceFn fn);
    static void AddTracePrefix(const std::string& prefix, PrefixTraceFn fn);  // "state." etc.
    static void AddBot(const std::string& name, BotFn fn);
    static RunnerHooks& Hooks();
    static ScenarioVocabulary Vocabulary();
    // The scripted input source of the current run (bots drive the player through it).
    static ScriptedInput& Input();

    struct Options {
        std::optional<double> seconds;  // overrides the scenario's
        std::optional<int> fps;
        std::ostream* trace = nullptr;  // where frame lines and the summary go
        std::function<void(int frame, double t)> onFrame;  // progress / demo printing
        // Advances one frame; Engine::Tick unless a window draws the run. False stops the run.
        std::function<bool(float dt)> tick;
        // A window's own input (keyboard, mouse) stays beside the scripted source; headless runs
        // drop every other source so they repeat exactly.
        bool keepInputSources = false;
        // A replay: this source instead of the scripted one (the scenario's actions are not
        // played), and each frame's time step from frameDt until it has none.
        std::shared_ptr<InputSource> input;
        std::function<std::optional<float>()> frameDt;
        // Called once the scenario is set up (scene loaded), just before the first frame.
        std::function<void()> beforeFrames;
    };
    // Returns the process exit code: 0, or 2 when the scenario is invalid (message on stderr).
    static int Run(const Json& scenarioDoc, const Options& opt);
    static int RunParsed(const Scenario& sc, const Options& opt);
    // Reads a value a trace field would report (for demos and tests).
    static std::optional<Json> ReadField(const std::string& name);
};

}  // namespace engine
