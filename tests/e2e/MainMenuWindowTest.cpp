// The game's main menu in the real window, driven by the OS pointer: a mode tile, then a map
// entry, reach the game on that map.
#include <gtest/gtest.h>

#include <string>

#include "WindowHarness.h"
#include "shared/MapCatalogue.h"

namespace zelto::e2e {
namespace {
using engine::Json;

bool Placed(const Json& line, const std::string& field) {
    return line.is_object() && line.contains(field) && line[field].is_object();
}

TEST(MainMenuWindow, ClickingAModeAndAMapStartsThatMap) {
    std::string why;
    if (!WindowHarness::Available(why)) GTEST_SKIP() << why;
    const std::string map = MapCatalogue::Default().Isımler.at(0);
    const std::string entry = "ui.button.map Casual-" + map + "-Easy";
    WindowHarness h;
    WindowHarness::Options o;
    o.scenario = {
        {"scene", "mainmenu"},
        {"seconds", 3600},
        {"trace",
         {{"every", 1},
          {"fields",
           {"scene", "ui.button.OnCasualClicked", entry, "state.OyunMode", "state.mapIdx", "state.OyunSeviye"}}}}};
    std::string err;
    ASSERT_TRUE(h.Start(o, err)) << err;
    std::string failure;
    Json home =
        h.WaitFor([](const Json& l) { return Placed(l, "ui.button.OnCasualClicked"); }, 30, "the Casual tile", failure);
    ASSERT_FALSE(home.is_null()) << failure;
    const Json& tile = home["ui.button.OnCasualClicked"];
    ASSERT_TRUE(h.ClickAtGamePoint(tile["x"].get<double>(), tile["y"].get<double>()));
    Json list = h.WaitFor([&](const Json& l) { return Placed(l, entry); }, 20, "the map entry", failure);
    ASSERT_FALSE(list.is_null()) << failure;
    // The list lays its entries out after their first frame: aim at where they settled.
    ASSERT_TRUE(h.WaitFrames(5, 10, failure)) << failure;
    const Json cell = h.Latest()[entry];
    ASSERT_TRUE(cell.is_object());
    ASSERT_TRUE(h.ClickAtGamePoint(cell["x"].get<double>(), cell["y"].get<double>()));
    Json game = h.WaitFor([](const Json& l) { return l.value("scene", "") == "game2"; }, 30, "the game scene", failure);
    ASSERT_FALSE(game.is_null()) << failure;
    EXPECT_EQ(game.value("state.OyunMode", ""), "Casual");
    EXPECT_EQ(game.value("state.mapIdx", -2), 0);
    EXPECT_EQ(game.value("state.OyunSeviye", ""), "Easy");
}

}  // namespace
}  // namespace zelto::e2e
