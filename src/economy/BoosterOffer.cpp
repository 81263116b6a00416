/*
 * Turns a completed rewarded video into a timed score multiplier. The one stored value is the unix
 * time of the last completed video; the time left and GameState::ActiveBoost are worked out from
 * it again at each check, so a boost outlives the menu it was won in. Start sets up the offer and
 * the repeating check, a click starts the video, and its end stores a new stamp for the next check
 * to pick up.
 */
#include "economy/BoosterOffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "economy/BoosterCases.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"
#include "shared/GameUtils.h"

namespace zelto {

namespace {

void Show(const engine::Handle<engine::GameObject>& g, bool on) {
    if (auto* x = g.get()) x->SetActive(on);
}
void Show(const engine::Handle<engine::Text>& t, bool on) {
    if (auto* x = t.get()) x->gameObject().SetActive(on);
}
void Show(const engine::Handle<engine::Button>& b, bool on) {
    if (auto* x = b.get()) x->gameObject().SetActive(on);
}
void Put(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* x = t.get()) x->text(s);
}

bool VideoReady() { return engine::Services::Ads().IsRewardedReady(); }

// The stamp write is its own transaction: the grant is whole or not there.
void StoreStamp(int now) {
    engine::PreferenceTransaction tx;
    if (tx.ok()) RewardedAdsManager::BoosterSonGosterilme(now);
    if (!tx.ok() || !tx.Commit()) engine::Log::Error("booster: the video's reward was not stored: " + tx.error());
}

}  // namespace

int RewardedAdsManager::CurrentTime() { return GameUtils::unixTime(); }

int RewardedAdsManager::BoosterSonGosterilme() {
    int stamp = BoosterReadInt(PInt::BoosterSonGosterilme, 0);
    if (stamp < 0) {
        BoosterWarnOnce("BoosterSonGosterilme:neg",
                        "booster: BoosterSonGosterilme is negative (" + std::to_string(stamp) + "); no boost");
        return 0;
    }
    // The sum is taken in 64 bits so that a time near the int limit cannot overflow. A stamp up to
    // BoostTime ahead of the clock still passes: with now 1000 and BoostTime 600, 1600 is accepted
    // and 1601 reads as 0.
    const int64_t latest = static_cast<int64_t>(CurrentTime()) + std::max(0, GameState::BoostTime);
    if (stamp > latest) {
        BoosterWarnOnce("BoosterSonGosterilme:future",
                        "booster: BoosterSonGosterilme " + std::to_string(stamp) + " is in the future; no boost");
        return 0;
    }
    return stamp;
}

void RewardedAdsManager::BoosterSonGosterilme(int unixTime) {
    CachedPrefs::SetInt(PInt::BoosterSonGosterilme, unixTime);
}

// A result of 0 still counts as running, since callers test for a negative value. With stamp 1000
// and BoostTime 600 the result is 400 at time 1200, 0 at 1600 and -1 from 1601 on.
int RewardedAdsManager::KalanSure() {
    const int stamp = BoosterSonGosterilme();
    if (stamp == 0) return -1;
    const int64_t left = static_cast<int64_t>(stamp) + GameState::BoostTime - CurrentTime();
    // A stamp a little ahead of the clock (set back after the video) keeps at most one full boost.
    return static_cast<int>(std::clamp<int64_t>(left, -1, std::max(0, GameState::BoostTime)));
}

// Minutes are not carried into hours: 599 gives "09:59" and 3600 gives "60:00". A negative
// duration gives "00:00".
std::string RewardedAdsManager::Dakika(int seconds) {
    seconds = std::max(0, seconds);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// Rounds for display, so 2.6 is shown as "3x" while the multiplier keeps its fraction. Infinity
// and NaN give "1x".
std::string RewardedAdsManager::FactorText(float factor) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0fx", std::isfinite(factor) ? static_cast<double>(factor) : 1.0);
    return buf;
}

void RewardedAdsManager::Awake() { i = this; }

void RewardedAdsManager::Start() {
    i = this;
    InvokeRepeating([this] { booster_kontrol(); }, 0.1f, 1.0f, "booster_kontrol");
    BoosterBaslat();
}

void RewardedAdsManager::OnDestroy() {
    // Clears the shared handle only while it still points here, so a manager that has already
    // taken over keeps it.
    if (i.get() == this) i.reset();
}

void RewardedAdsManager::BoosterBaslat() {
    Show(btnBooster, false);
    Show(txtRemaining, false);
    Show(txtRemainingCaption, false);
    Show(pnlBooster, false);
    Show(menuEntry, GameState::BoostEnabled);
    if (GameState::BoostEnabled) {
        engine::Log::Warning("booster enabled");
        Show(pnlBooster, true);
        Put(txtFactor, FactorText(GameState::BoostFactor));
        Put(txtDuration, Dakika(GameState::BoostTime));
        booster_kontrol();
    } else {
        engine::Log::Warning("booster disabled");
        Show(pnlBooster, false);
    }
}

// Ends in one of three states: the countdown while a boost runs, the button when none runs and a
// video is ready, or neither. ActiveBoost is set in each case, so it falls back to 1 at the first
// check after the time is up.
void RewardedAdsManager::booster_kontrol() {
    Show(btnBooster, false);
    Show(txtRemaining, true);
    Show(txtRemainingCaption, true);
    const int now = CurrentTime();
    const int stamp = BoosterSonGosterilme();
    kalan = KalanSure();
    const bool ready = VideoReady();
    if (kalan < 0 && ready) {
        Show(btnBooster, true);
        Show(txtRemaining, false);
        Show(txtRemainingCaption, false);
    }
    Put(txtDiagReady, ready ? "video ready" : "video not ready");
    Put(txtDiagSince, std::to_string(static_cast<int64_t>(now) - stamp));
    Put(txtDiagRemaining, std::to_string(kalan));
    Put(txtDiagStamp, std::to_string(stamp));
    if (kalan < 0) {
        GameState::ActiveBoost = 1.0f;
        Show(txtRemaining, false);
        Show(txtRemainingCaption, false);
    } else {
        GameState::ActiveBoost = GameState::BoostFactor;
        Put(txtRemaining, Dakika(kalan));
        Show(txtRemaining, true);
        Show(txtRemainingCaption, true);
    }
}

void RewardedAdsManager::OnShowAdClicked() {
    if (!VideoReady()) return;
    // The video can outlast this component, so the callback goes through a handle and not `this`.
    engine::Handle<RewardedAdsManager> self(this);
    bool shown = engine::Services::Ads().ShowRewarded([self](bool complete) {
        if (auto* m = self.get()) m->RewardedComplete(complete);
        else if (complete) StoreStamp(CurrentTime());  // the menu was left while the video ran
    });
    if (!shown) engine::Log::Warning("RewardedAdsManager: the rewarded video did not start");
}

void RewardedAdsManager::RewardedComplete(bool complete) {
    engine::Log::Info(std::string("booster RewardedComplete: ") + (complete ? "true" : "false"));
    // The pop-up also closes after a video that was broken off. popupClosed runs only if the
    // window was open.
    if (popBooster && popBooster->activeSelf()) {
        Show(popBooster, false);
        if (popupClosed) popupClosed();
    }
    if (complete) StoreStamp(CurrentTime());
    Invoke([this] { booster_kontrol(); }, 0.1f, "booster_kontrol_once");
}

void MainMenuBoosterText::Update() {
    if (auto* t = txt.get()) t->text("Watch an video ad");
}

}  // namespace zelto
