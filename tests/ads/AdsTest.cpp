// Interstitial pacing and network choice, the consent step, the second network's retries and
// the house video's weighted pick, with the fake ad networks.
#include <gtest/gtest.h>

#include "ads/AdsManagerGDPR.h"
#include "ads/AdsRegistration.h"
#include "ads/GDPRPanel.h"
#include "ads/ReklamInterstitial.h"
#include "ads/SecondAdsLoader.h"
#include "ads/VideoAdManager.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/services/Services.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"
#include "support/GameFixture.h"

namespace {
using namespace zelto;

// Runs the ad components against fake networks, with a scene name and a clock that the test
// controls. The fakes both set what the networks answer and count what was asked of them.
class AdsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        fakes = engine::Services::InstallFakes();
        scene = "game2";
        // Reads the member on every call, so a test changes scene just by assigning `scene`.
        GameState::ActiveSceneName = [this] { return scene; };
        LinkAds();
    }
    ReklamInterstitial* Pacing() {
        auto* go = engine::GameObject::Create("ReklamInterstitial");
        go->AddComponent<SecondAdsLoader>();
        return go->AddComponent<ReklamInterstitial>();
    }
    // Advances the game by whole frames. The small margin keeps float rounding from adding a
    // frame: 1 s at 0.25 s is four ticks.
    static void Seconds(float s, float step = 0.25f) {
        for (float t = 0; t < s - 1e-4f; t += step) engine::Engine::Tick(step);
    }
    void InitBoth() {
        fakes.ads->initialized = true;
        fakes.secondAds->initialized = true;
    }
    engine::FakeServices fakes;
    std::string scene;
};

// wait 90: after one interstitial the next needs 90 s in game scenes; menu, case screen and wheel
// time does not count.
TEST_F(AdsTest, SecondInterstitialOnlyAfterWaitSecondsInGameScenes) {
    InitBoth();
    GameState::ReklamWait = 90;
    // Shortens the first countdown to one second; the 90 s wait applies from the first show on.
    GameState::reklam_sayac = 1;
    auto* p = Pacing();
    Seconds(1.0f);
    ASSERT_TRUE(GameState::reklam_beklendi);
    // Goes through the session's hook instead of calling the component, so the link between them
    // is tested too.
    SessionHooks().showInterstitial();  // the run end's step
    EXPECT_EQ(GameState::AdShowSession, 1);
    EXPECT_EQ(GameState::reklam_sayac, 90);
    EXPECT_FALSE(GameState::reklam_beklendi);
    engine::MainThreadQueue::Drain();

    for (const char* paused : {"mainmenu", "kutu", "wheel"}) {
        scene = paused;
        // Each of these 40 s stretches would be enough to fail the test if it counted, since 40 +
        // 89 is more than 90.
        Seconds(40.0f);
    }
    scene = "game2";
    // Takes the counter from 90 down to 1, one second short of the next show.
    Seconds(89.0f);
    p->ReklamiGoster();
    EXPECT_EQ(GameState::AdShowSession, 1) << "120 s of menus and 89 s of play are not 90 s of play";
    EXPECT_EQ(GameState::reklam_sayac, 1) << "a run end before the countdown ran out leaves it running";
    Seconds(1.0f);
    p->ReklamiGoster();
    EXPECT_EQ(GameState::AdShowSession, 2);
    EXPECT_EQ(Prefs::AdShowTotal(), 2);
}

TEST_F(AdsTest, WaitZeroFallsBackToSixtySeconds) {
    GameState::ReklamWait = 0;
    // Setting the flag by hand stands for a countdown that has run out, so no frames are needed.
    GameState::reklam_beklendi = true;
    Pacing()->ReklamiGoster();
    EXPECT_EQ(GameState::reklam_sayac, 60);
}

