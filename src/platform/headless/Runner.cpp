/*
 * Plays a scenario frame by frame and reports the run as JSON. Game code registers trace fields,
 * prefixes, bots and hooks in one process-wide registry; parsing checks a scenario against those
 * names, so they must be registered before a run. Setup then goes in a fixed order: settings,
 * state, seed, input sources, preferences, scene. Each frame runs the actions that are due,
 * advances the engine and may write a trace line. A summary of scenes, state, preferences and log
 * follows the last frame, and the exit code tells whether the scenario was accepted and the save
 * was stored.
 */
#include "platform/headless/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferenceStore.h"

namespace engine {
namespace {
// Fields and bots are maps, so registering a name again replaces the earlier entry. Prefixes stay
// in registration order, because the first match wins.
struct Reg {
    std::map<std::string, Runner::TraceFn> fields;
    std::vector<std::pair<std::string, Runner::PrefixTraceFn>> prefixes;
    std::map<std::string, Runner::BotFn> bots;
    RunnerHooks hooks;
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
};
// A function-local static is built on first use, so registering from another file's static
// initializer works whatever the initialization order.
Reg& R() {
    static Reg r;
    return r;
}

// Called from both Vocabulary and ReadField, so the built-in names exist whichever comes first.
// The flag matters beyond cost: a second pass would overwrite a field the game has since
// registered under the same name.
void RegisterBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    Runner::AddTraceField("scene", []() -> std::optional<Json> {
        Scene* s = SceneManager::GetActiveScene();
        return s ? Json(s->name()) : Json(nullptr);
    });
    Runner::AddTraceField("scenes", []() -> std::optional<Json> {
        Json a = Json::array();
        for (Scene* s : SceneManager::LoadedScenes()) a.push_back(s->name());
        return a;
    });
    Runner::AddTraceField("time.scale", []() -> std::optional<Json> { return Json(Time::timeScale()); });
    // Whether the pointer is held for looking around (on desktop: the OS pointer is captured).
    Runner::AddTraceField("input.locked", []() -> std::optional<Json> { return Json(engine::Input::cursorLocked()); });
    Runner::AddTraceField("touches", []() -> std::optional<Json> {
        Json a = Json::array();
        for (auto& t : engine::Input::touches())
            a.push_back({{"id", t.fingerId}, {"x", t.position.x}, {"y", t.position.y},
                         {"phase", TouchPhaseName(t.phase)}});
        return a;
    });
}

Json PrefValueJson(const PrefValue& v) {
    switch (KindOf(v)) {
        case PrefKind::Int: return std::get<int32_t>(v);
        case PrefKind::Float: return std::get<float>(v);
        case PrefKind::String: return std::get<std::string>(v);
    }
    return nullptr;
}

// Booleans have no preference kind of their own and are kept as the strings "True" and "False". A
// value that is neither number nor boolean has to be a string, or the conversion throws.
void ApplyPrefs(const Json& prefs) {
    auto& store = Preferences::Store();
    for (auto it = prefs.begin(); it != prefs.end(); ++it) {
        const Json& v = it.value();
        // Integers are tested first because is_number is true for them as well: 3 is stored as an
        // int, 3.0 as a float.
        if (v.is_number_integer()) store.SetInt(it.key(), v.get<int32_t>());
        else if (v.is_number()) store.SetFloat(it.key(), v.get<float>());
        else if (v.is_boolean()) store.SetString(it.key(), v.get<bool>() ? "True" : "False");
        else store.SetString(it.key(), v.get<std::string>());
    }
}

// Expects the fields an action kind needs to be present already; only those read through value()
// have a default. A click or press that fails is logged and the run goes on, with no effect on the
// exit code.
void RunAction(const ScenarioAction& a) {
    const Json& s = a.fields;
    auto& in = Runner::Input();
    switch (a.kind) {
        case ScenarioAction::Kind::Key:
            in.Key(*ParseKey(s["key"].get<std::string>()), s.value("down", true));
            break;
        case ScenarioAction::Kind::Text: in.Text(s["text"].get<std::string>()); break;
        case ScenarioAction::Kind::Button:
            in.Button(s["button"].get<std::string>(), s.value("down", true));
            break;
        case ScenarioAction::Kind::Drag: {
            const Json& d = s["drag"];
            bool right = d.value("side", std::string("right")) == "right";
            float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
            // Without x and y the drag starts at mid-height, a quarter of the width in from its
            // side: on a 1280x720 screen, (960, 360) for right and (320, 360) for left. The
            // default ids differ by side, so a left and a right drag can overlap as two fingers.
            Vector2 start{d.value("x", right ? w * 0.75f : w * 0.25f), d.value("y", h * 0.5f)};
            int id = d.value("id", right ? 11 : 10);
            in.Drag(id, start, {d.value("dx", 0.0f), d.value("dy", 0.0f)}, s.value("frames", 1));
            break;
        }
        case ScenarioAction::Kind::Touch: {
            const Json& t = s["touch"];
            int id = t["id"].get<int>();
            std::string phase = t["phase"].get<std::string>();
            Vector2 p{t.value("x", 0.0f), t.value("y", 0.0f)};
            if (phase == "began") in.TouchBegin(id, p, t.value("taps", 1));
            else if (phase == "moved") in.TouchMove(id, p);
            else in.TouchEnd(id);
            break;
        }
        case ScenarioAction::Kind::Click: {
            std::string why;
            auto target = s["click"].get<std::string>();
            if (!R().hooks.click) Log::Error("click '" + target + "': no interface in this build");
            else if (!R().hooks.click(target, why)) Log::Error("click '" + target + "': " + why);
            break;
        }
        case ScenarioAction::Kind::Press:
        case ScenarioAction::Kind::Release: {
            // Both kinds share one path; the target's field is named after the kind, "press" or
            // "release".
            bool down = a.kind == ScenarioAction::Kind::Press;
            auto target = s[down ? "press" : "release"].get<std::string>();
            std::string why;
            if (!R().hooks.press) Log::Error("press '" + target + "': no interface in this build");
            else if (!R().hooks.press(target, down, why)) Log::Error("press '" + target + "': " + why);
            break;
        }
        case ScenarioAction::Kind::Bot: {
            // The bot gets the whole action, so it can read its own extra fields. An unregistered
            // name does nothing.
            auto it = R().bots.find(s["bot"].get<std::string>());
            if (it != R().bots.end()) it->second(s);
            break;
        }
    }
}
}  // namespace

