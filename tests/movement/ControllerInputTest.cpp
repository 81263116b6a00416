// The controller's input mapping, jump request, view step and speed text.
#include <cmath>

#include "MovementFixture.h"
#include "movement/ButonManager.h"
#include "movement/ControlTypesManager.h"
#include "movement/SplitTouchControl.h"
#include "movement/UiText.h"
#include "platform/core/Renderer.h"
#include "persistence/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "shared/GameState.h"

using namespace movetest;
using engine::Vector3;
using zelto::ButonManager;
using zelto::ControlTypes;
using zelto::GameState;

namespace {

// Puts a settled player on flat ground and then switches the input source off, so what a test
// writes into the input record is what the controller reads. Tests either run whole frames or call
// the controller's methods directly when a frame would overwrite a value they have set.
class ControllerInput : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        FlatWithPlayer({0, 1, 0}, false);
        Settle();
        // The record is written by hand here: the input source stays out of the way.
        zelto::InputManager::i->enabled(false);
    }
};

// One row of the mapping table: the scheme and raw inputs go in, and the wanted steering (x),
// walking (y) and tap mode come out. tap is written to the button manager, the rest to the input
// record.
struct MappingCase {
    const char* name;
    ControlTypes scheme;
    bool fwd, bck;
    float tap;
    float analogX, analogY;
    float wantX, wantY;
    bool wantTapMode;
};

// In these rows tap mode is wanted exactly where the tap value is not zero, even in the Analog row
// where the stick decides the direction. Row "tap steering right" holds forward with tap 1 and so
// expects (1, 1) and tap mode on.
const MappingCase kMapping[] = {
    {"split: forward", ControlTypes::SplitTouch, true, false, 0, 0, 0, 0, 1, false},
    {"split: back", ControlTypes::SplitTouch, false, true, 0, 0, 0, 0, -1, false},
    {"back wins over forward", ControlTypes::Standart, true, true, 0, 0, 0, 0, -1, false},
    {"tap steering right", ControlTypes::Standart, true, false, 1, 0, 0, 1, 1, true},
    {"tap steering left", ControlTypes::Joystick, false, false, -1, 0, 0, -1, 0, true},
    {"Tap walks forward by itself", ControlTypes::Tap, false, false, 0, 0, 0, 0, 1, false},
    {"Tap: back stops, never reverses", ControlTypes::Tap, false, true, 0, 0, 0, 0, 0, false},
    {"Autowalk walks forward by itself", ControlTypes::Autowalk, false, false, 0, 0, 0, 0, 1, false},
    {"Autowalk: back stops", ControlTypes::Autowalk, true, true, 0, 0, 0, 0, 0, false},
    {"Analog takes the stick", ControlTypes::Analog, true, false, 0, 0.5f, -0.75f, 0.5f, -0.75f, false},
    {"Analog stick beats the tap value", ControlTypes::Analog, false, false, 1, -0.25f, 0.5f, -0.25f, 0.5f, true},
    {"Both: nothing held", ControlTypes::Both, false, false, 0, 0.9f, 0.9f, 0, 0, false},
};

}  // namespace

// The scheme, the tap mode flag and the record outlive a case, so each one is set again before
// GetInput is called. TapMode starts false, so a true value can only have come from the call.
TEST_F(ControllerInput, MappingTable) {
    for (const auto& c : kMapping) {
        SCOPED_TRACE(c.name);
        GameState::ControlTypeCache = c.scheme;
        GameState::TapMode = false;
        record().ResetInput();
        record().fwd = c.fwd;
        record().bck = c.bck;
        record().analog_x = c.analogX;
        record().analog_y = c.analogY;
        ButonManager::i->tapX = c.tap;
        engine::Vector2 got = player().GetInput();
        EXPECT_FLOAT_EQ(got.x, c.wantX);
        EXPECT_FLOAT_EQ(got.y, c.wantY);
        EXPECT_EQ(GameState::TapMode, c.wantTapMode);
    }
}

