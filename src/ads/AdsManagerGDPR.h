#pragma once
// The consent step that gates every advertising service: which regions ask, the stored answer
// ("UserConsent"), and starting both networks once an answer exists.
#include <string>

#include "platform/services/Ads.h"
#include "platform/services/Consent.h"

namespace zelto {

class AdsManagerGDPR {
public:
    static constexpr const char* kConsentKey = "UserConsent";
    // One of the 35 region codes that ask for consent (case-insensitive).
    static bool IsGDPRRegion(const std::string& regionCode);
    // The device's region (the platform's region code: on desktop "device.region" or the locale).
    static bool IsGDPRRegion();
    static engine::ConsentState Consent();
    static void Consent(engine::ConsentState state);
    // The stored answer as the networks take it: denied -> no consent, accepted -> consent,
    // not set -> left unspecified.
    static engine::AdConsent ForNetworks(engine::ConsentState state);
    // Hands the units to both networks, initialises them with the stored answer and loads their
    // first interstitials. Once per process.
    static void StartNetworks();
    static bool started;
    static void ResetForTests();
};

}  // namespace zelto
