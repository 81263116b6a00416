// Every finishable map run by the reference bot, recorded, then replayed by another process from
// the written file: the same trace frame for frame (position, speed, score), the same summary,
// and a verdict that the claim holds. Then the ways a tampered file is caught.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MapsFixture.h"
#include "headless/BotFinish.h"
#include "headless/ReplayCommand.h"
#include "platform/core/Engine.h"
#include "platform/headless/Runner.h"
#include "platform/replay/ReplayFormat.h"
#include "support/HeadlessRun.h"

namespace mapstest {
using namespace engine;

namespace {
using Proc = zelto::test::HeadlessOutput;
// Runs the game binary to its end and gives back its exit code (rc) and printed output (out).
Proc Zelto(const std::string& args) { return zelto::test::RunHeadless(ZELTO_BIN, args); }

// "" when the traces agree, else the first frame where they part.
std::string FirstDivergence(const std::string& a, const std::string& b) {
    // Reads both traces in step. With three lines in a and two in b, the third turn has ga true
    // and gb false, so the result names the frame of a's third line and shows "(end)" for the
    // replay.
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        // Both reads happen on each turn, even when the first one fails; otherwise a longer second
        // trace could not be told from an equal one.
        const bool ga = static_cast<bool>(std::getline(sa, la)), gb = static_cast<bool>(std::getline(sb, lb));
        if (!ga && !gb) return "";
        if (ga != gb || la != lb) {
            // Parsing with exceptions off turns a line that is not JSON into a discarded value,
            // and the message then falls back to the line number.
            const Json j = Json::parse(ga ? la : lb, nullptr, false);
            const std::string where =
                j.is_object() && j.contains("frame") ? "frame " + j["frame"].dump() : "line " + std::to_string(n);
            return where + ":\n  original: " + (ga ? la : "(end)") + "\n  replay:   " + (gb ? lb : "(end)");
        }
    }
}

// The process id in the name keeps test processes that run at the same time from writing over each
// other's files.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("zelto-replay-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Plays the map with the bot in its own process, recording; returns the trace.
std::string Record(const MapRun& run, const std::string& path) {
    // The scenario lasts two seconds longer than the run's own limit, and tracing with "every" at
    // 1 gives the comparison a line for each frame, so a difference is reported where it first
    // shows.
    const Json doc = {
        {"prefs", {{"opt_sens", 1.0}}},
        {"state", run.state},
        {"scene", "game2"},
        {"seconds", run.seconds + 2},
        {"trace",
         {{"every", 1}, {"fields", {"player.pos", "player.speed", "player.yaw", "score", "state.gameStarted"}}}},
        {"actions", Json::array({{{"t", 0.2}, {"bot", "finish"}}})},
    };
    const std::string scenario = path + ".json";
    // The stream is a temporary that closes at the end of this statement, so the scenario is fully
    // on disk before the child process opens it.
    std::ofstream(scenario) << doc.dump();
    const Proc p = Zelto("--scenario " + scenario + " --record " + path);
    // A fatal ASSERT needs a function that returns void; this one returns the trace, so a bad exit
    // code is recorded and the test goes on.
    EXPECT_EQ(p.rc, 0) << run.Name();
    std::filesystem::remove(scenario);
    return p.out;
}
}  // namespace

class ReplayRun : public MapsFixture, public ::testing::WithParamInterface<MapRun> {};

// Goes from recording to header to plain replay to verdict. The plain replay compares whole
// traces, while --verify checks the claim stored in the header; the two can fail separately.
TEST_P(ReplayRun, ReplaysIdenticallyInAnotherProcess) {
    const MapRun& run = GetParam();
    const std::string path = TempPath(run.Name() + ".zrp");
    const std::string original = Record(run, path);
    Json header;
    std::string err;
    {
        std::ifstream f(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), {});
        ASSERT_TRUE(DecodeReplayHeader(bytes, header, err)) << err;
    }
    // Stops here for an unfinished run, because the score checks below only make sense for a claim
    // of a finish.
    ASSERT_TRUE(header["claim"]["finished"].get<bool>()) << run.Name() << ": the bot did not finish";

    const Proc replay = Zelto("--replay " + path);
    EXPECT_EQ(replay.rc, 0);
    const std::string diff = FirstDivergence(original, replay.out);
    EXPECT_EQ(diff, "") << run.Name() << ": the replay parts from the original at " << diff;

    const Proc verdict = Zelto("--replay " + path + " --verify");
    EXPECT_EQ(verdict.rc, zelto::kReplayVerified) << verdict.out;
    // The verdict is parsed without exceptions, so unexpected output fails the next assertion with
    // its text shown and does not throw.
    const Json v = Json::parse(verdict.out, nullptr, false);
    ASSERT_TRUE(v.is_object()) << verdict.out;
    EXPECT_TRUE(v["verified"].get<bool>()) << verdict.out;
    EXPECT_EQ(v["score"], header["claim"]["score"]);
    EXPECT_GT(v["score"].get<int>(), 0);
    std::filesystem::remove(path);
}

