// The input sources: touch halves, keyboard and on-screen buttons into the input record, the tap
// steering holder, the control layout and the in-game navigation buttons.
#include <cmath>
#include <set>

#include "MovementFixture.h"
#include "movement/ButonManager.h"
#include "movement/ControlTypesManager.h"
#include "movement/JoystickImg.h"
#include "movement/SplitTouchControl.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

using namespace movetest;
using engine::KeyCode;
using engine::Vector2;
using zelto::ButonManager;
using zelto::ControlTypes;
using zelto::GameState;
using zelto::InputManager;

namespace {

// Gives each test a player on flat ground and one finished frame, so that the input components
// exist. The usual pattern is to queue touches or keys, advance a frame and read the shared
// record; LookFor and StickFor compute the expected values independently of the manager.
class InputSources : public MovementFixture {
protected:
    void SetUp() override {
        MovementFixture::SetUp();
        FlatWithPlayer({0, 1, 0});
        Frames(1);
    }
    InputManager& manager() { return *InputManager::i; }
    // Look value for a right-half movement of dx pixels on the 1280 x 720, 96 dpi screen.
    static float LookFor(float dx) {
        // The diagonal in pixels over the dots per inch: about 1468.6 / 96 = 15.3 inches.
        const float inch = std::sqrt(1280.0f * 1280.0f + 720.0f * 720.0f) / 96.0f;
        // 12 px give 12 / 1280 x 15.3 x 20 / 3 = 0.956. There is no clamp here, unlike the stick.
        return dx / 1280.0f * inch * 20.0f / 3.0f;
    }
    // The extent is the width for horizontal and the height for vertical drags, so equal drags
    // differ: 10 px give 0.36 across and 0.64 upwards. Full deflection takes about 28 px across or
    // 16 px upwards.
    static float StickFor(float px, float extent) {
        const float inch = std::sqrt(1280.0f * 1280.0f + 720.0f * 720.0f) / 96.0f;
        return std::fmin(1.0f, std::fmax(-1.0f, inch * (px / extent) * 3.0f));
    }
};

}  // namespace

TEST_F(InputSources, ScreenSizeInInches) {
    EXPECT_NEAR(InputManager::getDpi(), 96.0f, 1e-5f);
    EXPECT_NEAR(manager().screenInch, std::sqrt(1280.0f * 1280.0f + 720.0f * 720.0f) / 96.0f, 1e-4f);
    engine::Screen::Set(1280, 720, 10.0f);  // implausible: replaced
    EXPECT_FLOAT_EQ(InputManager::getDpi(), 150.0f);
    engine::Screen::Set(1280, 720, 2000.0f);
    EXPECT_FLOAT_EQ(InputManager::getDpi(), 150.0f);
    // The screen still reports 2000 dpi, so the editor value takes precedence over the 150 used as
    // a replacement.
    engine::Input::IsEditor(true);
    EXPECT_FLOAT_EQ(InputManager::getDpi(), 428.0f);
}

