// The ghost: its path (pose at a HUD time), the child process that makes it, the replays list,
// and a whole run racing a recorded one.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/HttpCapture.h"

#include "platform/core/Json.h"
#include "platform/replay/ReplayFormat.h"
#include "replay/ChildProcess.h"
#include "replay/GhostPath.h"
#include "replay/ReplayList.h"
#include "platform/core/Settings.h"
#include "replay/RunRecording.h"
#include "support/HeadlessRun.h"

namespace {
namespace fs = std::filesystem;
using engine::Json;
using zelto::replay::GhostPath;

// One JSON object per line, closed by a summary line that is no pose. The yaw goes from 350 to 10,
// so interpolation has to cross zero the short way.
const char* kPath =
    "{\"t\":0,\"pos\":[0,1,0],\"yaw\":350}\n"
    "{\"t\":0,\"pos\":[5,1,0],\"yaw\":350}\n"  // the timer stood: the first frame of a time counts
    "{\"t\":0.5,\"pos\":[10,1,0],\"yaw\":10}\n"
    "{\"t\":1.0,\"pos\":[10,3,20],\"yaw\":90}\n"
    "{\"summary\":{}}\n";

TEST(GhostPath, PoseAtHudTime) {
    GhostPath p;
    std::string err;
    ASSERT_TRUE(p.Parse(kPath, err)) << err;
    struct Case {
        double t;
        bool shown;
        float x, y, z, yaw;
    } cases[] = {
        {-0.1, false, 0, 0, 0, 0}, {0, true, 0, 1, 0, 350},     {0.25, true, 7.5f, 1, 0, 360},
        {0.5, true, 10, 1, 0, 10}, {0.75, true, 10, 2, 10, 50}, {1.0, true, 10, 3, 20, 90},
        {1.01, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto pose = p.At(c.t);
        ASSERT_EQ(pose.has_value(), c.shown) << "t " << c.t;
        if (!pose) continue;
        EXPECT_NEAR(pose->pos.x, c.x, 1e-4) << "t " << c.t;
        EXPECT_NEAR(pose->pos.y, c.y, 1e-4) << "t " << c.t;
        EXPECT_NEAR(pose->pos.z, c.z, 1e-4) << "t " << c.t;
        // Both sides are brought into one turn, so an expected 360 matches a computed 0. Adding
        // 360 first keeps a small negative yaw from giving a negative remainder.
        EXPECT_NEAR(std::fmod(pose->yaw + 360, 360), std::fmod(c.yaw + 360, 360), 1e-3) << "t " << c.t;
    }
}

TEST(GhostPath, RefusesWhatIsNoPath) {
    // In order: no text, a summary without frames, text that is not JSON, a position of two
    // numbers, and a time that runs backwards. Equal times are allowed, as kPath shows; only a
    // step back is refused.
    const char* bad[] = {"", "{\"summary\":{}}\n", "not json\n", "{\"t\":0,\"pos\":[1,2],\"yaw\":0}\n",
                         "{\"t\":1,\"pos\":[0,0,0],\"yaw\":0}\n{\"t\":0.5,\"pos\":[0,0,0],\"yaw\":0}\n"};
    for (const char* text : bad) {
        GhostPath p;
        std::string err;
        EXPECT_FALSE(p.Parse(text, err)) << text;
        EXPECT_FALSE(err.empty());
        // A refused text leaves a path that gives no pose, so a caller that goes on to ask for one
        // gets nothing.
        EXPECT_FALSE(p.At(0).has_value());
    }
}

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyAre) {
    const fs::path marker = fs::temp_directory_path() / ("zelto-ghost-shell-" + std::to_string(::getpid()));
    // A marker left from an earlier process with the same id would look as if a shell had run the
    // argument.
    fs::remove(marker);
    // Holds a command separator, both forms of command substitution and a wildcard. Passed as one
    // argument, echo prints it unchanged; a shell would expand it and create the marker file.
    const std::string arg = "a; touch " + marker.string() + " $(echo x) `echo y` *";
    std::string out, err;
    ASSERT_TRUE(zelto::replay::RunChild({"/bin/echo", arg}, {}, out, err)) << err;
    EXPECT_EQ(out, arg + "\n");
    EXPECT_FALSE(fs::exists(marker)) << "a shell ran the argument";
}

TEST(ChildProcess, LimitsStopTheChild) {
    std::string out, err;
    const auto t0 = std::chrono::steady_clock::now();
    zelto::replay::ChildLimits quick;
    quick.seconds = 0.3;
    EXPECT_FALSE(zelto::replay::RunChild({"/bin/sleep", "20"}, quick, out, err));
    // The bound is loose enough for a slow machine, yet far below the 20 seconds the child would
    // sleep, so passing means the child was not waited out.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 5.0);
    EXPECT_NE(err.find("longer"), std::string::npos) << err;
    zelto::replay::ChildLimits small;
    small.maxBytes = 1000;
    // This program writes without end, so the byte limit has to stop it. The check on err tells
    // this stop from one by the time limit.
    EXPECT_FALSE(zelto::replay::RunChild({"/usr/bin/yes"}, small, out, err));
    EXPECT_NE(err.find("more than"), std::string::npos) << err;
    // A child that starts but exits with a nonzero status fails just like a program that cannot be
    // started at all.
    EXPECT_FALSE(zelto::replay::RunChild({"/bin/false"}, {}, out, err));
    EXPECT_FALSE(zelto::replay::RunChild({"/no/such/program"}, {}, out, err));
}

// Writes a small replay and sets its modification time ageSeconds into the past, so the order does
// not hang on how fast the test writes. Callers pick file names whose dates run in the same order
// as the ages. The function returns void because ASSERT_TRUE leaves by a plain return; a failure
// ends only this helper, not the calling test.
void WriteRun(const fs::path& p, const std::string& map, bool finished, double time, int ageSeconds) {
    engine::Replay r;
    r.header = {{"kind", "run"},
                {"map", {{"scenes", {map}}, {"hash", "0"}}},
                {"claim", {{"finished", finished}, {"time", time}, {"score", 7}}}};
    std::string err;
    ASSERT_TRUE(engine::WriteReplayFile(p.string(), r, err)) << err;
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

TEST(ReplayList, NewestFirstBestMarked) {
    const fs::path dir = fs::temp_directory_path() / ("zelto-ghost-list-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteRun(dir / "Highline-20240101-100000.zrp", "Highline", true, 40.0, 500);
    WriteRun(dir / "Highline-20240102-100000.zrp", "Highline", true, 38.5, 400);  // best of Highline
    WriteRun(dir / "Highline-20240103-100000.zrp", "Highline", false, 3.0, 300);  // faster, not finished
    WriteRun(dir / "Harbor-20240104-093005.zrp", "Harbor", true, 60.0, 200);      // best of Harbor
    std::ofstream(dir / "broken-20240105-100000.zrp") << "garbage";
    fs::last_write_time(dir / "broken-20240105-100000.zrp",
                        fs::file_time_type::clock::now() - std::chrono::seconds(100));
    // Six files are written but five entries are expected: a damaged .zrp is still listed, as
    // unreadable, while a file with another extension is not.
    std::ofstream(dir / "notes.txt") << "x";
    const auto list = zelto::replay::ListReplays(dir.string());
    ASSERT_EQ(list.size(), 5u);
    const char* order[] = {"broken-20240105-100000.zrp", "Harbor-20240104-093005.zrp", "Highline-20240103-100000.zrp",
                           "Highline-20240102-100000.zrp", "Highline-20240101-100000.zrp"};
    // The mark goes to the fastest finished run of each map: 38.5 beats 40.0 on Highline, and the
    // 3.0 run does not count because it was not finished. Harbor's only run is its best.
    const bool best[] = {false, true, false, true, false};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].file, order[i]);
        EXPECT_EQ(list[i].best, best[i]) << list[i].file;
    }
    EXPECT_FALSE(list[0].readable);
    EXPECT_EQ(list[1].map, "Harbor");
    // Taken from the digits in the file name; the modification time set above is only 200 seconds
    // old.
    EXPECT_EQ(list[1].date, "2024-01-04 09:30:05");
    EXPECT_DOUBLE_EQ(list[1].time, 60.0);
    EXPECT_FALSE(list[2].finished);
    EXPECT_EQ(zelto::replay::BestReplay(dir.string(), "Highline"), (dir / "Highline-20240102-100000.zrp").string());
    EXPECT_EQ(zelto::replay::BestReplay(dir.string(), "Go"), "");
    fs::remove_all(dir);
}

