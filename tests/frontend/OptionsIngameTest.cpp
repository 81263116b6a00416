// The in-game options panel in the real base game scene (with the panel the program builds).
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "app/App.h"
#include "frontend/OptionsIngameManager.h"
#include "level/TimeManager.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace {
using namespace engine;
using zelto::GameState;
using zelto::OptionsIngameManager;
using zelto::Prefs;

// Loads the game scene through the session fixture, drives the options panel by method calls,
// Escape or clicks on named widgets, and then checks stored preferences, the pause flag, the time
// scale and the camera. Prefs, GameState, Time and the panel's hooks are static, so state outlives
// a scene: SetUp clears the pause flag and the hooks before registering the scenes, and a test
// that loops over stored values unloads the scene between rows.
class OptionsIngame : public sessiontest::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        GameState::Paused = false;
        // The hooks are reached through a static function, so whatever an earlier test put there
        // would still be in place without this reset.
        OptionsIngameManager::hooks() = {};
        zelto::app::RegisterScenes();
        RegisterMap("gameHighline");
    }
    // Throws when there is no panel, because gtest's ASSERT macros cannot be used in a function
    // that returns a value. gtest reports the exception as a failure of the running test.
    OptionsIngameManager& panel() {
        OptionsIngameManager* m = OptionsIngameManager::i.get();
        if (!m) throw std::runtime_error("no options panel");
        return *m;
    }
    bool PanelShown() { return panel().PanelOptionsIngame && panel().PanelOptionsIngame->activeSelf(); }
    // The press and the release each get a frame of their own, so a second call counts as a new
    // key press and not as the same key still held.
    void Escape() {
        input_->Key(KeyCode::Escape, true);
        Frames(1);
        input_->Key(KeyCode::Escape, false);
        Frames(1);
    }
    float RunTime() { return zelto::TimeManager::hudTimeFloat; }
    // The result of Find is dereferenced unchecked, so the widget has to exist and be active.
    // Hidden objects are not found, which the HUD check in the toggle test relies on; open the
    // panel before calling this or TextOf.
    Slider& SliderNamed(const char* name) { return *GameObject::Find(name)->GetComponent<Slider>(); }
    std::string TextOf(const char* name) { return GameObject::Find(name)->GetComponent<Text>()->text(); }
};

TEST_F(OptionsIngame, StoredValuesBelowTheThresholdsAreReplacedAtWake) {
    struct Case {
        float sens, fov, wantSens, wantFov;
    } cases[] = {
        {0.09f, 9.99f, 1.0f, 60.0f},
        {0.1f, 10.0f, 0.1f, 10.0f},
        {0.11f, 10.01f, 0.11f, 10.01f},
        {0.3f, 120.0f, 0.3f, 120.0f},  // the menu's 0.5 threshold is not the in-game one
    };
    for (const Case& c : cases) {
        Prefs::Sensivity(c.sens);
        Prefs::Fov(c.fov);
        // GameState outlives the scene, so the flag left by the previous row's run is cleared
        // before the next one is entered.
        GameState::gameStarted = false;
        EnterGame();
        EXPECT_FLOAT_EQ(Prefs::Sensivity(), c.wantSens) << c.sens;
        EXPECT_FLOAT_EQ(Prefs::Fov(), c.wantFov) << c.fov;
        ASSERT_TRUE(panel().FovCamera);
        EXPECT_FLOAT_EQ(panel().FovCamera->fieldOfView, c.wantFov) << c.fov;
        // Opening shows an out-of-range value at the slider's end without writing it back.
        panel().ShowOptions();
        EXPECT_FLOAT_EQ(Prefs::Fov(), c.wantFov) << c.fov;
        EXPECT_FLOAT_EQ(Prefs::Sensivity(), c.wantSens) << c.sens;
        panel().HideOptions();
        // The check runs when the panel wakes, so the scene has to go before the next row's values
        // can be tested on a new panel.
        SceneManager::UnloadAll();
        Frames(1);
    }
}