TEST_F(InputSources, RightHalfFingerTurnsTheView) {
    input().TouchBegin(1, {960, 360});
    Frames(1);
    // Look is movement between frames, and a finger that has just landed has none, wherever it
    // lands.
    EXPECT_FLOAT_EQ(record().look_x, 0.0f);
    input().TouchMove(1, {972, 354});
    Frames(1);
    EXPECT_NEAR(record().look_x, LookFor(12), 1e-5f);
    // Vertical look divides by the height, not the width: -6 px give about -0.85. The sign follows
    // the finger.
    EXPECT_NEAR(record().look_y, -6.0f / 720.0f * manager().screenInch * 20.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(record().analog_x, 0.0f) << "the right half is no stick";
    EXPECT_EQ(record().inputLastFrame, engine::Time::frameCount());
    Frames(1);  // the finger rests
    EXPECT_FLOAT_EQ(record().look_x, 0.0f);
}

TEST_F(InputSources, AFingerExactlyAtHalfWidthIsAStickFinger) {
    input().TouchBegin(1, {640, 300});
    Frames(1);
    input().TouchMove(1, {640, 330});
    Frames(1);
    EXPECT_FLOAT_EQ(record().look_y, 0.0f);
    EXPECT_NEAR(record().analog_y, StickFor(30, 720), 1e-5f);
    input().TouchEnd(1);
    // Two frames let the first finger disappear completely, so the next landing is judged on its
    // own.
    Frames(2);
    input().TouchBegin(2, {641, 300});
    Frames(1);
    input().TouchMove(2, {641, 330});
    Frames(1);
    EXPECT_GT(record().look_y, 0.0f) << "one pixel right of the middle";
    EXPECT_FLOAT_EQ(record().analog_y, 0.0f);
}

TEST_F(InputSources, StrongestFingerPerHalfCounts) {
    input().TouchBegin(1, {900, 300});
    input().TouchBegin(2, {1100, 300});
    input().TouchBegin(3, {100, 300});
    input().TouchBegin(4, {300, 300});
    Frames(1);
    input().TouchMove(1, {903, 300});
    input().TouchMove(2, {1095, 300});  // longer: wins, with its sign
    input().TouchMove(3, {102, 300});
    input().TouchMove(4, {310, 300});
    Frames(1);
    // On the right, -5 beats 3 by size and keeps its sign; on the left, 10 beats 2. The movements
    // are neither added nor averaged.
    EXPECT_NEAR(record().look_x, LookFor(-5), 1e-5f);
    EXPECT_NEAR(record().analog_x, StickFor(10, 1280), 1e-5f);
}

TEST_F(InputSources, HalvesSplitAtTheIntegerHalfWidth) {
    // 1281 px wide: the integer half is 640, so a finger at 640.5 is already on the right.
    engine::Screen::Set(1281, 720, 96.0f);
    input().TouchBegin(1, {640.5f, 300});
    Frames(1);
    input().TouchMove(1, {640.5f, 330});
    Frames(1);
    // A fractional half of 640.5 would put this finger exactly on the middle, where it would count
    // as a stick finger and leave the look at 0.
    EXPECT_GT(record().look_y, 0.0f);
    EXPECT_FLOAT_EQ(record().analog_y, 0.0f);
}

TEST_F(InputSources, TheStrongestFingerWinsWhateverTheOrder) {
    // The stronger right-half finger is listed first here (StrongestFingerPerHalfCounts lists it last).
    input().TouchBegin(1, {1100, 300});
    input().TouchBegin(2, {900, 300});
    Frames(1);
    // The 7 px finger comes first and the 3 px finger after it, so a weaker later finger must not
    // replace the stronger one.
    input().TouchMove(1, {1093, 300});
    input().TouchMove(2, {903, 300});
    Frames(1);
    EXPECT_NEAR(record().look_x, LookFor(-7), 1e-5f);
}

TEST_F(InputSources, VerticalStickIsTheDragOverTheHeightTimesThree) {
    input().TouchBegin(1, {200, 300});
    Frames(1);
    input().TouchMove(1, {200, 310});
    Frames(1);
    const float want = StickFor(10, 720);
    // The expected value is about 0.64. The two guards keep it between the dead zone and the
    // clamp, where the factor of three can really be seen.
    ASSERT_GT(want, 0.25f);
    ASSERT_LT(want, 1.0f);
    EXPECT_NEAR(record().analog_y, want, 1e-5f);
}

TEST_F(InputSources, ACancelledStickFingerRecentresTheStick) {
    input().TouchBegin(1, {200, 300});
    input().TouchBegin(2, {300, 300});
    Frames(1);
    input().TouchMove(1, {240, 300});
    Frames(1);
    ASSERT_GT(record().analog_x, 0.0f);
    // The cancelled finger is not the one dragging, and finger 1 moves another 10 px in the same
    // frame. The stick still reads 0, because a cancel on the left half clears the shared drag
    // sum.
    input().TouchCancel(2);
    input().TouchMove(1, {250, 300});
    Frames(1);
    EXPECT_FLOAT_EQ(record().analog_x, 0.0f);
    EXPECT_TRUE(engine::Log::Contains("phase: Canceled"));
}

TEST_F(InputSources, AStickFingerThatLeavesOverTheRightHalfLeavesNoStick) {
    // The drag sum is only cleared by a left-half landing or lift; a finger lifted on the right
    // leaves it, and only "no finger at all" zeroes the stick.
    input().TouchBegin(1, {200, 300});
    Frames(1);
    input().TouchMove(1, {260, 300});
    Frames(1);
    ASSERT_GT(record().analog_x, 0.0f);
    input().TouchMove(1, {900, 300});
    Frames(1);
    input().TouchEnd(1);
    // One frame carries the lift and the next has no finger left, which is the state that zeroes
    // the stick here.
    Frames(2);
    EXPECT_FLOAT_EQ(record().analog_x, 0.0f);
}

TEST_F(InputSources, StickMeasuresTheDragSinceLandingAndRecentresOnANewFinger) {
    input().TouchBegin(1, {200, 300});
    Frames(1);
    EXPECT_FLOAT_EQ(record().analog_x, 0.0f) << "landing frame";
    for (int k = 0; k < 3; ++k) {
        input().TouchMove(1, {200.0f + 4 * (k + 1), 300});
        Frames(1);
    }
    // The three steps of 4 px add up to 12 px, about 0.43; the last step alone would give 0.14.
    EXPECT_NEAR(record().analog_x, StickFor(12, 1280), 1e-5f);
    // Another finger lands on the left half while the first keeps dragging: this frame reads 0
    // and the sum starts again from this frame's strongest movement.
    input().TouchBegin(2, {400, 500});
    input().TouchMove(1, {216, 300});
    Frames(1);
    EXPECT_FLOAT_EQ(record().analog_x, 0.0f);
    EXPECT_TRUE(engine::Log::Contains("phase: Began"));
    input().TouchMove(1, {220, 300});
    Frames(1);
    // 4 px from the landing frame and 4 px from this one make 8, about 0.29. The 12 px dragged
    // before the second landing no longer count.
    EXPECT_NEAR(record().analog_x, StickFor(8, 1280), 1e-5f);
    // Full deflection is clamped.
    input().TouchMove(1, {600, 300});
    // The target x of 600 is still left of the middle at 640, so the finger remains a stick finger
    // for this large jump.
    Frames(1);
    EXPECT_FLOAT_EQ(record().analog_x, 1.0f);
}

TEST_F(InputSources, VerticalDeadZoneOnlyVertically) {
    input().TouchBegin(1, {200, 300});
    Frames(1);
    input().TouchMove(1, {205, 303});
    Frames(1);
    // 3 px upwards give about 0.19, below the 0.25 limit, and become 0. The 5 px across give about
    // 0.18 and pass unchanged.
    ASSERT_LT(StickFor(3, 720), 0.25f);
    EXPECT_FLOAT_EQ(record().analog_y, 0.0f);
    EXPECT_NEAR(record().analog_x, StickFor(5, 1280), 1e-5f) << "small horizontal values stay";
    EXPECT_LT(record().analog_x, 0.25f);
}

TEST_F(InputSources, NoFingerMeansNoStickNoLookButKeysStay) {
    input().Key(KeyCode::W, true);
    input().TouchBegin(1, {200, 300});
    Frames(1);
    input().TouchMove(1, {260, 300});
    Frames(1);
    ASSERT_GT(record().analog_x, 0.0f);
    input().TouchEnd(1);
    // The lift clears stick and look, which come from touches; the forward flag belongs to the W
    // key, which is still down.
    Frames(2);
    EXPECT_FLOAT_EQ(record().analog_x, 0.0f);
    EXPECT_FLOAT_EQ(record().look_x, 0.0f);
    EXPECT_TRUE(record().fwd);
}

TEST_F(InputSources, KeyboardFlags) {
    struct Case {
        KeyCode key;
        // A pointer to a member lets one loop check press and release for each key and its flag.
        bool zelto::InputData::*flag;
    };
    const Case cases[] = {{KeyCode::A, &zelto::InputData::left}, {KeyCode::D, &zelto::InputData::right},
                          {KeyCode::W, &zelto::InputData::fwd},  {KeyCode::S, &zelto::InputData::bck},
                          {KeyCode::Q, &zelto::InputData::up},   {KeyCode::E, &zelto::InputData::down},
                          {KeyCode::Space, &zelto::InputData::jump}, {KeyCode::LeftShift, &zelto::InputData::run}};
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::KeyName(c.key));
        input().Key(c.key, true);
        Frames(1);
        EXPECT_TRUE(record().*c.flag);
        input().Key(c.key, false);
        Frames(1);
        EXPECT_FALSE(record().*c.flag);
    }
    // Keys and buttons write the same flags; the last event wins.
    input().Key(KeyCode::W, true);
    Frames(1);
    manager().PointerUp("fwd");
    // W is still held, and no frame has run since the button was released, so the release alone
    // clears the flag.
    EXPECT_FALSE(record().fwd);
}