// A split touch delta takes the place of the tap value and switches tap mode off, even though tapX
// stays at 1 for the whole test.
TEST_F(ControllerInput, SplitTouchDeltaSteersAndEndsTapMode) {
    auto* split = zelto::SplitTouchControl::i.get();
    ASSERT_NE(split, nullptr);
    ButonManager::i->tapX = 1;
    split->dt3 = {0.05f, 0.0f};
    GameState::TapMode = true;
    engine::Vector2 got = player().GetInput();
    EXPECT_FLOAT_EQ(got.x, 0.5f);  // delta x 10, clamped to [-1, 1]
    EXPECT_FALSE(GameState::TapMode);
    split->dt3 = {0.0f, 0.001f};  // a vertical delta alone still counts (x 5, then x 10)
    GameState::TapMode = true;
    // The result is 0 and not the tap value of 1: the horizontal part of the delta is used even
    // when it is zero.
    EXPECT_FLOAT_EQ(player().GetInput().x, 0.0f);
    EXPECT_FALSE(GameState::TapMode);
    split->dt3 = {};
}

// GetInput has a side effect besides its return value: it copies the steering and walking values
// to the layout manager.
TEST_F(ControllerInput, MirrorsGoToTheLayoutManagerWhenPresent) {
    auto* ctm = zelto::ControlTypesManager::i.get();
    ASSERT_NE(ctm, nullptr);
    ButonManager::i->tapX = -1;
    record().fwd = true;
    player().GetInput();
    EXPECT_FLOAT_EQ(ctm->split_inputx, -1.0f);
    EXPECT_FLOAT_EQ(ctm->split_inputy, 1.0f);
}

// The controller must manage without its canvas helpers. Steering then reads as 0, while forward
// still comes from the record and gives 1.
TEST_F(ControllerInput, MissingHoldersCountAsZero) {
    engine::GameObject::Destroy(&ButonManager::i->gameObject());  // the whole canvas goes
    // Destruction is given one frame to take effect before the handles are expected to read as
    // empty.
    Frames(1);
    ASSERT_FALSE(ButonManager::i);
    ASSERT_FALSE(zelto::SplitTouchControl::i);
    ASSERT_FALSE(zelto::ControlTypesManager::i);
    record().fwd = true;
    engine::Vector2 got = player().GetInput();
    EXPECT_FLOAT_EQ(got.x, 0.0f);
    EXPECT_FLOAT_EQ(got.y, 1.0f);
    Frames(3);  // the frame and fixed steps run without them
    EXPECT_TRUE(player().Grounded());
}

// Each case turns on one source of a jump request and reads m_Jump afterwards. The last two differ
// only in game mode, which shows that the automatic jump depends on it.
TEST_F(ControllerInput, JumpRequestSources) {
    struct Case {
        const char* name;
        bool recordJump, button, joystick, tapMode;
        zelto::OyunMode mode;
        bool want;
    };
    const Case cases[] = {
        {"nothing", false, false, false, false, zelto::OyunMode::Casual, false},
        {"record jump", true, false, false, false, zelto::OyunMode::Casual, true},
        {"virtual Jump button", false, true, false, false, zelto::OyunMode::Casual, true},
        {"controller button 0", false, false, true, false, zelto::OyunMode::Casual, true},
        {"tap mode jumps by itself", false, false, false, true, zelto::OyunMode::Parkour, true},
        {"tap mode in Surf does not", false, false, false, true, zelto::OyunMode::Surf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All the sources are written for each case, also the false ones, so a button held in one
        // case is let go in the next.
        record().jump = c.recordJump;
        input().Button("Jump", c.button);
        input().Key(engine::KeyCode::JoystickButton0, c.joystick);
        GameState::OyunMode = c.mode;
        body().isKinematic(true);  // keep the player from actually jumping between cases
        Frames(1);
        GameState::TapMode = c.tapMode;  // the mapping may have changed it during the frame
        // Called by hand so that Update sees the TapMode set just above, and m_Jump is read before
        // another frame can change it.
        player().Update();
        EXPECT_EQ(player().m_Jump, c.want);
        body().isKinematic(false);
    }
}

// The first half expects repeated hops with no jump input, and the second expects none in Surf.
// Only the mode changes between them.
TEST_F(ControllerInput, TapModeOutsideSurfHopsContinuously) {
    GameState::OyunMode = zelto::OyunMode::Casual;
    GameState::TapMode = true;
    int jumps = 0;
    player().JumpEvent.Add([&](engine::Object*) { ++jumps; });
    Frames(150);  // 3 s
    EXPECT_GE(jumps, 3);
    jumps = 0;
    GameState::OyunMode = zelto::OyunMode::Surf;
    // At 0.02 s a frame this is two seconds. Together with Settle it lets a hop begun in the old
    // mode finish before the count is taken.
    Frames(100);
    Settle();
    const int before = jumps;
    Frames(100);
    EXPECT_EQ(jumps, before) << "no automatic jump in Surf";
}

// Checks the size of one look step on desktop and then on mobile, with the same look input and
// sensitivity. The expected angles are exact, so a change to a factor in the view code shows up
// here.
TEST_F(ControllerInput, LookTurnsBodyAndCameraWithSensitivityAndPlatformFactor) {
    auto& c = player();
    ASSERT_TRUE(c.cam);
    c.mag = 1.0f;  // not standing: no quick turn from steering
    record().look_x = 0.2f;
    record().look_y = 0.1f;
    zelto::Prefs::Sensivity(2.0f);
    const float yaw0 = c.transform().eulerAngles().y;
    Frames(1, 1.0f / 60);
    // desktop: factor 0.25; yaw = 0.25 * (0.2 * 2 * 7) * 5 = 3.5 degrees
    EXPECT_FLOAT_EQ(c.sensMultiplier, 0.25f);
    // DeltaAngle compares across the 360 degree wrap; plain subtraction would fail for a start
    // angle near it.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw0, c.transform().eulerAngles().y), 3.5f, 1e-3f);
    // pitch = -(0.25 * 2 * 0.1 * 2) * 5 = -0.5 degrees about x: looking up
    EXPECT_NEAR(c.cam->transform().localEulerAngles().x, 360.0f - 0.5f, 1e-3f);

    // On mobile the factor set to 1 on the next line stays in force, so the yaw is 0.2 * 2 * 7 * 5
    // = 14 degrees, four times the desktop step.
    engine::Input::IsMobilePlatform(true);
    c.sensMultiplier = 1.0f;
    const float yaw1 = c.transform().eulerAngles().y;
    Frames(1, 1.0f / 60);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw1, c.transform().eulerAngles().y), 14.0f, 1e-3f);
}