// The store's rotation: each map's fastest finished run stays whatever its age; of the rest the
// newest `keep` stay; a bad cap is refused and the default stands.
TEST(ReplayStore, RotationKeepsEachMapsBestAndTheNewestOthers) {
    const fs::path dir = fs::temp_directory_path() / ("zelto-rotate-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteRun(dir / "Highline-20240101-100000.zrp", "Highline", true, 38.0, 900);  // best, oldest
    WriteRun(dir / "Highline-20240102-100000.zrp", "Highline", true, 40.0, 800);
    WriteRun(dir / "Highline-20240103-100000.zrp", "Highline", false, 2.0, 700);  // faster, fell
    WriteRun(dir / "Harbor-20240104-100000.zrp", "Harbor", true, 60.0, 600);      // Harbor's best
    WriteRun(dir / "Highline-20240105-100000.zrp", "Highline", false, 5.0, 500);
    WriteRun(dir / "Highline-20240106-100000.zrp", "Highline", true, 41.0, 400);
    // With a cap of 2, the bests (the 38.0 Highline run and the Harbor run) stay outside the
    // count. Of the four others the two newest, 0106 and 0105, stay, and 0103 and 0102 are
    // removed.
    const auto removed = zelto::replay::RotateReplays(dir.string(), 2);
    std::vector<std::string> left;
    for (const auto& e : zelto::replay::ListReplays(dir.string())) left.push_back(e.file);
    EXPECT_EQ(left, (std::vector<std::string>{"Highline-20240106-100000.zrp", "Highline-20240105-100000.zrp",
                                              "Harbor-20240104-100000.zrp", "Highline-20240101-100000.zrp"}));
    EXPECT_EQ(removed.size(), 2u);

    std::string why;
    std::string err;
    engine::Settings::Declare("replays.keep", 50, "replays kept besides each map's best");
    // Zero, a negative number, text and a fraction. Each is parsed as JSON so that it reaches the
    // setting with its own type.
    for (const char* bad : {"0", "-3", "\"many\"", "2.5"}) {
        engine::Settings::Set("replays.keep", engine::Json::parse(bad), "test", err);
        EXPECT_EQ(zelto::replay::ReplaysKeep(why), 50) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
    engine::Settings::Set("replays.keep", 7, "test", err);
    EXPECT_EQ(zelto::replay::ReplaysKeep(why), 7);
    // The loop left a reason in why, so a good value also has to clear it.
    EXPECT_TRUE(why.empty());
    fs::remove_all(dir);
}

// A whole run racing the bot's Highline best, in real processes.
using Proc = zelto::test::HeadlessOutput;
Proc Zelto(const std::string& args) { return zelto::test::RunHeadless(ZELTO_BIN, args); }

class GhostRun : public ::testing::Test {
protected:
    // Runs once for the suite, since recording a whole run is slow. The tests share the folder and
    // the best replay found in it. If no replay was recorded, best_ is empty, which is why tests
    // that read it check that first.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("zelto-ghost-run-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_EQ(
            Zelto("--data-dir " + (dir_ / "rec").string() + " --scenario " ZELTO_SCENARIOS "/highline-finish.json").rc,
            0);
        best_ = zelto::replay::BestReplay((dir_ / "rec" / "replays").string(), "gameHighline");
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    // A run standing at the start (the timer runs), time and ghost every frame; paced to the
    // wall clock so the ghost's child process is done well before it ends.
    static std::vector<Json> Race(const std::string& extra, const Json& prefs = Json::object()) {
        Json p = {{"privacy2", "True"}};
        // Entries from the caller replace those above, so a test can override a preference or add
        // one.
        p.update(prefs);
        const Json doc = {{"prefs", p},       {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
                          {"scene", "game2"}, {"seconds", 3},
                          {"realtime", true}, {"trace", {{"every", 1}, {"fields", {"time", "ghost.pos"}}}}};
        // Each call overwrites the same scenario file, so two races must not run at the same time
        // within one suite folder.
        const fs::path s = dir_ / "race.json";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the process reads it.
        std::ofstream(s) << doc.dump();
        // Uses the data folder of the recording, so a race without --ghost has the recorded best
        // at hand. The race's own run may be added there too.
        const Proc r = Zelto("--data-dir " + (dir_ / "rec").string() + " --scenario " + s.string() + " " + extra);
        EXPECT_EQ(r.rc, 0);
        std::vector<Json> lines;
        std::istringstream in(r.out);
        // With exceptions off, a line that is not JSON becomes a discarded value instead of
        // throwing, and contains() is false for it.
        for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l, nullptr, false));
        return lines;
    }
    static inline fs::path dir_;
    static inline std::string best_;
};