TEST_F(InputSources, MovementKeysLockThePointerEscapeFreesIt) {
    // Each of the six movement flags locks and hides the pointer (jump and run do not).
    for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::D, KeyCode::S, KeyCode::Q, KeyCode::E}) {
        SCOPED_TRACE(engine::KeyName(k));
        // Unlocked again for each key, so a lock left by the previous key cannot make this one
        // pass.
        engine::Input::cursorLocked(false);
        input().Key(k, true);
        Frames(1);
        EXPECT_TRUE(engine::Input::cursorLocked());
        input().Key(k, false);
        Frames(1);
    }
    engine::Input::cursorLocked(false);
    input().Key(KeyCode::Space, true);
    Frames(1);
    EXPECT_FALSE(engine::Input::cursorLocked());
    input().Key(KeyCode::Space, false);
    input().Key(KeyCode::W, true);
    Frames(1);
    EXPECT_TRUE(engine::Input::cursorLocked());
    EXPECT_FALSE(engine::Input::cursorVisible());
    input().Key(KeyCode::W, false);
    // W goes up before the same frame, so no held movement key can lock the pointer again while
    // Escape frees it.
    input().Key(KeyCode::Escape, true);
    Frames(1);
    EXPECT_FALSE(engine::Input::cursorLocked());
    EXPECT_TRUE(engine::Input::cursorVisible());
}

