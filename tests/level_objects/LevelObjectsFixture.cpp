#include "LevelObjectsFixture.h"

#include <memory>

#include "level/objects/LevelObjectContent.h"
#include "level/objects/LevelObjectLinks.h"
#include "level/objects/TrapManager.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace lotest {
using namespace engine;
using zelto::GameState;

void LevelObjectsTest::RegisterContent() { zelto::RegisterLevelObjectContent(); }

void LevelObjectsTest::SetUp() {
    GameFixture::SetUp();
    // The loader does nothing, so the scene starts without objects.
    SceneManager::Register("test", [](Scene&) {});
    SceneManager::LoadSceneImmediate("test");
}

void LevelObjectsTest::Step(int n) {
    for (int k = 0; k < n; ++k) Engine::Tick(0.02f);
}

void LevelObjectsTest::Frames60(int n) {
    for (int k = 0; k < n; ++k) Engine::Tick(1.0f / 60.0f);
}

Scene* LevelObjectsTest::BuildScene(const Json& doc, const std::string& name) {
    // The document and name are captured by value because the registered loader is kept beyond
    // this call, when the caller's arguments may be gone.
    SceneManager::Register(name, [doc, name](Scene& s) { SceneLoader::Load(s, doc, name); });
    return SceneManager::LoadSceneImmediate(name);
}

GameObject* LevelObjectsTest::Box(const std::string& name, const Vector3& pos, const Vector3& size, bool trigger) {
    auto* go = GameObject::Create(name);
    go->transform().position(pos);
    auto* c = go->AddComponent<BoxCollider>();
    c->size(size);
    c->isTrigger(trigger);
    return go;
}

GameObject* LevelObjectsTest::PlayerBody(const Vector3& pos, const std::string& tag) {
    // Any tag other than "Player" names the object "Crate", so a lookup of "Player" by name can't
    // find a body meant to be ignored.
    auto* go = GameObject::Create(tag == "Player" ? "Player" : "Crate");
    go->tag = tag;
    go->transform().position(pos);
    go->AddComponent<BoxCollider>()->size({1, 1, 1});
    auto* rb = go->AddComponent<Rigidbody>();
    // Contacts can't tip the body over, so its up axis stays as the test set it.
    rb->freezeRotation(true);
    return go;
}

Rigidbody* LevelObjectsTest::BodyOf(GameObject* go) { return go->GetComponent<Rigidbody>(); }

zelto::RigidbodyFirstPersonController* LevelObjectsTest::RegisterController(GameObject* player) {
    auto* c = player->AddComponent<zelto::RigidbodyFirstPersonController>();
    c->enabled(false);  // the stand-in body moves only as the level objects push it
    GameState::playerRigidBody = c;
    return c;
}

RecordingModeManager* LevelObjectsTest::RegisterModeManager() {
    auto* go = GameObject::Create("ModeManager");
    auto* m = go->AddComponent<RecordingModeManager>();
    zelto::RegisterModeManager(m, *m);
    return m;
}

int LevelObjectsTest::LogCount(const std::string& text) {
    int n = 0;
    // Each comparison adds 0 or 1. The whole line has to match, whereas Log::Contains is also used
    // with fragments of a line.
    for (const auto& e : Log::Captured()) n += e.text == text;
    return n;
}

}  // namespace lotest
