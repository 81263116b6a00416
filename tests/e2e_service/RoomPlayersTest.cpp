// Two `zelto --headless` players in one room of the real game service, in real time: what one
// does, the other sees through its own room client and screens (avatar, chat column, king banner,
// room list), read from each run's trace. The processes are only loosely in step (each starts on
// its own), so the checks are on order and content, never on when.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "support/ServiceProcess.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

struct Played {
    std::vector<Json> frames;
    Json summary;
    int code = -1;
    std::string err;
    int LogCount(const std::string& text) const {
        int n = 0;
        for (const Json& l : summary.value("log", Json::array()))
            n += l.value("text", "").find(text) != std::string::npos;
        return n;
    }
    // The index of the first log line holding text; the log's size when none.
    size_t LogIndex(const std::string& text) const {
        const Json log = summary.value("log", Json::array());
        for (size_t k = 0; k < log.size(); ++k)
            if (log[k].value("text", "").find(text) != std::string::npos) return k;
        return log.size();
    }
    // The first frame index from `from` on where pred holds; -1 when none.
    template <class P>
    int First(P pred, int from = 0) const {
        for (int k = std::max(from, 0); k < static_cast<int>(frames.size()); ++k)
            if (pred(frames[static_cast<size_t>(k)])) return k;
        return -1;
    }
};

bool HasLine(const Json& f, const std::string& field, const std::string& text) {
    if (!f.contains(field) || !f[field].is_array()) return false;
    for (const Json& l : f[field])
        if (l.dump().find(text) != std::string::npos) return true;
    return false;
}

