#pragma once
// An advertising network: interstitials, rewarded videos, banners. Completions run on the main
// thread through the main-thread queue, never inside the call that started them. A Show* call that
// returns false calls nothing.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/Deliver.h"

namespace engine {

enum class AdConsent { Unset, Granted, Denied };
enum class AdKind { Interstitial, Rewarded };
enum class BannerPosition { Top, Bottom };

struct AdUnits {
    std::string interstitial, rewarded, banner;
};

class IAds {
public:
    virtual ~IAds() = default;
    virtual void Initialize(AdConsent consent, std::function<void(bool ok)> done = {}) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetUnits(const AdUnits& units) = 0;

    virtual void LoadInterstitial(std::function<void(bool loaded)> done = {}) = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool ShowInterstitial(std::function<void()> closed = {}) = 0;

    virtual void LoadRewarded(std::function<void(bool loaded)> done = {}) = 0;
    virtual bool IsRewardedReady() const = 0;
    // `done(rewarded)`: true when the video was watched to the end.
    virtual bool ShowRewarded(std::function<void(bool rewarded)> done) = 0;

    virtual void ShowBanner(BannerPosition where) = 0;
    virtual void HideBanner() = 0;
    virtual bool IsBannerShown() const = 0;
    virtual bool IsShowing() const = 0;  // an interstitial or rewarded video is on screen
};

// Desktop: a house advertisement overlay. Shown, it counts down "ads.countdown" seconds of frame
// time (real frame time: unaffected by timeScale, so a game paused at 0 still sees it end), then
// closes; a rewarded video then reports "ads.rewardedCompletes". Readiness follows "ads.ready"
// once initialized. Close() ends it early (a rewarded video closed early grants nothing). The
// desktop renderer draws overlay().
class DesktopAds : public IAds, private EngineSystem {
public:
    struct Overlay {
        bool visible = false;
        AdKind kind = AdKind::Interstitial;
        float secondsLeft = 0;
        std::string network;
    };

    explicit DesktopAds(std::string network = "house");
    ~DesktopAds() override;
    DesktopAds(const DesktopAds&) = delete;
    DesktopAds& operator=(const DesktopAds&) = delete;

    void Initialize(AdConsent consent, std::function<void(bool)> done = {}) override;
    bool IsInitialized() const override { return initialized_; }
    void SetUnits(const AdUnits& units) override { units_ = units; }
    void LoadInterstitial(std::function<void(bool)> done = {}) override;
    bool IsInterstitialReady() const override;
    bool ShowInterstitial(std::function<void()> closed = {}) override;
    void LoadRewarded(std::function<void(bool)> done = {}) override;
    bool IsRewardedReady() const override;
    bool ShowRewarded(std::function<void(bool)> done) override;
    void ShowBanner(BannerPosition where) override;
    void HideBanner() override { banner_ = false; }
    bool IsBannerShown() const override { return banner_; }
    bool IsShowing() const override { return overlay_.visible; }

    const Overlay& overlay() const { return overlay_; }
    AdConsent consent() const { return consent_; }
    const AdUnits& units() const { return units_; }
    BannerPosition bannerPosition() const { return bannerPos_; }
    void Close();  // the player closes the overlay before the countdown ends

private:
    void PreUpdate() override;  // counts down the overlay
    void OnReset() override;    // engine reset: the overlay goes, its completion is dropped
    void Finish(bool watchedToEnd);
    bool Ready() const;

    std::string network_;
    bool initialized_ = false;
    AdConsent consent_ = AdConsent::Unset;
    AdUnits units_;
    bool banner_ = false;
    BannerPosition bannerPos_ = BannerPosition::Bottom;
    Overlay overlay_;
    std::function<void()> closed_;
    std::function<void(bool)> rewarded_;
    Lifeline life_;
};

// Scripted for tests. Readiness and results are public fields; with `holdShows` a shown ad stays
// on screen until Finish(), otherwise it completes on the next queue drain.
class FakeAds : public IAds {
public:
    bool initialized = false;
    bool initializeSucceeds = true;
    bool interstitialReady = true;
    bool rewardedReady = true;
    bool rewardedResult = true;
    bool loadSucceeds = true;
    bool holdShows = false;

    int initializeCalls = 0, interstitialLoads = 0, rewardedLoads = 0;
    int interstitialShows = 0, rewardedShows = 0;
    AdConsent lastConsent = AdConsent::Unset;
    AdUnits units;
    bool banner = false;
    BannerPosition bannerPosition = BannerPosition::Bottom;

    void Initialize(AdConsent consent, std::function<void(bool)> done = {}) override;
    bool IsInitialized() const override { return initialized; }
    void SetUnits(const AdUnits& u) override { units = u; }
    void LoadInterstitial(std::function<void(bool)> done = {}) override;
    bool IsInterstitialReady() const override { return interstitialReady && !showing_; }
    bool ShowInterstitial(std::function<void()> closed = {}) override;
    void LoadRewarded(std::function<void(bool)> done = {}) override;
    bool IsRewardedReady() const override { return rewardedReady && !showing_; }
    bool ShowRewarded(std::function<void(bool)> done) override;
    void ShowBanner(BannerPosition where) override {
        banner = true;
        bannerPosition = where;
    }
    void HideBanner() override { banner = false; }
    bool IsBannerShown() const override { return banner; }
    bool IsShowing() const override { return showing_; }
    // Completes a held show at the next queue drain; a rewarded one reports `rewarded`. False when
    // nothing is showing.
    bool Finish(bool rewarded);
    bool Finish() { return Finish(rewardedResult); }

private:
    void Complete(bool rewarded);
    bool showing_ = false;
    AdKind kind_ = AdKind::Interstitial;
    std::function<void()> closed_;
    std::function<void(bool)> rewarded_;
    Lifeline life_;
};

}  // namespace engine
