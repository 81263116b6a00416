/*
 * Checks how rigid bodies answer pushes, velocity writes, gravity, drag, teleports, sleep, scale
 * and friction, mostly against values worked out by hand for a 0.02 s fixed step. A typical test
 * builds a body with the fixture's helpers, changes a setting, runs Step() and reads the Rigidbody
 * or transform back. The order of calls matters: a velocity write is readable at once, while
 * pushes and MovePosition take effect only in the coming step. The friction and determinism tests
 * tick the engine themselves and need a freshly loaded scene for each run.
 */
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/core/Time.h"

using namespace engine;
using ptest::PhysicsTest;

namespace {
// Runs a callback in FixedUpdate, i.e. inside a step, right before that step's physics.
class FixedHook : public Component {
public:
    std::function<void()> fn;
    void FixedUpdate() override {
        if (fn) fn();
    }
};

struct PushCase {
    ForceMode mode;
    float expectedDv;  // for a push of 10 on a body of mass 2, over one 0.02 s step
};

class PushTest : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};
}  // namespace

TEST_P(PushTest, PushIsSeenOnlyAfterTheStepWithItsMagnitude) {
    Physics::gravity({0, 0, 0});
    auto* go = Sphere("Ball", {0, 10, 0}, 0.5f, true);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->mass(2);
    Step();
    // A value the body never has, so a hook that did not run cannot pass for one that read zero
    // velocity.
    Vector3 seenInStep{-1, -1, -1};
    auto* hook = go->AddComponent<FixedHook>();
    hook->fn = [&] {
        rb->AddForce({10, 0, 0}, GetParam().mode);
        seenInStep = rb->velocity();
        // The hook disarms itself after one push; otherwise the second Step would push again and
        // the "applied once" check could not hold.
        hook->fn = nullptr;
    };
    Step();  // Start runs; the hook runs in this frame's fixed step
    EXPECT_EQ(seenInStep, Vector3(0, 0, 0)) << "reads in the same step do not see the push";
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-5f);
    Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-5f) << "a push is applied once";
}

// Expected changes for a push of 10, mass 2 and a 0.02 s step: VelocityChange takes 10 as it is,
// Impulse divides by mass (10 / 2 = 5), Force divides by mass and multiplies by time (10 / 2 *
// 0.02 = 0.1), Acceleration only multiplies by time (10 * 0.02 = 0.2).
INSTANTIATE_TEST_SUITE_P(Modes, PushTest,
                         ::testing::Values(PushCase{ForceMode::VelocityChange, 10.0f}, PushCase{ForceMode::Impulse, 5.0f},
                                           PushCase{ForceMode::Force, 0.1f},
                                           PushCase{ForceMode::Acceleration, 0.2f}));

TEST_F(PhysicsTest, VelocityWriteIsSeenAtOnceAndDoesNotCancelAQueuedPush) {
    Physics::gravity({0, 0, 0});
    auto* rb = Sphere("Ball", {0, 10, 0}, 0.5f, true)->GetComponent<Rigidbody>();
    Step();
    // The push waits apart from the stored velocity, so the write that follows neither shows it
    // nor clears it; the step adds the two and ends at (1, 0, 5).
    rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    rb->velocity({1, 0, 0});
    EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0));
    Step();
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-5f);
    EXPECT_NEAR(rb->position().x, 0.02f, 1e-4f);
    EXPECT_NEAR(rb->position().z, 5 * 0.02f, 1e-4f) << "the pushed velocity moves the body in the same step";
}