// Ten frames of 20 degrees would add up to 200, so the limit is reached well before the end and
// must then hold.
TEST_F(ControllerInput, PitchIsClamped) {
    auto& c = player();
    record().look_y = 8.0f;  // 20 degrees up per frame
    Frames(10, 1.0f / 60);
    engine::Quaternion q = c.cam->transform().localRotation();
    // For a turn about x alone, q.x / q.w is the tangent of half the angle. Looking up is
    // negative, hence the -2: at the limit the ratio is -1, atan gives -45 degrees, and the result
    // is 90.
    const float pitchUp = -2.0f * engine::Mathf::Rad2Deg * std::atan(q.x / q.w);
    EXPECT_NEAR(pitchUp, 90.0f, 0.01f);
}

// Covers the two steering formulas on either side of the standing limit. RotateView is called
// directly, so dbg_dondur holds the turn from that one call.
TEST_F(ControllerInput, SteeringRateBlendsWithSpeedAndQuickTurnsWhenStanding) {
    auto& c = player();
    ButonManager::i->tapX = 1;  // full right steering
    GameState::OyunMode = zelto::OyunMode::Surf;  // no automatic jumping in tap mode
    body().isKinematic(true);  // the body keeps the velocity written below
    // Standing (mag < 0.2): sensitivity x steering x 5 per frame, not scaled by frame time.
    c.mag = 0.0f;
    const float yaw0 = c.transform().eulerAngles().y;
    c.RotateView();
    // Sensitivity 1 times steering 1 times 5 gives 5 degrees, whatever the frame time is.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw0, c.transform().eulerAngles().y), 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(c.dbg_dondur, 5.0f);
    EXPECT_FLOAT_EQ(c.dbg_sens, 1.0f);
    // Moving: sensitivity x k x steering x dt x 100, k from 0.8 (rest) to 1.5 (BunnyMaxHiz).
    c.mag = 5.0f;
    Frames(1, 0.01f);  // sets the frame time; the fixed step is not reached
    c.RotateView();
    // The body is at rest, so k has its lowest value: 0.8 * 0.01 * 100 = 0.8 degrees for this
    // frame.
    EXPECT_NEAR(c.dbg_dondur, 0.8f * 0.01f * 100.0f, 1e-4f);
}

