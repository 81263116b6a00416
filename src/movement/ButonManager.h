#pragma once
// The tap steering value of the Tap scheme (two screen halves) and the in-game navigation buttons
// (try again, main menu, random map).
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zelto {

class ButonManager : public engine::Component {
public:
    ZELTO_COMPONENT(ButonManager)
    static inline engine::Handle<ButonManager> i;

    float tapX = 0.0f;  // -1 left, 0 none, +1 right
    bool b_tableft = true;
    bool b_tabright = false;
    std::string hedefSahne;  // scene to load

    // What the buttons reach in other subsystems; the session and the interface wire these at
    // start-up. An unwired hook is skipped.
    struct Hooks {
        std::function<void()> reportLevelExit;                  // analytics of the level exit
        std::function<void()> hideScoreboard;
        std::function<void(const std::string&)> showLoading;    // loading screen with a text
        std::function<void()> startGame;                        // the current game manager's StartGame
        std::function<void(int)> adTest;                        // advertisement test buttons
    };
    static Hooks& hooks();

    // The singleton's tapX (0 when there is none).
    static float GetTapX();
    void OnTabControllerLeft(bool b);
    void OnTabControllerRight(bool b);
    void OnTapController(float f);
    void UpdateTapX();
    // tapX <- 0 and both halves released (only when the singleton exists).
    static void ResetTapController();
    static void DisableTapMode();

    void OnMainMenu();
    void OnTryAgain();
    void OnRewardedButton();
    void OnRandomClicked();
    void btn_reklamtest();
    void btn_reklamtest2();

    // Engine hooks (main thread).
    void Awake() override;   // registers `i`
    void Update() override;  // device back key -> main menu (mobile, outside the editor)

private:
    // Loads hedefSahne 0.01 s later.
    void sahneYukle();
    bool TargetExists(const std::string& scene) const;
};

}  // namespace zelto