// Both ready: ads_max_prob 100 -> always the second network, 0 -> always the mediation package.
TEST_F(AdsTest, MaxProbChoosesTheNetworkWhenBothAreReady) {
    InitBoth();
    auto* p = Pacing();
    struct Case {
        int maxProb, mediationShows, secondShows;
    };
    for (Case c : {Case{100, 0, 20}, Case{0, 20, 0}}) {
        // Only the fakes' counters start again for each case. The GameState and Prefs totals run
        // on over both, which is why 40 shows and 20 callbacks are expected at the end.
        fakes.ads->interstitialShows = fakes.secondAds->interstitialShows = 0;
        GameState::AdsMaxProb = c.maxProb;
        for (int n = 0; n < 20; ++n) {
            // A show clears this flag, so it has to be set again for each round.
            GameState::reklam_beklendi = true;
            p->ReklamiGoster();
            // Runs the work queued for the main thread before the next round starts.
            engine::MainThreadQueue::Drain();
        }
        EXPECT_EQ(fakes.ads->interstitialShows, c.mediationShows) << "ads_max_prob " << c.maxProb;
        EXPECT_EQ(fakes.secondAds->interstitialShows, c.secondShows) << "ads_max_prob " << c.maxProb;
    }
    // Only the mediation package's closes are counted as callbacks.
    EXPECT_EQ(GameState::AdCallbackSession, 20);
    EXPECT_EQ(Prefs::AdCallbackTotal(), 20);
    EXPECT_EQ(GameState::AdShowSession, 40);
}

