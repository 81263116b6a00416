// What the desktop adds to the input path: the mouse feel (counts → look finger pixels → degrees),
// the arrow keys, and the 180 degree key.
#include <cmath>

#include "MovementFixture.h"
#include "movement/MouseFeel.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Renderer.h"
#include "platform/input/Input.h"
#include "shared/GameState.h"

using namespace movetest;
using engine::KeyCode;
using engine::Vector2;
using zelto::GameState;

namespace {

// Heading in degrees. The reading can wrap at a full circle, so the tests compare two of them
// through DeltaAngle instead of subtracting.
float Yaw(zelto::RigidbodyFirstPersonController& c) { return c.transform().eulerAngles().y; }
float Pitch(zelto::RigidbodyFirstPersonController& c) {
    engine::Quaternion q = c.cam->transform().localRotation();
    return -2.0f * engine::Mathf::Rad2Deg * std::atan(q.x / q.w);
}

class DesktopInput : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        FlatWithPlayer({0, 1, 0});
        Settle();
    }
    // Moves the mouse by (cx, cy) counts the way the desktop source does: a right-half finger
    // whose delta is the counts times the mapping.
    void Mouse(float cx, float cy) {
        // Read on each call, since the tests change the sensitivity and the screen size between
        // calls.
        const Vector2 ppc = zelto::MouseLookPixelsPerCount();
        const Vector2 rest{engine::Screen::width() * 0.75f, engine::Screen::height() * 0.5f};
        // Press, move and release get a frame each, so the whole motion arrives as one frame's
        // delta of a finger already down, and the next call starts with a new touch.
        input().TouchBegin(11, rest);
        Frames(1);
        input().TouchMove(11, rest + Vector2{cx * ppc.x, cy * ppc.y});
        Frames(1);
        input().TouchEnd(11);
        Frames(1);
    }
};

}  // namespace

// The expected turn is counts x 0.044 x sensitivity, whatever the screen size: 500 counts give 22
// degrees at sensitivity 1 and 44 at 2.
TEST_F(DesktopInput, EveryMouseCountTurnsTheViewByTheSameAngleScaledBySensitivity) {
    struct Case {
        float sens;
        int width, height;  // the screen at the time of the motion (measured at 1280 x 720)
        float cx, cy;
    };
    const Case cases[] = {
        {1.0f, 1280, 720, 500, 0},   {2.0f, 1280, 720, 500, 0},   {0.5f, 1280, 720, -300, 0},
        {1.0f, 1280, 720, 0, 200},   {1.0f, 1280, 720, 0, -150},  {3.0f, 1280, 720, 120, 80},
        {1.0f, 1920, 1080, 400, -60}, {1.0f, 800, 600, -250, 90},
    };
    for (const Case& k : cases) {
        zelto::Prefs::Sensivity(k.sens);
        // Must come before Mouse(), which places its finger by the current screen size.
        engine::Screen::Set(k.width, k.height, 96.0f);
        // Pitch starts level in each case so that it does not add up over the table; yaw runs on
        // and is measured as a difference.
        player().cam->transform().localRotation(engine::Quaternion::identity());
        const float yaw0 = Yaw(player()), pitch0 = Pitch(player());
        Mouse(k.cx, k.cy);
        // The tolerance grows with the distance moved: 500 counts allow 0.06 degrees on a turn of
        // 22.
        const float tol = 0.01f + 1e-4f * (std::fabs(k.cx) + std::fabs(k.cy));
        EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw0, Yaw(player())), k.cx * 0.044f * k.sens, tol)
            << "yaw, sens " << k.sens << " screen " << k.width << "x" << k.height;
        EXPECT_NEAR(Pitch(player()) - pitch0, k.cy * 0.044f * k.sens, tol)
            << "pitch, sens " << k.sens << " screen " << k.width << "x" << k.height;
    }
    // The cases use the literal 0.044, so a changed constant is also reported here by name.
    EXPECT_FLOAT_EQ(zelto::kMouseDegreesPerCount, 0.044f);
}

