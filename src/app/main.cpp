// zelto: the desktop client, and with --headless the scenario runner.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <random>
#include <iostream>
#include <sstream>

#include "app/App.h"
#include "app/Desktop.h"
#include "app/DevMenu.h"
#include "app/Version.h"
#include "headless/ReplayCommand.h"
#include "replay/Ghost.h"
#include "replay/RunRecording.h"
#include "frontend/DontDestroys.h"
#include "movement/ControlTypesManager.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Settings.h"
#include "platform/headless/Runner.h"

namespace {

// Formats one value for reading: a missing or null one becomes "-", a float gets two decimals,
// text loses its quotes. A list of numbers is formatted element by element through this same
// function, so [1.5, 2] becomes "(1.50, 2)". The rest is printed as JSON.
std::string NarratedValue(const std::optional<engine::Json>& v) {
    if (!v || v->is_null()) return "-";
    if (v->is_number_float()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v->get<double>());
        return buf;
    }
    if (v->is_string()) return v->get<std::string>();
    // all_of is true for an empty list, so that case is excluded and prints as "[]".
    if (v->is_array() && !v->empty() && std::all_of(v->begin(), v->end(), [](const engine::Json& e) { return e.is_number(); })) {
        std::string out = "(";
        for (size_t i = 0; i < v->size(); ++i) out += (i ? ", " : "") + NarratedValue((*v)[i]);
        return out + ")";
    }
    return v->dump();
}

// The last trace line is the run's summary; say it in plain words.
void NarrateSummary(const std::string& trace) {
    // Finds the last line that has text, skipping newlines at the end: in "a\nb\n" end is 2 and
    // start is 1, so the parse begins at "b". When there is no earlier newline the whole text is
    // that line.
    auto end = trace.find_last_not_of('\n');
    if (end == std::string::npos) return;
    auto start = trace.rfind('\n', end);
    // With exceptions turned off, a line that is not JSON gives a discarded value, which fails the
    // object test below, and nothing is printed.
    auto doc = engine::Json::parse(trace.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);
    if (!doc.is_object() || !doc.contains("summary")) return;
    const auto& s = doc["summary"];
    std::cout << "finished in scene " << NarratedValue(s.value("scene", engine::Json())) << "\n";
    int warnings = 0, errors = 0;
    for (const auto& line : s.value("log", engine::Json::array())) {
        const auto level = line.value("level", "");
        if (level == "warning") ++warnings;
        if (level == "error") ++errors;
        // Prints whatever is not "info", including levels that neither counter counts.
        if (level != "info") std::cout << "  " << level << ": " << line.value("text", "") << "\n";
    }
    std::cout << warnings << " warning(s), " << errors << " error(s); " << s.value("prefs", engine::Json::object()).size()
              << " saved value(s) written\n";
}

// Judges the text before CLI11 converts it, so "nan", "-5" or 4294967297 never reach the run.
CLI::Validator NumberCheck(std::string (*check)(double)) {
    // CLI11 takes an empty string as acceptance and other text as the reason for refusal, so the
    // check function must return its result in that form.
    return CLI::Validator(
        [check](std::string& text) {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // Text left after the number, as in "60x", is refused. Empty input needs its own test,
            // because strtod then stops at the terminating zero and *end alone would let it pass.
            return text.empty() || *end ? std::string("must be a number") : check(v);
        },
        "");
}

}  // namespace

// This program, for the children it starts (the ghost's re-simulation).
static std::string SelfProgram() {
    // Resolved here because /proc/self means whichever process opens it: passed on unresolved, it
    // could name another program. The link itself is the fallback when it cannot be read.
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("/proc/self/exe") : p.string();
}

