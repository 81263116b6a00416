#pragma once
// Keeps the second network's interstitial loaded: load at start, again at once after it closed
// or failed to show, and after a failed load retry in 2^min(6, failures) seconds.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zelto {

class SecondAdsLoader : public engine::Component {
public:
    ZELTO_COMPONENT(SecondAdsLoader)
    static inline engine::Handle<SecondAdsLoader> i;

    int retryAttempt = 0;  // failed loads in a row

    void Awake() override;
    void OnDestroy() override;
    void LoadInterstitial();
    // Seconds before the retry after `attempts` failed loads in a row.
    static float RetryDelay(int attempts);
    // Shows the second network's interstitial; the next one loads once it closed or at once when
    // it could not show. False when it did not show.
    bool Show();

private:
    void OnLoaded(bool ok);
    bool loading_ = false;
};

}  // namespace zelto
