/*
 * Checks how objects are carried by moving platforms. Parenting carries a child with its
 * platform's transform, while an unparented crate is carried by friction from a kinematic body
 * moved through MovePosition. The remaining tests cover a platform that jumps, which must not be
 * read as speed, and one that leaves a sleeping crate without support. The scenes are built with
 * the fixture's builders, advanced in fixed ticks and judged by the resulting positions.
 */
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;
using ptest::ContactLog;
using ptest::PhysicsTest;

namespace {
// Moves its object along +x at a fixed speed every frame, the way an animator drives a platform.
class Mover : public Component {
public:
    Vector3 speed{2, 0, 0};
    // The 0.02 must match the tick length used by Step: a speed of 2 gives 0.04 per frame, so 50
    // frames cover 2 units.
    void Update() override { transform().position(transform().position() + speed * 0.02f); }
};
}  // namespace

TEST_F(PhysicsTest, AMovingParentCarriesItsChildrensStaticColliders) {
    auto* platform = GameObject::Create("Platform");
    platform->AddComponent<Mover>();
    auto* step = Box("Step", {0, 0, 0}, {1, 1, 1}, false, &platform->transform());
    step->transform().localPosition({0, 0, 0});
    Step(50);  // one second at 2 units per second
    float x = platform->transform().position().x;
    ASSERT_NEAR(x, 2.0f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject(), step);
    // The box is 1 wide and now spans x 1.5 to 2.5, so a hit at x 0 could only come from a
    // collider left behind.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down())) << "nothing is left at the start";
}

TEST_F(PhysicsTest, ABodyParentedToAMovingPlatformIsCarried) {
    // The player joins a platform by becoming its child; the platform moves by its transform.
    auto* platform = Box("Platform", {0, -0.25f, 0}, {6, 0.5f, 6});
    platform->AddComponent<Mover>();
    auto* player = GameObject::Create("Player");
    player->transform().position({0, 1.0f, 0});
    auto* cap = player->AddComponent<CapsuleCollider>();
    cap->radius(0.5f);
    cap->height(2);
    // Without friction the platform's surface cannot drag the player, which leaves parenting as
    // the cause of any carrying.
    cap->friction(0);
    auto* rb = player->AddComponent<Rigidbody>();
    rb->freezeRotation(true);
    Step(20);
    player->transform().SetParent(&platform->transform());
    // The platform already moved 20 * 0.04 = 0.8 while the player was unparented, so the offset is
    // measured here and not assumed to be zero.
    float startRel = player->transform().position().x - platform->transform().position().x;
    Step(50);
    float rel = player->transform().position().x - platform->transform().position().x;
    EXPECT_NEAR(rel, startRel, 0.05f) << "the player keeps his place on the platform";
    EXPECT_NEAR(player->transform().position().y, 1.0f, 0.05f) << "and still stands on it";
    player->transform().SetParent(nullptr);
    float xAtRelease = player->transform().position().x;
    Step(25);
    EXPECT_NEAR(player->transform().position().x, xAtRelease, 0.05f) << "detached, he is no longer carried";
}

TEST_F(PhysicsTest, ABodyParentedToARisingPlatformStaysOnIt) {
    auto* lift = Box("Lift", {0, -0.25f, 0}, {6, 0.5f, 6});
    auto* player = GameObject::Create("Player", &lift->transform());
    player->transform().position({0, 1.0f, 0});
    auto* cap = player->AddComponent<CapsuleCollider>();
    cap->friction(0);
    player->AddComponent<Rigidbody>()->freezeRotation(true);
    Step(20);
    // The mover is added after the 20 settling steps. At 3 units per second the lift climbs 0.06 a
    // step, from -0.25 to 2.75 after 50.
    lift->AddComponent<Mover>()->speed = {0, 3, 0};
    float worst = 0;
    for (int i = 0; i < 50; ++i) {
        Step();
        float gap = player->transform().position().y - lift->transform().position().y;
        // The expected gap is 1.0 - (-0.25) = 1.25. Keeping the worst value of the whole ride
        // catches a brief bounce that the final position would hide.
        worst = std::max(worst, std::fabs(gap - 1.25f));
    }
    EXPECT_GT(lift->transform().position().y, 2.5f);
    EXPECT_LT(worst, 0.05f) << "carried by the parent, not bounced by the lift's motion";
}

TEST_F(PhysicsTest, ACrateOnASweptKinematicPlatformRidesAlongByFriction) {
    // Only motion through MovePosition gives a kinematic body a velocity that friction passes on.
    auto* platform = Box("Platform", {0, -0.25f, 0}, {8, 0.5f, 8}, true);
    auto* prb = platform->GetComponent<Rigidbody>();
    prb->isKinematic(true);
    platform->GetComponent<Collider>()->friction(1);
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    crate->GetComponent<Collider>()->friction(1);
    Step(10);
    for (int i = 1; i <= 100; ++i) {
        // The target is computed from i, so rounding does not add up. Each step moves 0.02 in 0.02
        // seconds, which is 1 unit per second.
        prb->MovePosition({0.02f * static_cast<float>(i), -0.25f, 0});
        Step();
    }
    float moved = platform->transform().position().x;
    ASSERT_NEAR(moved, 2.0f, 1e-3f);
    // The tolerance is wide because the crate starts at rest and may slip until friction has
    // brought it up to speed.
    EXPECT_NEAR(crate->transform().position().x, moved, 0.15f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ATeleportedPlatformDoesNotFlingWhatIsOnIt) {
    auto* platform = Box("Platform", {0, -0.25f, 0}, {8, 0.5f, 8});
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Step(10);
    // Read as motion, 3 units in one 0.02 second step would be 150 units per second. The platform
    // is 8 deep, so it still lies under the crate.
    platform->transform().position({0, -0.25f, 3});  // a jump, not a motion
    Step();
    EXPECT_LT(crate->GetComponent<Rigidbody>()->velocity().magnitude(), 1.0f);
}

TEST_F(PhysicsTest, ASleepingCrateFallsWhenItsPlatformMovesAway) {
    auto* platform = Box("Platform", {0, -0.25f, 0}, {2, 0.5f, 2});
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* rb = crate->GetComponent<Rigidbody>();
    Step(10);
    rb->Sleep();
    Step();
    // The platform now spans x 9 to 11 and no longer supports the crate, which must wake although
    // nothing touches it directly.
    platform->transform().position({10, -0.25f, 0});
    Step(20);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(crate->transform().position().y, 0.0f);
}