TEST_F(DesktopInput, ArrowKeysMoveLikeWasd) {
    struct Case {
        KeyCode key;
        bool zelto::InputData::*flag;
    };
    const Case cases[] = {{KeyCode::UpArrow, &zelto::InputData::fwd},
                          {KeyCode::DownArrow, &zelto::InputData::bck},
                          {KeyCode::LeftArrow, &zelto::InputData::left},
                          {KeyCode::RightArrow, &zelto::InputData::right}};
    for (const Case& k : cases) {
        input().Key(k.key, true);
        Frames(1);
        EXPECT_TRUE(record().*k.flag) << engine::KeyName(k.key);
        input().Key(k.key, false);
        Frames(1);
        EXPECT_FALSE(record().*k.flag) << engine::KeyName(k.key);
    }
}

TEST_F(DesktopInput, TheTurnKeyTurnsOnceWhileARunIsInPlay) {
    auto& c = player();
    auto tap = [&](KeyCode k) {
        input().Key(k, true);
        Frames(1, 1.0f / 60);
        input().Key(k, false);
        Frames(1, 1.0f / 60);
    };
    struct Case {
        const char* what;
        bool started, paused;
        KeyCode key;
        bool turns;
    };
    const Case cases[] = {{"R in play", true, false, KeyCode::R, true},
                          {"controller Y in play", true, false, KeyCode::JoystickButton3, true},
                          {"before the run starts", false, false, KeyCode::R, false},
                          {"while paused", true, true, KeyCode::R, false},
                          {"another key", true, false, KeyCode::T, false}};
    for (const Case& k : cases) {
        GameState::gameStarted = k.started;
        GameState::Paused = k.paused;
        // A finished turn leaves this flag set, so without the reset a case that must not turn
        // would see the previous one's result.
        c.active180 = false;
        const float yaw0 = Yaw(c);
        tap(k.key);
        Frames(60, 1.0f / 60);
        EXPECT_EQ(c.active180, k.turns) << k.what;
        // Half a turn may read as +180 or -180, hence the absolute value.
        const float turned = std::fabs(engine::Mathf::DeltaAngle(yaw0, Yaw(c)));
        if (k.turns) EXPECT_NEAR(turned, 180.0f, 6.5f) << k.what;
        else EXPECT_LT(turned, 0.01f) << k.what;
    }

    // A second press during the turn starts no second turn.
    GameState::gameStarted = true;
    GameState::Paused = false;
    const float yaw0 = Yaw(c);
    tap(KeyCode::R);
    // Still turning after the two frames of the tap, so the next press falls inside the turn.
    EXPECT_TRUE(c.Turning180());
    tap(KeyCode::R);
    Frames(60, 1.0f / 60);
    EXPECT_FALSE(c.Turning180());
    // Two full turns would end near the starting yaw and read about 0 here.
    EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(yaw0, Yaw(c))), 180.0f, 6.5f);
}

TEST_F(DesktopInput, AJumpPressedAndReleasedBetweenPhysicsStepsStillJumps) {
    auto& c = player();
    // Physics steps every 0.02 s. The three frames of 0.005 s below add up to 0.015 s, too little
    // for a step, so press and release both pass before the next one.
    Frames(1, 0.02f);  // a step now: the next frames run none
    ASSERT_TRUE(c.Grounded());
    input().Key(KeyCode::Space, true);
    Frames(1, 0.005f);
    input().Key(KeyCode::Space, false);
    Frames(2, 0.005f);
    EXPECT_FALSE(record().jump) << "the key is up again before any step ran";
    Frames(1, 0.02f);
    EXPECT_TRUE(c.Jumping()) << "the request waited for a physics step";
    // Once a step has seen it, the request ends with the key: no second jump on landing.
    int k = 0;
    while (k < 120 && c.Grounded()) Frames(1, 0.02f), ++k;
    while (k < 240 && !c.Grounded()) Frames(1, 0.02f), ++k;
    // Time for a request left over from the first press to start another jump after landing. The
    // loops above stop after 240 frames in all, so a player who never lands fails the check below
    // instead of hanging the test.
    Frames(10, 0.02f);
    EXPECT_TRUE(c.Grounded());
    EXPECT_FALSE(c.Jumping());
}