// Steering right while backing up must turn the view left, as the sign of dbg_dondur shows.
// Holding back is not enough for that; the angle ag decides whether the body is really moving that
// way.
TEST_F(ControllerInput, ReversingSteersLikeACar) {
    auto& c = player();
    ButonManager::i->tapX = 1;
    GameState::OyunMode = zelto::OyunMode::Surf;
    record().bck = true;
    c.mag = 5.0f;
    c.ag = 10.0f;  // moving backwards along the held direction
    Frames(1, 0.01f);
    // Written again because the frame just run may have worked out its own angle.
    c.ag = 10.0f;
    c.RotateView();
    EXPECT_LT(c.dbg_dondur, 0.0f);
    c.ag = 170.0f;  // moving forward while holding back: no reversal
    c.RotateView();
    EXPECT_GT(c.dbg_dondur, 0.0f);
}

// A look step is not scaled by frame time, so a zero time step alone would not stop it; the paused
// state has to be respected explicitly. Look and steering are both held, and the rotations must
// stay exactly equal.
TEST_F(ControllerInput, TimeScaleZeroTurnsNothing) {
    auto& c = player();
    record().look_x = 1.0f;
    ButonManager::i->tapX = 1;
    GameState::OyunMode = zelto::OyunMode::Surf;
    engine::Time::timeScale(0.0f);
    const engine::Quaternion body0 = c.transform().rotation();
    const engine::Quaternion cam0 = c.cam->transform().localRotation();
    record().look_y = 1.0f;
    Frames(5, 1.0f / 60);
    EXPECT_EQ(c.transform().rotation(), body0);
    EXPECT_EQ(c.cam->transform().localRotation(), cam0);
}

TEST_F(ControllerInput, OnTheGroundTheVelocityFollowsTheView) {
    auto& c = player();
    c.mag = 1.0f;
    body().velocity({0, 0, 5});
    record().look_x = 0.2f;  // 3.5 degrees right (sensitivity 1 -> 1.75)
    c.RotateView();
    const Vector3 v = body().velocity();
    // atan2 takes x first, so the angle is measured from the z axis, the way the body was moving
    // before the turn.
    EXPECT_NEAR(std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg, 1.75f, 1e-3f);
    EXPECT_NEAR(std::hypot(v.x, v.z), 5.0f, 1e-4f);
}

// The grounded flag is set by hand and RotateView called directly, so no physics step works the
// flag out again in between.
TEST_F(ControllerInput, AirborneVelocityStaysUnlessAirControl) {
    auto& c = player();
    c.m_IsGrounded = false;
    c.mag = 1.0f;
    body().velocity({0, 0, 5});
    record().look_x = 0.2f;
    c.RotateView();
    EXPECT_FLOAT_EQ(body().velocity().x, 0.0f);
    c.advancedSettings.airControl = true;
    c.RotateView();
    // Turning a speed of 5 by 1.75 degrees gives x = 5 * sin(1.75°), about 0.15, which is clear of
    // the 0.1 limit.
    EXPECT_GT(body().velocity().x, 0.1f);
}

// The vertical part is left out: (3, -6, 4) has a horizontal length of 5, and 5 * 51 = 255.
// Falling straight down or rising therefore shows 0.
TEST_F(ControllerInput, DisplayedSpeedIsLocalHorizontalSpeedTimes51Rounded) {
    struct Case {
        Vector3 v;
        const char* text;
    };
    // 7.92 * 51 = 403.92 shows as 404, and 0.01 * 51 = 0.51 shows as 1, so the value is rounded
    // and not cut off.
    const Case cases[] = {{{0, 0, 7.92f}, "404"}, {{3, -6, 4}, "255"}, {{0, 5, 0}, "0"}, {{0.01f, 0, 0}, "1"}};
    engine::GameObject* label = player().TextSpeed.get();
    ASSERT_NE(label, nullptr) << "the prefab's speed text";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        body().velocity(c.v);
        player().FixedUpdate();  // the speed is taken at the start of the step
        player().Update();
        EXPECT_EQ(zelto::GetUiText(*label), c.text);
    }
    // Calls the formatter alone, with values already multiplied: 403.5 goes up and 0.49 goes down.
    EXPECT_EQ(zelto::RigidbodyFirstPersonController::SpeedText(403.5f), "404");
    EXPECT_EQ(zelto::RigidbodyFirstPersonController::SpeedText(0.49f), "0");
}
