/*
 * Prepares the engine for each test and gives the tests scenes, frames and lookups. GameScene
 * describes its objects as JSON and hands them to BuildScene, which registers a loader under the
 * scene's name and loads it at once, and Frames then moves the engine on. The player lookups
 * search again at each call, so they follow a scene that a test has rebuilt. They need a scene
 * with an object tagged Player and throw when something is absent, which ends the test with the
 * cause named.
 */
#include "PresentationFixture.h"

#include <stdexcept>

#include "economy/InventoryHelpers.h"
#include "movement/MovementContent.h"
#include "movement/presentation/CameraManager.h"
#include "movement/presentation/GameCamera.h"
#include "movement/presentation/PresentationContent.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace prestest {
using namespace engine;
using zelto::GameState;

PresentationFixture::PresentationFixture()
    : GameFixture({.physics = true, .ui = true, .media = true, .scriptedInput = true, .seed = 7}) {}

// The preference cache is cleared so that values read in an earlier test do not answer for this
// one.
void PresentationFixture::RegisterContent() {
    zelto::CachedPrefs::ResetPrefCache();
    Audio::UseBackend(nullptr);
    zelto::RegisterMovementContent();
    zelto::RegisterPresentationContent();
}

// The preference is written only after the base set-up, so every test starts from the same
// sensitivity.
void PresentationFixture::SetUp() {
    GameFixture::SetUp();
    zelto::Prefs::Sensivity(1.0f);
}

Scene* PresentationFixture::BuildScene(const Json& doc, const std::string& name) {
    // The document and the name are captured by value, because the registered loader is kept and
    // may run after this call has returned.
    SceneManager::Register(name, [doc, name](Scene& s) { SceneLoader::Load(s, doc, name); });
    return SceneManager::LoadSceneImmediate(name);
}

void PresentationFixture::GameScene(const std::string& name) {
    Json objects = Json::array();
    // A centre at -0.5 and a height of 1 put the top of the ground at height 0, one unit below the
    // player's position.
    objects.push_back({{"name", "Ground"}, {"position", {0, -0.5, 0}}, {"shape", "box"}, {"size", {200, 1, 200}},
                       {"collider", true}});
    objects.push_back({{"name", "Player"},
                       {"prefab", "player"},
                       {"position", {0, 1, 0}},
                       {"components", {{{"type", "PlayerPresentation"}}}}});
    BuildScene({{"objects", objects}}, name);
    // One frame lets the components start, so tests find the rig subscribed and registered.
    Frames(1);
}

// With the default step of 0.02 s, 50 frames make one second of game time.
void PresentationFixture::Frames(int n, float dt) {
    for (int k = 0; k < n; ++k) Engine::Tick(dt);
}

GameObject& PresentationFixture::playerObject() {
    GameObject* p = GameObject::FindWithTag("Player");
    if (!p) throw std::runtime_error("no player");
    return *p;
}

zelto::RigidbodyFirstPersonController& PresentationFixture::controller() {
    auto* c = playerObject().GetComponent<zelto::RigidbodyFirstPersonController>();
    if (!c) throw std::runtime_error("no controller");
    return *c;
}

// The path is taken from the player's transform, so "GameMusic" means a child of the player and
// not an object elsewhere in the scene.
GameObject& PresentationFixture::child(const std::string& path) {
    Transform* t = playerObject().transform().Find(path);
    if (!t) throw std::runtime_error("no object " + path + " below the player");
    return t->gameObject();
}

NullAudioBackend& PresentationFixture::audio() { return *Audio::Null(); }

}  // namespace prestest