TEST_F(InputSources, PointerButtonNames) {
    struct Case {
        const char* dir;
        bool zelto::InputData::*flag;
    };
    const Case cases[] = {{"left", &zelto::InputData::left}, {"right", &zelto::InputData::right},
                          {"fwd", &zelto::InputData::fwd},   {"bck", &zelto::InputData::bck},
                          {"down", &zelto::InputData::down}, {"up", &zelto::InputData::up},
                          {"jump", &zelto::InputData::jump}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        manager().PointerDown(c.dir);
        EXPECT_TRUE(record().*c.flag);
        manager().PointerUp(c.dir);
        EXPECT_FALSE(record().*c.flag);
    }
    // Run is kept out of the table because it writes two flags: pressing it also sets forward.
    manager().PointerDown("run");
    EXPECT_TRUE(record().run);
    EXPECT_TRUE(record().fwd);
    // Forward is pressed as a button of its own here, and releasing run still clears it: the
    // record does not count who set a flag.
    manager().PointerDown("fwd");
    manager().PointerUp("run");
    EXPECT_FALSE(record().run);
    EXPECT_FALSE(record().fwd) << "releasing run releases forward too";
    // Starts the unknown-name check from a cleared record, so any flag found set afterwards was
    // set by that name.
    record().ResetInput();
    manager().PointerDown("sideways");
    manager().PointerUp("sideways");
    for (const auto& c : cases) EXPECT_FALSE(record().*c.flag) << "an unknown name changes nothing";
}