// The expected path comes from a separate process that replays the same file with --ghost-path.
// Each traced frame of the race is then looked up in it by its HUD time.
TEST_F(GhostRun, PoseIsTheRecordedRunsAtTheSameHudTime) {
    ASSERT_FALSE(best_.empty());
    const Proc path = Zelto("--replay " + best_ + " --ghost-path");
    ASSERT_EQ(path.rc, 0);
    GhostPath p;
    std::string err;
    ASSERT_TRUE(p.Parse(path.out, err)) << err;
    // The race lasts 3 seconds, so a path of more than 30 covers every time it can show.
    ASSERT_GT(p.end(), 30.0);
    int compared = 0;
    for (const Json& l : Race("")) {
        if (!l.contains("ghost.pos") || l["ghost.pos"].is_null()) continue;
        // The HUD time is minutes, a separator, then seconds: "00:02.500" gives 0 * 60 + 2.5.
        const double t = std::stod(l["time"].get<std::string>().substr(0, 2)) * 60 +
                         std::stod(l["time"].get<std::string>().substr(3));
        const auto want = p.At(t);
        ASSERT_TRUE(want.has_value());
        EXPECT_NEAR(l["ghost.pos"][0].get<double>(), want->pos.x, 0.05) << l.dump();
        EXPECT_NEAR(l["ghost.pos"][2].get<double>(), want->pos.z, 0.05) << l.dump();
        ++compared;
    }
    // Frames without a ghost are skipped above, so without this count a ghost that never appeared
    // would pass.
    EXPECT_GT(compared, 60) << "the ghost was hardly shown";
}

