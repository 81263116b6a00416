// The main menu's options panel as the program builds it, clicked through its widgets, and what
// it stores reaching the game scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SessionFixture.h"
#include "app/App.h"
#include "frontend/LoadingManager.h"
#include "frontend/OptionsIngameManager.h"
#include "frontend/OptionsManager.h"
#include "frontend/OptionsPanel.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace {
using namespace engine;
using zelto::ControlTypes;
using zelto::GameState;
using zelto::OptionsManager;
using zelto::Prefs;

// Menu() compares the active scene's name with this one to decide whether the scene still has to
// be loaded.
constexpr const char* kMenu = "optionsmenu";

// Compares the channels exactly, without a tolerance. That works as long as a button is given one
// of the manager's colours unchanged, with no blending or arithmetic in between.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Clicks the options panel inside a small menu scene and checks what it stores, shows and applies.
// Preferences outlive a scene, so a test can store a value, load the menu and see what the wake
// and start checks made of it. Menu() must come before Open(), and Open() before any lookup of a
// widget on the panel.
class OptionsMenu : public sessiontest::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Quality level, shadows and anti-aliasing are static settings. They are reset here and
        // again in TearDown, so that a test neither inherits nor leaves behind a changed level.
        RenderSettings::ResetForTests();
        zelto::app::RegisterScenes();
        RegisterMap("gameHighline");
        // A menu scene that hosts the panel the way the main menu does, with a loading screen.
        SceneManager::Register(kMenu, [](Scene&) {
            GameObject* canvas = UI::CreateCanvas("MenuCanvas");
            auto* c = canvas->GetComponent<Canvas>();
            c->scaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
            c->referenceResolution({1280, 720});
            RectOf(*canvas).Stretch();
            zelto::BuildOptionsPanel(&canvas->transform());
            GameObject* loading = UI::CreateCanvas("LoadingCanvas", 90);
            GameObject* panel = UI::CreateWidget("PanelLoading", &loading->transform());
            // The loading manager is wired by hand because the quality buttons report through its
            // static instance: they show its panel with a message and hide it once the level has
            // changed.
            auto* lm = panel->AddComponent<zelto::LoadingManager>();
            lm->PanelLoading = panel;
            lm->txtLoading =
                UI::CreateLabel("txtLoading", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {600, 40}, "", 20);
        });
    }
    void TearDown() override {
        RenderSettings::ResetForTests();
        SessionFixture::TearDown();
    }
    // Loads the scene only when it is not already active, so a second call returns the same
    // manager. A test that wants the wake and start checks to run again has to unload the scene
    // first.
    OptionsManager& Menu() {
        if (!SceneManager::GetActiveScene() || SceneManager::GetActiveScene()->name() != kMenu) {
            SceneManager::LoadSceneImmediate(kMenu);
            Frames(2);
        }
        OptionsManager* m = OptionsManager::i.get();
        if (!m) throw std::runtime_error("no options manager");
        return *m;
    }
    void Open() {
        zelto::OpenOptionsPanel();
        Frames(1);
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on and is still
    // marked as failed. The extra frame lets the click take effect before anything is checked.
    void Click(const std::string& name) {
        ASSERT_TRUE(UI::ClickByName(name)) << name;
        Frames(1);
    }
    Color ColourOf(const std::string& name) { return GameObject::Find(name)->GetComponent<Image>()->color(); }
    std::string TextOf(const std::string& name) { return GameObject::Find(name)->GetComponent<Text>()->text(); }
    // The instance is tested first, so without a loading manager the answer is false and nothing
    // is dereferenced.
    bool LoadingShown() { return zelto::LoadingManager::i && zelto::LoadingManager::i->PanelLoading->activeSelf(); }
    Slider& Sens() { return *GameObject::Find("SldSensivity")->GetComponent<Slider>(); }
};