TEST_F(InputSources, FirstInputIsRaisedOncePerGame) {
    int raised = 0;
    manager().OnFirstInput.Add([&] { ++raised; });
    // Two on-screen presses raise the event once. Neither name is a movement direction, so the
    // buttons count where the keyboard's Space below does not.
    manager().PointerDown("nothing-known");
    manager().PointerDown("jump");
    EXPECT_EQ(raised, 1);
    manager().firstInput = false;  // a new game
    input().Key(KeyCode::Space, true);
    Frames(2);
    EXPECT_EQ(raised, 1) << "jump is no movement key";
    input().Key(KeyCode::A, true);
    // A is held for three frames but adds a single call, because firstInput stays set after the
    // first.
    Frames(3);
    EXPECT_EQ(raised, 2);
}

TEST_F(InputSources, TheResetClearsEveryFlagAndFloatButNotTheFrame) {
    zelto::InputData& r = record();
    r.left = r.right = r.fwd = r.bck = r.jump = r.run = r.up = r.down = true;
    r.look_x = r.look_y = r.analog_x = r.analog_y = 0.5f;
    // A value other than 0, so that a reset reaching this field would show.
    r.inputLastFrame = 42;
    r.ResetInput();
    for (bool zelto::InputData::*f :
         {&zelto::InputData::left, &zelto::InputData::right, &zelto::InputData::fwd, &zelto::InputData::bck,
          &zelto::InputData::jump, &zelto::InputData::run, &zelto::InputData::up, &zelto::InputData::down})
        EXPECT_FALSE(r.*f);
    for (float zelto::InputData::*f : {&zelto::InputData::look_x, &zelto::InputData::look_y,
                                       &zelto::InputData::analog_x, &zelto::InputData::analog_y})
        EXPECT_FLOAT_EQ(r.*f, 0.0f);
    EXPECT_EQ(r.inputLastFrame, 42);
}

TEST_F(InputSources, DisableControlsClearsAndStopsTheRecord) {
    input().Key(KeyCode::W, true);
    input().TouchBegin(1, {960, 300});
    Frames(1);
    input().TouchMove(1, {980, 300});
    Frames(1);
    // Kept from the last active frame. The record must still hold this number after two more
    // frames with input, which proves that nothing is being written any more.
    const int last = record().inputLastFrame;
    // Makes sure there is something to clear; otherwise the checks after DisableControls would
    // pass on an empty record.
    ASSERT_TRUE(record().fwd);
    manager().DisableControls();
    EXPECT_FALSE(manager().enabled());
    EXPECT_FALSE(record().fwd);
    EXPECT_FLOAT_EQ(record().look_x, 0.0f);
    EXPECT_EQ(record().inputLastFrame, last) << "the reset keeps the frame number";
    input().TouchMove(1, {1000, 300});
    input().Key(KeyCode::S, true);
    Frames(2);
    EXPECT_FALSE(record().bck);
    EXPECT_FLOAT_EQ(record().look_x, 0.0f);
    EXPECT_EQ(record().inputLastFrame, last);
}

TEST_F(InputSources, OnScreenButtonsPressThroughTheInterface) {
    zelto::Prefs::ControlType(ControlTypes::Standart);
    // Changing the preference alone does not rearrange the controls; Reload applies the scheme,
    // and Standart is the one that shows both Jump and Dpad.
    zelto::ControlTypesManager::i->Reload();
    std::string why;
    ASSERT_TRUE(engine::UI::PressByName("Jump", true, why)) << why;
    EXPECT_TRUE(record().jump);
    ASSERT_TRUE(engine::UI::PressByName("Jump", false, why)) << why;
    EXPECT_FALSE(record().jump);
    ASSERT_TRUE(engine::UI::PressByName("Dpad/Run", true, why)) << why;
    EXPECT_TRUE(record().fwd);
    EXPECT_TRUE(record().run);
}

// --- tap steering --------------------------------------------------------------------------------

