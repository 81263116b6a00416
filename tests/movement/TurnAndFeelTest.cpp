// The 180 degree turn and the feel of the default tuning on the test map: running, hopping,
// strafing in the air and surfing a ramp, all with the real physics.
#include <cmath>

#include "MovementFixture.h"
#include "movement/ButonManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"

using namespace movetest;
using engine::KeyCode;
using engine::Vector3;
using zelto::GameState;

namespace {
float Yaw(zelto::RigidbodyFirstPersonController& c) { return c.transform().eulerAngles().y; }
}  // namespace

// At 6 degrees a step a half turn takes 30 steps, the first made inside Don180() itself and the
// rest one per frame. active180 does not end with the turning: it stays set until
// aktif180Sifirla() clears it.
TEST_F(MovementFixture, Turn180TurnsAtOnceThenEveryFrameAndKeepsTheCapUntilCleared) {
    FlatWithPlayer({0, 1, 0});
    Settle();
    auto& c = player();
    const float dt = 1.0f / 60;
    Frames(1, dt);
    const float yaw0 = Yaw(c);
    c.Don180();
    EXPECT_TRUE(c.active180);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw0, Yaw(c)), 6.0f, 1e-3f) << "the first step comes at once";
    float total = 6.0f;
    int frames = 0;
    // The turn is over at the first frame that leaves the heading alone. The limit of 100 keeps
    // the loop finite: a turn that never stopped would reach 6 + 100 * 6 = 606 degrees and fail
    // the upper bound below.
    while (frames < 100) {
        const float before = Yaw(c);
        Frames(1, dt);
        const float d = engine::Mathf::DeltaAngle(before, Yaw(c));
        if (std::fabs(d) < 1e-4f) break;
        EXPECT_NEAR(d, 6.0f, 1e-3f);
        total += d;
        ++frames;
    }
    EXPECT_GE(total, 180.0f - 1e-3f);
    EXPECT_LT(total, 180.0f + 6.0f);
    EXPECT_TRUE(c.active180) << "the flag outlives the turn";

    // The forward cap holds until the flag is cleared.
    body().position({0, 60, 0});
    GameState::OyunMode = zelto::OyunMode::Surf;
    body().velocity(c.transform().forward() * 14.0f);
    Frames(1);
    EXPECT_NEAR(LocalVelocity().z, 8.0f, 1e-3f) << "Don180MaxHiz of the level";
    c.aktif180Sifirla(nullptr, {});
    EXPECT_FALSE(c.active180);
    // Set afresh because the capped frame has already cut the velocity to 8. Without the cap, one
    // frame leaves 14 * 0.99 = 13.86.
    body().velocity(c.transform().forward() * 14.0f);
    Frames(1);
    EXPECT_NEAR(LocalVelocity().z, 14.0f * 0.99f, 1e-3f) << "only the throttle cut (no forward input)";
}

TEST_F(MovementFixture, DefaultTuningFeel) {
    FlatWithPlayer({0, 1, 0});
    Settle();
    const float y0 = player().transform().position().y;
    input().Key(KeyCode::W, true);
    Frames(150);
    EXPECT_NEAR(LocalVelocity().z, 7.92f, 0.11f);
    // speed is the velocity scaled by 51: 7.92 * 51 is about 404.
    EXPECT_NEAR(player().speed, 404.0f, 6.0f);

    const Vector3 start = player().transform().position();
    input().Key(KeyCode::Space, true);
    Frames(2);
    // Space is let go so that landing does not set off a second hop; the loop below must measure a
    // single jump.
    input().Key(KeyCode::Space, false);
    float apex = y0;
    int airSteps = 0;
    bool left = false;
    for (int k = 0; k < 200; ++k) {
        Frames(1);
        apex = std::max(apex, player().transform().position().y);
        // The player can still count as grounded just after the key press, so a landing is
        // accepted only once left is set. Otherwise the loop could end at once with no air time.
        if (!player().Grounded()) {
            left = true;
            ++airSteps;
        } else if (left) {
            break;
        }
    }
    const Vector3 end = player().transform().position();
    // Documented in docs/movement.md: a jump of about 1 m, 0.9 s in the air, 7 m at run speed.
    EXPECT_NEAR(apex - y0, 1.0f, 0.1f);
    // With steps of 0.02 s the allowed range is 42 to 48 steps.
    EXPECT_NEAR(airSteps * 0.02f, 0.9f, 0.06f);
    EXPECT_NEAR(std::hypot(end.x - start.x, end.z - start.z), 7.3f, 0.6f);
}