// With one network ready, that one is taken whatever the draw. With both ready, the second wins
// when r is below maxProb: 29 against 30 picks it, 30 against 30 does not, and a maxProb of 0
// never does.
TEST_F(AdsTest, NetworkChoiceTable) {
    struct Case {
        bool a, b;
        int r, maxProb;
        bool second;
    } cases[] = {{true, false, 0, 100, false}, {false, true, 99, 0, true}, {true, true, 29, 30, true},
                 {true, true, 30, 30, false},  {true, true, 0, 0, false},  {true, true, 99, 100, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ReklamInterstitial::PreferSecond(c.a, c.b, c.r, c.maxProb), c.second)
            << c.a << c.b << " r=" << c.r << " max=" << c.maxProb;
}

TEST_F(AdsTest, NothingReadyShowsNothingAndRestartsTheCountdown) {
    InitBoth();
    // Both networks are initialized but have no interstitial loaded, so a run end finds nothing to
    // show. The wait still starts over from 45.
    fakes.ads->interstitialReady = fakes.secondAds->interstitialReady = false;
    GameState::ReklamWait = 45;
    GameState::reklam_beklendi = true;
    Pacing()->ReklamiGoster();
    EXPECT_EQ(GameState::AdShowSession, 0);
    EXPECT_EQ(GameState::reklam_sayac, 45);
    EXPECT_FALSE(GameState::reklam_beklendi);
}

TEST_F(AdsTest, FallbackUnitWithoutAPickedSet) {
    auto* p = Pacing();
    GameState::OperatingSystem = [] { return std::string("iPhone OS 17"); };
    EXPECT_EQ(p->InterstitialId(), p->fallbackIos);
    GameState::OperatingSystem = [] { return std::string("Android OS 13 (Amazon Fire)"); };
    EXPECT_EQ(p->InterstitialId(), p->fallbackAndroid);
    // The hook is told whether the system is iOS. The system is still the Android one set above,
    // so the Android set is expected, in place of the fallback unit.
    ReklamInterstitial::pickedInterstitial = [](bool ios) -> std::optional<std::string> {
        return ios ? "set-ios" : "set-android";
    };
    EXPECT_EQ(p->InterstitialId(), "set-android");
}

// Outside the consent regions the panel never shows, consent is accepted and ads start at once.
TEST_F(AdsTest, OutsideConsentRegionsAdsStartAcceptedWithoutThePanel) {
    fakes.deviceInfo->region = "US";
    GDPRPanel* panel = BuildGDPRPanel();
    // A frame of zero length lets the panel's Start run without moving any timer.
    engine::Engine::Tick(0.0f);  // Start
    EXPECT_FALSE(panel->panelGdpr->activeInHierarchy());
    EXPECT_EQ(AdsManagerGDPR::Consent(), engine::ConsentState::Accepted);
    panel->initAdsWithGDPR();
    // Ads are checked after some frames, not right after the call.
    Seconds(1.25f);
    EXPECT_EQ(fakes.ads->initializeCalls, 1);
    EXPECT_EQ(fakes.ads->lastConsent, engine::AdConsent::Granted);
    EXPECT_EQ(fakes.secondAds->lastConsent, engine::AdConsent::Granted);
}

TEST_F(AdsTest, InAConsentRegionAdsWaitForTheAnswer) {
    // The lower-case code must count as a consent region too.
    fakes.deviceInfo->region = "de";
    GDPRPanel* panel = BuildGDPRPanel();
    engine::Engine::Tick(0.0f);
    EXPECT_TRUE(panel->panelGdpr->activeInHierarchy());
    panel->initAdsWithGDPR();
    // Much longer than the start takes once there is an answer, so a count of zero shows that ads
    // are really held back.
    Seconds(5.0f);
    EXPECT_EQ(fakes.ads->initializeCalls, 0) << "no answer, no ads";
    // This handler leads to a denied consent: panelDenied shows, and both networks are then
    // started with Denied.
    ASSERT_TRUE(engine::UI::ClickByHandler("On_GdprRandomAccepted_Clicked"));
    EXPECT_TRUE(panel->panelDenied->activeInHierarchy());
    Seconds(1.0f);
    EXPECT_EQ(fakes.ads->initializeCalls, 1);
    EXPECT_EQ(fakes.ads->lastConsent, engine::AdConsent::Denied);
    EXPECT_EQ(fakes.secondAds->lastConsent, engine::AdConsent::Denied);
}

// Codes match whole and in either case: "gb" is in, while "DEU" is out although it begins with
// "DE".
TEST_F(AdsTest, RegionCodes) {
    for (const char* in : {"DE", "gb", "UK", "OE", "EL", "LI"}) EXPECT_TRUE(AdsManagerGDPR::IsGDPRRegion(in)) << in;
    for (const char* out : {"US", "TR", "", "D", "DEU"}) EXPECT_FALSE(AdsManagerGDPR::IsGDPRRegion(out)) << out;
}

// After failed loads the retry waits 2, 4, 8, 16, 32, 64, 64 s; a success resets the count.
TEST_F(AdsTest, SecondNetworkRetriesWithDoublingDelays) {
    // The shift gives 2, 4, 8 and so on; from n = 6 the cap of 64 holds, so 128 and 256 become 64.
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(SecondAdsLoader::RetryDelay(n), std::min(64.0f, static_cast<float>(1 << n))) << n;
    fakes.secondAds->loadSucceeds = false;
    auto* loader = engine::GameObject::Create("L")->AddComponent<SecondAdsLoader>();
    loader->LoadInterstitial();
    // The failure counts as an attempt only once the queue has run.
    engine::MainThreadQueue::Drain();
    EXPECT_EQ(loader->retryAttempt, 1);
    int loads = fakes.secondAds->interstitialLoads;
    Seconds(1.75f);
    EXPECT_EQ(fakes.secondAds->interstitialLoads, loads) << "not before 2 s";
    // Reaches 2.25 s in total, past the first retry at 2 s. That retry fails as well, so the next
    // delay is 4 s.
    Seconds(0.5f);
    EXPECT_EQ(fakes.secondAds->interstitialLoads, loads + 1);
    // At 5.75 s in total the second retry, due about 6 s, is still ahead.
    Seconds(3.5f);
    EXPECT_EQ(fakes.secondAds->interstitialLoads, loads + 1) << "the second retry waits 4 s";
    // Must be set before the second retry fires, so that this load succeeds and clears the attempt
    // count.
    fakes.secondAds->loadSucceeds = true;
    Seconds(1.0f);
    EXPECT_EQ(fakes.secondAds->interstitialLoads, loads + 2);
    EXPECT_EQ(loader->retryAttempt, 0);
}

// Rates 30 and 70: limits 30 and 100, r = 30 picks the second.
TEST(VideoAdPick, RunningLimits) {
    // The last field starts at 0 and is filled by Pick with the running sum: 30, then 30 + 70 =
    // 100.
    std::vector<VideoAdRate> rates = {{"a", 30, 0}, {"b", 70, 0}};
    EXPECT_EQ(VideoAdManager::Pick(rates, 30)->gameid, "b");
    EXPECT_EQ(rates[0].rateTopLimit, 30);
    EXPECT_EQ(rates[1].rateTopLimit, 100);
    EXPECT_EQ(VideoAdManager::Pick(rates, 29)->gameid, "a");
    EXPECT_EQ(VideoAdManager::Pick(rates, 99)->gameid, "b");
    // A draw equal to the total lies below no limit, so nothing is picked.
    EXPECT_FALSE(VideoAdManager::Pick(rates, 100));
    // The name is the last part of the path, with the query cut off.
    EXPECT_EQ(VideoAdManager::FileName("https://cdn.example/v/zelto-surf.mp4?x=1"), "zelto-surf.mp4");
}

}  // namespace
