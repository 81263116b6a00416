// Two desktop clients in one room of the real game service, side by side on one X display: each
// is driven with real keyboard and mouse events in its own window, and the other one's trace and
// window show its avatar following. Skipped without Xvfb and xdotool, or without the service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "support/ServiceProcess.h"

namespace zelto::e2e {
namespace {
using engine::Json;

// Look: counts per degree at sensitivity 1 (docs/desktop.md, "Mouse feel").
constexpr double kCountsPerDegree = 1.0 / 0.044;
constexpr int kWinW = 640, kWinH = 360;
// A loaded machine draws two software-rendered windows slowly; the game runs at its fixed step,
// so game seconds pass slower than wall seconds. Waits are bounded generously, never slept.
constexpr double kWait = 180;

double YawTurn(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

bool Vec(const Json& line, const std::string& field, double out[3]) {
    if (!line.is_object() || !line.contains(field) || !line[field].is_array() || line[field].size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!line[field][i].is_number()) return false;
        out[i] = line[field][i].get<double>();
    }
    return true;
}
double Num(const Json& line, const std::string& field) {
    if (!line.is_object() || !line.contains(field) || !line[field].is_number())
        return std::numeric_limits<double>::quiet_NaN();
    return line[field].get<double>();
}
double Dist(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// One player's device: Highline in the game scene, online against `svc`, its own account and nick.
Json PlayerScenario(const ::e2e::Service& svc, const std::string& nick, const std::string& account) {
    return Json{
        {"scene", "game2"},
        {"seconds", 3600},  // the test stops the game; this only bounds a forgotten one
        {"seed", nick.size() + account.size()},
        {"state",
         {{"OyunMode", "Parkour"},
          {"ParkourMap", "Highline"},
          {"ServerURL", svc.SocketUrl() + "/socket.io/?EIO=4&transport=websocket"}}},
        {"prefs", {{"ControlType", 4}, {"opt_sens", 1.0}, {"ServerNick", nick}}},
        {"settings",
         {{"online", true}, {"infoBase", svc.HttpBase()}, {"configHost", svc.HttpBase()}, {"player.id", account}}},
        {"trace",
         {{"every", 1},
          {"fields",
           {"player.pos", "player.yaw", "player.speed", "input.locked", "online.remote.count", "online.remote.0.nick",
            "online.remote.0.pos", "online.remote.0.yaw", "online.remote.0.shown", "online.remote.0.plate"}}}}};
}

// The name plate drawn where the trace puts it (light text on a darker panel inside its rectangle)
// over something that is not plain background.
// `why` says what was seen when it is not.
bool PlateDrawn(const std::string& png, const Json& plate, std::string& why) {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    if (!ReadPng(png, w, h, px)) return why = "unreadable " + png, false;
    if (!plate.is_object()) return why = "no plate in the trace", false;
    const int x0 = static_cast<int>(plate.value("x", 0.0)), x1 = static_cast<int>(x0 + plate.value("w", 0.0));
    // Game y counts up from the bottom row.
    const int top = h - 1 - static_cast<int>(plate.value("y", 0.0) + plate.value("h", 0.0));
    const int bottom = h - 1 - static_cast<int>(plate.value("y", 0.0));
    int light = 0, dark = 0, n = 0;
    for (int y = std::max(0, top); y <= std::min(h - 1, bottom); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
            light += lum > 190;
            dark += lum < 120;
            ++n;
        }
    // Under the plate stands the body: no stretch of even sky or floor.
    const int cx = (x0 + x1) / 2, ph = static_cast<int>(plate.value("h", 0.0));
    int lo = 255, hi = 0;
    for (int y = std::max(0, bottom + ph / 2); y <= std::min(h - 1, bottom + 3 * ph); ++y)
        for (int x = std::max(0, cx - ph / 2); x < std::min(w, cx + ph / 2); ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
            lo = std::min(lo, lum);
            hi = std::max(hi, lum);
        }
    why = "plate " + plate.dump() + " in " + png + ": " + std::to_string(light) + " light and " + std::to_string(dark) +
          " dark of " + std::to_string(n) + " pixels; brightness under it " + std::to_string(lo) + ".." +
          std::to_string(hi);
    return n > 0 && light >= 8 && dark >= n / 4 && hi - lo >= 60;
}

class RoomWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!WindowHarness::Available(why)) GTEST_SKIP() << why;
        if (!::e2e::Service::Available()) GTEST_SKIP() << ::e2e::Service::kSkipMessage;
    }