// Parses the options, settles the settings, then takes one of two paths: the window branch, which
// returns from inside its block, or the headless code after it. Bad input of the user's, such as a
// flag, setting, map or scenario, ends with 2, and a window that cannot be opened with 1;
// otherwise the code comes from the run.
int main(int argc, char** argv) {
    CLI::App cli{"Zelto: a first-person bunny-hop movement game"};
    bool headless = false, narrate = false, listSettings = false;
    std::string scenarioPath, dataDir, tracePath;
    // Optional, so that a flag left out can be told from a given value and the scenario's own
    // number then stands.
    std::optional<double> seconds;
    std::optional<int> fps;
    std::vector<std::string> sets;
    cli.add_flag("--headless", headless, "run without a window: a scenario at a fixed frame step");
    cli.add_option("--scenario", scenarioPath, "scenario JSON file (headless, or played in the window)");
    cli.add_option("--data-dir", dataDir, "data folder (saves, screenshots, settings.json)");
    cli.add_option("--seconds", seconds, "simulated seconds (overrides the scenario)")->check(NumberCheck(engine::CheckScenarioSeconds));
    cli.add_option("--fps", fps, "frames per simulated second (overrides the scenario)")->check(NumberCheck(engine::CheckScenarioFps));
    cli.add_option("--trace", tracePath, "write the trace to FILE (headless: instead of standard output)");
    cli.add_option("--set", sets, "override a setting: key=value (repeatable)");
    cli.add_flag("--narrate", narrate, "print what happens in plain words instead of the trace");
    cli.add_flag("--list-settings", listSettings, "print every setting with its value and source");
    bool probeDesktop = false, touch = false, fullscreen = false;
    std::string screenshot, startScene;
    // Negative means no limit, which is also how the replay viewer reads it.
    double quitAfter = -1;
    cli.add_flag("--touch", touch, "the mouse acts as a finger; the phone control schemes are shown");
    cli.add_flag("--fullscreen", fullscreen, "start in fullscreen (F11 toggles)");
    cli.add_option("--screenshot", screenshot, "save the last frame as a PNG before quitting");
    cli.add_option("--quit-after", quitAfter, "quit after this many seconds");
    cli.add_option("--scene", startScene, "start in this scene instead of the start-up chain");
    std::string mapSpec;
    bool dev = false;
    cli.add_option("--map", mapSpec, "play MODE:MAP at once (Parkour:Highline, Casual:Harbor, Speedrun:Go, ...)");
    cli.add_flag("--dev", dev, "open the developer menu: every mode and map");
    std::string recordPath, replayPath;
    bool verify = false;
    cli.add_option("--record", recordPath, "headless: write the run's replay to FILE");
    cli.add_option("--replay", replayPath, "watch the replay FILE in the window (headless: its trace and summary)");
    std::string ghostFile;
    bool ghostPath = false;
    cli.add_option("--ghost", ghostFile, "race the run of the replay FILE instead of the map's personal best");
    // The empty group name keeps the option out of --help while it still works.
    cli.add_flag("--ghost-path", ghostPath, "with --headless --replay: print the run's path (the ghost's) instead")
        ->group("");
    cli.add_flag("--verify", verify, "with --replay: re-simulate and print the verdict as JSON (exit 0, 2 or 3)");
    bool frameStats = false;
    cli.add_flag("--frame-stats", frameStats, "print frame and renderer time medians when the window closes");
    cli.add_flag("--probe-desktop", probeDesktop, "exit 0 when a window can be opened here")->group("");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;  // --help is 0; a bad flag is 2, as a bad scenario
    }
    // Answered before settings are loaded, so the probe depends on no data folder and cannot fail
    // over a bad settings file.
    if (probeDesktop) {
        std::string why;
        return zelto::app::DesktopAvailable(why) ? 0 : 1;
    }

    // A headless run without --data-dir keeps this empty; only the window falls back to the
    // default folder.
    std::string dir = dataDir;
    if (!headless && dir.empty()) dir = zelto::app::DefaultDataDir();
    std::string err;
    if (!zelto::app::LoadSettings(dir, err)) {
        std::cerr << "zelto: settings: " << err << "\n";
        return 2;
    }
    // A scenario talks to the game service only when it (or --set online=true) says so.
    if (headless) engine::Settings::Set("online", false, "headless", err);
    // Applied after the settings file and after the headless default for "online", so that --set
    // online=true can override both. The first bad entry ends the program.
    for (auto& s : sets)
        if (!engine::Settings::SetFromText(s, err)) {
            std::cerr << "zelto: --set " << err << "\n";
            return 2;
        }
    // Comes after the overrides, so the list shows the values in effect and where each came from.
    // Secret ones are printed as "(hidden)".
    if (listSettings) {
        for (auto& e : engine::Settings::All())
            std::cout << e.key << " = " << (e.secret ? std::string("(hidden)") : e.value.dump()) << "   [" << e.source
                      << "]\n";
        return 0;
    }

    if (!headless) {
        std::string why;
        if (!zelto::app::DesktopAvailable(why)) {
            std::cerr << "zelto: no window can be opened here (" << why
                      << ").\nzelto: play without a window with `zelto --headless --scenario FILE` (see README.md)\n";
            return 1;
        }
        engine::Random::Seed(std::random_device{}());
        // Watching a replay sets its run up as recorded: saves in memory, no service, nothing
        // recorded, so the player's own progress is never touched.
        const bool watching = !replayPath.empty();
        // Set after the --set entries on purpose: while a replay is watched, even --set
        // online=true does not bring the service in.
        if (watching) engine::Settings::Set("online", false, "replay", err);
        zelto::replay::RunRecording::SetSeedBase(std::random_device{}());
        if (!watching) zelto::replay::RunRecording::SetFolder(dir);
        // Not configured while watching, so no ghost runs beside the replay.
        if (!watching) zelto::replay::Ghost::Configure(SelfProgram(), ghostFile);
        zelto::app::OpenPreferences(watching ? "" : dir, watching);
        zelto::app::InstallServices(watching ? "" : dir, watching);
        zelto::app::RegisterAll();
        // Keyboard and mouse play shows no on-screen controls; --touch brings them back.
        zelto::ControlTypesManager::HideOnScreen = !touch && !watching;
        zelto::app::DesktopArgs da;
        da.dataDir = dir;
        da.touch = touch;
        da.fullscreen = fullscreen;
        da.screenshot = screenshot;
        da.quitAfter = quitAfter;
        da.startScene = startScene;
        da.frameStats = frameStats;
        da.replayPath = replayPath;
        if (!mapSpec.empty()) {
            // Checked before the window opens, so a mistyped map ends with a message on the
            // terminal and exit code 2.
            if (!zelto::app::ApplyMapSelection(mapSpec, err)) {
                std::cerr << "zelto: --map " << err << "\n";
                return 2;
            }
            // The selection is already in the global state, so the start-up chain is skipped and
            // the game scene opens directly. This replaces a --scene given as well.
            da.startScene = "game2";
        }
        // With no start scene the start-up chain runs (privacy notice, "init", "mainmenu"); --dev
        // opens the developer menu and brings the developer keys.
        if (dev) zelto::developerTools = true;
        // Of the options that choose a scene, --dev wins over --map, and --map over --scene. With
        // none of them, the developer menu also stands in when no startup hook is set.
        if (dev || (da.startScene.empty() && !engine::Runner::Hooks().startup)) da.startScene = "devmenu";
        if (!scenarioPath.empty()) {
            engine::Json doc;
            engine::Scenario sc;
            if (!engine::SceneLoader::ReadJsonFile(scenarioPath, doc, err) ||
                !engine::ParseScenario(doc, engine::Runner::Vocabulary(), sc, err)) {
                std::cerr << "zelto: invalid scenario: " << err << "\n";
                return 2;
            }
            // The trace path is passed on only together with a scenario; without one, --trace has
            // no effect in the window.
            da.scenario = sc;
            da.tracePath = tracePath;
        }
        return zelto::app::RunDesktop(da);
    }

    // Headless runs keep saves in memory unless a data folder is named, so a scenario never
    // touches the player's own progress.
    zelto::app::OpenPreferences(dataDir, true);
    zelto::app::InstallServices(dataDir, true);
    zelto::app::RegisterAll();
    // Standard output carries the trace, the narration or the replay's verdict here, so log lines
    // are kept off the console.
    engine::Log::Console(false);

    // A replay brings its own set-up, so this branch returns before --scenario is looked at.
    // PlayReplayFile's result becomes the exit code, which is how --verify reports its verdict.
    if (!replayPath.empty()) {
        engine::Runner::Options ropt;
        std::ofstream rtrace;
        if (!tracePath.empty()) {
            rtrace.open(tracePath);
            ropt.trace = &rtrace;
        }
        int rc = zelto::PlayReplayFile(replayPath, verify, ropt, std::cout, ghostPath);
        engine::Engine::Reset();
        return rc;
    }
    // Without --scenario the empty object is parsed like a file, so the run takes the parser's
    // defaults.
    engine::Json doc = engine::Json::object();
    if (!scenarioPath.empty()) {
        if (!engine::SceneLoader::ReadJsonFile(scenarioPath, doc, err)) {
            std::cerr << "zelto: invalid scenario: " << err << "\n";
            return 2;
        }
    }
    engine::Runner::Options opt;
    opt.seconds = seconds;
    opt.fps = fps;
    // Declared outside the block because opt.trace keeps a pointer to it: the stream must live
    // until the run is over.
    std::ofstream traceFile;
    if (!tracePath.empty()) {
        traceFile.open(tracePath);
        if (!traceFile) {
            std::cerr << "zelto: cannot write the trace to " << tracePath << "\n";
            return 2;
        }
        opt.trace = &traceFile;
    }
    engine::Scenario parsed;
    if (!engine::ParseScenario(doc, engine::Runner::Vocabulary(), parsed, err)) {
        std::cerr << "zelto: invalid scenario: " << err << "\n";
        return 2;
    }
    std::ostringstream captured;
    if (narrate) {
        // Without --trace, the trace is collected in memory, so that standard output holds just
        // the narration and the summary can be read from it afterwards. With --trace it goes to
        // the file and the closing summary is not narrated.
        if (tracePath.empty()) opt.trace = &captured;
        // Follows the same precedence as the run, the command line before the scenario. It is the
        // divisor in the callback below, so it must not be zero.
        int fpsUsed = fps.value_or(parsed.fps);
        auto fields = parsed.traceFields;
        // Called for each frame but prints once per simulated second: at 60 frames per second,
        // frame 120 prints "second 2:" and 121 to 179 print nothing. The rate and the field list
        // are captured as copies.
        opt.onFrame = [fpsUsed, fields](int frame, double) {
            if (frame % fpsUsed != 0) return;
            std::cout << "second " << frame / fpsUsed << ":";  // exact: frame is a multiple of fpsUsed
            for (auto& f : fields) std::cout << "  " << f << " " << NarratedValue(engine::Runner::ReadField(f));
            std::cout << "\n";
        };
    }
    // Runs seeded from the scenario's seed and their number: the same whatever the network did.
    zelto::replay::RunRecording::SetSeedBase(parsed.seed);
    zelto::replay::RunRecording::SetFolder(dataDir);
    zelto::replay::Ghost::Configure(SelfProgram(), ghostFile);
    // Both calls run the same parsed scenario with the same options, so tracing and narration work
    // alike with and without --record.
    int rc = recordPath.empty() ? engine::Runner::RunParsed(parsed, opt)
                                : zelto::RecordScenario(parsed, opt, recordPath, zelto::AppVersion());
    // Only in this case does the captured text hold the trace, and its last line, the summary, is
    // there only once the run has returned.
    if (narrate && tracePath.empty()) NarrateSummary(captured.str());
    engine::Engine::Reset();
    return rc;
}