// The run's name becomes the test's name, so two runs in the scene files must not reduce to the
// same one.
INSTANTIATE_TEST_SUITE_P(Maps, ReplayRun, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<MapRun>& i) { return i.param.Name(); });

class ReplayTamper : public MapsFixture {};

// Records one good run, writes altered copies of it, and checks that each is refused with its own
// exit code and reason. The unaltered file goes through the same loop as the control case.
TEST_F(ReplayTamper, EveryEditIsCaught) {
    MapRun highline;
    // There is no break, so the last matching run wins. If none matches, the scene name stays
    // empty and the assertion below stops the test.
    for (auto& r : AllRuns())
        if (r.Name().find("Highline") != std::string::npos) highline = r;
    ASSERT_FALSE(highline.scene.empty());
    const std::string path = TempPath("tamper.zrp");
    Record(highline, path);
    Replay good;
    std::string err;
    ASSERT_TRUE(ReadReplayFile(path, good, err)) << err;

    // Edits a copy, so the changes do not add up from one variant to the next. The caller gets the
    // path and must delete the file; the loop at the end does that.
    auto variant = [&](const std::string& name, auto edit) {
        Replay r = good;
        edit(r);
        std::string p = TempPath(name + ".zrp");
        EXPECT_TRUE(WriteReplayFile(p, r, err)) << err;
        return p;
    };
    // Forward let go for a second in the middle of the run.
    const std::string edited = variant("input", [](Replay& r) {
        // Frames are 1/60 s: the middle of the run, not of the scoreboard after it.
        const auto mid = static_cast<size_t>(r.header["claim"]["time"].get<double>() / 2 * 60);
        // For a claimed time of 20 s, mid is 20 / 2 * 60 = 600, so frames 600 to 659 lose the key.
        // The second bound keeps a short recording from being read past its end.
        for (size_t i = mid; i < mid + 60 && i < r.frames.size(); ++i)
            r.frames[i].input.held.reset(static_cast<size_t>(KeyCode::W));
    });
    // Only the claim changes here and the inputs stay as they were, so the simulated time comes
    // out half a second longer than the claimed one.
    const std::string faster =
        variant("time", [](Replay& r) { r.header["claim"]["time"] = r.header["claim"]["time"].get<double>() - 0.5; });
    const std::string score = variant("score", [](Replay& r) { r.header["claim"]["score"] = 9999; });
    const std::string map = variant("map", [](Replay& r) { r.header["map"]["hash"] = "0000000000000000"; });
    const std::string unknown = variant("unknown", [](Replay& r) { r.header["map"]["scenes"] = {"gameNowhere"}; });
    std::string bytes;
    {
        std::ifstream f(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    const std::string cut = TempPath("cut.zrp");
    // Cuts the last 10 bytes and leaves the start of the file whole, so the loss has to be noticed
    // while the recorded data is read.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 10);

    // Code 3 goes with files that can be played but whose result differs from the claim; code 2
    // goes with files refused for their map or their format. The reason is matched as a part of
    // the message, so the rest of the wording may change.
    struct Case {
        std::string file;
        int rc;
        const char* reason;
    } cases[] = {
        {path, 0, ""},         {edited, 3, "re-simulated"}, {faster, 3, "time"},
        {score, 3, "score"},   {map, 2, "content hash"},    {unknown, 2, "unknown map"},
        {cut, 2, "truncated"},
    };
    for (const auto& c : cases) {
        const Proc p = Zelto("--replay " + c.file + " --verify");
        EXPECT_EQ(p.rc, c.rc) << c.file << ": " << p.out;
        const Json v = Json::parse(p.out, nullptr, false);
        ASSERT_TRUE(v.is_object()) << c.file << ": " << p.out;
        EXPECT_EQ(v["verified"].get<bool>(), c.rc == 0) << p.out;
        EXPECT_NE(v["reason"].get<std::string>().find(c.reason), std::string::npos) << p.out;
        // Refused files must carry these keys too, so a reader of the verdict can rely on one
        // shape whatever the outcome.
        for (const char* k : {"scene", "mapHash", "finished", "time", "score", "claimedTime", "claimedScore"})
            EXPECT_TRUE(v.contains(k)) << k;
        std::filesystem::remove(c.file);
    }
}

}  // namespace mapstest
