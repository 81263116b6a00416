// The route hints the bot reads from a scene document: points, flags, several maps, and what is
// done with a malformed document (logged, skipped, never a crash).
#include <gtest/gtest.h>

#include "headless/BotRoute.h"
#include "platform/core/Log.h"

namespace mapstest {
using zelto::BotRoutes;

namespace {
// Passes route documents as text to BotRoutes::Parse and compares the returned maps, points and
// flags with the number of errors in the captured log. The count covers whatever the log holds at
// that moment, so capture has to be started and cleared before each Parse.
int Errors() {
    int n = 0;
    for (const auto& e : engine::Log::Captured()) n += e.level == engine::LogLevel::Error;
    return n;
}
}  // namespace

TEST(BotRoutes, ReadsPointsFlagsAndMaps) {
    engine::Log::StartCapture();
    engine::Log::ClearCaptured();
    const auto routes = BotRoutes::Parse("gameX", R"({"objects": [], "route": [
        {"map": "A", "points": [[0, 1, 2], [0, 1, 8, "jump"], [1, 2, 3, "hop nojump"], [4, 5, 6, "wait tele checkpoint"]]},
        {"map": "B", "points": [[10, 1, 0]]}]})", "test");
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].scene, "gameX");
    EXPECT_EQ(routes[0].map, "A");
    ASSERT_EQ(routes[0].points.size(), 4u);
    EXPECT_FLOAT_EQ(routes[0].points[1].p.z, 8.0f);
    EXPECT_TRUE(routes[0].points[1].jump);
    EXPECT_FALSE(routes[0].points[0].jump);
    // Flags are matched as whole words: "nojump" must not set jump as well, although it contains
    // that word.
    EXPECT_TRUE(routes[0].points[2].hop && routes[0].points[2].nojump && !routes[0].points[2].jump);
    EXPECT_TRUE(routes[0].points[3].wait && routes[0].points[3].tele && routes[0].points[3].checkpoint);
    EXPECT_EQ(routes[1].map, "B");
    EXPECT_EQ(Errors(), 0);
}

TEST(BotRoutes, MalformedPartsAreSkippedWithAnError) {
    // firstPoints is the number of points kept in the first returned route, and it is compared
    // only when there is one.
    struct Case {
        const char* doc;
        size_t routes;
        size_t firstPoints;
        int errors;
    } cases[] = {
        {R"({"route": [{"points": [[0, 1], [0, 1, 2], ["a", 1, 2], [3, 4, 5, 7]]}]})", 1, 2, 2},
        {R"({"route": {"points": []}})", 0, 0, 1},
        {R"({"route": [{"map": "A"}, {"points": [[1, 2, 3]]}]})", 1, 1, 1},
        {R"({"route": [)", 0, 0, 1},
        {R"({"objects": []})", 0, 0, 0},
    };
    // In the first document [0, 1] and ["a", 1, 2] cost one error each and two points remain. In
    // the third the map without points is dropped, so the second map becomes routes[0]. A document
    // with no route at all is not an error.
    for (const Case& c : cases) {
        engine::Log::StartCapture();
        engine::Log::ClearCaptured();
        const auto routes = BotRoutes::Parse("gameX", c.doc, "test");
        EXPECT_EQ(routes.size(), c.routes) << c.doc;
        if (!routes.empty()) {
            EXPECT_EQ(routes[0].points.size(), c.firstPoints) << c.doc;
        }
        EXPECT_EQ(Errors(), c.errors) << c.doc;
    }
}

}  // namespace mapstest
