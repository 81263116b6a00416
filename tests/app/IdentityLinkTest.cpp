// The showcase panel's rank emblem follows the session's ladder once the program links them.
#include "app/App.h"
#include "economy/IdentityLinks.h"
#include "persistence/CachedPrefs.h"
#include "support/GameFixture.h"

namespace {

class IdentityLinkTest : public zelto::test::GameFixture {};

TEST_F(IdentityLinkTest, RankIndexComesFromTheSavedLifetimeCounters) {
    zelto::app::LinkIdentityToSession();
    auto& rank = zelto::IdentityHooks().currentRankIndex;
    ASSERT_TRUE(rank);
    struct Case {
        int score, runs, index;
    };
    // Thresholds of the ladder around a few steps: score alone, then score and runs together.
    for (const Case& c : std::vector<Case>{
             {0, 0, 0}, {249, 0, 0}, {250, 0, 1}, {17999, 80, 6}, {18000, 79, 6}, {18000, 80, 7}, {500000, 800, 18}}) {
        zelto::CachedPrefs::SetInt(zelto::PInt::toplam_puan, c.score);
        zelto::CachedPrefs::SetInt(zelto::PInt::toplam_oyun, c.runs);
        EXPECT_EQ(rank(), c.index) << c.score << " points, " << c.runs << " runs";
    }
}

}  // namespace