// Covers two kinds of correction. Values below 0.5 become 1 without a log line; 7.5 is cut to the
// maximum of 5 and NaN becomes 1, both with one. NaN compares false against either limit, so range
// checks alone would let it through.
TEST_F(OptionsMenu, StoredSensitivityIsCheckedAtWakeAndStart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored, want;
        bool logged;
    } cases[] = {
        {0.3f, 1.0f, false}, {0.49f, 1.0f, false}, {0.5f, 0.5f, false}, {-2.0f, 1.0f, false},
        {5.0f, 5.0f, false}, {7.5f, 5.0f, true},   {nan, 1.0f, true},
    };
    for (const Case& c : cases) {
        // The log keeps growing over the loop, so each row compares the count before and after. A
        // plain search would still find the 7.5 row's line in later rows.
        const int before = LogCount("options: stored sensitivity");
        Prefs::Sensivity(c.stored);
        SceneManager::LoadSceneImmediate(kMenu);
        Frames(2);
        EXPECT_FLOAT_EQ(Prefs::Sensivity(), c.want) << c.stored;
        EXPECT_EQ(LogCount("options: stored sensitivity") > before, c.logged) << c.stored;
        SceneManager::UnloadAll();
        Frames(1);
    }
}

// The first menu load turns Joystick into Standart and sets the flag; the second load finds the
// flag set and leaves Tap alone.
TEST_F(OptionsMenu, OneTimeControlResetHappensOnce) {
    Prefs::ControlType(ControlTypes::Joystick);
    Menu();
    EXPECT_EQ(Prefs::ControlType(), ControlTypes::Standart);
    EXPECT_TRUE(Prefs::controls160Reset());
    Prefs::ControlType(ControlTypes::Tap);
    // Without unloading, Menu() would return the manager that is already there, and the reset code
    // would not get a second chance to run.
    SceneManager::UnloadAll();
    Frames(1);
    Menu();
    EXPECT_EQ(Prefs::ControlType(), ControlTypes::Tap);
}

TEST_F(OptionsMenu, SchemeButtonsStoreAndOnlyTheStoredIconIsActive) {
    OptionsManager& m = Menu();
    Open();
    const struct {
        const char* button;
        ControlTypes scheme;
    } schemes[] = {{"BtnControlStandart", ControlTypes::Standart}, {"BtnControlBoth", ControlTypes::Both},
                   {"BtnControlJoystick", ControlTypes::Joystick}, {"BtnControlTap", ControlTypes::Tap},
                   {"BtnControlSplit", ControlTypes::SplitTouch},  {"BtnControlAnalog", ControlTypes::Analog},
                   {"BtnControlAutowalk", ControlTypes::Autowalk}};
    for (const auto& chosen : schemes) {
        Click(chosen.button);
        EXPECT_EQ(Prefs::ControlType(), chosen.scheme) << chosen.button;
        // The cached scheme has to change together with the stored one, since a stale cache would
        // disagree with the preference until something refreshed it.
        EXPECT_EQ(GameState::ControlTypeCache, chosen.scheme);
        // After each choice all the buttons are checked again, so an icon left active by the
        // previous choice is caught. The chosen entry is recognised by its address, which works
        // because both loops iterate by reference; a copy would have a different address and match
        // nothing.
        for (const auto& s : schemes)
            EXPECT_TRUE(Same(ColourOf(s.button), &s == &chosen ? m.renkAktif : m.renkPasif2))
                << chosen.button << " chosen, " << s.button;
    }
    EXPECT_TRUE(GameObject::Find("PanelOptions")->activeSelf()) << "the menu's scheme buttons keep it open";
}

// Walks through the levels in one go: Low (0) and Medium (1) force shadows off and ignore the
// toggle, while High (2) allows them again but leaves the switching to the player.
TEST_F(OptionsMenu, LowQualitiesSwitchShadowsOffAndTheToggleCannotTurnThemOn) {
    OptionsManager& m = Menu();
    Open();
    ASSERT_TRUE(Prefs::Golge());
    Click("ButtonLow");
    // The loading screen shows first; the level changes 0.1 s later.
    EXPECT_EQ(zelto::LoadingManager::i->Text(), "Graphics settings changing, please wait.");
    EXPECT_TRUE(LoadingShown());
    // Click() has run just one frame, so the delayed change is still pending and the old level is
    // in force.
    EXPECT_EQ(RenderSettings::QualityName(), "High");
    // 0.2 s is comfortably past the 0.1 s delay; the later level changes wait the same way before
    // they are checked.
    Seconds(0.2f);
    EXPECT_EQ(RenderSettings::QualityLevel(), 0);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(Prefs::Golge());
    EXPECT_FALSE(RenderSettings::shadows);
    EXPECT_EQ(TextOf("txtShadows"), "Shadows Off");
    EXPECT_TRUE(Same(ColourOf("BtnShadows"), m.renkPasif));
    EXPECT_TRUE(Same(ColourOf("ButtonLow"), m.renkAktif));
    EXPECT_TRUE(Same(ColourOf("ButtonHigh"), m.renkPasif));
    // The toggle is clicked while the level forbids shadows: neither the preference nor the
    // caption may change.
    Click("BtnShadows");
    EXPECT_FALSE(Prefs::Golge());
    EXPECT_EQ(TextOf("txtShadows"), "Shadows Off");

    Click("ButtonMedium");
    Seconds(0.2f);
    Click("BtnShadows");
    EXPECT_FALSE(Prefs::Golge()) << "level 1 keeps them off too";

    Click("ButtonHigh");
    Seconds(0.2f);
    EXPECT_FALSE(Prefs::Golge()) << "a higher level does not switch them back on by itself";
    Click("BtnShadows");
    EXPECT_TRUE(Prefs::Golge());
    EXPECT_TRUE(RenderSettings::shadows);
    EXPECT_EQ(TextOf("txtShadows"), "Shadows On");
    EXPECT_TRUE(Same(ColourOf("BtnShadows"), m.renkAktif));
}

