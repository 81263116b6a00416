// Runs `zelto --headless` as a user would and reads what it prints.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    // Starts at -1 so that a Result no run has filled in cannot pass for exit code 0.
    int code = -1;
    std::string out;
};

// Joins args to the program path as one string and adds no quoting. The output holds stderr as
// well as stdout, which the tests that look for error messages rely on.
Result RunZelto(const std::string& args) {
    zelto::test::CommandResult c = zelto::test::RunCommand(std::string(ZELTO_BIN) + " " + args);
    return {c.code, c.output};
}

class HeadlessCli : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the name, so TearDown has to empty it for the next one.
    fs::path dir = fs::temp_directory_path() / ("zelto-e2e-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        auto p = dir / name;
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before a child process opens the file.
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(HeadlessCli, InvalidScenarioExitsTwoNamingTheField) {
    auto path = Write("bad.json", R"({"seconds": 1, "actions": [{"t": 0, "key": "Spacee"}]})");
    auto r = RunZelto("--headless --scenario " + path);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("actions[0].key"), std::string::npos) << r.out;
}

TEST_F(HeadlessCli, BrokenJsonIsInvalidToo) {
    auto path = Write("broken.json", "{\"seconds\": ");
    auto r = RunZelto("--headless --scenario " + path);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("invalid JSON"), std::string::npos) << r.out;
}

TEST_F(HeadlessCli, TraceFileHoldsFramesThenTheSummary) {
    // One second at 20 fps is 20 frames; tracing every 10th gives frames 10 and 20, and the
    // summary makes the third line. That is why lines[1] is frame 20.
    auto path = Write("ok.json", R"({"seconds": 1, "fps": 20, "trace": {"every": 10, "fields": ["time.scale"]}})");
    auto trace = (dir / "trace.jsonl").string();
    auto r = RunZelto("--headless --scenario " + path + " --trace " + trace);
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream in(trace);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["frame"], 20);
    EXPECT_EQ(lines[1]["time.scale"], 1.0);
    ASSERT_TRUE(lines[2].contains("summary"));
    for (const char* k : {"scene", "scenes", "state", "prefs", "log"}) EXPECT_TRUE(lines[2]["summary"].contains(k)) << k;
}

TEST_F(HeadlessCli, SecondsFlagOverridesTheScenario) {
    // With no fps given, the expected count rests on 60 frames a second: 2 seconds are 120 frames,
    // traced at 60 and 120, plus the summary. If the scenario's 100 seconds won, there would be
    // 101 lines. Each newline in the output counts, so an extra log line would fail the test too.
    auto path = Write("s.json", R"({"seconds": 100, "trace": {"every": 60, "fields": ["time.scale"]}})");
    auto r = RunZelto("--headless --seconds 2 --scenario " + path);
    ASSERT_EQ(r.code, 0) << r.out;
    size_t lines = 0;
    for (char c : r.out) lines += c == '\n';
    EXPECT_EQ(lines, 3u);  // two traced seconds and the summary
}

TEST_F(HeadlessCli, BadSettingIsRefused) {
    auto r = RunZelto("--headless --set nosuch.key=1 --seconds 0");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("nosuch.key"), std::string::npos) << r.out;
}

// A run that earns ZP: the finish bot on a Parkour map, long enough to pass many score boxes.
constexpr const char* kEarningRun = R"({"state": {"OyunMode": "Parkour", "ParkourMap": "Highline"}, "scene": "game2",
    "seconds": 300, "prefs": {"privacy2": "True"}, "actions": [{"t": 1, "bot": "finish"}]})";

class HeadlessSaves : public HeadlessCli {
protected:
    // Reads the saved coin count through a new process, so the number comes from the folder and
    // not from the memory of an earlier run. 0.02 seconds at 50 fps is a single frame, and its
    // trace line is the first JSON object printed; anything before the first brace is skipped.
    int StoredCoin(const fs::path& data) {
        auto probe = Write("probe.json", R"({"seconds": 0.02, "fps": 50, "trace": {"every": 1, "fields": ["pref.coin"]}})");
        auto r = RunZelto("--headless --data-dir " + data.string() + " --scenario " + probe);
        auto first = r.out.substr(r.out.find('{'));
        return nlohmann::json::parse(first.substr(0, first.find('\n')))["pref.coin"].get<int>();
    }
};

