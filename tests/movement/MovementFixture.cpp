/*
 * Runs the game engine by hand for the movement tests: scenes come from JSON documents or
 * registered content, and time passes only when a test asks for frames. Building a scene registers
 * a loader under its name and loads it at once. The player is then found through
 * GameState::playerRigidBody, looked up anew on each call, so the accessors follow a scene change
 * but throw when no player is registered.
 */
#include "MovementFixture.h"

#include "movement/MovementContent.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace movetest {
using namespace engine;
using zelto::GameState;

MovementFixture::MovementFixture()
    : GameFixture({.physics = true, .ui = true, .scriptedInput = true, .contentScenes = true}) {}

void MovementFixture::RegisterContent() { zelto::RegisterMovementContent(); }

void MovementFixture::SetUp() {
    GameFixture::SetUp();
    // A fixed sensitivity keeps the turning in the tests independent of the preference's default.
    zelto::Prefs::Sensivity(1.0f);
}

Scene* MovementFixture::BuildScene(const Json& doc, const std::string& name) {
    // The document and the name are captured by value because the registered loader outlives this
    // call.
    SceneManager::Register(name, [doc, name](Scene& s) { SceneLoader::Load(s, doc, name); });
    return SceneManager::LoadSceneImmediate(name);
}

void MovementFixture::FlatWithPlayer(Vector3 at, bool withLevelFizik) {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"}, {"position", {0, -0.5, 0}}, {"shape", "box"}, {"size", {400, 1, 400}},
                       {"collider", true}});
    if (withLevelFizik)
        objects.push_back({{"name", "LevelFizik"}, {"components", {{{"type", "LevelFizik"}, {"levelFizik", Json::object()}}}}});
    objects.push_back({{"name", "Player"}, {"prefab", "player"}, {"position", {at.x, at.y, at.z}}});
    BuildScene({{"objects", objects}}, "flat");
}

Scene* MovementFixture::LoadContentScene(const std::string& name) { return SceneManager::LoadSceneImmediate(name); }

void MovementFixture::Frames(int n, float dt) {
    for (int k = 0; k < n; ++k) Engine::Tick(dt);
}

void MovementFixture::Settle(int limit) {
    for (int k = 0; k < limit; ++k) {
        Engine::Tick(0.02f);
        // The pointer is tested first because player() throws without one. Being grounded is not
        // enough, since the ground probe reaches a little below the feet and can report ground
        // during the fall. At the limit (200 frames, 4 s) the loop ends without an error, so a
        // test that depends on standing should check it.
        if (GameState::playerRigidBody && player().Grounded() && std::fabs(body().velocity().y) < 0.05f) return;
    }
}

zelto::RigidbodyFirstPersonController& MovementFixture::player() {
    auto* p = GameState::playerRigidBody.get();
    if (!p) throw std::runtime_error("no player registered");
    return *p;
}

Rigidbody& MovementFixture::body() { return *player().RigidBody(); }

zelto::InputData& MovementFixture::record() {
    auto* d = player().inputData.get();
    if (!d) throw std::runtime_error("the player has no input record");
    return *d;
}

Vector3 MovementFixture::LocalVelocity() { return player().transform().InverseTransformDirection(body().velocity()); }

}  // namespace movetest