TEST_F(OptionsMenu, UnknownQualityNameIsRefused) {
    OptionsManager& m = Menu();
    // Calls the handler directly, because no button carries a name that matches no level.
    m.GrafikAyarla("Potato");
    Seconds(0.2f);
    EXPECT_EQ(RenderSettings::QualityName(), "High");
    EXPECT_TRUE(Logged("no quality level named 'Potato'"));
    EXPECT_FALSE(LoadingShown());
    // A level number out of range is refused by the return value, and the level in force stays at
    // 2.
    EXPECT_FALSE(RenderSettings::SetQualityLevel(4));
    EXPECT_EQ(RenderSettings::QualityLevel(), 2);
}

TEST_F(OptionsMenu, AntiAliasingButtonsApplyAndStore) {
    OptionsManager& m = Menu();
    Open();
    // The buttons are named by their sample count alone, so the parent's name is added to make the
    // lookup unambiguous.
    Click("PanelAAButtons/4");
    EXPECT_EQ(RenderSettings::AntiAliasing(), 4);
    EXPECT_EQ(OptionsManager::AntiAliasing(), 4);
    EXPECT_TRUE(Same(ColourOf("PanelAAButtons/4"), m.renkAktif));
    EXPECT_TRUE(Same(ColourOf("PanelAAButtons/0"), m.renkPasif));
    // Neither input may change anything: 3 is a number that is not offered, and "4x" begins with a
    // valid number but is not one as a whole. Both come after 4 was applied, so a fall back to 0
    // would show.
    m.On_OptionsAADegistir("3");
    m.On_OptionsAADegistir("4x");
    EXPECT_EQ(RenderSettings::AntiAliasing(), 4);
    EXPECT_EQ(OptionsManager::AntiAliasing(), 4);
}

TEST_F(OptionsMenu, StoredAntiAliasingIsAppliedAtStartAndAnUnofferedOneRefused) {
    const struct {
        int stored, want;
        bool logged;
    } cases[] = {{0, 0, false}, {8, 8, false}, {3, 0, true}, {-4, 0, true}, {64, 0, true}};
    for (const auto& c : cases) {
        const int before = LogCount("is not offered");
        // The 8 applied in the second row would otherwise still be in force when the third row
        // expects 0.
        RenderSettings::ResetForTests();
        zelto::CachedPrefs::SetInt(zelto::PInt::opt_aa, c.stored);
        Menu();
        EXPECT_EQ(RenderSettings::AntiAliasing(), c.want) << c.stored;
        // A refused value must not linger in either place: both the renderer's setting and the
        // manager's own reading come back as 0, for example after a stored 3.
        EXPECT_EQ(OptionsManager::AntiAliasing(), c.want) << c.stored;
        EXPECT_EQ(LogCount("is not offered") > before, c.logged) << c.stored;
        SceneManager::UnloadAll();
        Frames(1);
    }
}

TEST_F(OptionsMenu, SensitivitySliderShowsTwoDecimalsAndResetStoresOne) {
    Menu();
    Open();
    // The preference keeps all three decimals and just the caption is shortened; 2.0 then shows
    // that trailing zeros are kept.
    Sens().value(1.234f);
    EXPECT_FLOAT_EQ(Prefs::Sensivity(), 1.234f);
    EXPECT_EQ(TextOf("TxtSensivity"), "1.23");
    Sens().value(2.0f);
    EXPECT_EQ(TextOf("TxtSensivity"), "2.00");
    Click("BtnResetSensivity");
    EXPECT_FLOAT_EQ(Prefs::Sensivity(), 1.0f);
    EXPECT_EQ(TextOf("TxtSensivity"), "1.00");
    EXPECT_FLOAT_EQ(Sens().value(), 1.0f);
}

