// Jump pads: the launch, what the pad reports, and the vertical-cap switch.
#include "LevelObjectsFixture.h"
#include "level/objects/JumpForce.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"

namespace lotest {
using namespace engine;
using zelto::GameState;
using zelto::JumpForce;
using zelto::LevelFizik;

namespace {
// Gravity of one fixed step.
constexpr float kG = 9.81f * 0.02f;

// The box is 1 high and centred at y = -0.5, so its top lies at y = 0. A unit body created at y =
// 0.6 therefore starts with its underside 0.1 above the pad. Friction is 0 so that a contact
// doesn't eat into the sideways speed that some tests compare.
GameObject* Pad(float power = 30.0f, bool disableCaps = false) {
    auto* pad = LevelObjectsTest::Box("Pad", {0, -0.5f, 0}, {6, 1, 6});
    pad->GetComponent<BoxCollider>()->friction(0);
    auto* j = pad->AddComponent<JumpForce>();
    j->JumpForcePower = power;
    j->disableMaxHizY = disableCaps;
    return pad;
}

// Steps until the pad has launched the body; the tick of the hit must come within `limit`.
bool StepUntilLaunch(int limit = 40) {
    // The log is checked after each step, so the function returns right after the step of the hit,
    // before the next step has added the push. A line left from an earlier launch would end the
    // wait too soon, so tests with several launches clear the captured log first.
    for (int k = 0; k < limit; ++k) {
        LevelObjectsTest::Step();
        if (Log::Contains("jumpforce.")) return true;
    }
    return false;
}
}  // namespace

class JumpPad : public LevelObjectsTest {};

TEST_F(JumpPad, EveryFallSpeedGivesTheSameClimb) {
    for (float fall : {0.0f, -8.0f, -25.0f}) {
        SCOPED_TRACE(fall);
        // Without this, the line logged in the previous pass would satisfy StepUntilLaunch and
        // spoil the count below.
        Log::ClearCaptured();
        GameObject* pad = Pad();
        GameObject* player = PlayerBody({0, 0.6f, 0});
        player->GetComponent<BoxCollider>()->friction(0);
        Rigidbody* rb = BodyOf(player);
        rb->velocity({3, fall, 0});
        ASSERT_TRUE(StepUntilLaunch());
        // At the hit the fall speed is replaced; the push is applied by the next step.
        EXPECT_FLOAT_EQ(rb->velocity().y, 0.2f);
        EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f);
        Step();
        // The fall speed plays no part in the result: 0.2 + 30 - 0.1962 gives about 30.004 for
        // each of the three starts.
        EXPECT_NEAR(rb->velocity().y, 0.2f + 30.0f - kG, 0.02f);
        EXPECT_NEAR(rb->velocity().x, 3.0f, 0.05f);
        EXPECT_EQ(LogCount("jumpforce."), 1);
        GameObject::Destroy(pad);
        GameObject::Destroy(player);
        Step();
    }
}

// Calls the collision handler directly with a hand-made contact. The player stands at (5, 5, 5),
// away from the pad, so no physics step blurs the exact values compared before the final Step.
TEST_F(JumpPad, HitLiftsAlongTheBodysUpReportsAndClearsTheTurn) {
    GameObject* pad = Pad(12.0f);
    GameObject* player = PlayerBody({5, 5, 5});
    player->transform().rotation(Quaternion::Euler(0, 0, 90));  // its up points along -x
    zelto::RigidbodyFirstPersonController* ctrl = RegisterController(player);
    ctrl->active180 = true;
    RecordingModeManager* gm = RegisterModeManager();
    Rigidbody* rb = BodyOf(player);
    rb->velocity({1, -40, 2});

    Collision c;
    c.gameObject = player;
    c.rigidbody = rb;
    c.collider = player->GetComponent<Collider>();
    c.transform = &player->transform();
    const Vector3 before = player->transform().position();
    pad->GetComponent<JumpForce>()->OnCollisionEnter(c);

    const Vector3 lift = player->transform().position() - before;
    // The body is lifted 0.05 along its own up axis, not the world's. With up along -x that
    // changes x by -0.05 and leaves y alone.
    EXPECT_NEAR(lift.x, -0.05f, 1e-4f);
    EXPECT_NEAR(lift.y, 0.0f, 1e-4f);
    // Just the vertical part is replaced: -40 becomes 0.2, while x and z keep their 1 and 2.
    EXPECT_EQ(rb->velocity(), Vector3(1, 0.2f, 2));
    EXPECT_FALSE(ctrl->active180);
    // An assertion, because the next line reads the first sender and needs that entry to exist.
    ASSERT_EQ(gm->calls, std::vector<std::string>{"ziplama"});
    EXPECT_EQ(gm->senders[0], pad->GetComponent<JumpForce>());
    Step();
    EXPECT_NEAR(rb->velocity().y, 0.2f + 12.0f - kG, 0.02f);
}

