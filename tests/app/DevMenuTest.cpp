/*
 * Applies map selections written as text and reads the outcome from the static fields of
 * GameState, which keep their values from one call to the next. Together the tests pin which
 * fields a "Mode:Map" text sets, that a refused text leaves the mode and the Parkour map alone,
 * and that each offered text is accepted.
 */
#include <gtest/gtest.h>

#include "app/DevMenu.h"
#include "shared/GameState.h"
#include "shared/MapCatalogue.h"

using namespace zelto;

namespace {

TEST(MapSelection, SetsTheGlobalSelection) {
    std::string err;
    ASSERT_TRUE(app::ApplyMapSelection("Parkour:Highline", err)) << err;
    EXPECT_EQ(GameState::OyunMode, OyunMode::Parkour);
    EXPECT_EQ(GameState::ParkourMap, ParkourMap::Highline);
    ASSERT_TRUE(app::ApplyMapSelection("speedrun:go", err)) << err;  // any letter case
    EXPECT_EQ(GameState::OyunMode, OyunMode::Speedrun);
    EXPECT_EQ(GameState::SpeedrunMap, SpeedrunMap::Go);
    ASSERT_TRUE(app::ApplyMapSelection("Infinite:Columns", err)) << err;
    EXPECT_EQ(GameState::InfiniteMap, InfiniteMap::Columns);
    ASSERT_TRUE(app::ApplyMapSelection("Tutorial", err)) << err;
    EXPECT_EQ(GameState::ParkourMap, ParkourMap::Tutorial);
    const auto& casual = MapCatalogue::Default().Isımler;
    ASSERT_GT(casual.size(), 3u);
    // A Casual map can be given by its catalogue name or by its index: the name at casual[2] must
    // give mapIdx 2, and "Casual:3" below must give 3, which needs at least four entries.
    ASSERT_TRUE(app::ApplyMapSelection("Casual:" + casual[2], err)) << err;
    EXPECT_EQ(GameState::OyunMode, OyunMode::Casual);
    EXPECT_EQ(GameState::mapIdx, 2);
    ASSERT_TRUE(app::ApplyMapSelection("Casual:3", err)) << err;
    EXPECT_EQ(GameState::mapIdx, 3);
}

TEST(MapSelection, RefusesUnknownNamesAndKeepsTheSelection) {
    std::string err;
    // Puts a known mode and map in place, so a refused text that changed either one would show.
    ASSERT_TRUE(app::ApplyMapSelection("Parkour:Magma", err));
    for (const char* bad : {"Parkour:Nowhere", "Racing:Go", "Casual:999", "Speedrun:", "Parkour:-1"}) {
        EXPECT_FALSE(app::ApplyMapSelection(bad, err)) << bad;
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(GameState::OyunMode, OyunMode::Parkour) << bad;
        EXPECT_EQ(GameState::ParkourMap, ParkourMap::Magma) << bad;
    }
}

TEST(MapSelection, EveryOfferedSelectionApplies) {
    std::string err;
    auto all = app::AllMapSelections();
    EXPECT_GT(all.size(), 90u);
    for (const auto& s : all) EXPECT_TRUE(app::ApplyMapSelection(s, err)) << s << ": " << err;
}

}  // namespace
