// Opens the real window under its own X server, draws a scene and checks the game's own
// screenshot (`--screenshot`) shows a picture: not blank, sky above ground, the HUD on a map.
// Skipped, saying why, where Xvfb is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "WindowHarness.h"

namespace fs = std::filesystem;
using engine::Json;
using zelto::e2e::ReadPng;
using zelto::e2e::WindowHarness;

namespace {

// Plays `scenario` in the window until it ends, saving its last frame to `shot`.
bool Shoot(WindowHarness& h, Json scenario, const std::string& contentDir, const std::string& shot) {
    scenario["trace"] = {{"every", 10}, {"fields", {"scene"}}};
    WindowHarness::Options o;
    o.scenario = scenario;
    o.contentDir = contentDir;
    o.extraArgs = {"--screenshot", shot};
    std::string err;
    if (!h.Start(o, err)) {
        ADD_FAILURE() << err;
        return false;
    }
    const int rc = h.WaitExit(120);
    EXPECT_EQ(rc, 0) << h.Diagnostics();
    return rc == 0;
}

TEST(DesktopSmoke, DrawsASceneIntoAScreenshot) {
    std::string why;
    if (!WindowHarness::Available(why)) GTEST_SKIP() << why;
    WindowHarness h;
    const fs::path content = fs::path(h.runDir()) / "content";
    fs::copy(ZELTO_CONTENT_DIR, content, fs::copy_options::recursive | fs::copy_options::skip_existing);
    std::ofstream(content / "scenes" / "smoketest.json") << R"({
      "environment": {"skyTop": [0.2, 0.4, 0.9], "skyHorizon": [0.8, 0.85, 0.95]},
      "objects": [
        {"name": "ground", "shape": "box", "size": [100, 1, 100], "position": [0, -0.5, 0], "color": [0.45, 0.6, 0.4]},
        {"name": "box", "shape": "box", "size": [2, 2, 2], "position": [0, 1, 6], "color": [0.9, 0.4, 0.2]},
        {"name": "cam", "tag": "MainCamera", "position": [0, 2, -4], "rotation": [10, 0, 0],
         "components": [{"type": "Camera"}]}]})";
    const std::string shot = h.runDir() + "/shot.png";
    if (!Shoot(h, {{"scene", "smoketest"}, {"seconds", 1}}, content.string(), shot)) return;
    int w = 0, hgt = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(ReadPng(shot, w, hgt, px)) << h.Diagnostics();
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(hgt, 720);
    std::set<unsigned> colours;
    for (size_t i = 0; i + 3 < px.size(); i += 4 * 97) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "the picture is blank or nearly one colour";
    // Sky at the top, ground at the bottom.
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
    EXPECT_GT(at(640, 20)[2], at(640, 20)[1]);    // bluish sky
    EXPECT_GT(at(640, 700)[1], at(640, 700)[2]);  // greenish ground
}

TEST(DesktopSmoke, AMapShowsTheHud) {
    std::string why;
    if (!WindowHarness::Available(why)) GTEST_SKIP() << why;
    WindowHarness h;
    const std::string shot = h.runDir() + "/hud.png";
    Json run = {{"scene", "game2"}, {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}}, {"seconds", 2}};
    if (!Shoot(h, run, "", shot)) return;
    int w = 0, hgt = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(ReadPng(shot, w, hgt, px)) << h.Diagnostics();
    // The run timer is white text in the top-left corner.
    int white = 0;
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 220; ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            white += p[0] > 225 && p[1] > 225 && p[2] > 225;
        }
    EXPECT_GT(white, 40) << "no timer text in the top-left corner";
}

}  // namespace
