// Replays: how fast the verifier plays a recorded run again, and what a minute of play costs on
// disk.
//
//   build/release/bench/bench_replay
//
// BM_VerifyHighline: the reference bot's Parkour:Highline run, recorded once in the set-up, played
// again as `--verify` does (scene load and file read excluded: the clock runs from the first
// frame to the last). "x_realtime" is the run's length over the wall time on one core.
// Target: >= 1,000x.
//
// BM_FileSize: bytes per minute of play ("kb_per_min", file with its header) for the bot's run and
// for a desktop-like run at 60 fps: WASD and jumps, mouse look in integer counts times a scale,
// jittery as a hand. Target: <= 4 KB/min.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/App.h"
#include "app/Version.h"
#include "headless/ReplayCommand.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/headless/Runner.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Json;

void FreshGame() {
    engine::Engine::Reset();
    zelto::GameState::ResetForTests();
    engine::Log::Console(false);
    engine::Preferences::Use(std::make_unique<engine::MemoryPreferenceStore>());
    engine::Services::InstallFakes();
    zelto::app::RegisterAll();
}

// The bot's Highline run at 60 fps, recorded once per process.
const std::string& HighlineReplay() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("zelto-bench-" + std::to_string(::getpid()) + ".zrp")).string();
        FreshGame();
        const Json doc = {{"prefs", {{"opt_sens", 1.0}}},
                          {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
                          {"scene", "game2"},
                          {"fps", 60},
                          {"seconds", 40},
                          {"actions", Json::array({{{"t", 0.2}, {"bot", "finish"}}})}};
        engine::Scenario sc;
        std::string err;
        if (!engine::ParseScenario(doc, engine::Runner::Vocabulary(), sc, err)) return std::string();
        std::ostringstream sink;
        engine::Runner::Options opt;
        opt.trace = &sink;
        zelto::RecordScenario(sc, opt, p, zelto::AppVersion());
        engine::Engine::Reset();
        return p;
    }();
    return path;
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

double PlayedSeconds(const engine::Replay& r) {
    double s = 0;
    for (auto& f : r.frames) s += f.dt;
    return s;
}

void BM_VerifyHighline(benchmark::State& state) {
    const std::string& path = HighlineReplay();
    engine::Replay r;
    std::string err;
    if (path.empty() || !engine::ReadReplayFile(path, r, err)) {
        state.SkipWithError(("no replay: " + err).c_str());
        return;
    }
    const double seconds = PlayedSeconds(r);
    double wall = 0;
    for (auto _ : state) {
        FreshGame();
        Clock::time_point first, last;
        engine::Runner::Options opt;
        opt.beforeFrames = [&] { first = last = Clock::now(); };
        opt.onFrame = [&](int, double) { last = Clock::now(); };
        std::ostringstream verdict;
        const int rc = zelto::PlayReplayFile(path, true, opt, verdict);
        const double s = std::chrono::duration<double>(last - first).count();
        state.SetIterationTime(s);
        wall += s;
        engine::Engine::Reset();
        if (rc != zelto::kReplayVerified) {
            state.SkipWithError(("not verified: " + verdict.str()).c_str());
            return;
        }
    }
    state.counters["run_s"] = seconds;
    state.counters["frames"] = static_cast<double>(r.frames.size());
    state.counters["x_realtime"] = seconds * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_VerifyHighline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A minute of desktop play: strafing left and right with the mouse sweeping the same way, a jump
// every 0.7 s, a key tapped now and then; the hand adds a count or two of jitter each frame.
engine::Replay DesktopMinute(float mouseScale) {
    engine::Replay r;
    r.mouseScale = mouseScale;
    std::mt19937 rng(17);
    std::normal_distribution<double> jitter(0.0, 1.2);
    engine::ReplayFrame f;
    f.dt = 1.0f / 60;
    f.input.cursorLocked = true;
    f.input.cursorVisible = false;
    f.input.mousePosition = {640, 360};
    f.input.held.set(static_cast<size_t>(engine::KeyCode::W));
    const int frames = 60 * 60;
    for (int i = 0; i < frames; ++i) {
        const double t = i / 60.0;
        const bool left = std::fmod(t, 1.4) < 0.7;
        f.input.held.set(static_cast<size_t>(engine::KeyCode::A), left);
        f.input.held.set(static_cast<size_t>(engine::KeyCode::D), !left);
        f.input.held.set(static_cast<size_t>(engine::KeyCode::Space), std::fmod(t, 0.7) < 0.05);
        f.input.held.set(static_cast<size_t>(engine::KeyCode::LeftShift), std::fmod(t, 9.0) < 0.3);
        // Sweep speed in counts per frame: a hand turning the way it strafes, never quite steady.
        const double sweep = (left ? -1 : 1) * (6 + 4 * std::sin(t * 2.1));
        f.input.mouseDelta = {static_cast<float>(std::lround(sweep + jitter(rng))) * mouseScale,
                              static_cast<float>(std::lround(0.4 * jitter(rng))) * mouseScale};
        r.frames.push_back(f);
    }
    r.header = {{"kind", "desktop"}, {"claim", {{"finished", true}, {"time", 60.0}, {"score", 0}}}};
    return r;
}

void BM_FileSize(benchmark::State& state) {
    const bool bot = state.range(0) == 0;
    std::string bytes;
    double seconds = 0;
    engine::Replay r;
    for (auto _ : state) {
        if (bot) {
            bytes = ReadAll(HighlineReplay());
            std::string err;
            if (!engine::DecodeReplay(bytes, r, err)) {
                state.SkipWithError(("no replay: " + err).c_str());
                return;
            }
        } else {
            r = DesktopMinute(0.5f);
            bytes = engine::EncodeReplay(r);
        }
        seconds = PlayedSeconds(r);
    }
    Json header;
    std::string err;
    engine::DecodeReplayHeader(bytes, header, err);
    const double data = header["data"].value("dataBytes", 0.0);
    state.SetLabel(bot ? "bot Highline" : "desktop mouse look");
    state.counters["run_s"] = seconds;
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["data_bytes"] = data;
    state.counters["kb_per_min"] = static_cast<double>(bytes.size()) / 1024.0 * 60.0 / seconds;
    state.counters["data_kb_per_min"] = data / 1024.0 * 60.0 / seconds;
}
BENCHMARK(BM_FileSize)->Arg(0)->Arg(1)->Iterations(1);

}  // namespace
