// The game frame against scene size: the reference bot plays the five largest map scenes headless
// ("game2" with the map's selection, 60 fps), and each frame's Engine::Tick is timed from the first
// frame after the scene load until the bot is done.
//
//   build/release/bench/bench_frame
//
// "objects" is the live object count (every loaded scene and the kept-alive objects) on the last
// frame; "us_per_frame" the mean tick, "p50_us"/"p95_us" over the run's frames. Target: every
// map <= 50 us a frame, flat in the object count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "headless/BotFinish.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Json;
using zelto::GameState;

void FreshGame() {
    engine::Engine::Reset();
    GameState::ResetForTests();
    engine::Log::Console(false);
    engine::Preferences::Use(std::make_unique<engine::MemoryPreferenceStore>());
    engine::Services::InstallFakes();
    zelto::app::RegisterAll();
}

struct MapRun {
    std::string name;
    Json state;
    double seconds = 0;
    size_t docObjects = 0;
};

size_t CountObjects(const Json& list) {
    size_t n = 0;
    if (!list.is_array()) return 0;
    for (const Json& o : list) n += 1 + CountObjects(o.value("children", Json::array()));
    return n;
}

// The first run of each catalogue scene, largest scene document first.
const std::vector<MapRun>& LargestMaps() {
    static const std::vector<MapRun> runs = [] {
        std::vector<std::string> scenes = {std::string(GameState::CasualCompetitiveSceneName),
                                           std::string(GameState::SurfSceneName),
                                           std::string(GameState::ShowcaseSceneName)};
        for (auto& [k, v] : GameState::ParkourSceneNames) scenes.push_back(v);
        for (auto& [k, v] : GameState::SpeedrunSceneNames) scenes.push_back(v);
        for (auto& [k, v] : GameState::InfiniteSceneNames) scenes.push_back(v);
        std::sort(scenes.begin(), scenes.end());
        scenes.erase(std::unique(scenes.begin(), scenes.end()), scenes.end());
        std::vector<MapRun> all;
        for (const std::string& scene : scenes) {
            Json doc;
            std::string err;
            if (!engine::SceneLoader::ReadJsonFile(engine::SceneLoader::ContentPath("scenes/" + scene + ".json"), doc,
                                                   err) ||
                !doc.is_object() || !doc.contains("meta"))
                continue;
            const Json runs = doc["meta"].value("runs", Json::array());
            if (runs.empty()) continue;
            const Json& r = runs[0];
            all.push_back({scene + ":" + r.value("map", std::string()), r["state"], r.value("seconds", 120.0),
                           CountObjects(doc.value("objects", Json::array()))});
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const MapRun& a, const MapRun& b) { return a.docObjects > b.docObjects; });
        if (all.size() > 5) all.resize(5);
        return all;
    }();
    return runs;
}

size_t LiveObjects() {
    size_t n = engine::SceneManager::DontDestroyScene().objectCount();
    for (engine::Scene* s : engine::SceneManager::LoadedScenes()) n += s->objectCount();
    return n;
}

void BM_BotFrame(benchmark::State& state) {
    const auto& maps = LargestMaps();
    const size_t idx = static_cast<size_t>(state.range(0));
    if (idx >= maps.size()) {
        state.SkipWithError("no such map");
        return;
    }
    const MapRun& run = maps[idx];
    std::vector<double> ticks;
    size_t objects = 0;
    bool finished = false;
    for (auto _ : state) {
        FreshGame();
        zelto::BotFinish::Last() = {};  // the last run's outcome would stop this one at once
        const Json doc = {{"prefs", {{"opt_sens", 1.0}}},
                          {"state", run.state},
                          {"scene", "game2"},
                          {"fps", 60},
                          {"seconds", run.seconds + 2},
                          {"actions", Json::array({{{"t", 0.2}, {"bot", "finish"}}})}};
        std::ostringstream sink;
        engine::Runner::Options opt;
        opt.trace = &sink;
        bool started = false;
        double total = 0;
        opt.beforeFrames = [&] { started = true; };
        opt.tick = [&](float dt) {
            const auto t0 = Clock::now();
            engine::Engine::Tick(dt);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            if (started) {
                ticks.push_back(us);
                total += us;
            }
            const auto& o = zelto::BotFinish::Last();
            return !o.finished && o.stoppedBy.empty();
        };
        engine::Runner::Run(doc, opt);
        objects = LiveObjects();
        finished = zelto::BotFinish::Last().finished;
        state.SetIterationTime(total / 1e6);
        engine::Engine::Reset();
    }
    // The first second includes the level's set-up frames; they are kept (the player sees them).
    std::sort(ticks.begin(), ticks.end());
    double sum = 0;
    for (double t : ticks) sum += t;
    state.SetLabel(run.name + (finished ? "" : " (bot did not finish)"));
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["frames"] = static_cast<double>(ticks.size()) / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = ticks.empty() ? 0 : sum / static_cast<double>(ticks.size());
    state.counters["p50_us"] = ticks.empty() ? 0 : ticks[ticks.size() / 2];
    state.counters["p95_us"] = ticks.empty() ? 0 : ticks[ticks.size() * 95 / 100];
}
BENCHMARK(BM_BotFrame)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
