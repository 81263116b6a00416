// The real window driven by OS-level input under Xvfb: pointer capture and look, strafe jumping,
// one-frame clicks and key taps, the pause panel and the scoreboard's buttons. The scenarios only
// start a map and trace it; every input comes from xdotool, never the scripted input record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "WindowHarness.h"

namespace zelto::e2e {
namespace {
using engine::Json;

// Look: degrees per mouse count at sensitivity 1, for yaw and for pitch alike.
constexpr double kDegPerCount = 0.044;

double Num(const Json& line, const char* field) {
    if (!line.is_object() || !line.contains(field) || !line[field].is_number())
        return std::numeric_limits<double>::quiet_NaN();
    return line[field].get<double>();
}
bool Flag(const Json& line, const char* field) {
    return line.is_object() && line.contains(field) && line[field].is_boolean() && line[field].get<bool>();
}
bool Shown(const Json& line, const std::string& field) {
    return line.is_object() && line.contains(field) && line[field].is_object();
}
// Yaw runs 0..360; the turn between two readings, in (-180, 180].
double YawTurn(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

Json Scenario(const Json& base, const Json& fields) {
    Json s = base;
    s["seconds"] = 3600;  // the test stops the game; this only bounds a forgotten one
    s["trace"] = {{"every", 1}, {"fields", fields}};
    s["prefs"]["ControlType"] = 4;  // the keyboard-and-mouse scheme
    return s;
}

// Highline in the game scene, cut down to open ground: its start platform widened to 400 m square
// and everything else on the course gone. The window holds the pointer only in a game in play, so
// the look and strafe tests need the game scene rather than the bare test map.
Json OpenGround(double sens, const Json& fields) {
    return Scenario({{"scene", "game2"},
                     {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
                     {"prefs", {{"opt_sens", sens}}}},
                    fields);
}
// The built-in content copied into `dir` with Highline's scene changed by `edit`.
bool WriteEditedHighline(const std::string& dir, std::string& error,
                         const std::function<bool(Json&, std::string&)>& edit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(ZELTO_CONTENT_DIR, dir, fs::copy_options::recursive, ec);
    if (ec) return error = "content not copied: " + ec.message(), false;
    const std::string scene = dir + "/scenes/gameHighline.json";
    Json doc;
    std::ifstream(scene) >> doc;
    if (!edit(doc, error)) return false;
    std::ofstream(scene) << doc.dump(1);
    return true;
}

bool WriteOpenGroundContent(const std::string& dir, std::string& error) {
    return WriteEditedHighline(dir, error, [](Json& doc, std::string& error) {
        Json kept = Json::array();
        for (auto& o : doc["objects"]) {
            const std::string name = o.value("name", "");
            if (name == "Platforms") {
                Json start;
                for (auto& c : o["children"])
                    if (c.value("name", "") == "Start01") start = c;
                if (start.is_null()) return error = "Highline has no Start01 any more", false;
                start["size"] = {400.0, 1.0, 400.0};
                o["children"] = Json::array({start});
            }
            const bool course = name.rfind("Support", 0) == 0 || name.rfind("Decor", 0) == 0 ||
                                name.rfind("Finish", 0) == 0 || name == "LevelSonu" || name == "Hurdle05" ||
                                name == "JumpPad13" || name.rfind("Tele", 0) == 0;
            if (!course) kept.push_back(o);
        }
        doc["objects"] = kept;
        return true;
    });
}

// Highline with its level end moved onto the start platform, a few steps ahead of the player.
bool WriteShortFinishContent(const std::string& dir, std::string& error) {
    return WriteEditedHighline(dir, error, [](Json& doc, std::string& error) {
        bool moved = false;
        for (auto& o : doc["objects"])
            if (o.value("name", "") == "LevelSonu") {
                o["position"] = {0.0, 41.5, 10.0};
                moved = true;
            }
        if (!moved) return error = "Highline has no LevelSonu any more", false;
        return true;
    });
}

// A real map in the game scene: its start platform ends a few steps behind the player.
Json Highline(const Json& fields) {
    return Scenario({{"scene", "game2"},
                     {"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
                     {"prefs", {{"opt_sens", 1.0}}}},
                    fields);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!WindowHarness::Available(why)) GTEST_SKIP() << why;
    }
    // Starts the game; false (with a failure recorded) when it did not come up.
    bool Start(const Json& scenario, bool openGround = false,
               bool (*writeContent)(const std::string&, std::string&) = nullptr) {
        std::string err;
        WindowHarness::Options o;
        o.scenario = scenario;
        if (openGround && !writeContent) writeContent = WriteOpenGroundContent;
        if (writeContent) {
            o.contentDir = h.runDir() + "/content";
            bool written = writeContent(o.contentDir, err);
            EXPECT_TRUE(written) << err;
            if (!written) return false;
        }
        bool ok = h.Start(o, err);
        EXPECT_TRUE(ok) << err;
        return ok;
    }
    Json Wait(const std::function<bool(const Json&)>& pred, double timeout, const std::string& what) {
        std::string failure;
        Json line = h.WaitFor(pred, timeout, what, failure);
        if (line.is_null()) ADD_FAILURE() << failure;
        return line;
    }
    // A click in the middle of the world takes the pointer.
    bool Capture() {
        h.MouseMove(640, 360);
        h.Click(1);
        return !Wait([](const Json& l) { return Flag(l, "input.locked"); }, 20,
                     "input.locked after a click on the world").is_null();
    }
    // Walks backwards off the start platform until the scoreboard shows its buttons.
    Json FallToScoreboard() {
        h.KeyDown("s");
        Json line = Wait([](const Json& l) { return Shown(l, "ui.button.OnTryAgain"); }, 45,
                         "the scoreboard after walking off the start platform");
        h.KeyUp("s");
        return line;
    }
    Json Settled() {
        std::string failure;
        // Input already sent has reached the game a few frames later, whatever the frame rate.
        if (!h.WaitFrames(12, 20, failure)) ADD_FAILURE() << failure;
        return h.Latest();
    }

    WindowHarness h;
};

class WindowLookTest : public WindowTest, public ::testing::WithParamInterface<double> {};

TEST_P(WindowLookTest, ClickCapturesThePointerAndMotionTurnsByTheDocumentedAmount) {
    const double sens = GetParam();
    if (!Start(OpenGround(sens, {"input.locked", "player.yaw", "player.camPitch"}), true)) return;
    ASSERT_TRUE(Capture());
    Json before = Settled();

    // Right: positive yaw, pitch untouched.
    const int dx = 400;
    h.Sweep(dx, 0, 8, 25);
    Json afterX = Settled();
    double want = dx * kDegPerCount * sens;
    EXPECT_NEAR(YawTurn(Num(before, "player.yaw"), Num(afterX, "player.yaw")), want, 0.05 * want)
        << "yaw for " << dx << " counts right at sensitivity " << sens << h.Diagnostics(2);
    EXPECT_NEAR(Num(afterX, "player.camPitch"), Num(before, "player.camPitch"), 0.3);

    // Up (X counts y down): the camera pitches up by the same amount per count; yaw stays.
    const int dy = 200;
    h.Sweep(0, -dy, 4, 25);
    Json afterY = Settled();
    want = dy * kDegPerCount * sens;
    EXPECT_NEAR(Num(afterY, "player.camPitch") - Num(afterX, "player.camPitch"), want, 0.05 * want)
        << "camera pitch for " << dy << " counts up at sensitivity " << sens << h.Diagnostics(2);
    EXPECT_NEAR(YawTurn(Num(afterX, "player.yaw"), Num(afterY, "player.yaw")), 0.0, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Sensitivity, WindowLookTest, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return info.param == 1.0 ? "One" : "Two"; });

TEST_F(WindowTest, StrafeJumpingGainsSpeedBeyondRunningForward) {
    if (!Start(OpenGround(1.0, {"input.locked", "player.speed", "player.grounded"}), true)) return;
    ASSERT_TRUE(Capture());
    auto maxSpeedSince = [&](size_t from) {
        double best = 0;
        const auto& lines = h.Lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (double v = Num(lines[i], "player.speed"); v > best) best = v;
        return best;
    };

    // W alone up to its ground cap.
    h.KeyDown("w");
    size_t walkFrom = h.Lines().size();
    std::string failure;
    ASSERT_TRUE(h.WaitFrames(180, 60, failure)) << failure;
    const double walk = maxSpeedSince(walkFrom);
    ASSERT_GT(walk, 100) << "W did not move the player" << h.Diagnostics();

    // W and Space held; sweep left holding A, right holding D, as a player strafes.
    h.KeyDown("space");
    size_t hopFrom = h.Lines().size();
    h.KeyDown("a");
    h.Sweep(-300, 0, 10, 30);  // the first sweep is half as long: the path stays straight
    h.KeyUp("a");
    for (int i = 0; i < 8; ++i) {
        const bool right = i % 2 == 0;
        h.KeyDown(right ? "d" : "a");
        h.Sweep(right ? 600 : -600, 0, 20, 30);
        h.KeyUp(right ? "d" : "a");
    }
    Settled();
    h.KeyUp("space");
    h.KeyUp("w");
    const double hop = maxSpeedSince(hopFrom);
    EXPECT_GT(hop, 1.4 * walk) << "strafe jumping reached " << hop << ", running forward " << walk
                               << h.Diagnostics(3);
}

TEST_F(WindowTest, OneFrameClickOnTryAgainStartsTheRunAgain) {
    if (!Start(Highline({"player.pos", "ui.button.OnTryAgain"}))) return;
    Json board = FallToScoreboard();
    if (board.is_null()) return;
    const Json& b = board["ui.button.OnTryAgain"];
    // Press and release in one go: both land in the same frame.
    h.ClickAtGamePoint(b["x"].get<double>(), b["y"].get<double>());
    Json again = Wait([](const Json& l) { return l.contains("ui.button.OnTryAgain") && l["ui.button.OnTryAgain"].is_null(); },
                      20, "the scoreboard to go after a one-frame click (xdotool click) on TRY AGAIN");
    if (again.is_null()) return;
    // The run is on again: the player walks.
    const Json p0 = again["player.pos"];
    h.KeyDown("w");
    Wait([&](const Json& l) {
             const Json& p = l["player.pos"];
             return p.is_array() && std::hypot(p[0].get<double>() - p0[0].get<double>(), p[2].get<double>() - p0[2].get<double>()) > 1.0;
         },
         20, "the player to walk after TRY AGAIN");
    h.KeyUp("w");
}

// A run starts on the first movement key (Space alone does not release the player), so the tap
// comes while walking.
TEST_F(WindowTest, OneFrameSpaceTapJumps) {
    if (!Start(OpenGround(1.0, {"player.grounded", "player.speed"}), true)) return;
    h.KeyDown("w");
    if (Wait([](const Json& l) { return Flag(l, "player.grounded") && Num(l, "player.speed") > 100; }, 20,
             "the player walking on the ground")
            .is_null())
        return;
    h.Key("space");
    Json up = Wait([](const Json& l) { return l.contains("player.grounded") && !Flag(l, "player.grounded"); }, 10,
                   "the player off the ground after tapping Space (xdotool key space)");
    if (up.is_null()) return;
    Wait([](const Json& l) { return Flag(l, "player.grounded"); }, 20, "the player landing after the jump");
}

// Escape pauses the game and shows the in-game options panel; its buttons are found by their
// handlers and clicked where they are drawn.
TEST_F(WindowTest, EscapeOpensThePausePanelWhoseButtonsResumeAndLeave) {
    if (!Start(Highline({"state.Paused", "scene", "ui.button.HideOptions", "ui.button.OnBackToMenuClicked"}))) return;
    Settled();
    h.Key("Escape");
    Json paused = Wait([](const Json& l) { return Flag(l, "state.Paused") && Shown(l, "ui.button.HideOptions"); }, 20,
                       "state.Paused and the panel's resume button (HideOptions) after Escape");
    if (paused.is_null()) return;
    h.ClickAtGamePoint(paused["ui.button.HideOptions"]["x"].get<double>(), paused["ui.button.HideOptions"]["y"].get<double>());
    if (Wait([](const Json& l) { return l.contains("state.Paused") && !Flag(l, "state.Paused"); }, 20,
             "the game to resume after a click on the panel's resume button")
            .is_null())
        return;

    Settled();
    h.Key("Escape");
    paused = Wait([](const Json& l) { return Shown(l, "ui.button.OnBackToMenuClicked"); }, 20,
                  "the panel's back-to-menu button after Escape");
    if (paused.is_null()) return;
    const Json& m = paused["ui.button.OnBackToMenuClicked"];
    h.ClickAtGamePoint(m["x"].get<double>(), m["y"].get<double>());
    Wait([](const Json& l) { return l.value("scene", "") == "mainmenu" || l.value("scene", "") == "devmenu"; }, 30,
         "a menu scene after a click on the panel's back-to-menu button");
}

// Running into the level end finishes the run: the scoreboard comes up and the pointer is free
// to click it.
TEST_F(WindowTest, RunningIntoTheLevelEndFinishesTheRun) {
    if (!Start(Highline({"state.b_levelTamamlandi", "input.locked", "ui.button.OnTryAgain"}), false,
               WriteShortFinishContent))
        return;
    if (!Capture()) return;
    h.KeyDown("w");
    Json done = Wait([](const Json& l) { return Flag(l, "state.b_levelTamamlandi"); }, 30,
                     "the level completed after running into the level end");
    h.KeyUp("w");
    if (done.is_null()) return;
    Wait([](const Json& l) { return Shown(l, "ui.button.OnTryAgain") && !Flag(l, "input.locked"); }, 30,
         "the scoreboard with the pointer free after the finish");
}

TEST_F(WindowTest, ScoreboardMenuButtonLeadsToAMenuScene) {
    if (!Start(Highline({"scene", "ui.button.OnTryAgain", "ui.button.OnMainMenu"}))) return;
    Json board = FallToScoreboard();
    if (board.is_null()) return;
    ASSERT_TRUE(Shown(board, "ui.button.OnMainMenu")) << h.Diagnostics();
    const Json& m = board["ui.button.OnMainMenu"];
    // The button is drawn where the trace says: its middle row is not the world behind it.
    std::string err;
    const std::string shot = h.runDir() + "/scoreboard.png";
    ASSERT_TRUE(h.Screenshot(shot, err)) << err;
    int w = 0, hgt = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(ReadPng(shot, w, hgt, px));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(hgt, 720);
    // Left of the caption, inside the button: its dark blue, not the warm sky or the grey panel.
    const int bx = static_cast<int>(m["x"].get<double>() - m["w"].get<double>() / 2 + 8);
    const int by = hgt - 1 - static_cast<int>(m["y"].get<double>());
    const unsigned char* p = &px[(static_cast<size_t>(by) * w + bx) * 4];
    EXPECT_GT(p[2], p[0] + 20) << "no button drawn at the traced MENU position; see " << shot;
    h.ClickAtGamePoint(m["x"].get<double>(), m["y"].get<double>());
    // The developer menu stands in for the main menu until it exists.
    Wait([](const Json& l) { return l.value("scene", "") == "mainmenu" || l.value("scene", "") == "devmenu"; }, 30,
         "a menu scene (mainmenu, or devmenu standing in for it) after a click on MENU");
}

}  // namespace
}  // namespace zelto::e2e
