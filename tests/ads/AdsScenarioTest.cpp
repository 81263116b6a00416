// The headless program plays Highline, walking off the edge run after run (real falls, real run
// ends, "OnTryAgain" from the scoreboard): interstitials come no sooner than the pacing allows.
// reklam_sayac starts at 10 and `wait` is 20.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/Json.h"
#include "support/ServiceProcess.h"

namespace {

TEST(AdsScenario, InterstitialsNoSoonerThanThePacingAllows) {
    e2e::ChildProcess zelto(ZELTO_BIN, {"--headless", "--scenario", ADS_SCENARIO});
    ASSERT_TRUE(zelto.started());
    ASSERT_EQ(zelto.WaitExit(120), 0);
    std::vector<double> shows;  // time of each new interstitial
    int last = 0, runEnds = 0;
    bool started = true;
    for (const auto& line : zelto.Out()) {
        auto j = engine::Json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("state.AdShowSession")) continue;
        int n = j["state.AdShowSession"];
        if (n > last) shows.push_back(j["t"]);
        last = n;
        bool s = j["state.gameStarted"];
        if (started && !s) ++runEnds;
        started = s;
    }
    ASSERT_GE(runEnds, 8) << "the runs must end by falls";
    ASSERT_GE(shows.size(), 2u);
    EXPECT_GE(shows[0], 10.0) << "the first countdown is 10 s";
    for (size_t n = 1; n < shows.size(); ++n) EXPECT_GE(shows[n] - shows[n - 1], 20.0) << "show " << n;
    EXPECT_LT(static_cast<int>(shows.size()), runEnds) << "some run ends come too soon for one";
}

}  // namespace
