#pragma once
// A clean engine with the real physics, the media and level-object content registered, in-memory
// preferences, and the global state the level objects touch put back after each test. Helpers
// build a stand-in player (a dynamic body tagged "Player"), a mode manager that records what it
// hears and a room that relays trap events like the room server does.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "level/objects/ISurfHaritalar.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "shared/IGameManager.h"
#include "support/GameFixture.h"

namespace engine {
class Rigidbody;
class Scene;
}  // namespace engine

namespace zelto {
class RigidbodyFirstPersonController;
}

namespace lotest {

// Records the events of the mode-manager interface.
class RecordingModeManager : public engine::Component, public zelto::IGameManager {
public:
    std::vector<std::string> calls;
    std::vector<engine::Object*> senders;
    void Olay_CarpismaSkorKutusu(engine::Object* g, const std::any&) override { Note("skor", g); }
    void Olay_CarpismaZiplamaKutusu(engine::Object* g, const std::any&) override { Note("ziplama", g); }
    void Olay_LevelTamamlandi(engine::Object* g, const std::any&) override { Note("level", g); }
    void Olay_OyuncuDustu(engine::Object* g, const std::any&) override { Note("dustu", g); }
    void baslangicAyarlama() override { calls.push_back("baslangic"); }
    void SkyBoxAyarla() override { calls.push_back("sky"); }
    void StartGame() override { calls.push_back("start"); }

private:
    void Note(const char* what, engine::Object* g) {
        calls.push_back(what);
        senders.push_back(g);
    }
};

// A Surf mode manager as a portal sees it: a list of map objects.
class FakeSurfManager : public engine::Component, public zelto::ISurfHaritalar {
public:
    std::vector<engine::Handle<engine::GameObject>> maps;
    const std::vector<engine::Handle<engine::GameObject>>& SurfHaritaListesi() const override { return maps; }
};

class LevelObjectsTest : public zelto::test::GameFixture {
protected:
    LevelObjectsTest() : GameFixture({.physics = true, .media = true, .seed = 1234}) {}
    void SetUp() override;
    void RegisterContent() override;

public:
    // Fixed-step frames (0.02 s) and 60 fps frames.
    static void Step(int n = 1);
    static void Frames60(int n);
    // A scene named `name` from {"objects": [...]}, made active.
    static engine::Scene* BuildScene(const engine::Json& doc, const std::string& name = "test");

    // A static box; its top face at pos.y + size.y / 2.
    static engine::GameObject* Box(const std::string& name, const engine::Vector3& pos, const engine::Vector3& size,
                                   bool trigger = false);
    // A dynamic 1 x 1 x 1 box tagged "Player" (no controller).
    static engine::GameObject* PlayerBody(const engine::Vector3& pos, const std::string& tag = "Player");
    static engine::Rigidbody* BodyOf(engine::GameObject* go);
    // A disabled movement controller registered as GameState::playerRigidBody on `player`.
    static zelto::RigidbodyFirstPersonController* RegisterController(engine::GameObject* player);
    // A mode manager registered as GameState::GameManager.
    static RecordingModeManager* RegisterModeManager();

    static int LogCount(const std::string& text);  // captured lines equal to text
};

}  // namespace lotest
