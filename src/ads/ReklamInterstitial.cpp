/*
 * Paces full-screen ads with a countdown held in GameState. A repeating tick lowers it outside the
 * paused scenes and raises a due flag at zero; the run-end call shows nothing until that flag is
 * up, then picks a network, shows its ad and starts the countdown again. The countdown and flag
 * live in GameState, not in this object, and the surviving instance also registers itself there.
 * Choosing the ad unit is a separate lookup that plays no part in the pacing.
 */
#include "ads/ReklamInterstitial.h"

#include "ads/SecondAdsLoader.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/services/Services.h"
#include "shared/Counters.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Log;

void ReklamInterstitial::DeclareSettings() {
    engine::Settings::Declare("ads.fallbackAndroid", "house-inters-android",
                              "interstitial unit used when the configuration drew no advertising set (Android)");
    engine::Settings::Declare("ads.fallbackIos", "house-inters-ios",
                              "interstitial unit used when the configuration drew no advertising set (iOS)");
}

void ReklamInterstitial::Awake() {
    if (i && i.get() != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    i = this;
    GameState::ReklamInterstitial(engine::Handle<ReklamInterstitial>(this));
    if (!transform().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
    DeclareSettings();
    fallbackAndroid = engine::Settings::GetString("ads.fallbackAndroid", fallbackAndroid);
    fallbackIos = engine::Settings::GetString("ads.fallbackIos", fallbackIos);
    InvokeRepeating([this] { Sayac(); }, 1.0f, 1.0f, "Sayac");
}

void ReklamInterstitial::OnDestroy() {
    // A duplicate destroyed in Awake also ends up here; leaving early keeps the first instance's
    // handle and its GameState registration intact.
    if (i.get() != this) return;
    i.reset();
    GameState::ReklamInterstitial({});
}

bool ReklamInterstitial::Paused(const std::string& scene) {
    return scene == GameState::MainMenuSceneName || scene == GameState::KutuSceneName ||
           scene == GameState::WheelSceneName;
}

void ReklamInterstitial::Sayac() {
    std::string scene = GameState::ActiveSceneName ? GameState::ActiveSceneName() : std::string();
    // A paused scene freezes the countdown without resetting it: with 20 seconds left on entering
    // the menu, 20 are left on leaving it.
    if (Paused(scene)) return;
    GameState::reklam_sayac -= 1;
    // The flag stays up, and the count may run below zero, until ReklamiGoster resets both.
    if (GameState::reklam_sayac <= 0) GameState::reklam_beklendi = true;
}

bool ReklamInterstitial::IsIos(const std::string& os) {
    return os.find("iPhone OS") != std::string::npos || os.find("iOS") != std::string::npos;
}

bool ReklamInterstitial::IsAmazon(const std::string& os) {
    return os.find("Amazon") != std::string::npos || os.find("Fire") != std::string::npos;
}

std::string ReklamInterstitial::InterstitialId() const {
    std::string os = GameState::OperatingSystem ? GameState::OperatingSystem() : std::string();
    const bool ios = IsIos(os);  // Amazon devices take the Android units
    // Both an empty hook and a hook that returns nothing fall through to the platform's fallback
    // unit.
    if (pickedInterstitial)
        if (auto id = pickedInterstitial(ios)) return *id;
    return ios ? fallbackIos : fallbackAndroid;
}

bool ReklamInterstitial::PreferSecond(bool mediationReady, bool secondReady, int r, int maxProb) {
    // When just one network is ready, secondReady alone names it. Otherwise the draw decides: with
    // maxProb 30, r from 0 to 29 takes the second network and 30 to 99 the mediation; 0 never
    // picks the second, 100 always does.
    if (mediationReady != secondReady) return secondReady;
    return r < maxProb;  // r >= ads_max_prob: the mediation package
}

// A wait of zero or less would make the next ad due on the first tick, hence the 60.
int ReklamInterstitial::Wait() { return GameState::ReklamWait > 0 ? GameState::ReklamWait : 60; }

void ReklamInterstitial::ReklamiGoster() {
    if (!GameState::reklam_beklendi) {
        Log::Warning("gecis reklam hazir degil");
        return;
    }
    engine::IAds& mediation = engine::Services::Ads(engine::AdNetwork::Mediation);
    engine::IAds& second = engine::Services::Ads(engine::AdNetwork::Second);
    const bool a = mediation.IsInitialized() && mediation.IsInterstitialReady();
    const bool b = second.IsInitialized() && second.IsInterstitialReady();
    if (a || b) {
        // Counted before the show call, so these totals are attempts; the callback counters below
        // move for the mediation network only.
        ++GameState::AdShowSession;
        Prefs::AdShowTotal(SaturatingAdd(Prefs::AdShowTotal(), 1));
        const bool useSecond = a && b ? PreferSecond(a, b, engine::Random::Range(0, 100), GameState::AdsMaxProb) : b;
        if (useSecond) {
            Log::Info("gecis reklam: second network");
            // Going through the loader gets the next ad loaded after this one; the direct call is
            // the way out when no loader exists.
            if (SecondAdsLoader* loader = SecondAdsLoader::i.get()) loader->Show();
            else second.ShowInterstitial();
        } else {
            Log::Info("gecis reklam: mediation");
            // The callback captures nothing, so it does not depend on this component still being
            // alive when it runs.
            mediation.ShowInterstitial([] {
                ++GameState::AdCallbackSession;
                Prefs::AdCallbackTotal(SaturatingAdd(Prefs::AdCallbackTotal(), 1));
                engine::Services::Ads(engine::AdNetwork::Mediation).LoadInterstitial();
            });
        }
    } else {
        Log::Warning("gecis reklam: no network has an interstitial ready");
    }
    // Restarted even when no network was ready, so a missed chance costs a full wait; a call
    // before the ad is due returns above and leaves the countdown alone.
    GameState::reklam_sayac = Wait();
    GameState::reklam_beklendi = false;
}

void ReklamInterstitial::ResetForTests() {
    i.reset();
    pickedInterstitial = nullptr;
}

}  // namespace zelto
