/*
 * Turns the stored consent answer into the form the ad networks take and starts both networks with
 * it. StartNetworks reads the answer once, hands over the ad units and initialises each network,
 * whose callback then loads the first interstitial. The answer therefore has to be stored before
 * that call.
 */
#include "ads/AdsManagerGDPR.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "ads/ReklamInterstitial.h"
#include "ads/SecondAdsLoader.h"
#include "online/NetworkPackets.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace zelto {
using engine::ConsentState;
using engine::Log;

bool AdsManagerGDPR::started = false;

namespace {
// Greece and the United Kingdom appear under two codes each, EL and GR, UK and GB. The array size
// must match the list: a spare slot would be a null pointer in the comparison.
constexpr std::array<const char*, 35> kRegions = {
    "BE", "EL", "LT", "PT", "BG", "ES", "LU", "RO", "CZ", "FR", "HU", "SI", "DK", "HR", "MT", "SK", "DE", "IT",
    "NL", "FI", "EE", "CY", "AT", "SE", "IE", "LV", "PL", "UK", "CH", "NO", "IS", "LI", "GB", "GR", "OE"};
}  // namespace

bool AdsManagerGDPR::IsGDPRRegion(const std::string& regionCode) {
    std::string up = regionCode;
    // The unsigned char parameter matters because toupper is undefined for negative values. "de"
    // becomes "DE" and matches.
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return std::toupper(c); });
    return std::any_of(kRegions.begin(), kRegions.end(), [&](const char* r) { return up == r; });
}

bool AdsManagerGDPR::IsGDPRRegion() { return IsGDPRRegion(engine::Services::DeviceInfo().RegionCode()); }

ConsentState AdsManagerGDPR::Consent() { return engine::Services::Consent().Get(kConsentKey); }
void AdsManagerGDPR::Consent(ConsentState state) { engine::Services::Consent().Set(kConsentKey, state); }

engine::AdConsent AdsManagerGDPR::ForNetworks(ConsentState state) {
    switch (state) {
        case ConsentState::Accepted: return engine::AdConsent::Granted;
        case ConsentState::Denied: return engine::AdConsent::Denied;
        default: return engine::AdConsent::Unset;
    }
}

void AdsManagerGDPR::StartNetworks() {
    if (started) return;
    // Set before initialising, so a network that fails is not tried again by a later call.
    started = true;
    const engine::AdConsent consent = ForNetworks(Consent());
    auto& mediation = engine::Services::Ads(engine::AdNetwork::Mediation);
    auto& second = engine::Services::Ads(engine::AdNetwork::Second);
    const ReklamIds& ids = NetworkPackets::reklamIds;
    // The identifier from the pacing component wins; the received one serves when that component
    // does not exist.
    std::string inters = ReklamInterstitial::i ? ReklamInterstitial::i->InterstitialId() : ids.inters;
    mediation.SetUnits({inters, ids.reward, {}});
    second.SetUnits({ids.second_inters, ids.second_reward, {}});
    mediation.Initialize(consent, [](bool ok) {
        if (!ok) {
            Log::Warning("mediation package did not initialise");
            return;
        }
        engine::Services::Ads(engine::AdNetwork::Mediation).LoadInterstitial();
    });
    second.Initialize(consent, [](bool ok) {
        if (!ok) {
            Log::Warning("second network did not initialise");
            return;
        }
        // Loading goes through the loader component if it exists when the callback runs, otherwise
        // straight to the network.
        if (auto* loader = SecondAdsLoader::i.get()) loader->LoadInterstitial();
        else engine::Services::Ads(engine::AdNetwork::Second).LoadInterstitial();
    });
}

void AdsManagerGDPR::ResetForTests() { started = false; }

}  // namespace zelto
