// The score booster through the program's own menu, headless: the booster pop-up, the rewarded
// video on the desktop ads (the scenario's "ads.*" settings), then a run from the menu's map
// tiles finished by the bot. Each run is the program's whole set-up in this process; the ads are
// initialized here, where the consent step would.
#include <gtest/gtest.h>

#include <sstream>

#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/headless/Runner.h"
#include "platform/services/Ads.h"
#include "platform/services/Services.h"
#include "support/GameFixture.h"

namespace {

using engine::Json;

struct Played {
    std::vector<Json> lines;
    Json summary;
    bool Logged(const std::string& part) const {
        for (auto& e : summary["log"])
            if (e["text"].get<std::string>().find(part) != std::string::npos) return true;
        return false;
    }
    // The last traced value of a field.
    Json Last(const std::string& field) const {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->contains(field)) return (*it)[field];
        return nullptr;
    }
    Json At(double t, const std::string& field) const {
        for (auto& l : lines)
            if (l.contains("t") && l["t"].get<double>() >= t) return l.value(field, Json());
        return nullptr;
    }
};

// `tick`: called each frame with the scenario time, after the frame.
Played Play(const Json& scenario, std::function<void(double)> tick = {}) {
    zelto::test::ResetGameStatics();
    engine::Settings::Declare("online", false, "as main() sets it for --headless");
    zelto::app::OpenPreferences("", true);
    zelto::app::InstallServices("", true);
    zelto::app::RegisterAll();
    engine::Services::Ads().Initialize(engine::AdConsent::Granted);
    engine::Log::Console(false);
    std::ostringstream out;
    engine::Runner::Options opt;
    opt.trace = &out;
    double t = 0;
    opt.tick = [&](float dt) {
        engine::Engine::Tick(dt);
        t += dt;
        if (tick) tick(t);
        return true;
    };
    const int rc = engine::Runner::Run(scenario, opt);
    engine::Engine::Reset();
    EXPECT_EQ(rc, 0) << out.str().substr(0, 2000);
    Played p;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) p.lines.push_back(Json::parse(l));
    if (!p.lines.empty() && p.lines.back().contains("summary")) {
        p.summary = p.lines.back()["summary"];
        p.lines.pop_back();
    }
    return p;
}

// Menu: open the booster pop-up, watch the video (1 s; the pop-up closes on the mode tiles),
// Parkour > Highline and the bot.
Json BoostedRun(bool videoCompletes) {
    return Json{
        {"scene", "mainmenu"},
        {"prefs", {{"ControlType", 4}, {"opt_sens", 1.0}, {"privacy2", "True"}}},
        {"state", {{"BoostEnabled", true}}},
        {"settings", {{"ads.countdown", 1}, {"ads.rewardedCompletes", videoCompletes}}},
        {"seconds", 52},
        {"actions",
         Json::array({Json{{"t", 1.0}, {"click", "OnBoosterClicked"}}, Json{{"t", 1.5}, {"click", "OnShowAdClicked"}},
                      Json{{"t", 5.6}, {"click", "btnModeParkour"}},
                      Json{{"t", 5.8}, {"click", "map Parkour-Highline"}}, Json{{"t", 9.5}, {"bot", "finish"}}})},
        {"trace",
         {{"every", 30},
          {"fields",
           {"scene", "score", "state.ActiveBoost", "booster.button", "booster.popup", "booster.remaining",
            "booster.factor", "booster.hud", "booster.badge", "pref.BoosterSonGosterilme",
            "state.b_levelTamamlandi"}}}}};
}

TEST(BoosterScenario, AWatchedVideoTriplesTheNextRunsScoreAndAnUnrewardedOneLeavesItAlone) {
    Played boosted = Play(BoostedRun(true));
    Played plain = Play(BoostedRun(false));

    // The offer before the video: the button, the factor and no boost yet.
    EXPECT_EQ(boosted.At(1.2, "booster.popup"), true);
    EXPECT_EQ(boosted.At(1.2, "booster.button"), true);
    EXPECT_EQ(boosted.At(1.2, "booster.factor"), "3x");
    EXPECT_EQ(boosted.At(1.2, "state.ActiveBoost"), 1.0);
    // After the video: the pop-up closed, the boost runs and its time is shown instead of the button.
    EXPECT_EQ(boosted.At(3.5, "booster.popup"), false);
    EXPECT_EQ(boosted.At(3.5, "booster.button"), false);
    EXPECT_EQ(boosted.At(3.5, "state.ActiveBoost"), 3.0);
    const Json badge = boosted.At(3.5, "booster.badge");  // the menu header's badge
    ASSERT_TRUE(badge.is_string());
    EXPECT_EQ(badge.get<std::string>().rfind("SCORE 3x  ", 0), 0u) << badge;
    EXPECT_TRUE(boosted.At(3.5, "pref.BoosterSonGosterilme").is_number_integer());
    const Json hud = boosted.Last("booster.hud");  // the run's badge
    ASSERT_TRUE(hud.is_string());
    EXPECT_EQ(hud.get<std::string>().rfind("SCORE 3x  ", 0), 0u) << hud;

    // The same clicks with a video that did not reward: nothing stored, no boost.
    EXPECT_TRUE(plain.Logged("rewarded False"));
    EXPECT_TRUE(plain.At(3.5, "pref.BoosterSonGosterilme").is_null());
    EXPECT_EQ(plain.At(3.5, "state.ActiveBoost"), 1.0);
    EXPECT_TRUE(plain.At(3.5, "booster.badge").is_null());
    EXPECT_TRUE(plain.Last("booster.hud").is_null());

    // Both runs reached the level end on the same path: the boosted score is exactly three times.
    ASSERT_EQ(boosted.Last("scene"), "gameHighline");
    ASSERT_EQ(plain.Last("state.b_levelTamamlandi"), true);
    ASSERT_EQ(boosted.Last("state.b_levelTamamlandi"), true);
    const int plainScore = plain.Last("score").get<int>();
    ASSERT_GT(plainScore, 0);
    EXPECT_EQ(boosted.Last("score").get<int>(), 3 * plainScore);
}

TEST(BoosterScenario, AVideoClosedEarlyGrantsNothing) {
    Json sc = BoostedRun(true);
    sc["seconds"] = 4;
    sc["settings"]["ads.countdown"] = 5;
    sc["actions"] =
        Json::array({Json{{"t", 1.0}, {"click", "OnBoosterClicked"}}, Json{{"t", 1.5}, {"click", "OnShowAdClicked"}}});
    bool closed = false;
    Played p = Play(sc, [&](double t) {
        auto* ads = dynamic_cast<engine::DesktopAds*>(&engine::Services::Ads());
        if (!closed && t > 2.5 && ads && ads->IsShowing()) {
            ads->Close();  // the house overlay's close button, 1 s into a 5 s video
            closed = true;
        }
    });
    ASSERT_TRUE(closed) << "the video was shown";
    EXPECT_TRUE(p.Logged("rewarded False"));
    EXPECT_TRUE(p.Last("pref.BoosterSonGosterilme").is_null());
    EXPECT_EQ(p.Last("state.ActiveBoost"), 1.0);
    EXPECT_EQ(p.Last("booster.popup"), false);
    EXPECT_TRUE(p.Last("booster.badge").is_null());
}

}  // namespace
