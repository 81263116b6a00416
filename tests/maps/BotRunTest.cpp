// The reference bot plays every map that has a level end, headless, from the selection a player
// would make in the menu: the scenario starts "game2" with that selection and hands the player to
// the bot. The map counts as playable when the bot reaches the level end within the map's time
// limit with a score above 0.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "MapsFixture.h"
#include "headless/BotFinish.h"
#include "platform/core/Engine.h"
#include "platform/headless/Runner.h"

namespace mapstest {
using namespace engine;

class BotRun : public MapsFixture, public ::testing::WithParamInterface<MapRun> {};

TEST_P(BotRun, FinishesWithAScore) {
    const MapRun& run = GetParam();
    const Json scenario = {
        {"prefs", {{"opt_sens", 1.0}}},
        {"state", run.state},
        {"scene", "game2"},
        {"seconds", run.seconds + 2},
        {"actions", Json::array({{{"t", 0.2}, {"bot", "finish"}}})},
    };
    // MAPS_TRACE=<folder>: a trace of each run for looking into a map the bot does not finish.
    const char* traceDir = std::getenv("MAPS_TRACE");
    Json sc = scenario;
    // MAPS_SEED=<n>: another draw of the start jitter and the other random choices.
    if (const char* seed = std::getenv("MAPS_SEED")) sc["seed"] = std::atoi(seed);
    if (traceDir)
        sc["trace"] = {{"every", std::getenv("MAPS_TRACE_EVERY") ? std::atoi(std::getenv("MAPS_TRACE_EVERY")) : 6}, {"fields", {"player.pos", "player.speed", "player.yaw", "player.grounded",
                                                 "state.gameStarted", "score", "input"}}};
    std::ostringstream out;
    Runner::Options opt;
    opt.trace = &out;
    opt.tick = [](float dt) {
        Engine::Tick(dt);
        const auto& o = zelto::BotFinish::Last();
        return !o.finished && o.stoppedBy.empty();
    };
    ASSERT_EQ(Runner::Run(sc, opt), 0) << out.str();
    if (traceDir) std::ofstream(std::string(traceDir) + "/" + run.Name() + ".jsonl") << out.str();
    const auto& o = zelto::BotFinish::Last();
    std::cout << "[bot] " << run.Name() << ": " << (o.finished ? "finished" : "NOT finished (" + o.stoppedBy + ")")
              << " in " << o.seconds << " s, score " << o.score << ", runs " << o.runs << ", falls " << o.falls
              << ", route " << o.route << "\n";
    EXPECT_TRUE(o.finished) << run.Name() << ": " << o.stoppedBy << " (runs " << o.runs << ", falls " << o.falls << ")";
    EXPECT_GT(o.score, 0) << run.Name();
    EXPECT_LE(o.seconds, run.seconds) << run.Name();
    EXPECT_EQ(o.falls, 0) << run.Name() << ": the bot fell on the way";
}

INSTANTIATE_TEST_SUITE_P(Maps, BotRun, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<MapRun>& i) { return i.param.Name(); });

}  // namespace mapstest
