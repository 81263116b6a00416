/*
 * Drives the real base scene for the mode tests. The free helpers produce JSON objects,
 * RegisterMap turns a finished document into a loadable scene, and EnterGame or EnterFrames loads
 * "game2" and ticks the engine. The map and the global selection have to be in place before
 * entering, because the run starts from them. The accessors look up live objects on each call, so
 * nothing here keeps a pointer across a scene load. Fall, Complete and TryAgain call the managers'
 * handlers directly, without waiting for physics or a click.
 */
#include "ModesFixture.h"

#include <cmath>
#include <stdexcept>

#include "level/DeathControlPanel.h"
#include "level/LevelSonu.h"
#include "level/ScoreCollision.h"
#include "session/SessionContent.h"
#include "level/TimeManager.h"
#include "level/objects/LevelObjectContent.h"
#include "movement/ButonManager.h"
#include "movement/LevelFizik.h"
#include "movement/MovementContent.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"
#include "session/modes/GameManagerTutorial.h"
#include "session/modes/GamaManagerInfinite.h"
#include "session/modes/GamaManagerSpeedrun.h"
#include "session/modes/ModeContent.h"
#include "session/modes/TutorialCanvas.h"
#include "session/modes/TutorialCollusion.h"
#include "session/modes/TutorialHintManager.h"

namespace modestest {
using namespace engine;
using zelto::GameState;

// Extra fields are written last, so an extra "name" or "position" replaces the one given as a
// parameter.
Json Obj(const std::string& name, Vector3 pos, Json extra) {
    Json j = {{"name", name}, {"position", {pos.x, pos.y, pos.z}}};
    for (auto& [k, v] : extra.items()) j[k] = v;
    return j;
}

Json StartPoint(const std::string& name, Vector3 pos, float yaw) {
    return Obj(name, pos, {{"tag", "spawn"}, {"rotation", {0, yaw, 0}}, {"shape", "box"}, {"size", {0.5, 0.1, 0.5}}});
}

// The position is the centre: a slab 1 high at y = -0.5 has its top at y = 0.
Json Slab(const std::string& name, Vector3 pos, Vector3 size) {
    return Obj(name, pos, {{"shape", "box"}, {"size", {size.x, size.y, size.z}}, {"collider", "solid"}});
}

Json Component(const std::string& type, Json fields) {
    Json j = {{"type", type}};
    for (auto& [k, v] : fields.items()) j[k] = v;
    return j;
}

// The fixed seed makes the engine's random draws repeat from run to run.
ModesFixture::ModesFixture()
    : GameFixture({.physics = true, .ui = true, .media = true, .scriptedInput = true, .seed = 11}) {}

void ModesFixture::RegisterContent() {
    zelto::RegisterMovementContent();
    zelto::RegisterSessionContent();
    zelto::RegisterLevelObjectContent();
    zelto::RegisterModeContent();
    SceneManager::Register("game2", [](Scene& s) { zelto::BuildGame2Scene(s); });
}

void ModesFixture::SetUp() {
    GameFixture::SetUp();
    zelto::test::SelectHighlineRun();
    GameState::mapIdx = 0;
}

void ModesFixture::RegisterMap(const std::string& name, Json doc) {
    // The builder runs later, on each load, so it holds its own copies of the document and the
    // name; references would dangle once the caller returns.
    SceneManager::Register(name, [doc, name](Scene& s) { SceneLoader::Load(s, doc, "test:" + name); });
}

void ModesFixture::EnterGame(int limit) {
    // A fatal assertion leaves only this helper, not the calling test, so tests check gameStarted
    // themselves.
    ASSERT_NE(SceneManager::LoadSceneImmediate("game2"), nullptr);
    // Stops on the frame that starts the run and gives up silently at the limit: 10 frames of 0.02
    // s are 0.2 s of game time.
    for (int k = 0; k < limit && !GameState::gameStarted; ++k) Frames(1);
}

void ModesFixture::EnterFrames(int frames) {
    ASSERT_NE(SceneManager::LoadSceneImmediate("game2"), nullptr);
    Frames(frames);
}

void ModesFixture::Frames(int n, float dt) {
    for (int k = 0; k < n; ++k) Engine::Tick(dt);
}

zelto::GameManager& ModesFixture::gm() {
    auto* g = GameState::gameManagerSingle.get();
    if (!g) throw std::runtime_error("no session manager");
    return *g;
}

// May be null when no mode manager has registered; Fall and Complete check for that.
zelto::IGameManager* ModesFixture::mode() { return GameState::GameManager.get(); }

GameObject& ModesFixture::player() {
    GameObject* p = GameObject::FindWithTag("Player");
    if (!p) throw std::runtime_error("no player");
    return *p;
}

Rigidbody& ModesFixture::body() { return *player().GetComponent<Rigidbody>(); }

// Returns the first match, so names that tests look up should be unique across the loaded scenes.
GameObject* ModesFixture::Find(const std::string& name) {
    for (GameObject* go : GameObject::FindAll(true))
        if (go->name == name) return go;
    return nullptr;
}

Vector3 ModesFixture::PosOf(const std::string& name) {
    GameObject* go = Find(name);
    if (!go) throw std::runtime_error("no object " + name);
    return go->transform().position();
}

::testing::AssertionResult ModesFixture::NearStart(const std::string& name) {
    GameObject* s = Find(name);
    if (!s) return ::testing::AssertionFailure() << "no start point " << name;
    const Transform& t = s->transform();
    // The offset is measured on the marker's own axes, so the allowed box turns with its yaw. At a
    // yaw of 90, 1.2 units along world z is sideways and passes, while 1.2 along world x exceeds
    // the 0.5 limit.
    const Vector3 d = player().transform().position() - t.position();
    const float side = Vector3::Dot(d, t.right());
    const float along = Vector3::Dot(d, t.forward());
    const float up = Vector3::Dot(d, t.up());
    // The small margin absorbs rounding at the edge of the jitter. Height has no jitter, so a
    // player who has dropped more than 0.1 fails.
    if (std::abs(side) <= 1.5f + 1e-3f && std::abs(along) <= 0.5f + 1e-3f && std::abs(up) <= 0.1f)
        return ::testing::AssertionSuccess();
    const Vector3 p = player().transform().position();
    return ::testing::AssertionFailure() << "player at (" << p.x << ", " << p.y << ", " << p.z << "), not at " << name;
}

// Only reports the fall; a test that needs the player away from the start moves it first.
void ModesFixture::Fall() {
    zelto::IGameManager* m = mode();
    if (!m) throw std::runtime_error("no mode manager");
    m->Olay_OyuncuDustu(nullptr, {});
}

void ModesFixture::Complete() {
    zelto::IGameManager* m = mode();
    if (!m) throw std::runtime_error("no mode manager");
    m->Olay_LevelTamamlandi(nullptr, {});
}

void ModesFixture::TryAgain() {
    zelto::ButonManager* b = zelto::ButonManager::i.get();
    if (!b) throw std::runtime_error("no ButonManager");
    b->OnTryAgain();
}

}  // namespace modestest