TEST_F(InputSources, TapHalves) {
    auto& b = *ButonManager::i;
    ButonManager::ResetTapController();
    struct Case {
        bool left, right;
        float want;
    };
    // Both halves are set in each case, left first. With both down the result is 1, the value of
    // the right half, not 0.
    const Case cases[] = {{false, false, 0}, {true, false, -1}, {false, true, 1}, {true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.right);
        b.OnTabControllerLeft(c.left);
        b.OnTabControllerRight(c.right);
        EXPECT_FLOAT_EQ(ButonManager::GetTapX(), c.want);
    }
    // The last case left both halves down, so the reset has real state to clear.
    ButonManager::ResetTapController();
    EXPECT_FLOAT_EQ(b.tapX, 0.0f);
    EXPECT_FALSE(b.b_tableft);
    EXPECT_FALSE(b.b_tabright);
    // This path takes the steering value directly, so it can lie between the full -1 and 1 of the
    // halves.
    b.OnTapController(0.5f);
    EXPECT_FLOAT_EQ(ButonManager::GetTapX(), 0.5f);
    GameState::TapMode = true;
    ButonManager::DisableTapMode();
    EXPECT_FALSE(GameState::TapMode);
}

TEST_F(InputSources, TapHalvesOnScreenSteerThePlayer) {
    zelto::Prefs::ControlType(ControlTypes::Tap);
    zelto::ControlTypesManager::i->Reload();
    std::string why;
    ASSERT_TRUE(engine::UI::PressByName("TapRight", true, why)) << why;
    // The press changes the holder at once; the player picks the value up in the next frame.
    Frames(1);
    EXPECT_FLOAT_EQ(player().tap_x, 1.0f);
    EXPECT_TRUE(GameState::TapMode);
    // The right half is released before the left is pressed, since both together would keep
    // steering right.
    ASSERT_TRUE(engine::UI::PressByName("TapRight", false, why)) << why;
    ASSERT_TRUE(engine::UI::PressByName("TapLeft", true, why)) << why;
    Frames(1);
    EXPECT_FLOAT_EQ(player().tap_x, -1.0f);
}

TEST_F(InputSources, WithoutATapHolderTheValueIsZero) {
    engine::GameObject::Destroy(&ButonManager::i->gameObject());
    // The frame lets the destruction take effect; after it the static calls have to cope without
    // an instance.
    Frames(1);
    EXPECT_FLOAT_EQ(ButonManager::GetTapX(), 0.0f);
    ButonManager::ResetTapController();  // nothing to reset: no effect, no crash
}

// --- control layout ------------------------------------------------------------------------------

TEST_F(InputSources, LayoutShowsTheControlsOfTheScheme) {
    using Set = std::set<std::string>;
    struct Case {
        ControlTypes scheme;
        Set shown;
        bool tapModeCleared;
    };
    // The first three schemes show none of the listed controls. The tap state is reset by each
    // scheme, but the last three also clear TapMode, while the first four leave it as it was.
    const Case cases[] = {
        {ControlTypes::SplitTouch, {}, false},
        {ControlTypes::Joystick, {}, false},
        {ControlTypes::Both, {}, false},
        {ControlTypes::Tap, {"TapLeft", "TapRight"}, false},
        {ControlTypes::Standart, {"Jump", "JumpPanel", "Dpad"}, true},
        {ControlTypes::Analog, {"Jump", "JumpPanel", "LeftWheel"}, true},
        {ControlTypes::Autowalk, {"Jump", "JumpPanel"}, true},
    };
    // Includes controls that no scheme above shows, such as Turn180 and LeftWheelAutowalk, so one
    // that appears by mistake is caught.
    const char* all[] = {"TapLeft", "TapRight", "TapLeftHalf", "TapRightHalf", "Jump", "JumpPanel",
                         "Dpad", "LeftWheel", "LeftWheelAutowalk", "Turn180"};
    auto& ctm = *zelto::ControlTypesManager::i;
    for (const auto& c : cases) {
        SCOPED_TRACE(zelto::EnumToString(c.scheme));
        zelto::Prefs::ControlType(c.scheme);
        // The three lines here plant old values before Reload: a cached scheme, TapMode on and a
        // tap to the right. What is read afterwards therefore comes from the reload.
        GameState::ControlTypeCache = ControlTypes::SplitTouch;
        GameState::TapMode = true;
        ButonManager::i->tapX = 1;
        ctm.Reload();
        EXPECT_EQ(GameState::ControlTypeCache, c.scheme) << "reading the scheme refreshes the cache";
        EXPECT_FLOAT_EQ(ButonManager::i->tapX, 0.0f) << "the tap state is reset";
        EXPECT_EQ(GameState::TapMode, !c.tapModeCleared);
        for (const char* n : all) {
            engine::Transform* t = ctm.gameObject().transform().Find(std::string("Controls/") + n);
            ASSERT_NE(t, nullptr) << n;
            EXPECT_EQ(t->gameObject().activeSelf(), c.shown.count(n) > 0) << n;
        }
        // Stays off under each scheme, even the one named SplitTouch.
        EXPECT_FALSE(zelto::SplitTouchControl::i->gameObject().activeSelf());
    }
    // Starts from everything hidden. ShowAll brings back the wheel and the jump button but leaves
    // the 180 control hidden, so it does not show literally everything.
    ctm.DisableAll();
    ctm.ShowAll();
    EXPECT_TRUE(ctm.joystick_leftWheel->activeSelf());
    EXPECT_TRUE(ctm.joystick_jump->activeSelf());
    EXPECT_FALSE(ctm.joystick_180->activeSelf());
}

