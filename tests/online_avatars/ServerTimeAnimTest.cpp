// Level animations follow the server clock: every client shows the same phase.
#include <gtest/gtest.h>

#include "online/Network.h"
#include "online/NetworkPlayer.h"
#include "online/ServerTimeAnimSync.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/media/Animator.h"
#include "platform/media/AnimatorController.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"
#include "support/GameFixture.h"

namespace zelto::test {
namespace {

// A lift sliding 0..8 m along x over a 4-second loop.
constexpr const char* kLift = R"({
  "clips": { "slide": { "length": 4, "loop": true,
      "tracks": [ {"property": "position", "keys": [ {"t": 0, "v": [0,0,0]}, {"t": 4, "v": [8,0,0]} ]} ] } },
  "default": "Move",
  "states": [ {"name": "Move", "clip": "slide"} ]
})";

TEST(ServerPhase, IsTheServerSecondModuloTheClipLength) {
    const struct {
        double seconds, length, phase;
    } cases[] = {{0, 4, 0}, {1, 4, 0.25}, {9, 4, 0.25}, {1700000003.0, 4, 0.75}, {5, 0, 0}, {-1, 4, 0.75}};
    for (const auto& c : cases)
        EXPECT_NEAR(ServerTimeAnimSync::Phase(c.seconds, c.length), c.phase, 1e-9) << c.seconds << " / " << c.length;
}

class ServerAnims : public GameFixture {
protected:
    ServerAnims() : GameFixture(EngineParts{.media = true}) {}
};

TEST_F(ServerAnims, TheRoomClientsSyncPutsEveryLiftAtTheServerPhase) {
    LinkRemotePlayers();
    auto controller = engine::AnimatorController::Parse(engine::Json::parse(kLift), "lift", "lift.json");
    ASSERT_TRUE(controller);
    engine::GameObject* lifts[2];
    for (int k = 0; k < 2; ++k) {
        lifts[k] = engine::GameObject::Create("Lift");
        lifts[k]->AddComponent<engine::Animator>()->controller(controller);
        lifts[k]->AddComponent<ServerTimeAnimSync>();
    }
    engine::Engine::Tick(1.0f / 60.0f);
    lifts[1]->GetComponent<engine::Animator>()->Advance(1.7f);  // out of step with the first
    // The server says second 1001, received now; half a second later the room client syncs.
    GameState::ServerTime = 1001.0;
    GameState::ServerTimeChecked = engine::Time::time();
    for (int k = 0; k < 30; ++k) engine::Engine::Tick(1.0f / 60.0f);
    ASSERT_TRUE(Network::Links().syncAnims);
    Network::SyncAnims();
    engine::Engine::Tick(1.0f / 60.0f);
    // 1001.5 s into 4-second loops: 1.5 s in, x = 3 m (plus the frame after the sync).
    for (auto* l : lifts) EXPECT_NEAR(l->transform().position().x, 3.0f + 2.0f / 60.0f, 0.05f);
}

}  // namespace
}  // namespace zelto::test