class RoomPlayers : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("zelto-room-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A player's scenario: its own data folder and nick, the room's server, traced four times a
    // second with the room fields.
    Json Scenario(const e2e::Service& svc, const std::string& nick, const std::string& map, double seconds,
                  Json actions) {
        return Json{{"prefs", {{"ControlType", 4}, {"privacy2", "True"}, {"opt_sens", 1.0}, {"ServerNick", nick}}},
                    {"state",
                     {{"OyunMode", "Parkour"},
                      {"ParkourMap", map},
                      {"ServerURL", svc.SocketUrl() + "/socket.io/?EIO=4&transport=websocket"}}},
                    {"scene", "game2"},
                    {"realtime", true},
                    {"seconds", seconds},
                    {"settings", {{"online", true}, {"infoBase", svc.HttpBase()}, {"configHost", svc.HttpBase()}}},
                    {"actions", actions},
                    {"trace",
                     {{"every", 6},
                      {"fields",
                       {"player.pos", "online.inRoom", "online.id", "online.remote.count", "online.remote.0.pos",
                        "online.remote.0.nick", "online.chat", "online.king", "online.roomScores"}}}}};
    }
    std::unique_ptr<e2e::ChildProcess> Start(const std::string& name, const Json& scenario) {
        const fs::path scen = dir / (name + ".json");
        std::ofstream(scen) << scenario.dump();
        return std::make_unique<e2e::ChildProcess>(
            ZELTO_BIN, std::vector<std::string>{"--headless", "--data-dir", (dir / name).string(), "--scenario",
                                                scen.string(), "--trace", (dir / (name + ".trace")).string()});
    }
    Played Finish(const std::string& name, e2e::ChildProcess& p, double seconds) {
        Played r;
        r.code = p.WaitExit(seconds);
        for (auto& l : p.Err()) r.err += l + "\n";
        std::ifstream in(dir / (name + ".trace"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            Json j = Json::parse(line, nullptr, false);
            if (j.contains("summary")) r.summary = j["summary"];
            else if (j.is_object()) r.frames.push_back(j);
        }
        return r;
    }
    static Json Key(double t, const std::string& k, bool down) { return Json{{"t", t}, {"key", k}, {"down", down}}; }
    // Enter opens the chat line, the text is typed, Enter sends it: the window's own path.
    static void Chat(Json& actions, double t, const std::string& text) {
        for (Json a : {Key(t, "Return", true), Key(t + 0.05, "Return", false), Json{{"t", t + 0.2}, {"text", text}},
                       Key(t + 0.4, "Return", true), Key(t + 0.45, "Return", false)})
            actions.push_back(a);
    }
};

TEST_F(RoomPlayers, TwoPlayersSeeEachOthersMovesChatKingAndLeave) {
    e2e::Service svc;
    ASSERT_TRUE(svc.ready());
    // A: a strafe right then left on the start beam, a chat line with markup, then the route to
    // the level end (about 38 s of play). B: a chat line back, then stands and watches; B's run
    // ends first, and A's keeps going to see it leave.
    Json a = Json::array({Key(3.0, "D", true), Key(3.35, "D", false), Key(3.35, "A", true), Key(4.3, "A", false)});
    Chat(a, 5.0, "hi from <b>Alpha</b>\u202e!");
    a.push_back(Json{{"t", 7.0}, {"bot", "finish"}});
    Json b = Json::array();
    Chat(b, 6.0, "hello Alpha");
    auto pa = Start("a", Scenario(svc, "Alpha", "Highline", 58, a));
    auto pb = Start("b", Scenario(svc, "Bravo", "Highline", 50, b));
    Played rb = Finish("b", *pb, 120);
    Played ra = Finish("a", *pa, 60);
    ASSERT_EQ(ra.code, 0) << ra.err;
    ASSERT_EQ(rb.code, 0) << rb.err;
    ASSERT_FALSE(ra.frames.empty());
    ASSERT_FALSE(rb.frames.empty());

    // B's avatar of A follows A's strafe: out to the right, then back past the start to the left.
    auto xOf = [](const Json& f, const char* field) {
        return f.contains(field) && f[field].is_array() ? f[field][0].get<double>() : NAN;
    };
    double aStart = xOf(ra.frames.front(), "player.pos"), aMax = aStart, aMin = aStart;
    for (const Json& f : ra.frames) {
        if (f.value("t", 0.0) > 6.5) break;
        aMax = std::max(aMax, xOf(f, "player.pos"));
        aMin = std::min(aMin, xOf(f, "player.pos"));
    }
    ASSERT_GT(aMax - aStart, 0.3) << "A did not strafe right";
    ASSERT_LT(aMin - aStart, -0.3) << "A did not strafe left";
    const int seen = rb.First([](const Json& f) { return f.value("online.remote.count", 0) == 1; });
    ASSERT_GE(seen, 0) << "B never had an avatar for A";
    // The plate's nick once A's description has come (the join lists a default one first).
    EXPECT_GE(rb.First([](const Json& f) { return f.value("online.remote.0.nick", "") == "Alpha"; }, seen), 0);
    std::string path;
    for (const Json& f : rb.frames)
        if (f.value("t", 0.0) < 8 && !std::isnan(xOf(f, "online.remote.0.pos")))
            path += std::to_string(xOf(f, "online.remote.0.pos")).substr(0, 5) + " ";
    // The glide rounds off A's quick turn at the right (A turned back at once), so the avatar
    // gets most of the way there; where A then rests it comes to rest too.
    const double turn = aStart + 0.6 * (aMax - aStart);
    const int right = rb.First([&](const Json& f) { return xOf(f, "online.remote.0.pos") > turn; }, seen);
    ASSERT_GE(right, 0) << "B's avatar of A never reached A's right turn";
    const int left = rb.First([&](const Json& f) { return xOf(f, "online.remote.0.pos") < aMin + 0.1; }, right);
    EXPECT_GE(left, 0) << "B's avatar of A did not come back left after the right turn: " << path << " A " << aStart
                       << " " << aMin << " " << aMax;
    for (const Json& f : rb.frames) {
        const double x = xOf(f, "online.remote.0.pos");
        if (f.value("t", 0.0) < 6.5 && !std::isnan(x))
            EXPECT_LE(x, aMax + 0.1) << "the avatar overshot A's path at t " << f.value("t", 0.0);
    }

    // Chat both ways, through the service's cleaning: no markup, no direction override.
    const int aLine = rb.First([](const Json& f) { return HasLine(f, "online.chat", "Alpha#"); });
    ASSERT_GE(aLine, 0) << "A's chat line never reached B's column";
    for (const Json& l : rb.frames[static_cast<size_t>(aLine)]["online.chat"]) {
        const std::string s = l.get<std::string>();
        if (s.rfind("Alpha#", 0) != 0) continue;
        EXPECT_EQ(s.rfind(": hi from Alpha", s.find(':')), s.find(':')) << s;
        EXPECT_EQ(s.find('<'), std::string::npos) << s;
        EXPECT_EQ(s.find("\u202e"), std::string::npos) << s;
    }
    EXPECT_GE(ra.First([](const Json& f) { return HasLine(f, "online.chat", ": hello Alpha"); }), 0)
        << "B's chat line never reached A's column";

    // A finishes: B's king banner names A, and B's room list holds A's row.
    const int king = rb.First([](const Json& f) {
        return f.contains("online.king") && f["online.king"].is_string() &&
               f["online.king"].get<std::string>().rfind("Alpha [", 0) == 0;
    });
    ASSERT_GE(king, 0) << "B never showed A as king";
    EXPECT_GE(rb.First([](const Json& f) { return HasLine(f, "online.roomScores", "\"Alpha\""); }, king), 0);
    EXPECT_EQ(ra.LogCount("SendLevelComplete: Alpha"), 1);

    // B leaves: A's avatar map drops it.
    const int had = ra.First([](const Json& f) { return f.value("online.remote.count", 0) == 1; });
    ASSERT_GE(had, 0);
    const int dropped = ra.First([](const Json& f) { return f.value("online.remote.count", -1) == 0; }, had);
    EXPECT_GE(dropped, 0) << "A kept B's avatar after B left";
    EXPECT_TRUE(ra.frames.back().value("online.inRoom", false));
}

// The trap lists of one traced frame ("online.traps"): [seconds into the clip or null, button waiting].
const Json* TrapRow(const Json& f, size_t k) {
    if (!f.contains("online.traps") || !f["online.traps"].is_array() || f["online.traps"].size() <= k) return nullptr;
    return &f["online.traps"][k];
}
bool TrapPlayed(const Json& f, size_t k) {
    const Json* r = TrapRow(f, k);
    return r && (*r)[0].is_number();
}
bool ButtonPressed(const Json& f, size_t k) {
    const Json* r = TrapRow(f, k);
    return r && (*r)[1].is_boolean() && (*r)[1].get<bool>();
}

TEST_F(RoomPlayers, ATrapSetOffByOnePlaysOnceForBothOnlyFromTheRoomsEcho) {
    e2e::Service svc;
    ASSERT_TRUE(svc.ready());
    // A (starting at about (-0.25, 16, 3.5)) waits for both to be in the room, then walks off the start, hops onto the
    // second platform, turns left towards the trapdoor's button on its ledge and hops onto it (about 15.4 s in). B
    // stands at the start. Trap 0 is the trapdoor, the first in the level's TrapManager list.
    Json a =
        Json::array({Key(10.0, "W", true), Key(11.6, "Space", true), Key(11.7, "Space", false), Key(12.3, "W", false),
                     Json{{"t", 12.6}, {"drag", {{"side", "right"}, {"dx", -9.75}, {"dy", 0}}}, {"frames", 8}},
                     Key(13.0, "W", true), Key(14.2, "Space", true), Key(14.3, "Space", false), Key(14.3, "W", false)});
    const Json fields = {{"every", 1},
                         {"fields", {"player.pos", "online.inRoom", "online.remote.count", "online.traps"}}};
    Json sa = Scenario(svc, "Alpha", "TrapTest", 28, a), sb = Scenario(svc, "Bravo", "TrapTest", 28, Json::array());
    sa["trace"] = sb["trace"] = fields;
    sa["seed"] = 4988;  // draws A's start at (-0.25, 16, 3.5) for the walk below
    auto pa = Start("a", sa);
    auto pb = Start("b", sb);
    Played ra = Finish("a", *pa, 120);
    Played rb = Finish("b", *pb, 60);
    ASSERT_EQ(ra.code, 0) << ra.err;
    ASSERT_EQ(rb.code, 0) << rb.err;

    // The walk is made for the start spot this seed draws (players start spread out at random).
    ASSERT_FALSE(ra.frames.size() < 60);
    const Json& spawn = ra.frames[59]["player.pos"];
    ASSERT_TRUE(std::abs(spawn[0].get<double>() + 0.25) < 0.05 && std::abs(spawn[2].get<double>() - 3.5) < 0.05)
        << "A starts at " << spawn.dump() << ", not where the walk to the button was planned from (placed "
        << ra.LogCount("RandomizePlayerLocation") << " times, " << ra.LogCount("StartGame: ") << " run starts)";
    const int pressed = ra.First([](const Json& f) { return ButtonPressed(f, 0); });
    ASSERT_GE(pressed, 0) << "A never reached the trapdoor's button; A ended at "
                          << (ra.frames.empty() ? std::string("-") : ra.frames.back()["player.pos"].dump());
    // Both were in the room when A pressed, or B could not have heard the trap.
    const int metB = ra.First([](const Json& f) { return f.value("online.remote.count", 0) == 1; });
    ASSERT_GE(metB, 0) << "A never saw B in the room";
    ASSERT_LT(metB, pressed) << "B was not in A's room yet when A pressed the button";
    EXPECT_TRUE(ra.frames[static_cast<size_t>(pressed)].value("online.inRoom", false));
    EXPECT_EQ(ra.LogCount("++ SendTrapActivated: 0"), 1) << "A sent the trap other than once";

    // The level's traps stand still from their first update on (the first frame is before it).
    auto atRest = [](const Json& f) {
        for (size_t k = 0; k < 4; ++k)
            if (!TrapRow(f, k) || TrapPlayed(f, k)) return false;
        return true;
    };
    const int aRest = ra.First(atRest), bRest = rb.First(atRest);
    ASSERT_GE(aRest, 0);
    ASSERT_GE(bRest, 0);
    ASSERT_LT(aRest, pressed);

    // A plays it from the room's echo: not before the press, and the echo is handled after the
    // send. (On a slow machine the echo can come back within the frame of the press, so frames
    // alone cannot tell; that no echo means no play is pinned by the room client's own test.)
    const int aPlays = ra.First([](const Json& f) { return TrapPlayed(f, 0); }, aRest);
    ASSERT_GE(aPlays, 0) << "the trap never played on the sender's side";
    EXPECT_GE(aPlays, pressed) << "A played the trap before pressing the button";
    EXPECT_LT(ra.LogIndex("-- SendTrapActivated: 0"), ra.LogIndex("Network OnTrap: 0 Alpha"))
        << "A handled the room's echo before sending the trap";
    const int bPlays = rb.First([](const Json& f) { return TrapPlayed(f, 0); }, bRest);
    ASSERT_GE(bPlays, 0) << "the trap never played on B's side";

    // Once each: one echo handled, and the clip never starts over; no other trap moves, and B
    // pressed nothing.
    for (const Played* r : {&ra, &rb}) {
        const char* who = r == &ra ? "A" : "B";
        EXPECT_EQ(r->LogCount("Network OnTrap: 0 Alpha"), 1) << who;
        EXPECT_EQ(r->LogCount("Network OnTrap: "), 1) << who;
        const size_t rest = static_cast<size_t>(r == &ra ? aRest : bRest);
        double last = -1;
        for (size_t i = rest; i < r->frames.size(); ++i) {
            const Json& f = r->frames[i];
            if (!TrapPlayed(f, 0)) continue;
            const double t = (*TrapRow(f, 0))[0].get<double>();
            EXPECT_GE(t, last) << who << ": the trap started over at frame " << f.value("frame", 0);
            last = t;
        }
        EXPECT_GT(last, 1.0) << who << ": the trapdoor's clip did not run on";
        for (size_t i = rest; i < r->frames.size(); ++i)
            for (size_t k = 1; k < 4; ++k) ASSERT_FALSE(TrapPlayed(r->frames[i], k)) << who << " trap " << k;
    }
    EXPECT_LT(rb.First([](const Json& f) { return ButtonPressed(f, 0); }), 0);
}

}  // namespace
