// Pure rules of the session: the rank ladder, the time texts, the score-box reward, the records
// and the level-exit record.
#include <gtest/gtest.h>

#include "level/ScoreCollision.h"
#include "level/TimeManager.h"
#include "persistence/CachedPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "session/AnalyticsDurum.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"

using zelto::GameManagerHelpers;
using zelto::GameState;
using zelto::RankSayaclari;

namespace {

// The counters are total points, total runs and a third total, in that order. Index 0 with an
// empty title means no rank.
struct RankCase {
    RankSayaclari counters;
    int index;
    const char* title;
};

TEST(RankLadder, TitleAndIndexFollowTheCounters) {
    const RankCase cases[] = {
        {{0, 0, 0}, 0, ""},
        {{249, 0, 0}, 0, ""},
        {{250, 0, 0}, 1, "Silver I"},
        {{1999, 3, 100}, 2, "Silver II"},
        {{4000, 9, 500}, 3, "Silver III"},   // Silver IV also needs 10 runs
        {{4000, 10, 500}, 4, "Silver IV"},
        {{1000000, 799, 9999}, 17, "Supreme Zeltoer First Class"},  // the top needs 800 runs
        {{499999, 800, 9999}, 17, "Supreme Zeltoer First Class"},
        {{500000, 800, 9999}, 18, "The Zelto"},
        {{-50, 3, 3}, 0, ""},                // a damaged negative total earns nothing
    };
    for (const auto& c : cases) {
        // The title found from the counters is turned back into an index, so both directions are
        // checked against the same row.
        const std::string title = GameManagerHelpers::RankBelirle(c.counters);
        EXPECT_EQ(title, c.title) << c.counters.toplam_puan << " points, " << c.counters.toplam_oyun << " runs";
        EXPECT_EQ(GameManagerHelpers::RankIndexBul(title), c.index) << title;
    }
}

TEST(RankLadder, LookupsAtTheEdges) {
    // Ranks are numbered from 1 to 18. Numbers outside that range give an empty title, and an
    // empty title gives 0, so \"no rank\" survives the trip both ways.
    ASSERT_EQ(GameManagerHelpers::ranklar().size(), 18u);
    EXPECT_EQ(GameManagerHelpers::RankBul(1), "Silver I");
    EXPECT_EQ(GameManagerHelpers::RankBul(18), "The Zelto");
    EXPECT_EQ(GameManagerHelpers::RankBul(0), "");
    EXPECT_EQ(GameManagerHelpers::RankBul(19), "");
    EXPECT_EQ(GameManagerHelpers::RankIndexBul(""), 0);
    EXPECT_EQ(GameManagerHelpers::RankIndexBul("silver i"), 0) << "titles match exactly";
    for (const auto& r : GameManagerHelpers::ranklar()) EXPECT_EQ(GameManagerHelpers::RankBul(r.index), r.isim);
}

TEST(RankLadder, ChangeIsJudgedOnTheSavedCounters) {
    engine::Preferences::Use(nullptr);
    zelto::CachedPrefs::SetInt(zelto::PInt::toplam_puan, 249);
    // The argument is the rank index held before. At 249 points the rank is still 0, so nothing
    // changed; at 250 it is 1, which differs from 0 but not from 1.
    EXPECT_FALSE(GameManagerHelpers::rankDegisimKontrol(0));
    zelto::CachedPrefs::SetInt(zelto::PInt::toplam_puan, 250);
    EXPECT_TRUE(GameManagerHelpers::rankDegisimKontrol(0));
    EXPECT_FALSE(GameManagerHelpers::rankDegisimKontrol(1));
    EXPECT_EQ(GameManagerHelpers::RankBelirle(), "Silver I");
}

TEST(TimeTexts, WholeSeconds) {
    // Hours appear only from 3600 s on: 3725 s is 1 h, 2 min and 5 s. Negative input reads as
    // zero.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},       {59, "00:59"},        {61, "01:01"},    {3599, "59:59"},
        {3600, "01:00:00"}, {3725, "01:02:05"},   {90000, "01:00:00"},  // 25 h: whole days dropped
        {-5, "00:00"},
    };
    for (auto [n, text] : cases) {
        EXPECT_EQ(zelto::TimeManager::RenderTime(n), text) << n;
        // Two separate functions give this text and have to agree on each row.
        EXPECT_EQ(GameManagerHelpers::FormatSeconds(n), text) << n;
    }
}

TEST(TimeTexts, Milliseconds) {
    // Rounding to milliseconds comes before the split into fields, so 59.9996 carries into the
    // minute instead of showing 60 seconds. At 86401.5 the day is dropped but the hour field
    // stays, as 00.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00.000"},         {83.5f, "01:23.500"},          {59.9996f, "01:00.000"},
        {3661.25f, "01:01:01.250"},  {3599.9996f, "01:00:00.000"},  {86401.5f, "00:00:01.500"},
        {-1.0f, "00:00.000"},
    };
    for (auto [s, text] : cases) EXPECT_EQ(zelto::TimeManager::RenderTimeMS(s), text) << s;
}

