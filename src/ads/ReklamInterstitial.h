#pragma once
// Interstitial pacing: one object for the process. A countdown of seconds spent outside the menu,
// case and wheel screens; at a run end an interstitial shows only once it ran out, from whichever
// network has one ready (both ready: the second network `ads_max_prob` percent of the time).
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zelto {

class ReklamInterstitial : public engine::Component {
public:
    ZELTO_COMPONENT(ReklamInterstitial)
    static inline engine::Handle<ReklamInterstitial> i;

    // Interstitial unit of the launch's advertising set for the platform (iOS or not); empty hook
    // or nothing: the fallback below. Filled by the app from the configuration component.
    static inline std::function<std::optional<std::string>(bool ios)> pickedInterstitial;

    // Fallback unit identifiers (settings "ads.fallbackAndroid", "ads.fallbackIos").
    std::string fallbackAndroid, fallbackIos;

    void Awake() override;
    void OnDestroy() override;

    // One second of the countdown (repeated every second from creation).
    void Sayac();
    // At a run end: shows an interstitial when one is due and ready; restarts the countdown.
    void ReklamiGoster();
    // The interstitial unit for this device.
    std::string InterstitialId() const;

    // Scenes that pause the countdown.
    static bool Paused(const std::string& scene);
    // "iPhone OS"/"iOS" in the operating-system text.
    static bool IsIos(const std::string& os);
    static bool IsAmazon(const std::string& os);
    // The network that shows: true for the second one. `r` in [0, 100).
    static bool PreferSecond(bool mediationReady, bool secondReady, int r, int maxProb);
    static int Wait();  // `wait` when above 0, else 60

    static void DeclareSettings();
    static void ResetForTests();
};

}  // namespace zelto
