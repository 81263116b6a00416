// Each golden scenario, played by the real binary, prints exactly its checked-in trace. A change
// of any movement, map or bot rule that the scenario exercises shows up as the first line that
// moved; when the change is meant, tools/golden/regen.sh writes the new traces (docs/testing.md).
#include <gtest/gtest.h>

#include "GoldenFixture.h"

namespace {

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, RunPrintsTheCheckedInTrace) {
    const std::string name = GetParam();
    const auto expected = golden::ReadLines(golden::TracePath(name));
    ASSERT_FALSE(expected.empty()) << "no golden trace " << golden::TracePath(name)
                                   << "; write it with tools/golden/regen.sh";
    const auto run = golden::RunBinary(golden::ScenarioPath(name));
    ASSERT_EQ(run.code, 0) << run.output;
    if (auto diff = golden::FirstDifference(expected, run.lines))
        FAIL() << name << ": " << *diff << "\n(if the change is meant: tools/golden/regen.sh " << name << ")";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Golden, ::testing::ValuesIn(golden::Names()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return golden::TestName(i.param); });

// The comparison itself: it must see a moved number, a missing line and a changed summary, and
// ignore what the summary holds besides the scene and the problems of the log.
TEST(GoldenCompare, NamesTheFirstDifferingLineAndField) {
    const std::vector<std::string> a = {R"({"frame":6,"t":0.1,"player.speed":1.0})",
                                        R"({"frame":12,"t":0.2,"player.speed":2.0})",
                                        R"({"summary":{"scene":"x","scenes":["x"],"log":[],"prefs":{"a":1}}})"};
    EXPECT_FALSE(golden::FirstDifference(a, a));

    auto moved = a;
    moved[1] = R"({"frame":12,"t":0.2,"player.speed":2.01})";
    auto d = golden::FirstDifference(a, moved);
    ASSERT_TRUE(d);
    EXPECT_NE(d->find("line 2"), std::string::npos) << *d;
    EXPECT_NE(d->find("player.speed: expected 2.0, got 2.01"), std::string::npos) << *d;

    auto shorter = a;
    shorter.erase(shorter.begin() + 1);
    d = golden::FirstDifference(a, shorter);
    ASSERT_TRUE(d);
    EXPECT_NE(d->find("line 2"), std::string::npos) << *d;

    auto prefsOnly = a;
    prefsOnly[2] = R"({"summary":{"scene":"x","scenes":["x"],"log":[{"level":"info","text":"hi"}],"prefs":{}}})";
    EXPECT_FALSE(golden::FirstDifference(a, prefsOnly)) << "info lines and prefs are not part of the rule";

    auto warned = a;
    warned[2] = R"({"summary":{"scene":"x","scenes":["x"],"log":[{"level":"warning","text":"w"}],"prefs":{}}})";
    d = golden::FirstDifference(a, warned);
    ASSERT_TRUE(d);
    EXPECT_NE(d->find("summary differs"), std::string::npos) << *d;
}

}  // namespace
