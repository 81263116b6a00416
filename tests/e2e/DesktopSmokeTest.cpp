// Opens the real window under a virtual X server, draws a small scene and checks the screenshot
// shows a picture (not blank, not one colour). Skipped, saying why, where no X server can start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "WindowHarness.h"

namespace fs = std::filesystem;

namespace {
using zelto::e2e::ReadPng;

int RunCommand(const std::string& cmd, std::string& out) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(DesktopSmoke, DrawsASceneIntoAScreenshot) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("zelto-smoke-" + std::to_string(::getpid()));
    fs::create_directories(dir / "content");
    fs::copy(ZELTO_CONTENT_DIR, dir / "content", fs::copy_options::recursive | fs::copy_options::skip_existing);
    fs::create_directories(dir / "content" / "scenes");
    std::ofstream(dir / "content" / "scenes" / "smoketest.json") << R"({
      "environment": {"skyTop": [0.2, 0.4, 0.9], "skyHorizon": [0.8, 0.85, 0.95]},
      "objects": [
        {"name": "ground", "shape": "box", "size": [100, 1, 100], "position": [0, -0.5, 0], "color": [0.45, 0.6, 0.4]},
        {"name": "box", "shape": "box", "size": [2, 2, 2], "position": [0, 1, 6], "color": [0.9, 0.4, 0.2]},
        {"name": "cam", "tag": "MainCamera", "position": [0, 2, -4], "rotation": [10, 0, 0],
         "components": [{"type": "Camera"}]}]})";
    fs::path shot = dir / "shot.png";
    std::string out;
    // Leaks inside the system GL and X libraries are not ours to report.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 ZELTO_CONTENT=" + (dir / "content").string() + " timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' " +
                      std::string(ZELTO_BIN) + " --data-dir " + (dir / "data").string() +
                      " --scene smoketest --quit-after 1 --screenshot " + shot.string();
    int rc = RunCommand(cmd, out);
    if (rc != 0 && out.find("no window can be opened") != std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no X server could be started: " << out;
    }
    ASSERT_EQ(rc, 0) << out;
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(ReadPng(shot.string(), w, h, px)) << out;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    std::set<unsigned> colours;
    for (size_t i = 0; i + 3 < px.size(); i += 4 * 97) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "the picture is blank or nearly one colour";
    // Sky at the top, ground at the bottom.
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    EXPECT_GT(at(640, 20)[2], at(640, 20)[1]);   // bluish sky
    EXPECT_GT(at(640, 700)[1], at(640, 700)[2]);  // greenish ground
    fs::remove_all(dir);
}

TEST(DesktopSmoke, AMapShowsTheHud) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("zelto-smoke-hud-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path shot = dir / "hud.png";
    std::string out;
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(ZELTO_BIN) +
                      " --data-dir " + (dir / "data").string() + " --map Parkour:Highline --quit-after 2 --screenshot " +
                      shot.string();
    int rc = RunCommand(cmd, out);
    if (rc != 0 && out.find("no window can be opened") != std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no X server could be started: " << out;
    }
    ASSERT_EQ(rc, 0) << out;
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(ReadPng(shot.string(), w, h, px)) << out;
    // The run timer is white text in the top-left corner.
    int white = 0;
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 220; ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            white += p[0] > 225 && p[1] > 225 && p[2] > 225;
        }
    EXPECT_GT(white, 40) << "no timer text in the top-left corner";
    fs::remove_all(dir);
}

}  // namespace
