/*
 * Connects the advertising objects to the session, the menu connection and the game state through
 * function hooks, and creates those objects when they do not exist yet. Online, the consent step
 * starts when the startAdvertising hook is called; offline, CreateAdsComponents starts it
 * directly. Both paths end in the consent panel's initAdsWithGDPR.
 */
#include "ads/AdsRegistration.h"

#include "ads/AdsManagerGDPR.h"
#include "ads/GDPRPanel.h"
#include "ads/PopAd.h"
#include "ads/ReklamInterstitial.h"
#include "ads/SecondAdsLoader.h"
#include "ads/VideoAdManager.h"
#include "ads/WebOfferWall.h"
#include "online/NetworkPackets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"

namespace zelto {

void DeclareAdsSettings() {
    ReklamInterstitial::DeclareSettings();
    engine::Settings::Declare("ads.popStoreAndroid", "market://details?id=com.tarnix.games",
                              "store page the cross-promotion pop-up opens (general Android store)");
    engine::Settings::Declare("ads.popStoreApple", "https://apps.apple.com/developer/tarnix",
                              "store page the cross-promotion pop-up opens (Apple store)");
    engine::Settings::Declare("ads.popStoreHuawei", "appmarket://details?id=com.tarnix.games",
                              "store page the cross-promotion pop-up opens (Huawei store)");
    // The local reference service by default, like "infoBase".
    engine::Settings::Declare("ads.videoDocument", "http://127.0.0.1:8890/zelto-videoads.json",
                              "address of the house video-ad document (empty: none)");
}

void LinkAds() {
    // The component is looked up at each call, so the hook may be filled before the component
    // exists and does nothing until then.
    SessionHooks().showInterstitial = [] {
        if (auto* r = ReklamInterstitial::i.get()) r->ReklamiGoster();
    };
    NetworkPackets::startAdvertising = [] {
        if (auto* g = GDPRPanel::i.get()) g->initAdsWithGDPR();
    };
    // An empty result means the offer wall is not ready, which callers can tell apart from a real
    // false.
    GameState::OfferWallNubrelInstalled = []() -> std::optional<bool> {
        if (!WebOfferWall::ready) return std::nullopt;
        return WebOfferWall::appinstalled();
    };
}

void CreateAdsComponents(bool online) {
    if (!ReklamInterstitial::i) {
        engine::GameObject* go = engine::GameObject::Create("ReklamInterstitial");
        go->AddComponent<ReklamInterstitial>();
        go->AddComponent<SecondAdsLoader>();
        go->AddComponent<PopAdCounter>();
    }
    if (!WebOfferWall::i) engine::GameObject::Create("WebOfferWall")->AddComponent<WebOfferWall>();
    // Returns the existing panel on a repeated call, and initAdsWithGDPR ignores a call while it
    // is waiting or after the start.
    GDPRPanel* gdpr = BuildGDPRPanel();
    if (!online && gdpr) gdpr->initAdsWithGDPR();
}

void OnAdsSceneLoaded(const std::string& scene, bool online) {
    if (auto* g = GDPRPanel::i.get()) g->RefreshSettingsButton(scene);
    // Each menu load asks again until the offer wall is ready, so a failed attempt gets another
    // chance on the next visit.
    if (online && scene == GameState::MainMenuSceneName && !WebOfferWall::ready)
        if (auto* w = WebOfferWall::i.get()) w->getOfferWall();
}

void ResetAdsForTests() {
    ReklamInterstitial::ResetForTests();
    WebOfferWall::ResetForTests();
    AdsManagerGDPR::ResetForTests();
    // An empty handle is what makes BuildGDPRPanel build a new panel for the next test.
    GDPRPanel::i.reset();
    SecondAdsLoader::i.reset();
    PopAdCounter::i.reset();
    PopAdCounter::PopAdReady = {};
    VideoAdManager::ResetForTests();
}

}  // namespace zelto