TEST_F(OptionsIngame, OpeningBeforeARunDoesNothing) {
    // Registers the map again without a mode manager, so that no run begins and gameStarted is
    // still false after the scene has loaded.
    RegisterMap("gameHighline", {.modeManager = false});
    ASSERT_NE(SceneManager::LoadSceneImmediate("game2"), nullptr);
    Frames(5);
    ASSERT_FALSE(GameState::gameStarted);
    // Tries both ways in, the method and the key. An unchanged time scale of 1 shows that the
    // refused opening did not pause halfway.
    panel().ShowOptions();
    Escape();
    EXPECT_FALSE(panel().isShowing);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(GameState::Paused);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(OptionsIngame, PauseStopsTheTimerAndTheRunnerAndBothResume) {
    EnterGame();
    body().isKinematic(false);
    // W stays down through the pause and after it. The unchanged position is then due to the pause
    // and not to missing input, and the runner moves again without a new key press.
    input_->Key(KeyCode::W, true);
    Seconds(1);
    Escape();
    ASSERT_TRUE(panel().isShowing);
    ASSERT_TRUE(GameState::Paused);
    const float t0 = RunTime();
    const Vector3 p0 = playerObject().transform().position();
    Seconds(2);
    EXPECT_FLOAT_EQ(RunTime(), t0);
    EXPECT_EQ(playerObject().transform().position(), p0);
    Escape();
    EXPECT_FALSE(GameState::Paused);
    Seconds(1);
    // One second passes after resuming; asking for 0.9 leaves a tenth of a second of slack for
    // frame steps.
    EXPECT_GT(RunTime(), t0 + 0.9f);
    EXPECT_GT((playerObject().transform().position() - p0).magnitude(), 1.0f);
}

TEST_F(OptionsIngame, SlowMotionScaleComesBackAfterThePause) {
    EnterGame();
    // A scale other than 1 is used on purpose: closing the panel must bring back the value from
    // before the pause, and a fixed 1 would fail here.
    Time::timeScale(0.4f);
    panel().ShowOptions();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    panel().HideOptions();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
}

TEST_F(OptionsIngame, EscapeTogglesOffMobileOnly) {
    EnterGame();
    Escape();
    EXPECT_TRUE(PanelShown());
    Escape();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Input::cursorLocked());
    EXPECT_FALSE(Input::cursorVisible());
    // The panel is closed at this point, so if Escape still toggled it on a mobile platform, the
    // next press would open it and fail the last check.
    Input::IsMobilePlatform(true);
    Input::IsEditor(true);  // on a phone, outside the editor, the back key leaves for the menu
    Escape();
    EXPECT_FALSE(PanelShown());
}

TEST_F(OptionsIngame, SlidersStoreAndTheDrawnCameraFollows) {
    EnterGame();
    panel().ShowOptions();
    // Assigning the value runs the slider's change handling, which stores the preference and
    // rewrites the caption in the same call; no frame is needed before checking.
    SliderNamed("SldSensivity").value(2.5f);
    EXPECT_FLOAT_EQ(Prefs::Sensivity(), 2.5f);
    EXPECT_EQ(TextOf("TxtSensivity"), "2.50");
    // Three decimals separate storing from showing: the preference keeps 97.126 while the caption
    // rounds to 97.13.
    SliderNamed("SldFov").value(97.126f);
    EXPECT_FLOAT_EQ(Prefs::Fov(), 97.126f);
    EXPECT_EQ(TextOf("TxtFov"), "97.13");
    // The renderer draws with the main camera: it is the panel's camera.
    ASSERT_EQ(Camera::main(), panel().FovCamera.get());
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 97.126f);
    // The ranges of this build.
    SliderNamed("SldFov").value(500);
    EXPECT_FLOAT_EQ(Prefs::Fov(), OptionsIngameManager::FovMax);
    SliderNamed("SldSensivity").value(0);
    EXPECT_FLOAT_EQ(Prefs::Sensivity(), OptionsIngameManager::SensMin);
}