void Runner::AddTraceField(const std::string& name, TraceFn fn) { R().fields[name] = std::move(fn); }
void Runner::AddTracePrefix(const std::string& prefix, PrefixTraceFn fn) {
    R().prefixes.emplace_back(prefix, std::move(fn));
}
void Runner::AddBot(const std::string& name, BotFn fn) { R().bots[name] = std::move(fn); }
RunnerHooks& Runner::Hooks() { return R().hooks; }
// Each run installs a new scripted source, so fetch this again instead of keeping the reference
// from one run to the next.
ScriptedInput& Runner::Input() { return *R().input; }

ScenarioVocabulary Runner::Vocabulary() {
    RegisterBuiltins();
    ScenarioVocabulary v;
    for (auto& [k, f] : R().fields) v.traceFields.push_back(k);
    for (auto& [p, f] : R().prefixes) v.tracePrefixes.push_back(p);
    for (auto& [k, f] : R().bots) v.bots.push_back(k);
    return v;
}

// An exact name wins over a prefix. With the prefix "state.", the name "state.gold" calls its
// function with "gold", while "state." alone matches nothing, as the rest may not be empty.
std::optional<Json> Runner::ReadField(const std::string& name) {
    RegisterBuiltins();
    auto it = R().fields.find(name);
    if (it != R().fields.end()) return it->second();
    for (auto& [p, f] : R().prefixes)
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0) return f(name.substr(p.size()));
    return std::nullopt;
}

int Runner::Run(const Json& doc, const Options& opt) {
    Scenario sc;
    std::string err;
    if (!ParseScenario(doc, Vocabulary(), sc, err)) {
        std::cerr << "zelto: invalid scenario: " << err << "\n";
        return 2;
    }
    return RunParsed(sc, opt);
}