TEST_F(InputSources, DisablingSplitTouchClearsIt) {
    auto& s = *zelto::SplitTouchControl::i;
    // The object is normally inactive, so it is switched on first; the clearing is tested on the
    // way from active to inactive.
    s.gameObject().SetActive(true);
    Frames(1);
    s.dt3 = {1, 2};
    s.jump = true;
    s.touchStart[3] = {10, 10};
    zelto::ControlTypesManager::i->DisableAll();
    EXPECT_EQ(s.dt3, Vector2());
    EXPECT_FALSE(s.jump);
    EXPECT_TRUE(s.touchStart.empty());
}

TEST_F(InputSources, StickKnobFollowsTheStick) {
    zelto::Prefs::ControlType(ControlTypes::Analog);
    zelto::ControlTypesManager::i->Reload();
    Frames(1);
    auto* knob = ButonManager::i->gameObject().transform().Find("Controls/LeftWheel/Knob");
    ASSERT_NE(knob, nullptr);
    input().TouchBegin(1, {200, 300});
    Frames(1);
    input().TouchMove(1, {210, 400});
    Frames(1);
    const engine::Vector3 p = knob->localPosition();
    // The knob lies at 100 units per full deflection: 10 px across give about 35.9, and 100 px
    // upwards clamp to 1 and give 100.
    EXPECT_NEAR(p.x, record().analog_x * 100.0f, 1e-3f);
    EXPECT_NEAR(p.y, record().analog_y * 100.0f, 1e-3f);
    EXPECT_GT(p.y, 50.0f);
    // The Autowalk wheel's knob is horizontal only.
    auto* flatKnob = ButonManager::i->gameObject().transform().Find("Controls/LeftWheelAutowalk/Knob");
    ASSERT_NE(flatKnob, nullptr);
    // The Analog scheme keeps this wheel hidden, so it is switched on by hand for its knob to be
    // updated.
    flatKnob->gameObject().transform().parent()->gameObject().SetActive(true);
    // Taken before the next frame, as the resting place from which this knob's sideways offset is
    // measured.
    const engine::Vector3 start = flatKnob->localPosition();
    input().TouchMove(1, {220, 450});
    Frames(1);
    // Makes the last check meaningful: the stick is pushed upwards, yet the knob's y must not
    // move. Its x shifts by about 72 for the 20 px dragged since landing.
    ASSERT_GT(record().analog_y, 0.25f);
    EXPECT_NEAR(flatKnob->localPosition().x, start.x + record().analog_x * 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(flatKnob->localPosition().y, start.y);
}

// --- navigation ----------------------------------------------------------------------------------