    Json Wait(WindowHarness& h, const std::function<bool(const Json&)>& pred, const std::string& what,
              double timeout = kWait) {
        std::string failure;
        Json line = h.WaitFor(pred, timeout, what, failure);
        if (line.is_null()) ADD_FAILURE() << failure;
        return line;
    }
    // Input already sent has reached the game a few frames later; then the player stands still.
    Json Standing(WindowHarness& h, const std::string& who) {
        return Wait(
            h, [](const Json& l) { return Num(l, "player.speed") < 0.05; }, who + " standing still");
    }
    // The other client's avatar of a player standing at `pos` facing `yaw`: there, turned alike,
    // shown, its plate up.
    Json SeenAt(WindowHarness& viewer, const std::string& nick, const double pos[3], double yaw,
                const std::string& what) {
        return Wait(
            viewer,
            [&](const Json& l) {
                double p[3];
                return l.value("online.remote.0.nick", "") == nick && Vec(l, "online.remote.0.pos", p) &&
                       Dist(p, pos) < 0.25 && std::abs(YawTurn(yaw, Num(l, "online.remote.0.yaw"))) < 3 &&
                       l.value("online.remote.0.shown", false) && l["online.remote.0.plate"].is_object();
            },
            what);
    }
    bool Shot(WindowHarness& h, const std::string& name, std::string& path) {
        std::string err;
        path = h.runDir() + "/" + name + ".png";
        const bool ok = h.WindowScreenshot(path, err);
        EXPECT_TRUE(ok) << err;
        return ok;
    }
};

