/*
 * Runs small JSON scenarios through the headless runner and checks the trace lines, the closing
 * summary, the exit code and the stored preferences. The fixture registers a scene "probe" whose
 * one object carries Probe, which turns simulated keys into a frame count and a stored number. Run
 * passes a scenario in and parses the trace text back, one Json value per line. Preferences and
 * runner hooks are shared static state, so a test that installs its own has to remove it again.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/headless/Runner.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"

#include <unistd.h>
#include <filesystem>

using engine::Json;

namespace {

// Counts frames with W held and writes a preference when Space goes down.
class Probe : public engine::Component {
public:
    // Static because the scene's factory creates the component and the tests hold no pointer to
    // it. It therefore outlives a run and SetUp has to zero it.
    static inline int heldFrames = 0;
    void Update() override {
        if (engine::Input::GetKey(engine::KeyCode::W)) ++heldFrames;
        // True only in the frame the key goes down, so one press adds one jump and one warning
        // even if Space is never released.
        if (engine::Input::GetKeyDown(engine::KeyCode::Space)) {
            engine::Preferences::Store().SetInt("jumps", engine::Preferences::Store().GetInt("jumps", 0) + 1);
            engine::Log::Warning("jumped");
        }
    }
};

class RunnerTest : public ::testing::Test {
protected:
    // Also called by hand in the middle of a test to get a fresh start, so it must not rely on
    // TearDown having run. The memory store starts empty and keeps the tests off the disk.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Preferences::Use(std::make_unique<engine::MemoryPreferenceStore>());
        Probe::heldFrames = 0;
        engine::SceneManager::Register("probe", [](engine::Scene&) { engine::GameObject::Create("p")->AddComponent<Probe>(); });
        engine::Runner::AddTraceField("probe.held", []() -> std::optional<Json> { return Probe::heldFrames; });
    }
    void TearDown() override { engine::Engine::Reset(); }

    // Pass rc to get the exit code as well. A run that writes no trace gives an empty vector, so
    // check the size before using back().
    std::vector<Json> Run(const char* doc, int* rc = nullptr) {
        std::ostringstream out;
        engine::Runner::Options opt;
        opt.trace = &out;
        int code = engine::Runner::Run(Json::parse(doc), opt);
        if (rc) *rc = code;
        std::vector<Json> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l));
        return lines;
    }
};

TEST_F(RunnerTest, TracesEveryNthFrameAndEndsWithASummary) {
    auto lines = Run(R"({"scene": "probe", "fps": 50, "seconds": 1,
                         "prefs": {"seeded": 3},
                         "actions": [{"t": 0.2, "key": "W"}, {"t": 0.4, "key": "W", "down": false},
                                     {"t": 0.5, "key": "Space"}],
                         "trace": {"every": 10, "fields": ["scene", "probe.held"]}})");
    // One second at 50 fps is 50 frames; every tenth gives 5 lines, and the summary makes 6.
    ASSERT_EQ(lines.size(), 6u);  // frames 10..50, then the summary
    EXPECT_EQ(lines[0]["frame"], 10);
    // The time of a line is its frame number over the frame rate: 10 / 50 = 0.2.
    EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 0.2);
    EXPECT_EQ(lines[0]["scene"], "probe");
    // W is down for frames 11..20 (t = 0.2 up to 0.4 at 50 fps).
    EXPECT_EQ(lines[4]["probe.held"], 10);
    const Json& s = lines.back()["summary"];
    EXPECT_EQ(s["scene"], "probe");
    EXPECT_EQ(s["scenes"], Json::array({"probe"}));
    // Only what the run wrote, not what the scenario seeded.
    EXPECT_EQ(s["prefs"], Json({{"jumps", 1}}));
    ASSERT_EQ(s["log"].size(), 1u);
    EXPECT_EQ(s["log"][0]["level"], "warning");
    EXPECT_EQ(s["log"][0]["text"], "jumped");
}

TEST_F(RunnerTest, ScenarioPrefsAreTypedByJsonType) {
    // Zero seconds is enough, since the preferences are seeded even when no time is simulated.
    // Booleans end up as the texts "True" and "False".
    Run(R"({"scene": "probe", "seconds": 0, "prefs": {"i": 4, "f": 1.0, "t": "x", "b": true, "n": false}})");
    auto& st = engine::Preferences::Store();
    EXPECT_EQ(st.GetInt("i", 0), 4);
    EXPECT_FLOAT_EQ(st.GetFloat("f", 0), 1.0f);
    EXPECT_EQ(st.GetInt("f", -1), -1);  // a float is not an int
    EXPECT_EQ(st.GetString("t", ""), "x");
    EXPECT_EQ(st.GetString("b", ""), "True");
    EXPECT_EQ(st.GetString("n", ""), "False");
}

TEST_F(RunnerTest, UnknownSceneIsAnInvalidScenario) {
    int rc = 0;
    auto lines = Run(R"({"scene": "nowhere", "seconds": 1})", &rc);
    // The run stops before it writes anything, so there is not even a summary line.
    EXPECT_EQ(rc, 2);
    EXPECT_TRUE(lines.empty());
}

TEST_F(RunnerTest, ClickWithoutATargetIsLoggedNotFatal) {
    // Takes the place of the user interface: returning false with a reason in why makes the runner
    // log an error and carry on.
    engine::Runner::Hooks().click = [](const std::string& t, std::string& why) {
        why = "no active button '" + t + "'";
        return false;
    };
    int rc = -1;
    auto lines = Run(R"({"scene": "probe", "seconds": 0.1, "actions": [{"t": 0, "click": "OnNothing"}]})", &rc);
    EXPECT_EQ(rc, 0);
    const Json& log = lines.back()["summary"]["log"];
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["level"], "error");
    EXPECT_NE(log[0]["text"].get<std::string>().find("OnNothing"), std::string::npos);
    // The hook would otherwise stay installed for the tests that follow.
    engine::Runner::Hooks().click = nullptr;
}

TEST_F(RunnerTest, SameScenarioGivesTheSameTrace) {
    const char* doc = R"({"scene": "probe", "seconds": 0.5, "actions": [{"t": 0.1, "key": "W"}],
                          "trace": {"every": 5, "fields": ["probe.held", "time.scale"]}})";
    auto a = Run(doc);
    // Without this the second run would go on counting from the first run's heldFrames and the
    // traces would differ.
    SetUp();
    auto b = Run(doc);
    EXPECT_EQ(a, b);
}

}  // namespace

namespace {

// A file store whose disk is full once the run starts: the run's progress cannot be stored.
TEST_F(RunnerTest, RunWhoseProgressCannotBeStoredExitsThree) {
    auto folder = std::filesystem::temp_directory_path() / ("zelto-runner-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // Deletes the folder when the test's scope ends, by which time the last Use(nullptr) has
    // dropped the store.
    struct Cleanup {
        std::filesystem::path p;
        ~Cleanup() { std::filesystem::remove_all(p); }
    } cleanup{folder};
    const char* doc = R"({"scene": "probe", "fps": 50, "seconds": 0.2, "prefs": {"coin": 5}})";

    auto healthy = std::make_unique<engine::SqlitePreferenceStore>(folder, std::chrono::milliseconds(5));
    engine::Preferences::Use(std::move(healthy));
    int rc = -1;
    Run(doc, &rc);
    // The same scenario succeeds on a working store, so the other exit code below can only come
    // from the failing writes.
    EXPECT_EQ(rc, 0);

    engine::Preferences::Use(nullptr);  // the first store lets go of the folder first
    auto full = std::make_unique<engine::SqlitePreferenceStore>(folder, std::chrono::milliseconds(5));
    // Must be set before the move, which leaves full null.
    full->FailWritesForTesting(true);
    engine::Preferences::Use(std::move(full));
    testing::internal::CaptureStderr();
    Run(doc, &rc);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, engine::Runner::kExitUnsaved);
    EXPECT_NE(err.find("could not be stored"), std::string::npos) << err;
    engine::Preferences::Use(nullptr);
}

}  // namespace