TEST_F(OptionsIngame, ResetButtonsStoreOneAndSixty) {
    // Both values are valid but differ from the defaults, so the check at wake leaves them alone
    // and the buttons have something to change.
    Prefs::Sensivity(3.0f);
    Prefs::Fov(100.0f);
    EnterGame();
    panel().ShowOptions();
    ASSERT_TRUE(UI::ClickByName("BtnResetSensivity"));
    ASSERT_TRUE(UI::ClickByName("BtnResetFov"));
    EXPECT_FLOAT_EQ(Prefs::Sensivity(), 1.0f);
    EXPECT_FLOAT_EQ(Prefs::Fov(), 60.0f);
    EXPECT_FLOAT_EQ(panel().FovCamera->fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(SliderNamed("SldFov").value(), 60.0f);
    EXPECT_EQ(TextOf("TxtSensivity"), "1.00");
}

// Choosing a scheme here also ends the pause, unlike in the main menu, where the scheme buttons
// leave the panel open.
TEST_F(OptionsIngame, ChoosingASchemeStoresItAndClosesThePanel) {
    EnterGame();
    panel().ShowOptions();
    ASSERT_TRUE(UI::ClickByName("BtnControlJoystick"));
    EXPECT_EQ(Prefs::ControlType(), zelto::ControlTypes::Joystick);
    EXPECT_TRUE(Logged("Prefs.ControlType: Joystick"));
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(GameState::Paused);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// Each button is clicked once, so the expected results assume that 180 and Hide GUI start off and
// music starts on. The music choice is stored as the text "False", and its icon drops to half
// opacity.
TEST_F(OptionsIngame, ToggleButtonsFlipTheirOptionAndCaption) {
    EnterGame();
    panel().ShowOptions();
    ASSERT_TRUE(UI::ClickByName("Btn180"));
    EXPECT_TRUE(Prefs::btn180Enabled());
    EXPECT_EQ(panel().t180Btn->text(), "180 On");
    ASSERT_TRUE(UI::ClickByName("BtnHideGui"));
    EXPECT_TRUE(Prefs::HideGuiEnabled());
    EXPECT_EQ(panel().tHideGuiBtn->text(), "Hide GUI On");
    EXPECT_FALSE(GameObject::Find("HUD")) << "the HUD hides with the interface";
    ASSERT_TRUE(UI::ClickByName("BtnMusic"));
    EXPECT_EQ(zelto::CachedPrefs::GetString(zelto::PString::b_music), "False");
    EXPECT_FLOAT_EQ(panel().iMusic->color().a, 0.5f);
}

TEST_F(OptionsIngame, ARunStartClosesThePanel) {
    EnterGame();
    panel().ShowOptions();
    // Starts a run while the panel still holds the pause: the start has to close the panel, lift
    // the pause and leave the runner's body non-kinematic.
    mode().StartGame();
    EXPECT_FALSE(panel().isShowing);
    EXPECT_FALSE(GameState::Paused);
    EXPECT_TRUE(Logged("options hidden"));
    EXPECT_FALSE(body().isKinematic());
}

TEST_F(OptionsIngame, BackToMenuLandsInTheMainMenuWithTheClockRunning) {
    EnterGame();
    panel().ShowOptions();
    ASSERT_TRUE(UI::ClickByName("BtnBackToMenu"));
    // The menu is loaded over the following frames, so the active scene is checked after them.
    Frames(2);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "mainmenu");
    EXPECT_NE(GameObject::Find("MainMenu"), nullptr);
    EXPECT_FALSE(GameState::Paused);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The static handle empties once the game scene and its panel are gone, so code outside the
    // game scene has to test it before use.
    EXPECT_FALSE(OptionsIngameManager::i);
}

}  // namespace
