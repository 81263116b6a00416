// The start-up chain and the share button as a player meets them: the real `zelto --headless`
// on a data folder, clicking the real widgets by handler name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// What one run of the program left behind: its exit code, one object per traced frame, the closing
// summary and the raw output for failure messages. The code starts at -1 so that a result that was
// not filled in does not look like success.
struct Played {
    int code = -1;
    std::vector<Json> frames;
    Json summary;
    std::string out;
    // Matches any part of a log line. The summary must have been parsed first, because value()
    // throws on a null Json; the tests check the exit code before they ask.
    bool Logged(const std::string& text) const {
        for (auto& l : summary.value("log", Json::array()))
            if (l.value("text", "").find(text) != std::string::npos) return true;
        return false;
    }
    int CountLogged(const std::string& text) const {
        int n = 0;
        for (auto& l : summary.value("log", Json::array()))
            if (l.value("text", "").find(text) != std::string::npos) ++n;
        return n;
    }
    // Scenes in the order the trace saw them, repeats folded.
    std::vector<std::string> Scenes() const {
        // Folds just neighbouring repeats: preinit, preinit, init gives preinit, init, while a
        // scene that is returned to later appears a second time.
        std::vector<std::string> s;
        for (auto& f : frames) {
            std::string n = f.value("scene", "");
            if (s.empty() || s.back() != n) s.push_back(n);
        }
        return s;
    }
};

// Runs the real program as a child process, feeds it a scenario file with timed clicks, and judges
// it by its exit code, its trace lines and its log. The data folder lives as long as one test, so
// a second Play() in the same test starts on the saves of the first.
class StartupChain : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("zelto-startup-" + std::to_string(::getpid()));
    fs::path data = dir / "data";
    void SetUp() override { fs::create_directories(data); }
    void TearDown() override { fs::remove_all(dir); }

    Played Play(const Json& scenario, const std::string& extra = "") {
        fs::path p = dir / "scenario.json";
        std::ofstream(p) << scenario.dump();
        // The error stream is merged into the output, so JSON lines and ordinary messages arrive
        // mixed and have to be separated below.
        auto c = zelto::test::RunCommand(std::string(ZELTO_BIN) + " --headless --data-dir " + data.string() +
                                         " --scenario " + p.string() + " " + extra + " 2>&1");
        Played r;
        r.code = c.code;
        r.out = c.output;
        std::istringstream in(c.output);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] != '{') continue;
            // Parsing without exceptions gives a discarded value for a broken line, which is not
            // an object and is skipped.
            Json j = Json::parse(line, nullptr, false);
            if (!j.is_object()) continue;
            // The line with a "summary" key is the closing one; the other objects are trace
            // frames, kept in order.
            if (j.contains("summary")) r.summary = j["summary"];
            else r.frames.push_back(j);
        }
        return r;
    }
    static Json Trace(std::vector<std::string> fields) {
        // The scene goes into each trace whatever fields a test asks for, because Scenes() reads
        // it from the frames.
        fields.insert(fields.begin(), "scene");
        return {{"every", 1}, {"fields", fields}};
    }
};

const std::vector<std::string> kChain = {"preinit", "init", "mainmenu"};
// An accepted notice leaves "preinit" at the end of the first frame, before the trace's first line.
const std::vector<std::string> kAccepted = {"init", "mainmenu"};

TEST_F(StartupChain, FirstStartNeedsTheToggleThenStoresTrueAndReachesTheMenu) {
    Json sc = {{"seconds", 2},
               {"actions",
                {{{"t", 0.3}, {"click", "On_Ok"}},  // refused: the toggle is off
                 {{"t", 0.5}, {"click", "On_AcceptToggle"}},
                 {{"t", 0.7}, {"click", "On_Ok"}}}},
               {"trace", Trace({"pref.privacy2", "ui.button.On_Ok", "ui.button.On_AcceptToggle"})}};
    Played r = Play(sc);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.Scenes(), kChain);
    for (auto& f : r.frames) {
        const double t = f["t"];
        // A button's trace field is null while it cannot be clicked. Until the toggle is pressed
        // at 0.5 s, OK must be null and the toggle present.
        if (t < 0.5) {
            EXPECT_TRUE(f["ui.button.On_Ok"].is_null()) << "OK usable with the toggle off at t=" << t;
            EXPECT_FALSE(f["ui.button.On_AcceptToggle"].is_null()) << "notice not shown at t=" << t;
        }
        // The window opens 0.02 s after the toggle click, to give the change time to reach the
        // trace, and closes before the OK click at 0.7 s leaves the scene.
        if (t > 0.52 && t < 0.7) {
            EXPECT_FALSE(f["ui.button.On_Ok"].is_null()) << "OK still unusable at t=" << t;
        }
    }
    EXPECT_TRUE(r.Logged("click 'On_Ok'")) << "the first OK was not refused";
    EXPECT_EQ(r.frames.back()["pref.privacy2"], "True");
    EXPECT_TRUE(r.Logged("ProcessAuthentication: Social.localUser.id: "));
    EXPECT_TRUE(r.Logged("Trying to login"));

    // The next launch on the same saves passes the notice by (within the first frame).
    Played again = Play({{"seconds", 1}, {"trace", Trace({"ui.button.On_AcceptToggle"})}});
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.Scenes(), kAccepted);
    for (auto& f : again.frames) EXPECT_TRUE(f["ui.button.On_AcceptToggle"].is_null()) << f.dump();
}

