/*
 * Exercises the service facilities in their desktop and fake forms: sign-in, ads, address opening,
 * sharing, consent and device info. Most callbacks don't run inside the call that requests them:
 * sign-in and ad-load results wait for MainThreadQueue::Drain, and a desktop ad counts down
 * through Engine::Tick. Engine, Settings, Services and the log are global, so the fixture resets
 * them before and after its tests. Desktop services are steered through settings, the fakes
 * through their public fields.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"

using namespace engine;

namespace {

// Temporary directory removed together with its contents when the object goes out of scope, so it
// must outlive the services that write into it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelto-services-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Settings::Reset();
        Services::Reset();
        Services::DeclareSettings();
        // Keeps the tests from opening real addresses on the host. It has to follow the reset and
        // the declarations, because a later reset would discard the value.
        Set("system.openExternal", false);
        Log::StartCapture();
        Log::ClearCaptured();
    }
    // Undoes the set-up so that no installed service, setting or running ad reaches the next test.
    void TearDown() override {
        Log::StopCapture();
        Services::Reset();
        Settings::Reset();
        Engine::Reset();
    }
    static void Set(const std::string& k, const Json& v) {
        std::string err;
        ASSERT_TRUE(Settings::Set(k, v, "test", err)) << err;
    }
};

TEST_F(ServicesTest, DesktopSignInAnswersLaterFromSettingsAndCanBeMadeToFail) {
    Set("player.id", "p-123456");
    Set("player.name", "Ayse");
    DesktopSignIn s;
    int answers = 0;
    bool result = false;
    s.Authenticate([&](bool ok) {
        ++answers;
        result = ok;
    });
    EXPECT_EQ(answers, 0) << "never inside the call";
    EXPECT_FALSE(s.IsAuthenticated());
    // The completion waits in the queue until this call. Until then the service also reports
    // itself as not signed in.
    MainThreadQueue::Drain();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(result);
    EXPECT_EQ(s.UserId(), "p-123456");
    EXPECT_EQ(s.UserName(), "Ayse");

    // The same object signs in again after an earlier success. A failed attempt must also clear
    // the authenticated state and the user id, not just report false.
    Set("player.signInFails", true);
    s.Authenticate([&](bool ok) { result = ok; });
    MainThreadQueue::Drain();
    EXPECT_FALSE(result);
    EXPECT_FALSE(s.IsAuthenticated());
    EXPECT_EQ(s.UserId(), "");
}

TEST_F(ServicesTest, CompletionsOfAReplacedServiceAreDropped) {
    auto s = std::make_unique<DesktopSignIn>();
    bool called = false;
    s->Authenticate([&](bool) { called = true; });
    // The service is destroyed while its answer is still queued. The queued entry must notice that
    // and do nothing, otherwise it would call back on behalf of an object that is gone.
    s.reset();
    MainThreadQueue::Drain();
    EXPECT_FALSE(called);
}

TEST_F(ServicesTest, FakeSignInIsScriptedAndCanHoldItsAnswer) {
    // The returned struct points at the same fakes that Services now hands out, so changes made
    // through f show up in calls made through Services.
    FakeServices f = Services::InstallFakes();
    f.signIn->holdResults = true;
    f.signIn->succeed = false;
    // result starts as true, so the false checked below can only have come from the callback.
    bool answered = false, result = true;
    Services::SignIn().Authenticate([&](bool ok) {
        answered = true;
        result = ok;
    });
    MainThreadQueue::Drain();
    EXPECT_FALSE(answered);
    // Complete releases the held answers and returns how many there were, here one. The answer is
    // checked after another Drain.
    EXPECT_EQ(f.signIn->Complete(), 1);
    MainThreadQueue::Drain();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
    EXPECT_EQ(f.signIn->attempts, 1);
}

TEST_F(ServicesTest, UninstalledFacilitiesFallBackToFakesWithAWarning) {
    // The fixture's reset left no device info installed, so the first access falls back to a fake
    // that reports Android. The second access must not warn again.
    EXPECT_EQ(Services::DeviceInfo().PlatformName(), "Android");
    Services::DeviceInfo();
    int warnings = 0;
    for (auto& e : Log::Captured()) warnings += e.text.find("no device info installed") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(ServicesTest, DesktopAdsCountDownInRealFrameTimeAndRewardFollowsTheSetting) {
    Set("ads.countdown", 3);
    DesktopAds ads;
    EXPECT_FALSE(ads.IsRewardedReady()) << "not before initialization";
    EXPECT_FALSE(ads.ShowRewarded([](bool) {}));
    ads.Initialize(AdConsent::Granted);
    ASSERT_TRUE(ads.IsRewardedReady());

    for (bool completes : {true, false}) {
        Set("ads.rewardedCompletes", completes);
        int calls = 0;
        // Starts as the opposite of the expected result, so the check below fails if the callback
        // never writes it.
        bool rewarded = !completes;
        ASSERT_TRUE(ads.ShowRewarded([&](bool r) {
            ++calls;
            rewarded = r;
        }));
        EXPECT_TRUE(ads.IsShowing());
        EXPECT_FALSE(ads.IsRewardedReady()) << "one at a time";
        Time::timeScale(0);  // the game pauses itself under the ad
        // With a countdown of 3 seconds, 179 frames of 1/60 s add up to about 2.98 s, so the ad is
        // still up. Two more frames bring it to about 3.02 s, just past the end with room for
        // rounding.
        for (int i = 0; i < 179; ++i) Engine::Tick(1.0f / 60);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(ads.overlay().visible);
        EXPECT_GT(ads.overlay().secondsLeft, 0.0f);
        Engine::Tick(1.0f / 60);
        Engine::Tick(1.0f / 60);
        // The time scale is global, so it is put back before anything else runs.
        Time::timeScale(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(rewarded, completes);
        EXPECT_FALSE(ads.IsShowing());
        for (int i = 0; i < 10; ++i) Engine::Tick(0.1f);
        EXPECT_EQ(calls, 1) << "completion comes once";
    }

    // Closed early: an interstitial reports its close, a rewarded video grants nothing.
    Set("ads.rewardedCompletes", true);
    bool rewarded = true;
    ASSERT_TRUE(ads.ShowRewarded([&](bool r) { rewarded = r; }));
    Engine::Tick(0.1f);
    // Only 0.1 s of the 3 s have passed. Closing now must report false even though
    // ads.rewardedCompletes is on.
    ads.Close();
    Engine::Tick(0.1f);
    EXPECT_FALSE(rewarded);
    int closed = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&] { ++closed; }));
    EXPECT_EQ(ads.overlay().kind, AdKind::Interstitial);
    // Forty ticks of 0.1 s make 4 s, more than the 3 s countdown, so the interstitial ends by
    // itself and reports its close once.
    for (int i = 0; i < 40; ++i) Engine::Tick(0.1f);
    EXPECT_EQ(closed, 1);

    // Readiness is read from the setting on later calls, so an ad service that is already
    // initialized becomes unready at once. A load then answers false through the queue.
    Set("ads.ready", false);
    EXPECT_FALSE(ads.IsInterstitialReady());
    bool loaded = true;
    ads.LoadInterstitial([&](bool ok) { loaded = ok; });
    MainThreadQueue::Drain();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(ads.ShowInterstitial([&] { ++closed; }));
    Engine::Tick(0.1f);
    EXPECT_EQ(closed, 1) << "a refused show calls nothing";
}

TEST_F(ServicesTest, EngineResetDropsAShowingAdWithoutCallingBack) {
    DesktopAds ads;
    ads.Initialize(AdConsent::Unset);
    bool called = false;
    ASSERT_TRUE(ads.ShowRewarded([&](bool) { called = true; }));
    Engine::Reset();
    EXPECT_FALSE(ads.IsShowing());
    // Ten seconds of further frames give any leftover countdown the chance to call back, which it
    // must not do.
    for (int i = 0; i < 100; ++i) Engine::Tick(0.1f);
    EXPECT_FALSE(called);
    // The reset drops the running ad but not the initialization, so another one may start.
    EXPECT_TRUE(ads.IsRewardedReady());
}

TEST_F(ServicesTest, FakeAdsAreFullyScripted) {
    FakeServices f = Services::InstallFakes();
    IAds& ads = Services::Ads();
    // The two networks are separate objects, so the state of one is not shared with the other.
    EXPECT_NE(&ads, &Services::Ads(AdNetwork::Second));
    ads.Initialize(AdConsent::Denied);
    EXPECT_EQ(f.ads->lastConsent, AdConsent::Denied);
    EXPECT_EQ(f.ads->initializeCalls, 1);

    f.ads->rewardedReady = false;
    // FAIL inside the callback proves that a refused show never calls back.
    EXPECT_FALSE(ads.ShowRewarded([](bool) { FAIL(); }));
    f.ads->rewardedReady = true;
    // With holdShows on, the ad stays up until Finish is called, even if the queue is drained.
    f.ads->holdShows = true;
    int calls = 0;
    bool got = true;
    ASSERT_TRUE(ads.ShowRewarded([&](bool r) {
        ++calls;
        got = r;
    }));
    MainThreadQueue::Drain();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ads.IsShowing());
    // Finish returns true because an ad was showing, and its argument becomes the reward result.
    // Repeating it after the ad has ended returns false.
    EXPECT_TRUE(f.ads->Finish(false));
    MainThreadQueue::Drain();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
    EXPECT_FALSE(f.ads->Finish(true)) << "nothing is showing any more";

    f.ads->holdShows = false;
    int closed = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&] { ++closed; }));
    MainThreadQueue::Drain();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.ads->interstitialShows, 1);
    // The earlier refused call is not counted, so the total is one although ShowRewarded was
    // called twice.
    EXPECT_EQ(f.ads->rewardedShows, 1);
    ads.ShowBanner(BannerPosition::Top);
    EXPECT_TRUE(ads.IsBannerShown());
}

// http, https and mailto are accepted, whatever the letter case of the scheme. A web address also
// needs "//" and a host, mailto needs a recipient, spaces and line breaks are refused, and a
// scheme can't begin with a digit. Refusals must also give a reason.
TEST_F(ServicesTest, UrlPolicyTable) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://zelto.invalid/privacy", true},
        {"HTTP://127.0.0.1:8890/x?y=1", true},
        {"mailto:support@zelto.invalid?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.zelto.bhop", false},  // only after the desktop store mapping
        {"zelto://join/123", false},
        {"-help", false},
        {"https://", false},
        {"https:///path", false},
        {"https:host", false},
        {"https://a b.com", false},
        {"https://a.com/\n", false},
        {"mailto:", false},
        {"", false},
        {"1http://x.com", false},
    };
    for (auto& c : cases) {
        std::string reason;
        EXPECT_EQ(IsOpenableUrl(c.url, reason), c.ok) << c.url << " " << reason;
        if (!c.ok) {
            EXPECT_FALSE(reason.empty()) << c.url;
        }
    }
    std::string reason;
    // The prefix has 14 characters, so the address is 2114 long and is refused for its length, not
    // its form.
    EXPECT_FALSE(IsOpenableUrl("https://x.com/" + std::string(2100, 'a'), reason));
    EXPECT_EQ(DesktopStoreAddress("market://details?id=com.zelto.bhop"),
              "https://play.google.com/store/apps/details?id=com.zelto.bhop");
}

TEST_F(ServicesTest, DesktopUrlOpenerRecordsAcceptedAddressesAndRefusesTheRest) {
    DesktopUrlOpener o;
    // The address policy alone refuses market:, so the store mapping has to come before the check.
    // The mapped address is the one that gets recorded.
    EXPECT_TRUE(o.OpenURL("market://details?id=com.zelto.companion"));
    EXPECT_FALSE(o.OpenURL("file:///home/x/.bashrc"));
    EXPECT_TRUE(Log::Contains("OpenURL refused (scheme 'file' is not allowed)"));
    ASSERT_EQ(o.opened().size(), 1u);
    EXPECT_EQ(o.opened()[0], "https://play.google.com/store/apps/details?id=com.zelto.companion");
    // An accepted address is recorded even when the setting stops it from being opened, so a test
    // can look at it afterwards.
    EXPECT_TRUE(Log::Contains("not opened, system.openExternal is off"));
}

TEST(SpawnTest, StartsAProgramWithoutAShellAndReportsAMissingOne) {
    std::string err;
    // The arguments go straight to the program, which ignores them. A shell would have treated the
    // semicolon and $(id) as syntax.
    EXPECT_TRUE(SpawnDetached("true", {"; rm -rf /", "$(id)"}, err)) << err;
    // A program that can't be started must be reported by this call itself, not by a detached
    // process later.
    EXPECT_FALSE(SpawnDetached("zelto-no-such-program", {}, err));
    EXPECT_NE(err.find("cannot start"), std::string::npos);
}

TEST_F(ServicesTest, DesktopShareLogsFilesWritesTextsAndRefusesMissingFiles) {
    ScratchDir dir;
    DesktopShare share(dir.path().string());
    auto png = dir.path() / "2024-05-06-070809.png";
    std::ofstream(png) << "x";
    EXPECT_TRUE(share.Share({png.string(), "look", "SUBJECT", "image/jpeg"}));
    EXPECT_TRUE(Log::Contains("share: " + png.string()));
    EXPECT_FALSE(share.Share({(dir.path() / "gone.png").string(), "", "", ""}));
    EXPECT_TRUE(Log::Contains("share: no such file"));
    EXPECT_TRUE(share.Share({"", "join my room 1234", "Zelto", "text/plain"}));
    // One entry is the image and the other is a file written for the text-only share. The refused
    // share in between adds nothing.
    ASSERT_EQ(share.sharedFiles().size(), 2u);
    std::ifstream in(share.sharedFiles()[1]);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("join my room 1234"), std::string::npos);
    // With neither a file nor a text there is nothing to share, and the call is refused.
    EXPECT_FALSE(share.Share({}));
}

TEST_F(ServicesTest, ConsentRoundTripsThroughThePreferenceStoreAndDistrustsDamage) {
    // A store in memory keeps the test away from stored preferences. It is global, so the test
    // takes it out again at the end.
    Preferences::Use(std::make_unique<MemoryPreferenceStore>());
    PreferenceConsent c;
    EXPECT_EQ(c.Get("UserConsent"), ConsentState::Unset);
    c.Set("UserConsent", ConsentState::Denied);
    EXPECT_EQ(c.Get("UserConsent"), ConsentState::Denied);
    EXPECT_EQ(Preferences::Store().GetString("consent.UserConsent"), "denied");
    c.Set("UserConsent", ConsentState::Accepted);
    EXPECT_TRUE(PreferenceConsent().HasAnswer("UserConsent")) << "a fresh reader sees the stored answer";
    // Writes a value outside the known answers directly into the store. It must read as Unset with
    // a log entry, never as consent.
    Preferences::Store().SetString("consent.UserConsent", "maybe");
    EXPECT_EQ(c.Get("UserConsent"), ConsentState::Unset);
    EXPECT_TRUE(Log::Contains("not understood"));
    c.Set("UserConsent", ConsentState::Unset);
    // Unset is kept as a missing key, not as a third stored word.
    EXPECT_FALSE(Preferences::Store().HasKey("consent.UserConsent"));
    Preferences::Use(nullptr);
}

TEST_F(ServicesTest, InstallDesktopWiresEveryFacility) {
    ScratchDir dir;
    Services::InstallDesktop({dir.path().string(), {"1.2.3", "com.zelto.bhop", "Zelto"}, "/etc/machine-id"});
    // The casts check the concrete type, since a fallback fake would also satisfy the interface.
    // The second ad network must be a desktop one too.
    EXPECT_NE(dynamic_cast<DesktopSignIn*>(&Services::SignIn()), nullptr);
    EXPECT_EQ(Services::DeviceInfo().AppVersion(), "1.2.3");
    EXPECT_NE(dynamic_cast<DesktopAds*>(&Services::Ads(AdNetwork::Second)), nullptr);
    EXPECT_NE(dynamic_cast<PreferenceConsent*>(&Services::Consent()), nullptr);
    Services::Analytics().CustomEvent("scene", {{"scene", "mainmenu"}, {"say_dk", 1}});
    // The sink writes below the data directory passed to InstallDesktop, and the event just sent
    // is enough to create the file.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "analytics.jsonl"));
    EXPECT_FALSE(Log::Contains("test stand-in"));
}

}  // namespace
