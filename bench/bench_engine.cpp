// Cost of one engine frame with many idle components: the floor every scene pays.
#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace {

// Both overrides only bump a counter, so the measured time is nearly all the engine's own
// dispatch.
class Idle : public engine::Component {
public:
    void Update() override { ++ticks; }
    void FixedUpdate() override { ++ticks; }
    int ticks = 0;
};

void BM_TickIdleComponents(benchmark::State& state) {
    engine::Engine::Reset();
    engine::SceneManager::Register("bench", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneImmediate("bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("idle")->AddComponent<Idle>();
    // One untimed tick first, so first-frame work on the new components stays out of the
    // measurement.
    engine::Engine::Tick(1.0f / 60);
    for (auto _ : state) engine::Engine::Tick(1.0f / 60);
    // Counts one item per component per tick: 10 ticks with n = 1000 give 10,000 items.
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::Reset();
}
BENCHMARK(BM_TickIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
