/*
 * Builds small map scenes in code on top of the real base scene and plays a session through them
 * frame by frame. RegisterMap stores a scene builder that runs when the map is loaded, so it has
 * to come before EnterGame, which loads "game2" and ticks until a run has started. The map's mode
 * manager writes the names of the events it gets into a list and hands them on to the session
 * manager, so a test can check both the calls and their real effects. LandOn skips the physics
 * step and calls a score box's contact handler itself.
 */
#include "SessionFixture.h"

#include <algorithm>
#include <stdexcept>

#include "level/DeathControlPanel.h"
#include "level/LevelSonu.h"
#include "level/ScoreCollision.h"
#include "level/ScoreManager.h"
#include "session/SessionContent.h"
#include "level/TimeManager.h"
#include "movement/ButonManager.h"
#include "movement/LevelFizik.h"
#include "movement/MovementContent.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"

namespace sessiontest {
using namespace engine;
using zelto::GameState;

// --- TestModeManager ---------------------------------------------------------------------------------

void TestModeManager::Awake() { zelto::GameManagerHelpers::EditordenBaslatmaFixi(); }

// Fetches the session manager before the first run: with gm still null, StartGame would record the
// call and place the player but not reach the session's own run start.
void TestModeManager::Start() {
    zelto::RegisterModeManager(this, *this);
    gm = GameState::gameManagerSingle.get();
    StartGame();
}

void TestModeManager::StartGame() {
    calls.push_back("StartGame");
    // Comes before the session's run start, which may unfreeze the player, so a released player
    // already stands on the start.
    baslangicAyarlama();
    if (gm) gm->StartGame();
    SkyBoxAyarla();
}

void TestModeManager::baslangicAyarlama() {
    calls.push_back("baslangicAyarlama");
    if (GameObject* p = GameObject::FindWithTag("Player")) {
        p->transform().SetPositionAndRotation(start, Quaternion{});
        // The jitter comes after the reset, which would otherwise overwrite it.
        if (gm) gm->RandomizePlayerLocation();
    }
}

void TestModeManager::SkyBoxAyarla() { calls.push_back("SkyBoxAyarla"); }

void TestModeManager::Olay_CarpismaSkorKutusu(Object* g, const std::any& v) {
    calls.push_back("Olay_CarpismaSkorKutusu");
    if (gm) gm->Olay_CarpismaSkorKutusu(g, v);
}

void TestModeManager::Olay_CarpismaZiplamaKutusu(Object* g, const std::any& v) {
    calls.push_back("Olay_CarpismaZiplamaKutusu");
    if (gm) gm->Olay_CarpismaZiplamaKutusu(g, v);
}

void TestModeManager::Olay_LevelTamamlandi(Object* g, const std::any& v) {
    calls.push_back("Olay_LevelTamamlandi");
    if (gm) gm->Olay_LevelTamamlandi(g, v);
    // Goes through this class's own fall event, so one completion raises Count by one for both
    // names; with the flag off the completion stands alone.
    if (completionEndsLikeFall) Olay_OyuncuDustu(g, v);
}

void TestModeManager::Olay_OyuncuDustu(Object* g, const std::any& v) {
    calls.push_back("Olay_OyuncuDustu");
    if (gm) gm->Olay_OyuncuDustu(g, v);
}

int TestModeManager::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// --- Fixture -------------------------------------------------------------------------------------------

SessionFixture::SessionFixture()
    : GameFixture({.physics = true, .ui = true, .media = true, .scriptedInput = true, .seed = 7}) {}

void SessionFixture::RegisterContent() {
    zelto::RegisterMovementContent();
    zelto::RegisterSessionContent();
    SceneManager::Register("game2", [](Scene& s) { zelto::BuildGame2Scene(s); });
}

void SessionFixture::SetUp() {
    GameFixture::SetUp();
    // A test starts with Highline selected; one that needs another mode or map sets it after this
    // call and before EnterGame.
    zelto::test::SelectHighlineRun();
}

void SessionFixture::RegisterMap(const std::string& name, MapSpec spec) {
    // The spec is captured by copy because the builder runs at scene load, after RegisterMap has
    // returned.
    SceneManager::Register(name, [spec](Scene&) {
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().position({0, -0.5f, 40});
        // Centre at -0.5 and height 1 put the top at y = 0; the slab reaches from z = -20 to 100
        // and from x = -30 to 30.
        ground->AddComponent<BoxCollider>()->size({60, 1, 120});
        for (size_t k = 0; k < spec.scoreBoxes.size(); ++k) {
            const Vector3 top = spec.scoreBoxes[k];
            GameObject* box = GameObject::Create("Box" + std::to_string(k));
            if (k < spec.scoreBoxTags.size()) box->tag = spec.scoreBoxTags[k];
            // The spec gives the top face: a top of 0.5 means a centre of 0.25 and a box resting
            // on the ground.
            box->transform().position({top.x, top.y - 0.25f, top.z});
            box->AddComponent<BoxCollider>()->size({2, 0.5f, 2});
            box->AddComponent<zelto::ScoreCollision>();
        }
        if (spec.levelEnd) {
            GameObject* end = GameObject::Create("LevelEnd");
            end->transform().position(spec.levelEndAt);
            auto* c = end->AddComponent<BoxCollider>();
            c->size({4, 3, 1});
            c->isTrigger(true);
            end->AddComponent<zelto::LevelSonu>();
        }
        if (spec.zemin) {
            GameObject* z = GameObject::Create("OutOfBounds");
            z->tag = "zemin";
            z->transform().position(spec.zeminAt);
            z->AddComponent<BoxCollider>()->size({20, 1, 20});
        }
        if (spec.modeManager) GameObject::Create("ModeManager")->AddComponent<TestModeManager>();
        if (spec.extra) spec.extra();
    });
}

void SessionFixture::EnterGame(int limit) {
    // A failed ASSERT leaves only this function, and running out of `limit` is no failure, so a
    // test that needs a run checks for it through its own expectations.
    ASSERT_NE(SceneManager::LoadSceneImmediate("game2"), nullptr);
    for (int k = 0; k < limit && !GameState::gameStarted; ++k) Frames(1);
}

void SessionFixture::Frames(int n, float dt) {
    for (int k = 0; k < n; ++k) Engine::Tick(dt);
}

zelto::GameManager& SessionFixture::gm() {
    auto* g = GameState::gameManagerSingle.get();
    // Throws because ASSERT macros need a void function; the test framework reports the exception
    // as a failure.
    if (!g) throw std::runtime_error("no session manager");
    return *g;
}

TestModeManager& SessionFixture::mode() {
    auto* m = GameObject::FindObjectOfType<TestModeManager>(true);
    if (!m) throw std::runtime_error("no mode manager");
    return *m;
}

GameObject& SessionFixture::playerObject() {
    GameObject* p = GameObject::FindWithTag("Player");
    if (!p) throw std::runtime_error("no player");
    return *p;
}

Rigidbody& SessionFixture::body() { return *playerObject().GetComponent<Rigidbody>(); }

int SessionFixture::Score() { return gm().CurrentScore(); }

void SessionFixture::LandOn(const std::string& boxName, Vector3 velocity) {
    GameObject* box = GameObject::Find(boxName);
    if (!box) throw std::runtime_error("no box " + boxName);
    // The speed goes onto the real body before the handler runs and is still there afterwards; no
    // physics step happens, so the player is not moved to the box.
    body().velocity(velocity);
    Collision c;
    c.gameObject = &playerObject();
    c.collider = playerObject().GetComponent<Collider>();
    c.rigidbody = &body();
    c.transform = &playerObject().transform();
    box->GetComponent<zelto::ScoreCollision>()->OnCollisionEnter(c);
}

}  // namespace sessiontest
