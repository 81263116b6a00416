// The replay viewer's seek on a five-minute run: a scene like a map's (3,000 still objects,
// 40 moving ones, the player and camera moving every frame, a HUD timer text changing every
// frame) kept frame by frame, then shown at random frames (back to the start and forward again
// in the worst case). Goal: a seek under 100 ms; the counters say what the kept frames hold.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/replay/StateTape.h"
#include "platform/ui/Text.h"

namespace {
using namespace engine;

void KeepRun(StateTape& tape, int fps, double seconds) {
    Engine::Reset();
    SceneManager::Register("bench", [](Scene&) {});
    SceneManager::LoadSceneImmediate("bench");
    for (int i = 0; i < 3000; ++i) GameObject::Create("still")->transform().localPosition({float(i), 0, 0});
    std::vector<GameObject*> movers;
    for (int i = 0; i < 42; ++i) movers.push_back(GameObject::Create("mover"));
    Text* timer = GameObject::Create("Timer")->AddComponent<Text>();
    const int frames = static_cast<int>(seconds * fps);
    tape.Capture(0);
    for (int f = 1; f <= frames; ++f) {
        const float t = static_cast<float>(f) / static_cast<float>(fps);
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->transform().localPosition({std::sin(t + float(i)), t, float(i)});
            movers[i]->transform().localRotation(Quaternion::Euler({0, t * 40 + float(i), 0}));
        }
        timer->text(std::to_string(static_cast<int>(t * 100)));
        tape.Capture(t);
    }
}

void BM_ReplaySeek(benchmark::State& state) {
    const int fps = static_cast<int>(state.range(0));
    StateTape tape;
    KeepRun(tape, fps, 300);
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, tape.frames() - 1);
    for (auto _ : state) {
        tape.Show(pick(rng));
        benchmark::DoNotOptimize(tape.shown());
    }
    state.counters["frames"] = static_cast<double>(tape.frames());
    state.counters["MB"] = static_cast<double>(tape.bytes()) / (1 << 20);
    state.counters["MB_per_hour"] = static_cast<double>(tape.bytes()) / (1 << 20) * 12;
    Engine::Reset();
}
BENCHMARK(BM_ReplaySeek)->Arg(60)->Arg(144)->Unit(benchmark::kMillisecond);
}  // namespace
