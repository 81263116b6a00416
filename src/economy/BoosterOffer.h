#pragma once
// The score booster of the main menu: a rewarded video multiplies the points of the runs started
// in the next GameState::BoostTime seconds (wall clock) by GameState::BoostFactor. The check runs
// every second and sets GameState::ActiveBoost, which the session's score reward reads.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zelto {

class RewardedAdsManager : public engine::Component {
public:
    ZELTO_COMPONENT(RewardedAdsManager)
    static inline engine::Handle<RewardedAdsManager> i;

    engine::Handle<engine::Button> btnBooster;
    engine::Handle<engine::GameObject> pnlBooster;  // the offer's container
    engine::Handle<engine::GameObject> popBooster;  // the pop-up window, closed by the video's end
    engine::Handle<engine::GameObject> menuEntry;   // the menu's way to the pop-up, shown with the offer
    std::function<void()> popupClosed;              // the menu puts back what the pop-up covered
    engine::Handle<engine::Text> txtFactor;         // "3x"
    engine::Handle<engine::Text> txtDuration;       // "10:00"
    engine::Handle<engine::Text> txtRemaining;      // "09:59" while a boost runs
    engine::Handle<engine::Text> txtRemainingCaption;
    // Diagnostics (optional): readiness, seconds since the last video, remaining, the stamp.
    engine::Handle<engine::Text> txtDiagReady, txtDiagSince, txtDiagRemaining, txtDiagStamp;

    int kalan = -1;  // seconds of boost left at the last check; negative: none running

    void OnShowAdClicked();
    void RewardedComplete(bool complete);
    void booster_kontrol();
    // The offer's set-up from the configuration values (again when the configuration arrives).
    void BoosterBaslat();
    static int CurrentTime();
    // The stamp of the last completed video, checked: a value that does not parse, a negative one
    // or one later than now + BoostTime (a clock set back, a hand edit) reads as 0, no boost.
    static int BoosterSonGosterilme();
    static void BoosterSonGosterilme(int unixTime);
    // Seconds of boost left now (negative: none), and the "{mm}:{ss}" form of a duration.
    static int KalanSure();
    static std::string Dakika(int seconds);
    static std::string FactorText(float factor);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// The header of the booster offer.
class MainMenuBoosterText : public engine::Component {
public:
    ZELTO_COMPONENT(MainMenuBoosterText)
    engine::Handle<engine::Text> txt;
    void Update() override;
};

}  // namespace zelto