TEST_F(RoomWindowTest, TwoWindowsInOneRoomSeeEachOtherMoveAndTurn) {
    ::e2e::Service svc;
    ASSERT_TRUE(svc.ready()) << "the game service did not start";
    WindowHarness a, b;
    std::string err;
    WindowHarness::Options oa;
    oa.scenario = PlayerScenario(svc, "Alba", "acct-alba-1001");
    oa.screen = std::to_string(2 * kWinW) + "x" + std::to_string(kWinH) + "x24";
    oa.windowTimeout = 120;
    oa.windowX = 0;
    oa.windowWidth = kWinW;
    oa.windowHeight = kWinH;
    ASSERT_TRUE(a.Start(oa, err)) << err;
    WindowHarness::Options ob = oa;
    ob.scenario = PlayerScenario(svc, "Brin", "acct-brin-2002");
    ob.display = a.display();
    ob.windowX = kWinW;
    ASSERT_TRUE(b.Start(ob, err)) << err;

    // Both in the room, each with an avatar of the other.
    auto rosterHas = [](const std::string& nick) {
        return [nick](const Json& l) {
            return Num(l, "online.remote.count") == 1 && l.value("online.remote.0.nick", "") == nick;
        };
    };
    ASSERT_FALSE(Wait(a, rosterHas("Brin"), "Brin's avatar in Alba's room").is_null());
    ASSERT_FALSE(Wait(b, rosterHas("Alba"), "Alba's avatar in Brin's room").is_null());

    // Alba walks up the start platform (W held in her window), then stops.
    double start[3];
    Json before = Standing(a, "Alba");
    ASSERT_TRUE(Vec(before, "player.pos", start)) << a.Diagnostics();
    b.Mark();
    ASSERT_TRUE(a.Focus());
    ASSERT_TRUE(a.Click(1));  // the world takes the pointer, for the look later
    ASSERT_TRUE(a.KeyDown("w"));
    const bool walked = !Wait(
                             a,
                             [&](const Json& l) {
                                 double p[3];
                                 return Vec(l, "player.pos", p) && p[2] > start[2] + 4;
                             },
                             "Alba 4 m up the platform")
                             .is_null();
    ASSERT_TRUE(a.KeyUp("w"));
    ASSERT_TRUE(walked);
    Json stopA = Standing(a, "Alba");
    double alba[3];
    ASSERT_TRUE(Vec(stopA, "player.pos", alba)) << a.Diagnostics();
    ASSERT_GT(alba[2], start[2] + 3.5);

    // Brin's avatar of her went the way she went (through the middle of the walk, not only its
    // end) and stands where she stopped, her back to him.
    bool midway = false;
    Json seen = SeenAt(b, "Alba", alba, Num(stopA, "player.yaw"), "Alba's avatar where she stopped, in Brin's trace");
    ASSERT_FALSE(seen.is_null());
    for (const Json& l : b.Lines()) {
        double p[3];
        if (l.contains("frame") && Vec(l, "online.remote.0.pos", p) && p[2] > start[2] + 1 && p[2] < alba[2] - 1 &&
            std::abs(p[0] - start[0]) < 2)
            midway = true;
    }
    EXPECT_TRUE(midway) << "Brin's avatar of Alba never stood between her start and her stop";
    std::string back;
    ASSERT_TRUE(Shot(b, "brin-sees-alba-from-behind", back));
    std::string why;
    EXPECT_TRUE(PlateDrawn(back, b.Latest()["online.remote.0.plate"], why)) << why;

    // She turns round with the mouse: the avatar turns to face Brin.
    Json locked = Wait(
        a, [](const Json& l) { return l.value("input.locked", false); }, "Alba's pointer held");
    ASSERT_FALSE(locked.is_null());
    const double yaw0 = Num(a.Latest(), "player.yaw");
    ASSERT_TRUE(a.Sweep(static_cast<int>(std::lround(180 * kCountsPerDegree)), 0, 30, 15));
    Json turned = Wait(
        a, [&](const Json& l) { return std::abs(YawTurn(yaw0, Num(l, "player.yaw"))) > 175; }, "Alba turned round");
    ASSERT_FALSE(turned.is_null());
    std::string failure;
    ASSERT_TRUE(a.WaitFrames(10, kWait, failure)) << failure;
    Json faced = a.Latest();
    ASSERT_TRUE(Vec(faced, "player.pos", alba));
    ASSERT_FALSE(
        SeenAt(b, "Alba", alba, Num(faced, "player.yaw"), "Alba's avatar turned round, in Brin's trace").is_null());
    std::string front;
    ASSERT_TRUE(Shot(b, "brin-sees-alba-from-the-front", front));
    EXPECT_TRUE(PlateDrawn(front, b.Latest()["online.remote.0.plate"], why)) << why;

    // The other way: Brin turns right with the mouse while walking, and Alba sees him go.
    Json brinStart = Standing(b, "Brin");
    double brin0[3];
    ASSERT_TRUE(Vec(brinStart, "player.pos", brin0)) << b.Diagnostics();
    ASSERT_TRUE(b.Focus());
    // Alba's window lets the pointer go once it has lost the keyboard; then Brin's can take it.
    ASSERT_FALSE(Wait(
                     a, [](const Json& l) { return !l.value("input.locked", true); }, "Alba's pointer freed")
                     .is_null());
    a.Mark();
    ASSERT_TRUE(b.Focus());
    ASSERT_TRUE(b.Click(1));
    ASSERT_FALSE(Wait(
                     b, [](const Json& l) { return l.value("input.locked", false); }, "Brin's pointer held")
                     .is_null());
    ASSERT_TRUE(b.Sweep(static_cast<int>(std::lround(90 * kCountsPerDegree)), 0, 15, 15));
    ASSERT_TRUE(b.KeyDown("w"));
    const bool brinWalked = !Wait(
                                 b,
                                 [&](const Json& l) {
                                     double p[3];
                                     return Vec(l, "player.pos", p) && p[0] > brin0[0] + 1.5;
                                 },
                                 "Brin 1.5 m to his right")
                                 .is_null();
    ASSERT_TRUE(b.KeyUp("w"));
    ASSERT_TRUE(brinWalked);
    Json stopB = Standing(b, "Brin");
    double brin[3];
    ASSERT_TRUE(Vec(stopB, "player.pos", brin));
    ASSERT_FALSE(
        SeenAt(a, "Brin", brin, Num(stopB, "player.yaw"), "Brin's avatar where he stopped, in Alba's trace").is_null());
    std::string albaView;
    ASSERT_TRUE(Shot(a, "alba-sees-brin", albaView));
    EXPECT_TRUE(PlateDrawn(albaView, a.Latest()["online.remote.0.plate"], why)) << why;
}

}  // namespace
}  // namespace zelto::e2e