TEST_F(JumpPad, OtherObjectsAreNotLaunched) {
    Pad();
    RecordingModeManager* gm = RegisterModeManager();
    GameObject* crate = PlayerBody({0, 0.6f, 0}, "Untagged");
    Rigidbody* rb = BodyOf(crate);
    rb->velocity({0, -5, 0});
    // Thirty steps are 0.6 s, ample time for a body falling at 5 to cross the gap of 0.1 and rest
    // on the pad.
    Step(30);
    EXPECT_FALSE(Log::Contains("jumpforce."));
    EXPECT_TRUE(gm->calls.empty());
    EXPECT_LT(rb->velocity().y, 1.0f);
    EXPECT_LT(crate->transform().position().y, 1.0f);
}

TEST_F(JumpPad, TheCapSwitchIsClearedAtStartAndSetByAPadThatLiftsTheCaps) {
    LevelFizik::MaxHizYDisabled = true;  // left on by a pad of the previous scene
    Pad(30.0f, false);
    // The pad's start code runs in this step and resets the switch, before any player has touched
    // the pad.
    Step();
    EXPECT_FALSE(LevelFizik::MaxHizYDisabled);

    GameObject* player = PlayerBody({0, 0.6f, 0});
    ASSERT_TRUE(StepUntilLaunch());
    EXPECT_FALSE(LevelFizik::MaxHizYDisabled);  // this pad keeps the caps

    GameObject::Destroy(player);
    Step();
    GameObject* lifting = Pad(30.0f, true);
    // Moved 20 along x, the second pad spans x = 17 to 23 and stays clear of the first, which
    // spans -3 to 3.
    lifting->transform().position({20, -0.5f, 0});
    // The first pad's launch line must go, or the wait below would end before the second pad is
    // hit.
    Log::ClearCaptured();
    PlayerBody({20, 0.6f, 0});
    ASSERT_TRUE(StepUntilLaunch());
    EXPECT_TRUE(LevelFizik::MaxHizYDisabled);
}

TEST_F(JumpPad, WithoutAModeManagerTheLaunchStillHappens) {
    Pad();
    GameObject* player = PlayerBody({0, 0.6f, 0});
    ASSERT_TRUE(StepUntilLaunch());
    Step();
    EXPECT_GT(BodyOf(player)->velocity().y, 25.0f);
    EXPECT_TRUE(Log::Contains("no mode manager registered"));
}

TEST_F(JumpPad, ThePushIgnoresTheBodysMass) {
    Pad(20.0f);
    GameObject* player = PlayerBody({0, 0.6f, 0});
    player->GetComponent<BoxCollider>()->friction(0);
    // With a mass of 10, a push divided by the mass would add 2 instead of 20, far outside the
    // tolerance below.
    BodyOf(player)->mass(10.0f);
    ASSERT_TRUE(StepUntilLaunch());
    Step();
    EXPECT_NEAR(BodyOf(player)->velocity().y, 0.2f + 20.0f - kG, 0.02f);
}

}  // namespace lotest
