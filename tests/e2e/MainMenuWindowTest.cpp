// The game's main menu in the real window, driven by the OS pointer: a mode tile, then a map
// entry, reach the game on that map.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "shared/MapCatalogue.h"

namespace zelto::e2e {
namespace {
using engine::Json;

// True once the trace gives the field as an object, the form that carries a button's x and y; a
// null field counts as not placed. The checks run in this order so that the field is indexed only
// when the line is an object that has it.
bool Placed(const Json& line, const std::string& field) {
    return line.is_object() && line.contains(field) && line[field].is_object();
}

TEST(MainMenuWindow, ClickingAModeAndAMapStartsThatMap) {
    std::string why;
    if (!WindowHarness::Available(why)) GTEST_SKIP() << why;
    // The first Casual map, so the game must later report mapIdx 0. Its name also forms the trace
    // field of its button on Easy.
    const std::string map = MapCatalogue::Default().Isımler.at(0);
    const std::string entry = "ui.button.map Casual-" + map + "-Easy";
    WindowHarness h;
    WindowHarness::Options o;
    // The 3600 seconds only keep the game from ending by itself; the test moves on as soon as a
    // traced line satisfies a wait. Tracing every frame lets each wait see a change on the frame
    // it happens.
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
    // A reference into home, which therefore has to stay alive until the click is sent. The click
    // uses the position the game itself reported.
    const Json& tile = home["ui.button.OnCasualClicked"];
    ASSERT_TRUE(h.ClickAtGamePoint(tile["x"].get<double>(), tile["y"].get<double>()));
    Json list = h.WaitFor([&](const Json& l) { return Placed(l, entry); }, 20, "the map entry", failure);
    ASSERT_FALSE(list.is_null()) << failure;
    // The list lays its entries out after their first frame: aim at where they settled.
    ASSERT_TRUE(h.WaitFrames(5, 10, failure)) << failure;
    const Json cell = h.Latest()[entry];
    // The entry was placed in an earlier line, but this is a newer one, so it is checked again
    // before x and y are read.
    ASSERT_TRUE(cell.is_object());
    ASSERT_TRUE(h.ClickAtGamePoint(cell["x"].get<double>(), cell["y"].get<double>()));
    Json game = h.WaitFor([](const Json& l) { return l.value("scene", "") == "game2"; }, 30, "the game scene", failure);
    ASSERT_FALSE(game.is_null()) << failure;
    // The fallbacks differ from the expected values (-2 is not 0), so a field absent from the line
    // fails the check instead of passing by default.
    EXPECT_EQ(game.value("state.OyunMode", ""), "Casual");
    EXPECT_EQ(game.value("state.mapIdx", -2), 0);
    EXPECT_EQ(game.value("state.OyunSeviye", ""), "Easy");
}

// A first start with no start scene: the privacy notice (OK unusable until the toggle is on),
// then the sign-in, then the game's own menu, not the developer menu, and a picture of it.
TEST(MainMenuWindow, AFirstStartGoesThroughThePrivacyNoticeToTheMenu) {
    std::string why;
    if (!WindowHarness::Available(why)) GTEST_SKIP() << why;
    WindowHarness h;
    WindowHarness::Options o;
    o.scenario = {{"seconds", 3600},
                  {"trace",
                   {{"every", 1},
                    {"fields", {"scene", "ui.button.AcceptToggle", "ui.button.BtnOk", "ui.button.OnCasualClicked"}}}}};
    std::string err;
    ASSERT_TRUE(h.Start(o, err)) << err;
    std::string failure;
    Json notice =
        h.WaitFor([](const Json& l) { return Placed(l, "ui.button.AcceptToggle"); }, 30, "the notice", failure);
    ASSERT_FALSE(notice.is_null()) << failure;
    // Looks at the same line in which the toggle first appeared, before any click, so OK has to be
    // null from the start. The wait after the toggle click then needs it to become an object.
    EXPECT_TRUE(notice["ui.button.BtnOk"].is_null()) << "OK is usable before the toggle is on";
    const Json& toggle = notice["ui.button.AcceptToggle"];
    ASSERT_TRUE(h.ClickAtGamePoint(toggle["x"].get<double>(), toggle["y"].get<double>()));
    Json ready = h.WaitFor([](const Json& l) { return Placed(l, "ui.button.BtnOk"); }, 20, "a usable OK", failure);
    ASSERT_FALSE(ready.is_null()) << failure;
    const Json& ok = ready["ui.button.BtnOk"];
    ASSERT_TRUE(h.ClickAtGamePoint(ok["x"].get<double>(), ok["y"].get<double>()));
    // Waits for the scene name and the Casual tile together, since the scene alone does not show
    // that its buttons are up. No click is sent between OK and the menu.
    Json menu = h.WaitFor(
        [](const Json& l) { return l.value("scene", "") == "mainmenu" && Placed(l, "ui.button.OnCasualClicked"); }, 60,
        "the main menu", failure);
    ASSERT_FALSE(menu.is_null()) << failure;
    // Lets ten more frames pass so the picture is not taken on the very frame the tile appeared.
    ASSERT_TRUE(h.WaitFrames(10, 20, failure)) << failure;
    const std::string shot = h.runDir() + "/menu.png";
    ASSERT_TRUE(h.Screenshot(shot, err)) << err;
    int w = 0, hgt = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(ReadPng(shot, w, hgt, px)) << h.Diagnostics();
    std::set<unsigned> colours;
    // Samples every 97th pixel: the step is a multiple of 4, so i stays on the red byte of a
    // pixel. Red, green and blue are packed into one number and alpha is left out, so pixels
    // differing only in alpha count as one colour.
    for (size_t i = 0; i + 3 < px.size(); i += 4 * 97) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "the picture is blank or nearly one colour";
}

}  // namespace
}  // namespace zelto::e2e
