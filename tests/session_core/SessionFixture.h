#pragma once
// A clean engine with the real physics, interface, media, movement and session content, an
// in-memory preference store and the global state back at its defaults. The base game scene is
// the real "game2"; map scenes are small scenes built in code, each with a test mode manager that
// follows the shared pattern of the mode managers (place, start through the session, forward).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/ScriptedInput.h"
#include "shared/IGameManager.h"
#include "support/GameFixture.h"

namespace engine {
class GameObject;
class Rigidbody;
class Scene;
}  // namespace engine

namespace zelto {
class GameManager;
class RigidbodyFirstPersonController;
}  // namespace zelto

namespace sessiontest {

// Records what the session asks of it, in order.
class TestModeManager : public engine::Component, public zelto::IGameManager {
public:
    ZELTO_COMPONENT(TestModeManager)
    engine::Vector3 start{0, 1.1f, 0};
    bool completionEndsLikeFall = true;  // most modes follow the completion with the fall path
    std::vector<std::string> calls;
    zelto::GameManager* gm = nullptr;

    void Awake() override;
    void Start() override;
    void Olay_CarpismaSkorKutusu(engine::Object* gonderen, const std::any& veri) override;
    void Olay_CarpismaZiplamaKutusu(engine::Object* gonderen, const std::any& veri) override;
    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;
    int Count(const std::string& call) const;
};

// What a test map holds; positions in world units.
struct MapSpec {
    bool modeManager = true;
    std::vector<engine::Vector3> scoreBoxes{};  // 2 x 0.5 x 2 boxes, top at y
    std::vector<std::string> scoreBoxTags{};    // optional, per box
    bool levelEnd = false;
    engine::Vector3 levelEndAt{0, 0, 30};
    bool zemin = false;
    engine::Vector3 zeminAt{0, -3, 60};
    std::function<void()> extra{};  // more objects, created inside the map scene
};

class SessionFixture : public zelto::test::GameFixture {
protected:
    SessionFixture();
    void SetUp() override;
    void RegisterContent() override;

    // Registers a map scene of that name.
    void RegisterMap(const std::string& name, MapSpec spec = {});
    // Loads "game2" and runs frames until the map's mode manager has started a run (or `limit`).
    void EnterGame(int limit = 10);

    void Frames(int n, float dt = 0.02f);
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }

    zelto::GameManager& gm();
    TestModeManager& mode();
    engine::GameObject& playerObject();
    engine::Rigidbody& body();
    int Score();
    // Calls the box's contact as the player landing on it at `velocity`.
    void LandOn(const std::string& boxName, engine::Vector3 velocity);
};

}  // namespace sessiontest
