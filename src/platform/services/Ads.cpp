/*
 * Implements the ad interface twice: as a timed overlay and as a scripted double. In DesktopAds a
 * show fills overlay_ and stores its completion, PreUpdate runs the countdown, and Finish, reached
 * from there or from Close, hides the overlay and posts the completion through life_. FakeAds
 * keeps the same show state but ends in Complete, which is itself posted and calls the completion
 * directly. Both allow one full-screen ad at a time, so the two kinds share readiness checks
 * against the one showing.
 */
#include "platform/services/Ads.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

namespace engine {

// ---- desktop house ads ----

DesktopAds::DesktopAds(std::string network) : network_(std::move(network)) {
    overlay_.network = network_;
    Engine::AddSystem(this);
}

DesktopAds::~DesktopAds() { Engine::RemoveSystem(this); }

void DesktopAds::Initialize(AdConsent consent, std::function<void(bool)> done) {
    consent_ = consent;
    initialized_ = true;
    Log::Info("ads(" + network_ + "): initialized");
    if (done) life_.Post([done] { done(true); });
}

// Serves both ad kinds. Nothing is really loaded: the Load calls just report this value.
bool DesktopAds::Ready() const {
    return initialized_ && !overlay_.visible && Settings::GetBool("ads.ready", true);
}

void DesktopAds::LoadInterstitial(std::function<void(bool)> done) {
    // Taken now and not at delivery, so an ad shown in between does not alter the reported result.
    bool ok = Ready();
    if (done) life_.Post([done, ok] { done(ok); });
}

void DesktopAds::LoadRewarded(std::function<void(bool)> done) { LoadInterstitial(std::move(done)); }

bool DesktopAds::IsInterstitialReady() const { return Ready(); }
bool DesktopAds::IsRewardedReady() const { return Ready(); }

bool DesktopAds::ShowInterstitial(std::function<void()> closed) {
    if (!Ready()) return false;
    overlay_.visible = true;
    overlay_.kind = AdKind::Interstitial;
    // A negative setting counts as 0, which closes the ad on the next PreUpdate.
    overlay_.secondsLeft = static_cast<float>(std::max(0.0, Settings::GetDouble("ads.countdown", 5)));
    closed_ = std::move(closed);
    // Clears the other kind's completion, so at most one of the two is held.
    rewarded_ = nullptr;
    Log::Info("ads(" + network_ + "): interstitial shown");
    return true;
}

bool DesktopAds::ShowRewarded(std::function<void(bool)> done) {
    if (!Ready()) return false;
    overlay_.visible = true;
    overlay_.kind = AdKind::Rewarded;
    overlay_.secondsLeft = static_cast<float>(std::max(0.0, Settings::GetDouble("ads.countdown", 5)));
    rewarded_ = std::move(done);
    closed_ = nullptr;
    Log::Info("ads(" + network_ + "): rewarded video shown");
    return true;
}

void DesktopAds::ShowBanner(BannerPosition where) {
    banner_ = true;
    bannerPos_ = where;
}

void DesktopAds::Close() {
    if (overlay_.visible) Finish(false);
}

void DesktopAds::PreUpdate() {
    if (!overlay_.visible) return;
    // With 5 seconds and frames of 0.5, the tenth update reaches 0 and finishes the ad as watched.
    overlay_.secondsLeft -= Time::unscaledDeltaTime();
    if (overlay_.secondsLeft <= 0) Finish(true);
}

void DesktopAds::Finish(bool watchedToEnd) {
    const AdKind kind = overlay_.kind;
    overlay_.visible = false;
    overlay_.secondsLeft = 0;
    auto closed = std::move(closed_);
    auto rewarded = std::move(rewarded_);
    // A moved-from std::function has an unspecified state, so both are emptied explicitly.
    closed_ = nullptr;
    rewarded_ = nullptr;
    if (kind == AdKind::Rewarded) {
        // Close passes false, so an early exit grants nothing whatever the setting; a full
        // countdown follows the setting.
        bool granted = watchedToEnd && Settings::GetBool("ads.rewardedCompletes", true);
        Log::Info("ads(" + network_ + "): rewarded video closed, rewarded " + (granted ? "True" : "False"));
        if (rewarded) life_.Post([rewarded, granted] { rewarded(granted); });
    } else {
        Log::Info("ads(" + network_ + "): interstitial closed");
        if (closed) life_.Post([closed] { closed(); });
    }
}

// Drops the completion of an ad still on screen and cuts life_ for those already posted.
// Initialization, consent, units and the banner are kept.
void DesktopAds::OnReset() {
    overlay_.visible = false;
    closed_ = nullptr;
    rewarded_ = nullptr;
    life_.Cut();
}

// ---- fake ----

void FakeAds::Initialize(AdConsent consent, std::function<void(bool)> done) {
    ++initializeCalls;
    lastConsent = consent;
    // Assigned and not just set, so a later call scripted to fail makes the service uninitialized
    // again.
    initialized = initializeSucceeds;
    bool ok = initializeSucceeds;
    if (done) life_.Post([done, ok] { done(ok); });
}

void FakeAds::LoadInterstitial(std::function<void(bool)> done) {
    ++interstitialLoads;
    bool ok = loadSucceeds;
    if (done) life_.Post([done, ok] { done(ok); });
}

void FakeAds::LoadRewarded(std::function<void(bool)> done) {
    ++rewardedLoads;
    bool ok = loadSucceeds;
    if (done) life_.Post([done, ok] { done(ok); });
}

bool FakeAds::ShowInterstitial(std::function<void()> closed) {
    // A refused show is not counted and its completion is not kept.
    if (!IsInterstitialReady()) return false;
    ++interstitialShows;
    showing_ = true;
    kind_ = AdKind::Interstitial;
    closed_ = std::move(closed);
    rewarded_ = nullptr;
    // rewardedResult is read when the queue runs this, so a test may still change it after the
    // show call.
    if (!holdShows) life_.Post([this] { Complete(rewardedResult); });
    return true;
}

bool FakeAds::ShowRewarded(std::function<void(bool)> done) {
    if (!IsRewardedReady()) return false;
    ++rewardedShows;
    showing_ = true;
    kind_ = AdKind::Rewarded;
    rewarded_ = std::move(done);
    closed_ = nullptr;
    if (!holdShows) life_.Post([this] { Complete(rewardedResult); });
    return true;
}

bool FakeAds::Finish(bool rewarded) {
    if (!showing_) return false;
    // showing_ stays true until the posted call runs, so the ad still blocks new shows in the
    // meantime.
    life_.Post([this, rewarded] { Complete(rewarded); });
    return true;
}

void FakeAds::Complete(bool rewarded) {
    // Two Finish calls before a drain queue two completions; the second finds nothing showing and
    // stops here.
    if (!showing_) return;
    showing_ = false;
    // State is cleared and the callbacks are moved to locals first, so a callback can start
    // another show without its new completion being overwritten.
    auto closed = std::move(closed_);
    auto done = std::move(rewarded_);
    closed_ = nullptr;
    rewarded_ = nullptr;
    if (kind_ == AdKind::Rewarded) {
        if (done) done(rewarded);
    } else if (closed) {
        closed();
    }
}

}  // namespace engine