TEST_F(PhysicsTest, VelocityWrittenBeforeTheFirstStepIsKept) {
    Physics::gravity({0, 0, 0});
    auto* rb = Sphere("Ball", {0, 0, 0}, 0.5f, true)->GetComponent<Rigidbody>();
    rb->velocity({0, 0, 3});
    EXPECT_EQ(rb->velocity(), Vector3(0, 0, 3));
    // 50 steps of 0.02 s make one second, so 3 m/s carries the body to z = 3. A write lost when
    // the body is first built would leave it at 0.
    Step(50);
    EXPECT_NEAR(rb->position().z, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, RelativeForceTurnsWithTheBody) {
    Physics::gravity({0, 0, 0});
    auto* go = Sphere("Ball", {0, 0, 0}, 0.5f, true);
    go->transform().rotation(Quaternion::Euler(0, 90, 0));
    auto* rb = go->GetComponent<Rigidbody>();
    // Keeps the yaw at exactly 90 degrees, so the local push maps cleanly onto one world axis.
    rb->freezeRotation(true);
    rb->AddRelativeForce({0, 0, 4}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb->velocity().x, 4.0f, 1e-4f) << "local forward of a body yawed 90 degrees is world +x";
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, GravityFallMatchesHalfGTSquared) {
    auto* rb = Sphere("Ball", {0, 100, 0}, 0.5f, true)->GetComponent<Rigidbody>();
    Step(50);  // one second
    float fell = 100 - rb->position().y;
    // The tolerance covers the stepping error. With velocity updated before position, 50 steps
    // fall 9.81 * 0.02 * 0.02 * (50 * 51 / 2) = 5.00 m, against 4.905 m from the formula.
    EXPECT_NEAR(fell, 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);

    Physics::gravity({0, -20, 0});
    EXPECT_EQ(Physics::gravity(), Vector3(0, -20, 0));
    rb->velocity({0, 0, 0});
    Step();
    EXPECT_NEAR(rb->velocity().y, -20 * 0.02f, 1e-4f);

    rb->useGravity(false);
    rb->velocity({0, 0, 0});
    Step(5);
    EXPECT_EQ(rb->velocity(), Vector3(0, 0, 0));
}

TEST_F(PhysicsTest, DragSlowsTheBodyByItsLaw) {
    Physics::gravity({0, 0, 0});
    auto* rb = Sphere("Ball", {0, 0, 0}, 0.5f, true)->GetComponent<Rigidbody>();
    rb->drag(5);
    rb->velocity({10, 0, 0});
    Step();
    // Drag is linear per step: 10 * (1 - 5 * 0.02) = 9. An exponential law would give about 9.05,
    // well outside the tolerance.
    EXPECT_NEAR(rb->velocity().x, 10 * (1 - 5 * 0.02f), 1e-4f);
}

TEST_F(PhysicsTest, MovingTheTransformByHandTeleportsTheBody) {
    auto* go = Sphere("Ball", {0, 100, 0}, 0.5f, true);
    auto* rb = go->GetComponent<Rigidbody>();
    Step(10);
    float vy = rb->velocity().y;
    ASSERT_LT(vy, -1.0f);
    go->transform().position({5, 50, 0});
    Step();
    EXPECT_NEAR(go->transform().position().x, 5, 1e-4f);
    // Gravity changes the velocity first and the new velocity then moves the body. After ten steps
    // vy is about -1.96, so this step makes it -2.16 and the body ends near 50 - 0.043 = 49.957.
    EXPECT_NEAR(go->transform().position().y, 50 + (vy - 9.81f * 0.02f) * 0.02f, 1e-3f)
        << "the body continues from where it was put, velocity kept";
    EXPECT_NEAR(rb->velocity().y, vy - 9.81f * 0.02f, 1e-3f);

    // Writing the body's position reaches the transform immediately, without a step, unlike
    // MovePosition.
    rb->position({0, 20, 0});
    EXPECT_EQ(go->transform().position(), Vector3(0, 20, 0));
}

TEST_F(PhysicsTest, MovePositionPlacesTheBodyDuringTheStep) {
    Physics::gravity({0, 0, 0});
    auto* kin = Box("Kin", {0, 0, 0}, {1, 1, 1}, true);
    auto* krb = kin->GetComponent<Rigidbody>();
    krb->isKinematic(true);
    auto* dyn = Sphere("Dyn", {10, 0, 0}, 0.5f, true);
    auto* drb = dyn->GetComponent<Rigidbody>();
    drb->velocity({1, 0, 0});
    Step();
    krb->MovePosition({0, 0, 2});
    drb->MovePosition({10, 0, 5});
    EXPECT_EQ(kin->transform().position(), Vector3(0, 0, 0)) << "moved during the coming step";
    Step();
    EXPECT_NEAR(kin->transform().position().z, 2, 1e-5f);
    EXPECT_NEAR(dyn->transform().position().z, 5, 1e-5f);
    // The first step had already taken the body to x = 10.02. MovePosition puts it back at 10 and
    // the step adds 1 * 0.02; a target that ignored x would have ended at 10.04.
    EXPECT_NEAR(dyn->transform().position().x, 10.02f, 1e-4f) << "velocity integrates from the new place";
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndPushes) {
    auto* rb = Box("Kin", {0, 5, 0}, {1, 1, 1}, true)->GetComponent<Rigidbody>();
    rb->isKinematic(true);
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Step(10);
    EXPECT_EQ(rb->position(), Vector3(0, 5, 0));
    // The push given while kinematic must be gone and not merely held back: released now, 100 m/s
    // would lift the body, whereas gravity alone takes it below 5.
    rb->isKinematic(false);
    Step(10);
    EXPECT_LT(rb->position().y, 5.0f);
}

TEST_F(PhysicsTest, SleepAndWake) {
    Floor();
    auto* rb = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true)->GetComponent<Rigidbody>();
    Step(5);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    Step(5);
    EXPECT_TRUE(rb->IsSleeping()) << "nothing disturbed it";
    rb->velocity({0, 3, 0});
    EXPECT_FALSE(rb->IsSleeping()) << "a velocity write wakes the body";
    Step();
    EXPECT_GT(rb->position().y, 0.5f);
    // Sleep and WakeUp both act at once, so their effect is read here without a step between.
    rb->Sleep();
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsTest, FrozenRotationNeverTurnsOnContact) {
    Floor();
    auto* wedge = GameObject::Create("Wedge");
    wedge->transform().position({0, 0.5f, 0});
    wedge->AddComponent<MeshRenderer>()->shape = PrimitiveShape::Wedge;
    wedge->AddComponent<MeshCollider>()->convex(true);
    auto* player = GameObject::Create("Player");
    // Dropped off-centre onto the wedge, so the contact would turn the capsule if its rotation
    // were free.
    player->transform().position({0.3f, 3, 0.2f});
    player->transform().rotation(Quaternion::Euler(0, 30, 0));
    auto* cap = player->AddComponent<CapsuleCollider>();
    cap->radius(0.5f);
    cap->height(2);
    auto* rb = player->AddComponent<Rigidbody>();
    rb->freezeRotation(true);
    // Set after the freeze on purpose: a frozen body must lose this spin, so the final rotation is
    // compared exactly and not within a tolerance.
    rb->angularVelocity({0, 5, 0});
    Step(60);
    EXPECT_EQ(player->transform().rotation(), Quaternion::Euler(0, 30, 0).normalized());
    EXPECT_EQ(rb->angularVelocity(), Vector3(0, 0, 0));
}

