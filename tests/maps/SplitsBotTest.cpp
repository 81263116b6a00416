// The reference bot runs Highline twice on one store: the first finish becomes the map's best, the
// second run's splits are compared with it checkpoint by checkpoint.
#include <sstream>

#include "MapsFixture.h"
#include "headless/BotFinish.h"
#include "platform/core/Engine.h"
#include "platform/headless/Runner.h"
#include "platform/prefs/PreferenceStore.h"
#include "session/SplitTracker.h"
#include "session/Splits.h"

namespace mapstest {
using namespace engine;
using zelto::SplitTracker;

class SplitsBot : public MapsFixture {
protected:
    // One bot run; returns the tracker's list as it stood at the end.
    std::vector<SplitTracker::Entry> Run(int seed) {
        const Json scenario = {
            {"prefs", {{"opt_sens", 1.0}}},
            {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
            {"scene", "game2"},
            {"seed", seed},
            {"seconds", 60},
            {"actions", Json::array({{{"t", 0.2}, {"bot", "finish"}}})},
        };
        zelto::BotFinish::Last() = {};
        std::ostringstream out;
        std::vector<SplitTracker::Entry> last;
        Runner::Options opt;
        opt.trace = &out;
        opt.tick = [&](float dt) {
            Engine::Tick(dt);
            if (const SplitTracker* t = SplitTracker::i.get()) last = t->Entries();
            const auto& o = zelto::BotFinish::Last();
            return !o.finished && o.stoppedBy.empty();
        };
        EXPECT_EQ(Runner::Run(scenario, opt), 0) << out.str();
        EXPECT_TRUE(zelto::BotFinish::Last().finished)
            << zelto::BotFinish::Last().stoppedBy << " " << out.str().substr(0, 2000);
        return last;
    }
};

TEST_F(SplitsBot, SecondRunShowsItsDifferencesToTheFirst) {
    const auto first = Run(1);
    ASSERT_GE(first.size(), 10u);
    EXPECT_TRUE(first.back().split.levelEnd);
    for (const auto& e : first) EXPECT_EQ(e.diff.text, "") << e.split.id << ": no best before the first finish";
    const auto best = zelto::LoadBestSplits("Parkour-Highline");
    ASSERT_TRUE(best);
    EXPECT_FLOAT_EQ(best->time, first.back().split.time);

    // A new launch on the same save: a fresh engine, the store's best carried over.
    const std::string key = zelto::BestSplitsKey("Parkour-Highline");
    const std::string saved = Preferences::Store().GetString(key);
    TearDown();
    SetUp();
    ASSERT_FALSE(zelto::LoadBestSplits("Parkour-Highline"));
    Preferences::Store().SetString(key, saved);
    const auto second = Run(7);  // another start jitter: other times on the same route
    ASSERT_GE(second.size(), 10u);
    int compared = 0, nonZero = 0;
    for (const auto& e : second) {
        SCOPED_TRACE(e.split.id);
        const zelto::Split* b = best->Find(e.split.id);
        if (!b) {
            EXPECT_EQ(e.diff.text, "");
            continue;
        }
        ++compared;
        EXPECT_EQ(e.diff.text, zelto::CompareSplit(e.split.time, b->time).text);
        if (e.diff.tone != zelto::SplitTone::Even) ++nonZero;
    }
    EXPECT_GE(compared, 10);
    EXPECT_GT(nonZero, 0) << "the two runs differ somewhere";
    const float secondTime = second.back().split.time;
    const auto after = zelto::LoadBestSplits("Parkour-Highline");
    ASSERT_TRUE(after);
    EXPECT_FLOAT_EQ(after->time, std::min(best->time, secondTime)) << "the faster of the two is the best";
}

}  // namespace mapstest