TEST_F(StartupChain, AnyOtherStoredValueShowsTheNoticeAgain) {
    // Only the exact text "True" counts as accepted: another case, a number or a trailing space
    // must keep the program in "preinit" for the whole second.
    for (const char* stored : {"False", "true", "TRUE", "", "1", "True "}) {
        SCOPED_TRACE(std::string("stored '") + stored + "'");
        Played r =
            Play({{"prefs", {{"privacy2", stored}}}, {"seconds", 1}, {"trace", Trace({"ui.button.On_AcceptToggle"})}});
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.Scenes(), std::vector<std::string>{"preinit"});
        EXPECT_FALSE(r.frames.back()["ui.button.On_AcceptToggle"].is_null());
    }
}

TEST_F(StartupChain, AFailedSignInStillReachesTheMenu) {
    // The stored acceptance skips the notice, so the failing sign-in is the one thing that could
    // hold up the chain.
    Played r = Play({{"prefs", {{"privacy2", "True"}}}, {"seconds", 1}, {"trace", Trace({})}},
                    "--set player.signInFails=true");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.Scenes(), kAccepted);
    EXPECT_TRUE(r.Logged("ProcessAuthentication: Failed to authenticate"));
    EXPECT_FALSE(r.Logged("ProcessAuthentication: Social.localUser.id"));
}

TEST_F(StartupChain, PrivacyPolicyButtonOpensTheMakersPage) {
    // The site is replaced by one under the reserved ".invalid" domain, which does not resolve.
    // The logged address shows that the page name is appended to the configured site.
    Played r =
        Play({{"seconds", 0.5}, {"actions", {{{"t", 0.2}, {"click", "On_PrivacyPolicy"}}}}, {"trace", Trace({})}},
             "--set makerSite=http://maker.invalid/");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.Logged("On_PrivacyPolicy"));
    EXPECT_TRUE(r.Logged("http://maker.invalid/privacy.html")) << r.summary.dump();
}

TEST_F(StartupChain, ShowcaseShareWritesOnePngAndHidesTheButtonMeanwhile) {
    // Two presses in the same frame: the second finds the button hidden by the first. The capture
    // ends in that frame, so the button is back in every traced frame.
    Json sc = {{"scene", "game2"},
               {"state", {{"OyunMode", "Showcase"}}},
               {"seconds", 1.5},
               {"actions",
                {{{"t", 1.0}, {"click", "On_ButtonShareShowcase"}}, {{"t", 1.0}, {"click", "On_ButtonShareShowcase"}}}},
               {"trace", Trace({"ui.button.On_ButtonShareShowcase", "share.processing", "share.lastFile"})}};
    Played r = Play(sc);
    ASSERT_EQ(r.code, 0) << r.out;
    for (auto& f : r.frames) EXPECT_FALSE(f["ui.button.On_ButtonShareShowcase"].is_null()) << f.dump();
    EXPECT_TRUE(r.Logged("click 'On_ButtonShareShowcase'")) << "the second press was not refused";
    EXPECT_FALSE(r.frames.back()["ui.button.On_ButtonShareShowcase"].is_null()) << "button not back";
    // Exactly one line proves that the second press did not start another capture.
    EXPECT_EQ(r.CountLogged("share: "), 1);
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(data / "screenshots")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    // The name is made of the date and six more digits, so the pattern is checked and not a fixed
    // name.
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(\d{4}-\d\d-\d\d-\d{6}\.png)")))
        << files[0];
    EXPECT_EQ(r.frames.back()["share.lastFile"], files[0].string());
    std::ifstream png(files[0], std::ios::binary);
    // Zero-filled, so a file that is too short fails the comparison and does not leave it reading
    // random bytes. A PNG signature carries the letters "PNG" in bytes 1 to 3, after one non-text
    // byte.
    char sig[8] = {};
    png.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(StartupChain, ShowcaseShareButtonNeverShowsInOtherModes) {
    for (const char* mode : {"Parkour", "Casual", "Surf", "Speedrun"}) {
        SCOPED_TRACE(mode);
        Played r = Play({{"scene", "game2"},
                         {"state", {{"OyunMode", mode}}},
                         {"seconds", 1},
                         {"trace", Trace({"ui.button.On_ButtonShareShowcase"})}});
        ASSERT_EQ(r.code, 0) << r.out;
        // With no frames the loop below would pass without having checked anything.
        ASSERT_FALSE(r.frames.empty());
        for (auto& f : r.frames) EXPECT_TRUE(f["ui.button.On_ButtonShareShowcase"].is_null()) << f.dump();
    }
}

}  // namespace