TEST_F(PhysicsTest, ScaleAppliesToColliderSizes) {
    auto* box = Box("Big", {0, 0, 0}, {1, 1, 1});
    box->transform().localScale({2, 4, 2});
    RaycastHit hit;
    // No step runs after the scale is set, so queries have to see the current transform. The box
    // top is at 1 * 4 / 2 = 2, and the ball's at 0.5 * 3 = 1.5.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    auto* ball = Sphere("Ball", {10, 0, 0}, 0.5f);
    ball->transform().localScale({1, 3, 1});  // a sphere takes the largest axis
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    Bounds b = box->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.size.y, 4.0f, 0.1f);
}

namespace {
// A crate resting on a 45-degree wedge: how far it moves in a second for a given friction.
float SlideOnWedge(float crateFriction, float laterFriction = -1) {
    auto* wedge = GameObject::Create("Wedge");
    auto* mr = wedge->AddComponent<MeshRenderer>();
    mr->shape = PrimitiveShape::Wedge;
    mr->size = {10, 10, 10};  // rises 10 over 10: 45 degrees, slope facing -z and up
    auto* mc = wedge->AddComponent<MeshCollider>();
    mc->convex(true);
    mc->friction(1.0f);
    // Unit normal of the slope, used both to place the crate and to tilt it so that it lies flat
    // on the surface.
    Vector3 n = Vector3(0, 1, -1).normalized();
    // A flat crate: a cube would tip over at exactly 45 degrees whatever the friction.
    auto* crate = GameObject::Create("Crate");
    // The slope passes through the origin. Half the crate's 0.4 thickness is 0.2, so 0.21 along
    // the normal leaves a gap of 0.01 and the crate starts without overlapping the wedge.
    crate->transform().position(n * 0.21f);
    crate->transform().rotation(Quaternion::FromToRotation(Vector3::up(), n));
    auto* box = crate->AddComponent<BoxCollider>();
    box->size({1, 0.4f, 1});
    box->friction(crateFriction);
    crate->AddComponent<Rigidbody>();
    Vector3 start = crate->transform().position();
    for (int i = 0; i < 50; ++i) {
        // Changes the friction after five ticks, when the body has long been built. A negative
        // laterFriction, the default, means no change.
        if (i == 5 && laterFriction >= 0) box->friction(laterFriction);
        Engine::Tick(0.02f);
    }
    return Vector3::Distance(start, crate->transform().position());
}
}  // namespace

