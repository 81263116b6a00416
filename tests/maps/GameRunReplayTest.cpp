// The game's own run files: a visit's second run (after a fall and "try again") is written to
// replays/ and replays alone in another process; the fall before it is kept too but claims no
// finish; a replay writes no file of its own.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Json.h"
#include "platform/replay/ReplayFormat.h"
#include "support/HeadlessRun.h"

namespace {
namespace fs = std::filesystem;
using engine::Json;

using Proc = zelto::test::HeadlessOutput;
Proc Zelto(const std::string& args) { return zelto::test::RunHeadless(ZELTO_BIN, args); }

TEST(GameRunReplay, SecondRunOfAVisitReplaysAlone) {
    const fs::path dir = fs::temp_directory_path() / ("zelto-runs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const Json doc = {{"prefs", {{"opt_sens", 1.0}}},
                      {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
                      {"scene", "game2"},
                      {"seconds", 60},
                      {"actions", Json::array({{{"t", 0.2}, {"key", "S"}, {"down", true}},
                                               {{"t", 4.0}, {"key", "S"}, {"down", false}},
                                               {{"t", 6.0}, {"click", "OnTryAgain"}},
                                               {{"t", 7.0}, {"bot", "finish"}}})}};
    fs::create_directories(dir);
    std::ofstream(dir / "s.json") << doc.dump();
    ASSERT_EQ(Zelto("--data-dir " + (dir / "data").string() + " --scenario " + (dir / "s.json").string()).rc, 0);

    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir / "data" / "replays")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u) << "the fall and the finished run";
    int finished = 0;
    for (auto& f : files) {
        const Proc v = Zelto("--replay " + f.string() + " --verify");
        const Json j = Json::parse(v.out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << v.out;
        EXPECT_EQ(j["room"], "Parkour-Highline");
        EXPECT_EQ(j["time"], j["claimedTime"]) << v.out;
        EXPECT_EQ(j["score"], j["claimedScore"]) << v.out;
        if (j["finished"] == true) {
            ++finished;
            EXPECT_EQ(v.rc, 0) << v.out;
            EXPECT_GT(j["time"].get<double>(), 20.0) << "the whole second run, not the visit";
        } else {
            EXPECT_EQ(v.rc, 3) << "a fall is no record: " << v.out;
        }
    }
    EXPECT_EQ(finished, 1);
    // Replaying with a data folder writes no replay of its own.
    const auto before = std::distance(fs::directory_iterator(dir / "data" / "replays"), {});
    Zelto("--data-dir " + (dir / "data").string() + " --replay " + files[0].string());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data" / "replays"), {}), before);
    fs::remove_all(dir);
}

}  // namespace