TEST_F(OptionsMenu, ToggleUserIdNicknameAndClose) {
    // The user id and the old nickname are stored before the menu loads, so that the panel has
    // them to show when it opens.
    zelto::CachedPrefs::SetString(zelto::PString::userid, "u-123");
    Prefs::ServerNick("OldNick");
    OptionsManager& m = Menu();
    Open();
    EXPECT_EQ(TextOf("txtUserID"), "u-123");
    EXPECT_EQ(TextOf("txtNickPh"), "OldNick");
    Click("Btn180");
    EXPECT_TRUE(Prefs::btn180Enabled());
    EXPECT_EQ(TextOf("txt180Btn"), "On");
    EXPECT_TRUE(Same(ColourOf("Btn180"), m.renkAktif));
    Click("Btn180");
    EXPECT_EQ(TextOf("txt180Btn"), "Off");
    EXPECT_TRUE(Same(ColourOf("Btn180"), m.renkPasif2));
    // Typing into the field stores the nickname as it changes.
    Click("InputNick");
    ASSERT_TRUE(m.txtNick->isFocused());
    input_->Text("Rabbit");
    Frames(1);
    EXPECT_EQ(Prefs::ServerNick(), "Rabbit");
    // Held for one frame, Backspace removes one character, and the preference follows at once from
    // "Rabbit" to "Rabbi" without a confirming key.
    input_->Key(KeyCode::Backspace, true);
    Frames(1);
    input_->Key(KeyCode::Backspace, false);
    Frames(1);
    EXPECT_EQ(Prefs::ServerNick(), "Rabbi");
    Click("BtnOptionsDone");
    EXPECT_FALSE(GameObject::Find("PanelOptions"));
    // Closing hides the panel but does not destroy it, so the field can still be asked here. It
    // has to give up the focus, or later key presses would go on editing a nickname nobody sees.
    EXPECT_FALSE(m.txtNick->isFocused());
}

// What the menu stores is what the game plays with: the controller reads the sensitivity and the
// scheme, and the drawn camera takes the stored field of view (clamped when out of range).
TEST_F(OptionsMenu, MenuChoicesReachTheGame) {
    // Far out of range on purpose. The menu has no part in correcting it; the in-game check cuts
    // it to FovMax when the run is entered, logs that, and hands the result to the camera.
    Prefs::Fov(10000.0f);
    Menu();
    Open();
    Sens().value(2.5f);
    Click("BtnControlJoystick");
    Click("BtnOptionsDone");
    EnterGame();
    EXPECT_FLOAT_EQ(Prefs::Sensivity(), 2.5f) << "the in-game checks leave a valid value";
    EXPECT_EQ(GameState::ControlTypeCache, ControlTypes::Joystick);
    EXPECT_FLOAT_EQ(Prefs::Fov(), zelto::OptionsIngameManager::FovMax);
    EXPECT_TRUE(Logged("options: stored field of view 10000.00 is above"));
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, zelto::OptionsIngameManager::FovMax);
}

// Shows how the in-game checks treat each kind of bad value: too low gives the defaults 1 and 60,
// too high gives the maximum (50 becomes 5, 121 becomes 120), and infinity gives the defaults and
// not the maximum.
TEST_F(OptionsMenu, InGameChecksRefuseBadStoredValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float sens, fov, wantSens, wantFov;
    } cases[] = {{-1.0f, -5.0f, 1.0f, 60.0f}, {50.0f, 121.0f, 5.0f, 120.0f}, {inf, inf, 1.0f, 60.0f}};
    for (const auto& c : cases) {
        Prefs::Sensivity(c.sens);
        Prefs::Fov(c.fov);
        // Cleared by hand for each row, as the flag is static and survives unloading the scene.
        GameState::gameStarted = false;
        EnterGame();
        EXPECT_FLOAT_EQ(Prefs::Sensivity(), c.wantSens) << c.sens;
        EXPECT_FLOAT_EQ(Prefs::Fov(), c.wantFov) << c.fov;
        EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, c.wantFov) << c.fov;
        SceneManager::UnloadAll();
        Frames(1);
    }
}

}  // namespace