TEST_F(PhysicsTest, CrateOnA45DegreeWedgeStaysOrSlidesByFriction) {
    EXPECT_LT(SlideOnWedge(1.5f), 0.1f) << "combined friction 1.5 > tan 45";
    // Each run needs an empty scene: SlideOnWedge leaves its wedge and crate behind, and a second
    // pair would be created in the same place.
    Engine::Reset();
    SceneManager::LoadSceneImmediate("phys");
    float slid = SlideOnWedge(0.1f);
    // a = g (sin 45 - 0.1 cos 45) = 6.24: about 3 m in the second.
    EXPECT_GT(slid, 2.0f);
    // Half of 6.24 * 1 * 1 is 3.12 m, so 2 to 4 leaves a margin on both sides. With the wedge at
    // friction 1.0, both runs agree with multiplying the two values: 1.5 holds, 0.1 slides.
    EXPECT_LT(slid, 4.0f);
    Engine::Reset();
    SceneManager::LoadSceneImmediate("phys");
    // Low friction acts for the last 45 ticks, 0.9 s, which gives about 0.5 * 6.24 * 0.81 = 2.5 m;
    // if the change were ignored, the crate would stay put as in the first run.
    EXPECT_GT(SlideOnWedge(1.5f, 0.1f), 1.5f) << "a friction change on a built body takes effect";
}

namespace {
// Drops a stack of 20 boxes and returns where they are after 3 s. The reset at the start gives
// every run the same empty world, and positions are returned by value because the next run's reset
// destroys the boxes.
std::vector<Vector3> RunPile() {
    Engine::Reset();
    SceneManager::LoadSceneImmediate("phys");
    using B = ptest::PhysicsTest;
    B::Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 20; ++i) {
        // Start values depend only on i, with no random source: box 7 is at (0.3, 8.7, 0.2). A
        // spacing of 1.1 for boxes of height 1 means that none overlap at the start.
        auto* b = B::Box("B" + std::to_string(i), {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * i, 0.2f * static_cast<float>(i % 2)},
                      {1, 1, 1}, true);
        b->GetComponent<Rigidbody>()->velocity({0.5f * static_cast<float>(i % 4), 0, -0.3f});
        boxes.push_back(b);
    }
    for (int i = 0; i < 150; ++i) Engine::Tick(0.02f);
    std::vector<Vector3> out;
    for (auto* b : boxes) out.push_back(b->transform().position());
    return out;
}
}  // namespace

TEST_F(PhysicsTest, SameInputsGiveTheSameResults) {
    auto a = RunPile();
    auto b = RunPile();
    ASSERT_EQ(a.size(), b.size());
    // Compared exactly: in a pile with many contacts even a tiny difference in order or rounding
    // would grow, so a tolerance would hide what is being tested.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "box " << i;
}

TEST_F(PhysicsTest, InstallIsIdempotentAndResetEmptiesTheWorld) {
    Physics::Install();
    Physics::Install();
    auto* rb = Sphere("Ball", {0, 10, 0}, 0.5f, true)->GetComponent<Rigidbody>();
    Physics::gravity({0, -1, 0});
    Step();
    // One step under gravity -1 gives -0.02. If the repeated Install had hooked the physics in
    // again, the body would be stepped more than once and fall faster.
    EXPECT_NEAR(rb->velocity().y, -0.02f, 1e-5f) << "one physics step per fixed step";
    EXPECT_EQ(Physics::bodyCount(), 1);
    Engine::Reset();
    EXPECT_EQ(Physics::bodyCount(), 0);
    EXPECT_EQ(Physics::colliderCount(), 0);
    // Gravity was set to -1 above, so finding -9.81 shows that Reset restores the settings as well
    // as removing the bodies.
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    EXPECT_TRUE(Physics::queriesHitTriggers());
}