TEST_F(MovementFixture, StrafingHopsClimbFromTheGroundLimitTowardBunnyMaxHiz) {
    LoadContentScene("movementtest");
    Settle();
    zelto::InputManager::i->screenInch = zelto::InputManager::getScreenInch();
    input().Key(KeyCode::W, true);
    Frames(150, 1.0f / 60);
    const float groundSpeed = player().speed / 51.0f;
    EXPECT_NEAR(groundSpeed, 7.92f, 0.2f);

    // Hop and sweep a finger on the right half, turning back about once per hop.
    input().Key(KeyCode::Space, true);
    engine::Vector2 finger{960, 360};
    input().TouchBegin(5, finger);
    float dir = 1;
    float best = 0;
    for (int k = 1; k <= 240; ++k) {
        // The sweep flips at k = 25, 75, 125 and so on. The finger goes from 960 to 1032 in 24
        // moves, then swings 50 moves of 3 pixels each way, between 882 and 1032, so it never
        // drifts off.
        if (k % 50 == 25) dir = -dir;
        finger.x += 3 * dir;
        input().TouchMove(5, finger);
        Frames(1, 1.0f / 60);
        best = std::max(best, player().speed / 51.0f);
    }
    EXPECT_GE(best, player().BunnyMaxHiz) << "turning in the air turned into speed";

    // The same hops without turning bleed back to the ground limit.
    input().TouchEnd(5);
    // W and Space are still down, so the player keeps hopping for these 6.7 s; only the turning
    // has stopped.
    Frames(400, 1.0f / 60);
    EXPECT_LT(player().speed / 51.0f, 8.5f);
}

TEST_F(MovementFixture, SurfingAlongTheRampKeepsTheSpeed) {
    LoadContentScene("movementtest");
    Settle();
    // Above the middle of the 45 degree ramp (it rises toward +x), moving along it.
    body().position({58.5f, 6.0f, -25.0f});
    body().velocity({0, 0, 12});
    input().Key(KeyCode::W, true);
    Frames(40);
    EXPECT_TRUE(player().Grounded()) << "on the ramp";
    // The normal of a 45 degree slope has y = cos 45 = 0.707, which tells the ramp from flat
    // ground, where it would be 1.
    EXPECT_NEAR(player().m_GroundContactNormal.y, std::sqrt(0.5f), 0.02f);
    const Vector3 p0 = player().transform().position();
    Frames(100);  // 2 s
    const Vector3 p1 = player().transform().position();
    // 25 units in 2 s is a mean of 12.5, so the slide must do slightly better than the 12 it
    // started with.
    EXPECT_GT(p1.z - p0.z, 25.0f) << "slid along the ramp";
    EXPECT_NEAR(p1.x, p0.x, 1.0f) << "stayed on it";
    EXPECT_NEAR(p1.y, p0.y, 1.0f);
    EXPECT_GE(player().speed / 51.0f, player().YerdeMaxHiz);
    EXPECT_LE(player().speed / 51.0f, player().SurfMaxHiz + 1.0f);
}

TEST_F(MovementFixture, TheTestMapLoadsCleanly) {
    LoadContentScene("movementtest");
    Frames(5);
    ASSERT_TRUE(GameState::playerRigidBody);
    EXPECT_EQ(player().gameObject().tag, "Player");
    for (const char* n : {"Ground", "Ramp45", "Ramp60", "slide_pad", "Box1", "WallNorth", "LevelFizik"})
        EXPECT_NE(engine::GameObject::Find(n), nullptr) << n;
    // Warnings fail the test just as errors do, so a new warning logged while this scene loads
    // will break it.
    for (auto& e : engine::Log::Captured())
        EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    for (auto& e : engine::Log::Captured())
        EXPECT_NE(e.level, engine::LogLevel::Warning) << e.text;
    EXPECT_NEAR(engine::Physics::gravity().y, -9.8f, 1e-5f);
    EXPECT_FLOAT_EQ(player().BunnyArtisHizi, 80.0f) << "tuned by the level";
}
