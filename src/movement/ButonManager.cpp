/*
 * Collects tap steering into tapX and carries out the in-game navigation buttons. Awake publishes
 * the singleton and binds handler names to methods; the screen halves then set two flags from
 * which UpdateTapX derives the steering value. Navigation goes through shared GameState and the
 * hooks: a scene change stores its target in hedefSahne, shows the loading text and lets
 * sahneYukle load it a moment later, whereas a restart calls the startGame hook.
 */
#include "movement/ButonManager.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace zelto {

// A function-local static is built on first use, so the hooks can be wired before a ButonManager
// exists, and all instances share them.
ButonManager::Hooks& ButonManager::hooks() {
    static Hooks h;
    return h;
}

void ButonManager::Awake() {
    i = this;
    using engine::UI;
    using engine::UICall;
    // The tap halves bind their press to {"handler": "OnTabControllerLeft", "arg": true} and
    // their release to the same with false.
    auto flag = [](const UICall& c) { return c.arg.is_boolean() ? c.arg.get<bool>() : true; };
    // `flag` falls back to true, so a binding without a boolean argument counts as a press; a
    // release has to pass false explicitly.
    UI::RegisterHandler("OnTabControllerLeft", UI::Handler([this, flag](const UICall& c) { OnTabControllerLeft(flag(c)); }), this);
    UI::RegisterHandler("OnTabControllerRight", UI::Handler([this, flag](const UICall& c) { OnTabControllerRight(flag(c)); }), this);
    UI::RegisterHandler("OnTapController", UI::Handler([this](const UICall& c) {
        // A missing or non-numeric argument becomes 0, which means no steering.
        OnTapController(c.arg.is_number() ? c.arg.get<float>() : 0.0f);
    }), this);
    UI::RegisterHandler("ResetTapController", std::function<void()>([] { ResetTapController(); }), this);
    UI::RegisterHandler("DisableTapMode", std::function<void()>([] { DisableTapMode(); }), this);
    UI::RegisterHandler("OnMainMenu", std::function<void()>([this] { OnMainMenu(); }), this);
    UI::RegisterHandler("OnTryAgain", std::function<void()>([this] { OnTryAgain(); }), this);
    UI::RegisterHandler("OnRewardedButton", std::function<void()>([this] { OnRewardedButton(); }), this);
    UI::RegisterHandler("OnRandomClicked", std::function<void()>([this] { OnRandomClicked(); }), this);
    UI::RegisterHandler("btn_reklamtest", std::function<void()>([this] { btn_reklamtest(); }), this);
    UI::RegisterHandler("btn_reklamtest2", std::function<void()>([this] { btn_reklamtest2(); }), this);
}

float ButonManager::GetTapX() { return i ? i->tapX : 0.0f; }

void ButonManager::UpdateTapX() {
    // Right is tested first and wins while both halves are held. Releasing it with the left still
    // down gives -1 and not 0, because the value is derived from both flags each time.
    if (b_tabright) tapX = 1.0f;
    else if (b_tableft) tapX = -1.0f;
    else tapX = 0.0f;
}

void ButonManager::OnTabControllerLeft(bool b) {
    b_tableft = b;
    UpdateTapX();
}

void ButonManager::OnTabControllerRight(bool b) {
    b_tabright = b;
    UpdateTapX();
}

void ButonManager::OnTapController(float f) {
    // Bypasses the two flags, so the next press or release of a half overwrites this value.
    tapX = f;
    engine::Log::Info("OnTapController " + std::to_string(f));
}

void ButonManager::ResetTapController() {
    if (!i) return;
    i->tapX = 0.0f;
    // Zeroing tapX alone would not last: a flag left set would bring the steering back at the next
    // UpdateTapX.
    i->b_tableft = false;
    i->b_tabright = false;
}

void ButonManager::DisableTapMode() { GameState::TapMode = false; }

void ButonManager::Update() {
    // On desktop the same key frees the cursor in InputManager::KeyboardSupport; without the
    // platform tests it would leave the level as well.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && engine::Input::IsMobilePlatform() &&
        !engine::Input::IsEditor())
        OnMainMenu();
}

