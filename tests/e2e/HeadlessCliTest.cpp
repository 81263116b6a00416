// Runs `zelto --headless` as a user would and reads what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string out;
};

Result RunZelto(const std::string& args) {
    std::string cmd = std::string(ZELTO_BIN) + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class HeadlessCli : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("zelto-e2e-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        auto p = dir / name;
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

TEST_F(HeadlessCli, BadNumbersAndDeepNestingExitTwoNamingTheField) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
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
    for (auto& c : cases) {
        std::string args = "--headless " + c.flags;
        if (!c.scenario.empty()) args += " --scenario " + Write("c.json", c.scenario);
        auto r = RunZelto(args);
        EXPECT_EQ(r.code, 2) << args.substr(0, 80) << "\n" << r.out.substr(0, 400);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << args.substr(0, 80) << "\n" << r.out.substr(0, 400);
    }
}

}  // namespace