// Each instance trusts its own cache; two on one folder must not undo each other's earnings.
TEST_F(HeadlessSaves, TwoRunsOnOneFolderKeepBothRunsEarnings) {
    auto run = Write("earn.json", kEarningRun);
    // The first folder gets its two runs in sequence and sets the expected total; the second gets
    // them overlapping. Comparing the totals works only while the run earns the same amount each
    // time.
    fs::path one = dir / "one", both = dir / "both";
    ASSERT_EQ(RunZelto("--headless --data-dir " + one.string() + " --scenario " + run).code, 0);
    ASSERT_EQ(RunZelto("--headless --data-dir " + one.string() + " --scenario " + run).code, 0);
    const int expected = StoredCoin(one);  // the same two runs, one after the other
    ASSERT_GT(expected, 0);

    // Each thread writes only its own Result, and both are read after the joins, so no lock is
    // needed.
    Result a, b;
    std::thread ta([&] { a = RunZelto("--headless --data-dir " + both.string() + " --scenario " + run); });
    std::thread tb([&] { b = RunZelto("--headless --data-dir " + both.string() + " --scenario " + run); });
    ta.join();
    tb.join();
    EXPECT_EQ(a.code, 0) << a.out.substr(0, 400);
    EXPECT_EQ(b.code, 0) << b.out.substr(0, 400);
    EXPECT_EQ(StoredCoin(both), expected);
}

// A disk that fills up during the run: exit 3 and a line on stderr, although the log is off.
TEST_F(HeadlessSaves, FullDiskExitsThreeAndSaysSo) {
    fs::path mnt = dir / "tiny";
    fs::create_directories(mnt);
    // Room for the file and its journal cap (512 KB), then someone else fills the rest.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Unmounts on every way out of the test, including the early return of a failed ASSERT. As a
    // local it is destroyed before TearDown runs, so remove_all finds a plain directory and not a
    // mount point. MNT_DETACH lets the unmount go through even if something still holds the mount
    // open.
    struct Unmount {
        fs::path p;
        ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
    } unmount{mnt};
    auto run = Write("earn.json", kEarningRun);
    // This run has room and must succeed, so the failure expected later comes from the full disk
    // and not from the scenario or the folder.
    ASSERT_EQ(RunZelto("--headless --data-dir " + mnt.string() + " --scenario " + run).code, 0);
    {
        // Flushing after each block makes the full disk show at once: the failed flush marks the
        // stream bad, the next write fails and the loop ends. The inner scope closes the file
        // before the second run starts.
        std::ofstream fill(mnt / "filler", std::ios::binary);
        std::string block(4096, 'x');
        while (fill.write(block.data(), block.size())) fill.flush();
    }
    auto r = RunZelto("--headless --data-dir " + mnt.string() + " --scenario " + run);
    EXPECT_EQ(r.code, 3) << r.out.substr(0, 600);
    EXPECT_NE(r.out.find("could not be stored"), std::string::npos) << r.out.substr(0, 600);
}

TEST_F(HeadlessCli, BadNumbersAndDeepNestingExitTwoNamingTheField) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // One bad input, given as a scenario file or as flags, with the text the output must contain.
    // 4294967297 is 2^32 + 1, which would turn into a harmless-looking 1 if it were cut to 32 bits
    // before the range check.
    struct Case {
        std::string scenario;  // empty: no scenario file
        std::string flags;
        std::string says;
    } cases[] = {
        {R"({"state": {"a": )" + deep + "}}", "", "nested deeper than 1024 levels"},
        {R"({"settings": {"a": )" + deep + "}}", "", "nested deeper than 1024 levels"},
        {R"({"seconds": 1e300})", "", "seconds: must be"},
        {R"({"fps": 4294967297})", "", "fps: must be"},
        {"", "--seconds -5", "--seconds"},
        {"", "--seconds nan", "--seconds"},
        {"", "--seconds 1e300", "--seconds"},
        {"", "--seconds 5x", "--seconds"},
        {"", "--fps 4294967297", "--fps"},
        {"", "--fps 0", "--fps"},
        {"", "--set " + std::string("ads.ready=") + std::string(5000, '['), "ads.ready"},
    };
    // Every scenario case overwrites the same c.json, which works because the runs follow one
    // another. Messages are cut short since the nested inputs are up to 200,000 brackets long.
    for (auto& c : cases) {
        std::string args = "--headless " + c.flags;
        if (!c.scenario.empty()) args += " --scenario " + Write("c.json", c.scenario);
        auto r = RunZelto(args);
        EXPECT_EQ(r.code, 2) << args.substr(0, 80) << "\n" << r.out.substr(0, 400);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << args.substr(0, 80) << "\n" << r.out.substr(0, 400);
    }
}

}  // namespace