int Runner::RunParsed(const Scenario& scIn, const Options& opt) {
    // Works on a copy, so the overrides below leave the caller's scenario as it was.
    Scenario sc = scIn;
    if (opt.seconds) sc.seconds = *opt.seconds;
    if (opt.fps) sc.fps = *opt.fps;
    auto& reg = R();
    std::string err;
    if (!sc.settings.empty()) {
        if (!reg.hooks.applySettings) {
            std::cerr << "zelto: invalid scenario: settings: not supported in this build\n";
            return 2;
        }
        if (!reg.hooks.applySettings(sc.settings, err)) {
            std::cerr << "zelto: invalid scenario: settings." << err << "\n";
            return 2;
        }
    }
    // Entries are applied one at a time, so those before a rejected one have already taken effect
    // when the run returns 2.
    for (auto it = sc.state.begin(); it != sc.state.end(); ++it) {
        if (!reg.hooks.setState) {
            std::cerr << "zelto: invalid scenario: state: not supported in this build\n";
            return 2;
        }
        if (!reg.hooks.setState(it.key(), it.value(), err)) {
            std::cerr << "zelto: invalid scenario: state." << it.key() << ": " << err << "\n";
            return 2;
        }
    }
    if (sc.scene && !SceneManager::Exists(*sc.scene)) {
        std::cerr << "zelto: invalid scenario: scene: no scene named '" << *sc.scene << "'\n";
        return 2;
    }

    // Seeding comes before the scene loads, so random draws made while loading repeat as well.
    Random::Seed(sc.seed);
    if (Hooks().seeded) Hooks().seeded(sc.seed);
    Input::Install();
    // Must come before reg.input is replaced: that pointer is the only handle on the previous
    // run's source, which would otherwise stay installed beside the new one.
    if (opt.keepInputSources) engine::Input::RemoveSource(reg.input);
    else engine::Input::ClearSources();
    reg.input = std::make_shared<ScriptedInput>();
    engine::Input::AddSource(opt.input ? opt.input : reg.input);
    ApplyPrefs(sc.prefs);
    // Cleared after the scenario's own preferences are applied, so the summary lists only keys
    // written from here on.
    Preferences::Store().ClearWrittenKeys();
    Log::ClearCaptured();
    size_t logStart = 0;

    if (sc.scene) SceneManager::LoadSceneImmediate(*sc.scene);
    else if (reg.hooks.startup) reg.hooks.startup();

    std::ostream& out = opt.trace ? *opt.trace : std::cout;
    const double dt = 1.0 / sc.fps;
    // Read scenarios are range-checked; one built in code is held to the same range (a NaN runs
    // no frame). lround, not +0.5 and a cast: that truncates toward zero for negative values.
    const double wanted = std::clamp(sc.seconds, 0.0, kMaxScenarioSeconds) * sc.fps;
    // Rounds to the nearest whole frame, halves up: 0.5 s at 25 fps is 12.5, so 13 frames.
    const long frames = std::isnan(wanted) ? 0 : std::lround(wanted);
    size_t next = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    if (opt.beforeFrames) opt.beforeFrames();
    // With frameDt the frame count is ignored, and the loop ends when frameDt has no more steps or
    // tick returns false.
    for (long f = 1; opt.frameDt || f <= frames; ++f) {
        double tNow = (f - 1) * dt;
        // Sleeps until a time counted from the start of the run, not for one frame's length, so
        // delays do not add up and a late frame is caught up.
        if (sc.realtime) std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(tNow));
        float step = static_cast<float>(dt);
        // Scripted actions must be sorted by time, since the loop stops at the first one not yet
        // due. The 1e-9 absorbs rounding: at 49 fps, frame 50 starts at 49 * (1/49), just under 1,
        // and an action at t = 1 would otherwise slip to frame 51.
        if (opt.frameDt) {
            auto d = opt.frameDt();
            if (!d) break;
            step = *d;
        } else {
            while (next < sc.actions.size() && sc.actions[next].t <= tNow + 1e-9) RunAction(sc.actions[next++]);
        }
        if (opt.tick) {
            // Stopping here skips this frame's trace line and onFrame, but the summary is still
            // written.
            if (!opt.tick(step)) break;
        } else {
            Engine::Tick(step);
        }
        // The time at the end of the frame, whereas actions go by its start. In a replay it still
        // counts in scenario frames, not in the steps played.
        double t = f * dt;
        // With traceEvery at 10, frames 10, 20 and so on are written, not frame 1.
        if (sc.trace && f % sc.traceEvery == 0) {
            Json line = Json::object();
            line["frame"] = f;
            line["t"] = std::round(t * 1e6) / 1e6;
            for (auto& name : sc.traceFields) {
                auto v = ReadField(name);
                // A field without a value is written as null, so each line carries the same keys.
                line[name] = v ? *v : Json(nullptr);
            }
            // One write per line: a reader following the file never sees half a line.
            out << line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
        }
        if (opt.onFrame) opt.onFrame(static_cast<int>(f), t);
    }

    Json summary = Json::object();
    Scene* active = SceneManager::GetActiveScene();
    summary["scene"] = active ? Json(active->name()) : Json(nullptr);
    Json scenes = Json::array();
    for (Scene* s : SceneManager::LoadedScenes()) scenes.push_back(s->name());
    summary["scenes"] = scenes;
    summary["state"] = reg.hooks.summaryState ? reg.hooks.summaryState() : Json::object();
    Json prefs = Json::object();
    for (auto& e : Preferences::Store().WrittenEntries()) prefs[e.key] = PrefValueJson(e.value);
    summary["prefs"] = prefs;
    Json log = Json::array();
    auto lines = Log::Captured();
    for (size_t i = std::min(logStart, lines.size()); i < lines.size(); ++i)
        log.push_back({{"level", LogLevelName(lines[i].level)}, {"text", lines[i].text}});
    summary["log"] = log;
    // The replace handler swaps invalid UTF-8 for a replacement character; by default dump would
    // throw and the summary would be lost.
    out << Json{{"summary", summary}}.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    out.flush();
    // A run whose progress did not reach the save must not look like a clean one.
    if (size_t unsaved = Preferences::Store().Sync()) {
        std::cerr << "zelto: " << unsaved << " change(s) to the saved progress could not be stored\n";
        return kExitUnsaved;
    }
    return 0;
}

}  // namespace engine