bool ButonManager::TargetExists(const std::string& scene) const {
    if (engine::SceneManager::Exists(scene)) return true;
    engine::Log::Error("ButonManager: scene '" + scene + "' does not exist; staying here");
    return false;
}

void ButonManager::sahneYukle() {
    // hedefSahne is read when the timer fires, not when it is set up, so it must still hold the
    // wanted scene by then.
    Invoke([this] { engine::SceneManager::LoadScene(hedefSahne); }, 0.01f, "sahneYukle");
}

void ButonManager::OnMainMenu() {
    const std::string target(GameState::MainMenuSceneName);
    // Checked before the exit is reported or the scoreboard hidden, so a missing scene leaves the
    // current screen as it was.
    if (!TargetExists(target)) return;
    auto& h = hooks();
    if (h.reportLevelExit) h.reportLevelExit();
    if (h.hideScoreboard) h.hideScoreboard();
    hedefSahne = target;
    if (h.showLoading) h.showLoading("Loading menu, please wait.");
    sahneYukle();
}

void ButonManager::OnTryAgain() {
    GameState::scoreBoardRewarded = false;
    GameState::b_levelTamamlandi = false;
    if (hooks().startGame) hooks().startGame();
    else engine::Log::Error("ButonManager.OnTryAgain: no game manager to start the game");
}

void ButonManager::OnRewardedButton() {
    // Starts the game through the same hook as OnTryAgain; this flag tells the two apart. Unlike
    // there, b_levelTamamlandi is left unchanged.
    GameState::scoreBoardRewarded = true;
    if (hooks().startGame) hooks().startGame();
    else engine::Log::Error("ButonManager.OnRewardedButton: no game manager to start the game");
}

void ButonManager::OnRandomClicked() {
    const std::string target(GameState::GameSceneName);
    if (!TargetExists(target)) return;
    GameState::ScoreboardRandom = true;
    const float r = engine::Random::Range(0.0f, 100.0f);
    // One roll picks the mode, with about a fifth of the range for each. The limits rise, so each
    // branch needs to test only its upper one: r = 35 fails here, passes the next test and gives
    // Parkour.
    if (r <= 20.0f) {
        GameState::OyunMode = OyunMode::Casual;
        // The cast truncates the float roll: 0.7 becomes 0 and 1.6 becomes 1.
        GameState::OyunSeviye = static_cast<zelto::OyunSeviye>(static_cast<int>(engine::Random::Range(0.0f, 2.0f)));
        GameState::randomMap = false;
        GameState::mapIdx = engine::Random::Range(0, 17);
    } else if (r <= 40.0f) {
        // Parkour, Infinite and Speedrun keep their map in a field of their own and leave
        // randomMap and mapIdx at their earlier values; Casual and Surf set both.
        GameState::OyunMode = OyunMode::Parkour;
        GameState::ParkourMap = static_cast<zelto::ParkourMap>(engine::Random::Range(0, EnumCount<zelto::ParkourMap>()));
    } else if (r <= 60.0f) {
        GameState::OyunMode = OyunMode::Surf;
        GameState::randomMap = false;
        GameState::mapIdx = -1;
    } else if (r <= 80.0f) {
        GameState::OyunMode = OyunMode::Infinite;
        GameState::InfiniteMap = static_cast<zelto::InfiniteMap>(engine::Random::Range(0, EnumCount<zelto::InfiniteMap>()));
    } else {
        GameState::OyunMode = OyunMode::Speedrun;
        GameState::SpeedrunMap = static_cast<zelto::SpeedrunMap>(engine::Random::Range(0, EnumCount<zelto::SpeedrunMap>()));
    }
    if (hooks().hideScoreboard) hooks().hideScoreboard();
    hedefSahne = target;
    if (hooks().showLoading) hooks().showLoading("Loading, please wait.");
    sahneYukle();
}

void ButonManager::btn_reklamtest() {
    if (hooks().adTest) hooks().adTest(1);
}

void ButonManager::btn_reklamtest2() {
    if (hooks().adTest) hooks().adTest(2);
}

}  // namespace zelto
