// A scenario repeats exactly: two processes print the same trace, and so do two runs through the
// runner in one process with the engine reset between them (what a test fixture or a tool that
// plays many scenarios in a row relies on).
#include <gtest/gtest.h>

#include <sstream>

#include "GoldenFixture.h"
#include "app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Settings.h"
#include "platform/headless/Runner.h"
#include "support/GameFixture.h"

namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// One run as `zelto --headless` does it, without its process: the game's statics as a new process
// has them (the once-per-process records of the analytics and the log service among them), a
// fresh in-memory store, the program's registrations, the run, then the engine reset.
std::vector<std::string> RunInProcess(const engine::Json& scenario) {
    zelto::test::ResetGameStatics();
    engine::Settings::Declare("online", false, "as main() sets it for --headless");
    zelto::app::OpenPreferences("", true);
    zelto::app::InstallServices("", true);
    zelto::app::RegisterAll();
    engine::Log::Console(false);
    std::ostringstream out;
    engine::Runner::Options opt;
    opt.trace = &out;
    const int rc = engine::Runner::Run(scenario, opt);
    engine::Engine::Reset();
    EXPECT_EQ(rc, 0);
    return Split(out.str());
}

class Determinism : public ::testing::TestWithParam<std::string> {};

TEST_P(Determinism, TwoProcessesPrintTheSameTrace) {
    const auto first = golden::RunBinary(golden::ScenarioPath(GetParam()));
    const auto second = golden::RunBinary(golden::ScenarioPath(GetParam()));
    ASSERT_EQ(first.code, 0) << first.output;
    ASSERT_EQ(second.code, 0) << second.output;
    ASSERT_GT(first.lines.size(), 1u);
    // The whole text, the summary included: nothing of a run may depend on the process.
    for (size_t i = 0; i < std::max(first.lines.size(), second.lines.size()); ++i) {
        ASSERT_LT(i, first.lines.size());
        ASSERT_LT(i, second.lines.size());
        ASSERT_EQ(first.lines[i], second.lines[i]) << "line " << i + 1;
    }
}

TEST_P(Determinism, TwoRunsInOneProcessPrintTheSameTrace) {
    engine::Json doc;
    std::string err;
    ASSERT_TRUE(engine::SceneLoader::ReadJsonFile(golden::ScenarioPath(GetParam()), doc, err)) << err;
    const auto first = RunInProcess(doc);
    const auto second = RunInProcess(doc);
    ASSERT_GT(first.size(), 1u);
    if (auto d = golden::FirstDifference(first, second)) FAIL() << "second run: " << *d;
    EXPECT_EQ(first.back(), second.back()) << "the whole summary repeats too";
    // And both are what the program prints.
    if (auto d = golden::FirstDifference(golden::ReadLines(golden::TracePath(GetParam())), first))
        FAIL() << "in-process run against the golden trace: " << *d;
}

// The movement run and a bot run through the session (the state a second run in one process could
// inherit). The Surf run is left to its golden test: twice more would double the sanitizer build's
// time for little.
INSTANTIATE_TEST_SUITE_P(Scenarios, Determinism,
                         ::testing::Values(std::string("movementtest"), std::string("highline-finish")),
                         [](const ::testing::TestParamInfo<std::string>& i) { return golden::TestName(i.param); });

}  // namespace
