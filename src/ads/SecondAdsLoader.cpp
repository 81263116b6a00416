/*
 * Runs a load, show and reload cycle for one network's interstitial. A single loading flag keeps
 * requests from overlapping, a failed load schedules the next with a growing delay, and showing an
 * ad leads back to loading. Network callbacks hold a handle instead of a raw pointer, so one that
 * arrives after this object is gone does nothing.
 */
#include "ads/SecondAdsLoader.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace zelto {
using engine::Log;

namespace {
engine::IAds& Second() { return engine::Services::Ads(engine::AdNetwork::Second); }
}  // namespace

void SecondAdsLoader::Awake() {
    if (i && i.get() != this) {
        engine::GameObject::Destroy(&gameObject());
        return;
    }
    i = this;
    if (!transform().parent()) engine::GameObject::DontDestroyOnLoad(&gameObject());
}

void SecondAdsLoader::OnDestroy() {
    if (i.get() == this) i.reset();
}

float SecondAdsLoader::RetryDelay(int attempts) {
    // One failure waits 2 seconds, three wait 8, six or more 64; the clamp stops the delay from
    // growing further.
    return static_cast<float>(std::pow(2.0, std::min(6, std::max(0, attempts))));
}

void SecondAdsLoader::LoadInterstitial() {
    if (loading_) return;
    loading_ = true;
    engine::Handle<SecondAdsLoader> self(this);
    Second().LoadInterstitial([self](bool ok) {
        if (auto* me = self.get()) me->OnLoaded(ok);
    });
}

void SecondAdsLoader::OnLoaded(bool ok) {
    // Cleared before the retry is set up, since LoadInterstitial returns at once while the flag is
    // up.
    loading_ = false;
    if (ok) {
        retryAttempt = 0;
        Log::Info("second network interstitial loaded");
        return;
    }
    ++retryAttempt;
    float delay = RetryDelay(retryAttempt);
    Log::Warning("second network interstitial failed to load, retry in " + std::to_string(static_cast<int>(delay)) +
                 " s");
    // Drops a retry still queued under this name, so at most one is pending.
    CancelInvoke("LoadInterstitial");
    Invoke([this] { LoadInterstitial(); }, delay, "LoadInterstitial");
}

bool SecondAdsLoader::Show() {
    engine::Handle<SecondAdsLoader> self(this);
    bool shown = Second().ShowInterstitial([self] {
        if (auto* me = self.get()) me->LoadInterstitial();
    });
    if (!shown) LoadInterstitial();
    return shown;
}

}  // namespace zelto
