// A jump pad under the real player (prefab, controller and level physics): the launch, and the
// controller's vertical cap, which only a pad that lifts the caps gets past.
#include "LevelObjectsFixture.h"
#include "level/objects/JumpForce.h"
#include "movement/LevelFizik.h"
#include "movement/MovementContent.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace lotest {
using namespace engine;
using zelto::GameState;

class PlayerPad : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        UI::RegisterContent();
        zelto::RegisterMovementContent();
        Input::Install();
        Input::ClearSources();
        Input::IsMobilePlatform(false);
        Screen::Set(1280, 720, 96.0f);
    }
    void TearDown() override {
        Input::ClearSources();
        LevelObjectsTest::TearDown();
    }

    // Peak upward speed in the half second after the pad's hit.
    float Launch(bool disableCaps) {
        Json objects = Json::array();
        objects.push_back({{"name", "LevelFizik"},
                           {"components", {{{"type", "LevelFizik"}, {"levelFizik", {{"MaxHizY", 15}}}}}}});
        objects.push_back({{"name", "Pad"}, {"position", {0, -0.5, 0}}, {"shape", "box"}, {"size", {20, 1, 20}},
                           {"collider", true},
                           {"components", {{{"type", "JumpForce"}, {"JumpForcePower", 30}, {"disableMaxHizY", disableCaps}}}}});
        objects.push_back({{"name", "Player"}, {"prefab", "player"}, {"position", {0, 4, 0}}});
        BuildScene({{"objects", objects}}, disableCaps ? "padFree" : "padCapped");
        // Coming in sideways, as a running player does: the controller puts a player who lands
        // standing still to rest before the contact is seen.
        GameObject::Find("Player")->GetComponent<Rigidbody>()->velocity({6, 0, 0});
        for (int k = 0; k < 100 && !Log::Contains("jumpforce."); ++k) Step();
        EXPECT_TRUE(Log::Contains("jumpforce."));
        EXPECT_TRUE(GameState::playerRigidBody);
        float peak = 0;
        for (int k = 0; k < 25; ++k) {
            Step();
            if (auto* p = GameState::playerRigidBody.get()) peak = std::max(peak, p->RigidBody()->velocity().y);
        }
        return peak;
    }
};

TEST_F(PlayerPad, TheCapHoldsThePlayerBackUnlessThePadLiftsIt) {
    const float capped = Launch(false);
    EXPECT_LE(capped, 30.2f);
    // The cap acts from the controller's next step on: the climb that follows is at most 15.
    Step();
    EXPECT_LE(GameState::playerRigidBody->RigidBody()->velocity().y, 15.0f + 1e-3f);
    EXPECT_FALSE(zelto::LevelFizik::MaxHizYDisabled);

    Log::ClearCaptured();
    const float free = Launch(true);
    EXPECT_TRUE(zelto::LevelFizik::MaxHizYDisabled);
    EXPECT_GT(free, 25.0f);
    Step();
    EXPECT_GT(GameState::playerRigidBody->RigidBody()->velocity().y, 20.0f);
}

}  // namespace lotest
