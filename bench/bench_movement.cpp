// The movement controller on the test map: one frame with one fixed step of the controller and
// the physics while the player strafes in the air, and the headless runner playing 60 s of
// strafing (reported as a multiple of real time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "headless/MovementTrace.h"
#include "movement/InputManager.h"
#include "movement/MovementContent.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace {
using namespace engine;

void Setup() {
    Engine::Reset();
    Log::Console(false);
    Preferences::Use(nullptr);
    Physics::Install();
    Physics::RegisterContent();
    UI::RegisterContent();
    zelto::RegisterMovementContent();
    Input::Install();
    Input::ClearSources();
    SceneManager::SetFallback([](const std::string& name) -> SceneManager::Builder {
        if (!SceneLoader::HasSceneFile(name)) return {};
        return [name](Scene& s) { SceneLoader::LoadFile(s, SceneLoader::ContentPath("scenes/" + name + ".json")); };
    });
    zelto::Prefs::Sensivity(1.0f);
}

// A frame of 0.02 s: one fixed step (controller, then physics) and the frame step, mid-strafe.
void BM_ControllerStepOnTestMap(benchmark::State& state) {
    Setup();
    auto in = std::make_shared<ScriptedInput>();
    Input::AddSource(in);
    SceneManager::LoadSceneImmediate("movementtest");
    in->Key(KeyCode::W, true);
    in->Key(KeyCode::Space, true);
    Vector2 finger{960, 360};
    in->TouchBegin(7, finger);
    for (int k = 0; k < 200; ++k) Engine::Tick(0.02f);
    float dir = 1;
    int k = 0;
    for (auto _ : state) {
        if (++k % 45 == 0) dir = -dir;
        finger.x += 3 * dir;
        in->TouchMove(7, finger);
        Engine::Tick(0.02f);
    }
    if (auto* p = zelto::GameState::playerRigidBody.get()) state.counters["speed"] = p->speed;
    Engine::Reset();
}
BENCHMARK(BM_ControllerStepOnTestMap)->Unit(benchmark::kMicrosecond);

// The headless runner playing 60 s of strafing at 60 fps; "x_realtime" is simulated over wall time.
void BM_RunnerStrafing60s(benchmark::State& state) {
    Setup();
    Runner r;
    zelto::RegisterMovementTrace(r);
    const Json scenario = {{"prefs", {{"opt_sens", 1.0}}},
                           {"scene", "movementtest"},
                           {"fps", 60},
                           {"seconds", 60},
                           {"actions", Json::array({{{"t", 0.0}, {"bot", "strafe"}}})}};
    double wall = 0;
    for (auto _ : state) {
        std::ostringstream out;
        Runner::Options opt;
        opt.trace = &out;
        auto t0 = std::chrono::steady_clock::now();
        Runner::Run(scenario, opt);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Engine::Reset();
    }
    state.counters["x_realtime"] = 60.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_RunnerStrafing60s)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
