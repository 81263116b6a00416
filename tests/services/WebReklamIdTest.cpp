// The configuration component against the real service: where each value lands, what a bad or
// absent document leaves alone, the readiness check's timing, the per-launch advertising draw and
// the endpoint probe.
#include <gtest/gtest.h>

#include <functional>

#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "services/ApibaseReload.h"
#include "services/WebReklamId.h"
#include "session/modes/TutorialCanvas.h"
#include "shared/GameState.h"
#include "ServicesTestSupport.h"

namespace zelto::test {
namespace {

using engine::Json;
using G = GameState;

// Starts the configuration component against a local service, or applies a result directly, and
// checks the static values that its owners read. PointAt chooses the host, Start creates the
// components, and pumping lets the web answer arrive before anything is read. A successful answer
// sets zeltoConfigFetched and ready; a failed one leaves both false, and the timed check asks
// again. Most of the targets are process-wide statics, so tests that apply more than one result
// reset them between runs. The weighted draw is tested without a service.
class WebReklamIdTest : public ServicesFixture {
protected:
    WebReklamId* Start() {
        StartConfigComponents();
        // The registered instance, which after a second start is still the first component and not
        // the newest copy.
        return WebReklamId::i.get();
    }
    // Index of the first captured line containing `text` (-1 when none).
    static int LineOf(const std::string& text) {
        // Works on a copy of the captured lines and matches part of a line, so a search text must
        // be specific enough not to hit an earlier line.
        auto lines = engine::Log::Captured();
        for (size_t n = 0; n < lines.size(); ++n)
            if (lines[n].text.find(text) != std::string::npos) return static_cast<int>(n);
        return -1;
    }
};

// Every value differs from its owner's default.
Json Tuned() {
    // The list holds a single set with a positive weight, so the random draw can only pick "only"
    // and the expected unit is known in advance.
    return {
        {"ids", Json::array({{{"freq", 4}, {"alias", "only"}, {"andinters", "unit-7"}}})},
        {"wait", 90},
        {"waitfirst", 180},
        {"ads_max_prob", 45},
        {"adnet3_inters_factor", 0.5},
        {"adnet3_inters_factor_android", 0.6},
        {"adnet3_inters_factor_ios", 0.7},
        {"tutorial_enabled", false},
        {"failtime", 9.5},
        {"reset_playerinfosent", true},
        {"boost", true},
        {"boosttime", 900},
        {"boostfactor", 2.5},
        {"extracase", false},
        {"extracasecount", 5},
        {"extracasetime", 120},
        {"SocketStatsEnabled", true},
        {"SocketStatsUrl", "ws://127.0.0.1:4444/socket.io/?EIO=4&transport=websocket"},
        {"SocketStatsFreq", 7},
        {"ScoreboardReklamBekle", 2.5},
        {"tps_button_disabled", false},
        {"url_stats_api", "https://stats.test/api"},
        {"analytics_http_enabled", true},
        {"analog_bunny_mult", 0.75},
        {"maxplayer", 24},
        {"controlid", 2},
        {"forcecontrol", true},
        {"JumpForceKolaylastirPuan", 8000},
        {"JumpForceKolaylastir", 1.3},
    };
}

// Serves a document with the tuned values, waits for the apply to finish, then checks each
// destination and finally the order of the logged steps.
TEST_F(WebReklamIdTest, EveryKeyLandsWhereItsOwnerReadsIt) {
    WriteDoc("zelto-config.json", Tuned());
    e2e::Service svc(DocsArgs());
    ASSERT_TRUE(svc.ready());
    PointAt(svc.HttpBase(), svc.HttpBase());
    // Optional, so that "never called" differs from "called with false": an empty optional does
    // not equal false, and the tps row fails if the link was not used.
    std::optional<bool> tps, analyticsHttp;
    int boosterOffers = 0;
    // The links are set before the component starts, so they are in place whenever the answer is
    // applied.
    WebReklamId::Links().tpsButtonDisabled = [&](bool v) { tps = v; };
    WebReklamId::Links().analyticsHttpEnabled = [&](bool v) { analyticsHttp = v; };
    WebReklamId::Links().startBoosterOffer = [&] { ++boosterOffers; };
    // This decides which wait the countdown takes: on a first start it becomes 180 from waitfirst,
    // otherwise 90 from wait.
    ASSERT_TRUE(Prefs::FirstStart()) << "a fresh store: no game scene started yet";

    WebReklamId* w = Start();
    ASSERT_TRUE(w);
    ASSERT_TRUE(e2e::Pump([] { return WebReklamId::zeltoConfigFetched; }, 5));
    EXPECT_TRUE(w->ready);

    struct Row {
        const char* key;
        std::function<bool()> landed;
    } rows[] = {
        {"ids", [] { return WebReklamId::randomReklam && WebReklamId::randomReklam->andinters == "unit-7"; }},
        {"wait", [] { return G::ReklamWait == 90; }},
        {"waitfirst", [] { return G::ReklamWaitFirst == 180 && G::reklam_sayac == 180; }},
        {"ads_max_prob", [] { return G::AdsMaxProb == 45; }},
        {"adnet3 factors",
         [] {
             // Exact comparison works because the document's number and the literal are both
             // rounded to the nearest float; comparing with 0.6 as a double would fail.
             return G::AdNet3IntersFactor == 0.5f && G::AdNet3IntersFactorAndroid == 0.6f &&
                    G::AdNet3IntersFactorIos == 0.7f;
         }},
        {"tutorial_enabled", [] { return !TutorialCanvas::tutorial_enabled; }},
        {"failtime", [] { return Network::failtime == 9.5f; }},
        {"reset_playerinfosent", [] { return Network::reset_playerinfosent; }},
        {"boost*", [] { return G::BoostEnabled && G::BoostTime == 900 && G::BoostFactor == 2.5f; }},
        {"extracase*", [] { return !G::ExtraCaseEnabled && G::ExtraCaseCount == 5 && G::ExtraCaseTime == 120; }},
        {"SocketStats*",
         [] {
             return G::SocketStatsEnabled && G::SocketStatsUrl.find(":4444/") != std::string::npos &&
                    G::SocketStatsFreq == 7.0f;
         }},
        {"ScoreboardReklamBekle", [] { return G::ScoreboardReklamBekle == 2.5f; }},
        {"tps_button_disabled", [&] { return tps == false; }},
        {"url_stats_api", [] { return ConfigApi::urlStatsApi() == "https://stats.test/api"; }},
        {"analytics_http_enabled", [&] { return analyticsHttp == true; }},
        {"analog_bunny_mult", [] { return RigidbodyFirstPersonController::analog_bunny_mult == 0.75f; }},
        {"jsonFetched", [] { return AnalyticsManager::jsonFetched; }},
        {"booster offer", [&] { return boosterOffers == 1; }},
        {"maxplayer", [] { return G::maxplayer == 24; }},
        {"JumpForceKolaylastir*",
         [] { return G::JumpForceKolaylastirPuan == 8000 && G::JumpForceKolaylastir == 1.3f; }},
    };
    // Expectations and not assertions, so one wrong key does not hide the rows after it; the key
    // is printed with the failure.
    for (auto& r : rows) EXPECT_TRUE(r.landed()) << r.key;

    // The steps' lines, in the steps' order.
    const char* order[] = {"------",
                           "only freq: 4",
                           "randomReklam: only",
                           "++++ WAIT: 90",
                           "Network.failtime: 9.5",
                           "Network.reset_playerinfosent: True",
                           "ads_max_prob: 45",
                           "reklamIds.controlid: 2",
                           "reklamIds.forcecontrol: True",
                           "GameState.JumpForceKolaylastirPuan: 8000",
                           "GameState.JumpForceKolaylastir: 1.3"};
    // Each line must be found at a higher index than the one before. A missing line gives -1,
    // which is never greater than last, so it fails too; last then falls back to -1 and the
    // following line only has to exist.
    int last = -1;
    for (const char* line : order) {
        int at = LineOf(line);
        EXPECT_GT(at, last) << line;
        last = at;
    }
    EXPECT_FALSE(Logged("defaults kept")) << "a complete document keeps nothing";
}

// Calls Apply on a local component, with no service and no waiting. The loop covers both values of
// the first-start flag, and the second half covers zeros, which leave the current values in place.
TEST_F(WebReklamIdTest, WaitfirstOnlyOnADeviceThatNeverStartedAGame) {
    for (bool newDevice : {true, false}) {
        SCOPED_TRACE(newDevice ? "new device" : "played before");
        ResetGameStatics();
        // Set after the reset and before Apply, which reads it to choose between 180 and 90.
        Prefs::FirstStart(newDevice);
        WebReklamId w;
        ResultReklamIds r;
        r.wait = 90;
        r.waitfirst = 180;
        w.Apply(r);
        EXPECT_EQ(G::reklam_sayac, newDevice ? 180 : 90);
    }
    // Puts the countdown back to its default of 60; without it the 90 from the loop's last round
    // would still stand and the check below would fail.
    ResetGameStatics();
    WebReklamId w;
    ResultReklamIds zero;
    zero.wait = 0;
    zero.waitfirst = 0;
    zero.SocketStatsFreq = 0;
    zero.ScoreboardReklamBekle = 0;
    zero.JumpForceKolaylastirPuan = 0;
    // A valid value on purpose: it must still be ignored, because the threshold of 0 next to it
    // switches off the pair and the factor stays at 1.0.
    zero.JumpForceKolaylastir = 2.0f;
    w.Apply(zero);
    EXPECT_EQ(G::reklam_sayac, 60) << "0 leaves the countdown alone";
    EXPECT_EQ(G::SocketStatsFreq, 1.0f);
    EXPECT_EQ(G::ScoreboardReklamBekle, 0.1f);
    EXPECT_EQ(G::JumpForceKolaylastirPuan, 5000) << "a threshold of 0 keeps both assist values";
    EXPECT_EQ(G::JumpForceKolaylastir, 1.0f);
}

// The service answers /room/<not a code> with an object that has none of the configuration's keys.
TEST_F(WebReklamIdTest, ADocumentWithoutTheKeysKeepsEveryDefaultAndSaysSoOnce) {
    e2e::Service svc;
    ASSERT_TRUE(svc.ready());
    // The extra path turns the request into /room/zelto-config.json, which the service answers
    // successfully, though without any of the expected keys.
    PointAt(svc.HttpBase(), svc.HttpBase() + "/room");
    WebReklamId* w = Start();
    ASSERT_TRUE(e2e::Pump([] { return WebReklamId::zeltoConfigFetched; }, 5));
    // Ready depends on an answer having been applied, not on what it contained, so an object
    // without any known key still ends the retries.
    EXPECT_TRUE(w->ready) << "an answer was applied, so no retry";
    EXPECT_EQ(Network::failtime, 6.0f);
    EXPECT_EQ(RigidbodyFirstPersonController::analog_bunny_mult, 1.5f);
    EXPECT_EQ(G::maxplayer, 16);
    EXPECT_EQ(G::BoostTime, 600);
    EXPECT_EQ(G::BoostFactor, 3.0f);
    EXPECT_TRUE(G::ExtraCaseEnabled);
    EXPECT_EQ(G::ExtraCaseCount, 3);
    EXPECT_FALSE(G::SocketStatsEnabled);
    EXPECT_TRUE(TutorialCanvas::tutorial_enabled);
    EXPECT_FALSE(WebReklamId::randomReklam);
    // The missing keys are joined into one line; the three checks below sample its start and two
    // places further on.
    EXPECT_EQ(LogCount("defaults kept"), 1);
    EXPECT_TRUE(Logged("defaults kept: ids, wait,"));
    EXPECT_TRUE(Logged(", failtime,"));
    EXPECT_TRUE(Logged(", maxplayer,"));
}

// The host is a function because the service picks its address at run time, after the parameter
// table has been built.
struct FailureCase {
    const char* name;
    std::function<std::string(const e2e::Service&)> host;  // the configuration host
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConfigFailure : public WebReklamIdTest, public ::testing::WithParamInterface<FailureCase> {};

// Each way of failing must end the same: one logged error, both flags false and the defaults
// untouched.
TEST_P(ConfigFailure, KeepsEveryDefaultAndLogsOnce) {
    e2e::SilentListener silent;
    e2e::Service svc;
    ASSERT_TRUE(svc.ready());
    std::string host = GetParam().host(svc);
    // The listener lives in this test, out of the table's reach, so the Slow case returns a marker
    // word that is swapped here for the real address.
    if (host == "silent") host = "http://127.0.0.1:" + std::to_string(silent.port());
    PointAt(svc.HttpBase(), host);
    // Shorter than the fixture's 3 s, so the Slow case runs into its timeout well inside the 5 s
    // wait below.
    SetSetting("configTimeout", 1.0);
    WebReklamId* w = Start();
    ASSERT_TRUE(e2e::Pump([] { return Logged("configuration request failed"); }, 5)) << "an answer within the timeout";
    // Time for a second error line to show up, without which a count of 1 would prove little.
    e2e::PumpFor(0.3);
    EXPECT_EQ(LogCount("configuration request failed"), 1);
    EXPECT_FALSE(w->ready);
    EXPECT_FALSE(WebReklamId::zeltoConfigFetched);
    EXPECT_FALSE(AnalyticsManager::jsonFetched);
    EXPECT_EQ(Network::failtime, 6.0f);
    EXPECT_EQ(G::maxplayer, 16);
    EXPECT_EQ(RigidbodyFirstPersonController::analog_bunny_mult, 1.5f);
    EXPECT_FALSE(Logged("------")) << "no apply step ran";
}

// The last argument supplies the test name suffix, for example
// Kinds/ConfigFailure.KeepsEveryDefaultAndLogsOnce/Missing. GoogleTest accepts only letters,
// digits and underscores there, so a case name must not contain spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigFailure,
    ::testing::Values(FailureCase{"Missing", [](const e2e::Service& s) { return s.HttpBase() + "/nothing-here"; }},
                      FailureCase{
                          "Unreachable",
                          [](const e2e::Service&) { return "http://127.0.0.1:" + std::to_string(e2e::UnusedPort()); }},
                      FailureCase{"Slow", [](const e2e::Service&) { return std::string("silent"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The port is chosen first and left without a listener, so the first request fails. The service
// then starts on that same port, and the timed check has to find it without the address being
// changed.
TEST_F(WebReklamIdTest, TheCheckAt10SecondsAppliesADocumentThatWasNotThereAtFirst) {
    const int port = e2e::UnusedPort();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    PointAt(base, base);
    WriteDoc("zelto-config.json", Tuned());
    WebReklamId* w = Start();
    // The failure has to be seen before the service starts, otherwise the first request could
    // succeed and the retry would not be tested.
    ASSERT_TRUE(e2e::Pump([] { return Logged("configuration request failed"); }, 5));

    // Called on the spot to build the argument list: the document folder plus the fixed port that
    // the component already points at.
    e2e::Service svc([&] {
        auto a = DocsArgs();
        a.insert(a.end(), {"--http-port", std::to_string(port)});
        return a;
    }());
    ASSERT_TRUE(svc.ready());
    // TickUntil can overshoot by less than one step of 0.25 s, so time stays below 10 s here.
    TickUntil(9.75f);
    EXPECT_FALSE(Logged("ReklamIdGetirKontrol id yeniden cekiliyor - ready degil")) << "no check before 10 s";
    EXPECT_FALSE(WebReklamId::zeltoConfigFetched);

    TickUntil(10.25f);
    EXPECT_EQ(LogCount("ReklamIdGetirKontrol id yeniden cekiliyor - ready degil"), 1);
    EXPECT_TRUE(Logged("getServers cekiliyor - ready degil"));
    // The retry is an ordinary web request, so its answer needs pumping just like the first one.
    ASSERT_TRUE(e2e::Pump([] { return WebReklamId::zeltoConfigFetched; }, 5));
    EXPECT_TRUE(w->ready);
    EXPECT_EQ(Network::failtime, 9.5f);
    EXPECT_EQ(G::maxplayer, 24);
    EXPECT_EQ(RigidbodyFirstPersonController::analog_bunny_mult, 0.75f);

    // With the same overshoot this ends before 25 s. The first check ran in the frame that reached
    // 10 s, at most a step late, so the second comes by about 25.25 s and the stop at 25.5 s has
    // passed it.
    TickUntil(24.5f);
    EXPECT_FALSE(Logged("ReklamIdGetirKontrol zaten ready")) << "the next check is 15 s after the first";
    TickUntil(25.5f);
    EXPECT_EQ(LogCount("ReklamIdGetirKontrol zaten ready"), 1);
    EXPECT_EQ(LogCount("ReklamIdGetirKontrol id yeniden cekiliyor"), 1) << "not asked again once applied";
}

// Starts the components twice and then changes the scene. The registered pointer, the number of
// live objects and the number of requests must all stay those of the first component.
TEST_F(WebReklamIdTest, OnePerProcessAcrossSceneLoads) {
    e2e::Service svc;
    ASSERT_TRUE(svc.ready());
    PointAt(svc.HttpBase(), svc.HttpBase());
    // A scene that builds nothing, so a component found after the load must have been carried
    // over.
    engine::SceneManager::Register("blank", [](engine::Scene&) {});
    WebReklamId* first = Start();
    StartConfigComponents();
    ASSERT_TRUE(e2e::Pump([] { return WebReklamId::zeltoConfigFetched; }, 5));
    EXPECT_EQ(WebReklamId::i.get(), first);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<WebReklamId>().size(), 1u) << "the copy destroyed itself";
    engine::SceneManager::LoadScene("blank");
    e2e::PumpFor(0.3);
    EXPECT_EQ(WebReklamId::i.get(), first) << "kept across the scene change";
    EXPECT_TRUE(svc.WaitLog("GET /zelto-config.json", 1));
    EXPECT_EQ(svc.CountLog("GET /zelto-config.json"), 1u) << "the copy asked nothing";
}

// A set wins when the running total of the weights first exceeds the drawn number. With weights 0,
// 3 and 0 the totals are 0, 3 and 3: draws 0, 1 and 2 all pass over "a" and stop at "b", and "c"
// is out of reach.
TEST(WebReklamIdDraw, TheFirstSetWhoseRunningTotalExceedsTheDraw) {
    auto set = [](int f, const char* a) {
        ReklamIdSet s;
        s.freq = f;
        s.alias = a;
        return s;
    };
    // A fixed seed makes the counts below the same on every run.
    engine::Random::Seed(7);
    EXPECT_FALSE(WebReklamId::DrawReklamSet({}));
    EXPECT_FALSE(WebReklamId::DrawReklamSet({set(0, "a"), set(0, "b")})) << "no positive weight, no set";
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(WebReklamId::DrawReklamSet({set(0, "a"), set(3, "b"), set(0, "c")})->alias, "b");
    // Weights 1 and 1: the draw 1 is not below the first total, so it takes the second.
    int a = 0, b = 0;
    // About 200 of 400 draws are expected for each set, with a standard deviation of 10, so the
    // limit of 150 leaves wide room while still catching a draw that favours one side.
    for (int n = 0; n < 400; ++n) (WebReklamId::DrawReklamSet({set(1, "a"), set(1, "b")})->alias == "a" ? a : b)++;
    EXPECT_GT(a, 150);
    EXPECT_GT(b, 150);
}

// Probes three local addresses, ports 60007 to 60009, of which only the last has a service, then
// repeats the probe with that service stopped.
TEST_F(WebReklamIdTest, TheProbeListsTheAlternativeBasesThatAnswer) {
    // The alternative ports are fixed: the service takes the middle one.
    e2e::Service svc({"--http-port", "60009"});
    // The port cannot be moved, so a machine that already uses it skips the test instead of
    // failing it.
    if (!svc.ready()) GTEST_SKIP() << "port 60009 is taken on this machine";
    PointAt(svc.HttpBase(), svc.HttpBase());
    auto* probe = engine::GameObject::Create("probe")->AddComponent<ApibaseReload>();
    // The shared prefix matches the result lines of all three addresses, successful or not, so the
    // wait covers the failed probes as well as the one that answers.
    ASSERT_TRUE(e2e::Pump([] { return LogCount("http://127.0.0.1:6000") >= 3; }, 12));
    EXPECT_TRUE(Logged("ApibaseReload"));
    EXPECT_EQ(ApibaseReload::activeWebApis, std::vector<std::string>{"http://127.0.0.1:60009"});
    EXPECT_TRUE(Logged("request success: http://127.0.0.1:60009"));
    EXPECT_TRUE(Logged(" http://127.0.0.1:60007"));
    EXPECT_TRUE(Logged(" http://127.0.0.1:60008"));

    svc.Stop();
    probe->UpdateWebApiUrls();
    // The log is not cleared between the rounds, so the second one is complete when the count has
    // grown from 3 to 6.
    ASSERT_TRUE(e2e::Pump([] { return LogCount("http://127.0.0.1:6000") >= 6; }, 12));
    EXPECT_TRUE(ApibaseReload::activeWebApis.empty()) << "each probe starts from an empty list";
}

}  // namespace
}  // namespace zelto::test