struct RewardCase {
    float box, speed, skor, zp, boost, r;
    int points, coins;
};

TEST(ScoreReward, WorkedNumbers) {
    // Speed is cut to a whole number first: 10.7 becomes 10, times box 2 is 20, not 21. Coins fit
    // a third of the unboosted points times zp and r, cut again: 9 / 3 x 0.95 = 2.85 gives 2, and
    // with 1.05 it is 3.15 and gives 3.
    const RewardCase cases[] = {
        {1, 9.99f, 1, 1, 1, 1.0f, 9, 3},
        {1, 9.99f, 1, 1, 1, 0.95f, 9, 2},
        {1, 9.99f, 1, 1, 3, 0.95f, 27, 2},  // the booster multiplies points only
        {1, 9.99f, 1, 1, 3, 1.05f, 27, 3},
        {1, 20.0f, 0.35f, 0.5f, 1, 0.95f, 7, 1},  // Casual Easy: m = 7
        {1, 20.0f, 0.35f, 0.5f, 1, 1.05f, 7, 1},
        {2, 10.7f, 1, 1, 1, 1.0f, 20, 6},
        {1, 0.9f, 1, 1, 1, 1.0f, 0, 0},
    };
    for (const auto& c : cases) {
        const auto o = zelto::SkorOdulHesapla(c.box, c.speed, c.skor, c.zp, c.boost, c.r);
        EXPECT_EQ(o.puan, c.points) << c.speed << " x" << c.box << " boost " << c.boost;
        EXPECT_EQ(o.coin, c.coins) << c.speed << " x" << c.box << " r " << c.r;
    }
}

TEST(Records, KeepTheLargestScoreAndTheLongestRun) {
    engine::Preferences::Use(nullptr);
    GameManagerHelpers::ScoreRegister(50, 120);
    // Lower in both values, so neither record may move; the third call beats both, the time by a
    // single second.
    GameManagerHelpers::ScoreRegister(40, 90);
    EXPECT_EQ(zelto::CachedPrefs::GetInt(zelto::PInt::hiScore), 50);
    EXPECT_EQ(zelto::CachedPrefs::GetInt(zelto::PInt::hiTime), 120);
    GameManagerHelpers::ScoreRegister(70, 121);
    EXPECT_EQ(zelto::CachedPrefs::GetInt(zelto::PInt::hiScore), 70);
    EXPECT_EQ(zelto::CachedPrefs::GetInt(zelto::PInt::hiTime), 121);
}

TEST(LevelExitRecord, NamesTheSelection) {
    struct Case {
        zelto::OyunMode mode;
        bool random;
        const char *map, *seviye, *randomMap;
    };
    // A dash marks a field that does not apply to the mode. Competitive keeps the dash even with
    // the random flag on, while Surf reports the random map but no difficulty.
    const Case cases[] = {
        {zelto::OyunMode::Casual, false, "-", "Easy", "False"},
        {zelto::OyunMode::Casual, true, "RANDOM", "Easy", "True"},
        {zelto::OyunMode::Surf, true, "RANDOM", "-", "True"},
        {zelto::OyunMode::Competitive, true, "-", "-", "-"},
        {zelto::OyunMode::Parkour, false, "Pool", "-", "-"},
        {zelto::OyunMode::Infinite, false, "Helena", "-", "-"},
        {zelto::OyunMode::Speedrun, false, "Chess", "-", "-"},
    };
    const auto saved = std::tuple(GameState::OyunMode, GameState::randomMap, GameState::OyunSeviye,
                                  GameState::ParkourMap, GameState::InfiniteMap, GameState::SpeedrunMap);
    // Every kind of map is selected at once, so only the mode can decide which name ends up in the
    // record.
    GameState::OyunSeviye = zelto::OyunSeviye::Easy;
    GameState::ParkourMap = zelto::ParkourMap::Pool;
    GameState::InfiniteMap = zelto::InfiniteMap::Helena;
    GameState::SpeedrunMap = zelto::SpeedrunMap::Chess;
    for (const auto& c : cases) {
        GameState::OyunMode = c.mode;
        GameState::randomMap = c.random;
        const auto d = zelto::AnalyticsDurum::FromState();
        EXPECT_EQ(d.mode, zelto::EnumToString(c.mode));
        EXPECT_EQ(d.map, c.map) << d.mode;
        EXPECT_EQ(d.seviye, c.seviye) << d.mode;
        EXPECT_EQ(d.randomMap, c.randomMap) << d.mode;
    }
    // The fields must be listed in the same order as in the saved tuple. The three map types
    // differ, but swapping values of one type would go unnoticed by the compiler.
    std::tie(GameState::OyunMode, GameState::randomMap, GameState::OyunSeviye, GameState::ParkourMap,
             GameState::InfiniteMap, GameState::SpeedrunMap) = saved;
}

}  // namespace