TEST_F(GhostRun, OptionOffShowsNothing) {
    for (const Json& l : Race("", {{"GhostShown", 0}}))
        if (l.contains("ghost.pos")) EXPECT_TRUE(l["ghost.pos"].is_null()) << l.dump();
}

TEST_F(GhostRun, ForeignOrCorruptGhostIsRefusedAndTheRunGoesOn) {
    engine::Replay r;
    std::string err;
    ASSERT_TRUE(engine::ReadReplayFile(best_, r, err)) << err;
    // The file stays well formed and only its map differs, so the refusal has to come from
    // comparing maps. The corrupt file below instead breaks off inside its header.
    r.header["map"]["scenes"] = {"Harbor"};
    const fs::path foreign = dir_ / "foreign.zrp", corrupt = dir_ / "corrupt.zrp";
    ASSERT_TRUE(engine::WriteReplayFile(foreign.string(), r, err)) << err;
    std::ofstream(corrupt) << "ZELTO-REPLAY 2\n{\"kind\":\"run\"";
    for (const fs::path& f : {foreign, corrupt}) {
        const auto lines = Race("--ghost " + f.string());
        ASSERT_FALSE(lines.empty());
        for (const Json& l : lines)
            if (l.contains("ghost.pos")) EXPECT_TRUE(l["ghost.pos"].is_null()) << f;
        // The last line of output carries the messages, and it has to name the refused file. The
        // line before it is the last traced frame, whose time shows that the timer ran.
        EXPECT_NE(lines.back().dump().find("ghost: " + f.string()), std::string::npos) << lines.back().dump();
        EXPECT_NE(lines[lines.size() - 2].value("time", ""), "00:00.000") << "the run went on";
    }
}

// A ghost given by address (a record's replay from the game service) is fetched, kept under the
// data folder's ghosts/ (never among the player's own runs) and raced as a file would be; an
// address that answers with an error gives no ghost, and the run goes on.
TEST_F(GhostRun, AGhostByAddressIsFetchedKeptApartAndRaced) {
    ASSERT_FALSE(best_.empty());
    std::ifstream in(best_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    e2e::HttpCapture server;
    ASSERT_TRUE(server.started());
    server.Respond(200, bytes, "application/octet-stream");
    // Counted before the race, because the race may add its own run to the same folder.
    const auto own = zelto::replay::ListReplays((dir_ / "rec" / "replays").string()).size();
    int shown = 0;
    for (const Json& l : Race("--ghost " + server.Base() + "/replay/Parkour-Highline/1"))
        shown += l.contains("ghost.pos") && !l["ghost.pos"].is_null();
    EXPECT_GT(shown, 60) << "the fetched ghost was hardly shown";
    // One request for the whole race: the ghost is fetched once, not again while it is being
    // shown.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/replay/Parkour-Highline/1");
    EXPECT_FALSE(fs::is_empty(dir_ / "rec" / "ghosts"));
    EXPECT_EQ(zelto::replay::ListReplays((dir_ / "rec" / "replays").string()).size(), own + 1)
        << "the fetched file went among the player's runs (only the race's own run may add one)";

    // Later requests get this answer. The address below ends in 9 rather than 1, so the copy
    // fetched above does not belong to it.
    server.Respond(404, R"({"error":"no-replay"})");
    const auto lines = Race("--ghost " + server.Base() + "/replay/Parkour-Highline/9");
    ASSERT_FALSE(lines.empty());
    for (const Json& l : lines)
        if (l.contains("ghost.pos")) EXPECT_TRUE(l["ghost.pos"].is_null()) << l.dump();
    EXPECT_NE(lines.back().dump().find("Parkour-Highline/9 HTTP 404; no ghost"), std::string::npos)
        << lines.back().dump();
}

}  // namespace
