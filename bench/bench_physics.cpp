// Physics cost per engine frame: many rigid bodies falling onto a floor and settling, and the
// price of queries against a level of static geometry.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"

namespace {

using namespace engine;

void NewScene() {
    Engine::Reset();
    Physics::Install();
    SceneManager::Register("bench", [](Scene&) {});
    SceneManager::LoadSceneImmediate("bench");
}

GameObject* StaticBox(const Vector3& p, const Vector3& size) {
    auto* go = GameObject::Create("Static");
    go->transform().position(p);
    go->AddComponent<BoxCollider>()->size(size);
    return go;
}

// One engine tick (one fixed step) with N bodies: boxes and spheres in a loose grid above a floor.
void BM_TickWithRigidBodies(benchmark::State& state) {
    NewScene();
    StaticBox({0, -0.5f, 0}, {60, 1, 60});
    const int n = static_cast<int>(state.range(0));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < n; ++i) {
        auto* go = GameObject::Create("Body" + std::to_string(i));
        go->transform().position({static_cast<float>(i % 10) * 1.5f - 7, 0.5f + static_cast<float>(i / 10) * 1.2f,
                                  static_cast<float>((i * 7) % 10) * 1.5f - 7});
        if (i % 2) go->AddComponent<BoxCollider>();
        else go->AddComponent<SphereCollider>();
        bodies.push_back(go->AddComponent<Rigidbody>());
    }
    Engine::Tick(0.02f);
    for (auto _ : state) Engine::Tick(0.02f);
    state.SetItemsProcessed(state.iterations() * n);
    int sleeping = 0;
    for (auto* rb : bodies) sleeping += rb->IsSleeping();
    state.counters["asleep"] = sleeping;
    Engine::Reset();
}
BENCHMARK(BM_TickWithRigidBodies)->Arg(100)->Unit(benchmark::kMicrosecond);

// A player-like body (turned by hand every frame, as the mouse look does) in a level of static
// boxes, with two downward sphere casts per tick like a ground check.
void BM_TickPlayerInLevel(benchmark::State& state) {
    NewScene();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        StaticBox({static_cast<float>(i % 40) * 3, -0.5f, static_cast<float>(i / 40) * 3}, {3, 1, 3});
    auto* player = GameObject::Create("Player");
    player->transform().position({10, 1, 10});
    player->AddComponent<CapsuleCollider>();
    auto* rb = player->AddComponent<Rigidbody>();
    rb->freezeRotation(true);
    Engine::Tick(0.02f);
    float yaw = 0;
    RaycastHit hit;
    for (auto _ : state) {
        yaw += 1;
        player->transform().rotation(Quaternion::Euler(0, yaw, 0));
        rb->velocity({1, rb->velocity().y, 0});
        benchmark::DoNotOptimize(Physics::SphereCast(player->transform().position(), 0.45f, Vector3::down(), hit, 0.6f));
        benchmark::DoNotOptimize(Physics::SphereCast(player->transform().position(), 0.45f, Vector3::down(), hit, 0.7f));
        Engine::Tick(0.02f);
    }
    Engine::Reset();
}
BENCHMARK(BM_TickPlayerInLevel)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Rays against the level while other objects are moved by hand between them (remote avatars).
void BM_RaycastsBetweenHandMoves(benchmark::State& state) {
    NewScene();
    for (int i = 0; i < 2000; ++i)
        StaticBox({static_cast<float>(i % 40) * 3, -0.5f, static_cast<float>(i / 40) * 3}, {3, 1, 3});
    auto* avatar = GameObject::Create("Avatar");
    Engine::Tick(0.02f);
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        avatar->transform().position({x, 1, 5});
        benchmark::DoNotOptimize(Physics::Raycast(avatar->transform().position(), Vector3::down(), 10.0f));
    }
    Engine::Reset();
}
BENCHMARK(BM_RaycastsBetweenHandMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
