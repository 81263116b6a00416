/*
 * Feeds scenario documents to the parser and checks which are accepted, where their values end up
 * and which field an error names. Two tables of bad documents drive the single test in
 * ScenarioRejects, one largely for wrong shapes, names and types, the other for numbers beyond the
 * limits. The tests after them cover the limits themselves, the stand-alone checks for seconds and
 * fps, and a full document. The last one leaves the parser aside and checks how deeply nested a
 * JSON file the reader accepts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

#include <filesystem>
#include <fstream>

#include "platform/core/SceneLoader.h"
#include "platform/headless/Scenario.h"

using engine::Json;

namespace {

// The names the parser may accept, which is why it takes them as an argument. An exact name must
// match in full, so "player.sped" is refused. A prefix needs something after it:
// "state.gameStarted" passes while "state." alone does not. "strafe" is the only bot, so "finish"
// is unknown.
engine::ScenarioVocabulary Vocab() {
    engine::ScenarioVocabulary v;
    v.traceFields = {"scene", "player.speed"};
    v.tracePrefixes = {"state."};
    v.bots = {"strafe"};
    return v;
}

struct BadCase {
    const char* doc;
    const char* expected;  // the start of the error message: the path of the bad field
};

// Needs no body: it only ties the BadCase parameter to the test, and both tables below are run
// under this name.
class ScenarioRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(ScenarioRejects, NamesTheBadField) {
    engine::Scenario sc;
    std::string err;
    // Stops here if the document is accepted, since err would then have nothing to compare.
    ASSERT_FALSE(engine::ParseScenario(Json::parse(GetParam().doc), Vocab(), sc, err));
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    // "fps:" accepts any reason after the colon, but an error for "trace.fps:" would give npos and
    // fail.
    EXPECT_EQ(err.rfind(GetParam().expected, 0), 0u) << err;
}

// Indices in the expected paths count from 0 in document order, so a bad side in the second action
// is actions[1].drag.side. An action needs exactly one kind: "key" together with "drag" is
// refused, and so is an action with neither. To add a case, give it one fault only, or the result
// depends on which check comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioRejects,
    ::testing::Values(BadCase{R"([1,2])", "scenario: must be a JSON object"},
                      BadCase{R"({"secnds": 3})", "secnds: unknown field"},
                      BadCase{R"({"fps": 0})", "fps:"}, BadCase{R"({"fps": 30.5})", "fps:"},
                      BadCase{R"({"seconds": -1})", "seconds:"}, BadCase{R"({"seconds": "10"})", "seconds:"},
                      BadCase{R"({"scene": ""})", "scene:"}, BadCase{R"({"prefs": {"a": [1]}})", "prefs.a:"},
                      BadCase{R"({"prefs": 3})", "prefs:"},
                      BadCase{R"({"actions": [{"key": "W"}]})", "actions[0].t: missing"},
                      BadCase{R"({"actions": [{"t": 1, "key": "Spacee"}]})", "actions[0].key: unknown key"},
                      BadCase{R"({"actions": [{"t": -1, "key": "W"}]})", "actions[0].t:"},
                      BadCase{R"({"actions": [{"t": 1, "key": "W", "drag": {}}]})", "actions[0]: needs exactly one"},
                      BadCase{R"({"actions": [{"t": 1}]})", "actions[0]: needs exactly one"},
                      BadCase{R"({"actions": [{"t": 1, "key": "W", "down": "yes"}]})", "actions[0].down:"},
                      BadCase{R"({"actions": [{"t": 0, "key": "W"}, {"t": 1, "drag": {"side": "up"}}]})",
                              "actions[1].drag.side:"},
                      BadCase{R"({"actions": [{"t": 1, "drag": {"dx": 1}, "frames": 0}]})", "actions[0].frames:"},
                      BadCase{R"({"actions": [{"t": 1, "touch": {"id": 1, "phase": "began"}}]})",
                              "actions[0].touch.x: missing"},
                      BadCase{R"({"actions": [{"t": 1, "touch": {"id": 1, "phase": "wiggle"}}]})",
                              "actions[0].touch.phase:"},
                      BadCase{R"({"actions": [{"t": 1, "bot": "finish"}]})", "actions[0].bot: unknown bot 'finish'"},
                      BadCase{R"({"actions": [{"t": 1, "click": 3}]})", "actions[0].click: must be a text"},
                      BadCase{R"({"trace": {"fields": ["player.sped"]}})", "trace.fields[0]: unknown trace field"},
                      BadCase{R"({"trace": {"fields": ["state."]}})", "trace.fields[0]: unknown trace field"},
                      BadCase{R"({"trace": {"every": 0}})", "trace.every:"},
                      BadCase{R"({"trace": {"evry": 1}})", "trace.evry: unknown field"}));

// Numbers past the documented limits are refused before anything converts them: nothing wraps
// (4294967297 as int is 1) and no run is silently empty or endless.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ScenarioRejects,
    ::testing::Values(BadCase{R"({"seconds": 1e300})", "seconds: must be a number of seconds from 0 to 86400"},
                      BadCase{R"({"seconds": 86400.5})", "seconds:"},
                      BadCase{R"({"fps": 4294967297})", "fps: must be a whole number from 1 to 1000"},
                      BadCase{R"({"fps": 18446744073709551615})", "fps:"}, BadCase{R"({"fps": -4294967295})", "fps:"},
                      BadCase{R"({"fps": 1001})", "fps:"},
                      BadCase{R"({"seed": 4294967296})", "seed: must be a whole number from 0 to 4294967295"},
                      BadCase{R"({"seed": -1})", "seed:"},
                      BadCase{R"({"trace": {"every": 4294967297}})", "trace.every:"},
                      BadCase{R"({"actions": [{"t": 1e300, "key": "W"}]})", "actions[0].t:"},
                      BadCase{R"({"actions": [{"t": 1, "drag": {"dx": 1e39}}]})", "actions[0].drag.dx:"},
                      BadCase{R"({"actions": [{"t": 1, "drag": {"id": 3e9}}]})", "actions[0].drag.id:"},
                      BadCase{R"({"actions": [{"t": 1, "drag": {"dx": 1}, "frames": 1e12}]})", "actions[0].frames:"},
                      BadCase{R"({"actions": [{"t": 1, "touch": {"id": 1, "phase": "began", "x": 1, "y": -1e300}}]})",
                              "actions[0].touch.y:"},
                      BadCase{R"({"actions": [{"t": 1, "touch": {"id": 1, "phase": "ended", "taps": 3e9}}]})",
                              "actions[0].touch.taps:"},
                      BadCase{R"({"actions": [{"t": 1, "bot": "strafe", "seconds": 1e300}]})", "actions[0].seconds:"}));

TEST(Scenario, LimitsThemselvesAreAccepted) {
    engine::Scenario sc;
    std::string err;
    // Both ends are inclusive. 4294967295 is 2^32 - 1, the largest 32-bit unsigned value, and the
    // table above refuses the seed one higher.
    ASSERT_TRUE(engine::ParseScenario(Json::parse(R"({"seconds": 86400, "fps": 1000, "seed": 4294967295})"), Vocab(), sc, err))
        << err;
    EXPECT_EQ(sc.seconds, 86400);
    EXPECT_EQ(sc.fps, 1000);
    EXPECT_EQ(sc.seed, 4294967295u);
    // The lower ends. Zero is allowed for seconds and seed, but fps starts at 1.
    ASSERT_TRUE(engine::ParseScenario(Json::parse(R"({"seconds": 0, "fps": 1, "seed": 0})"), Vocab(), sc, err)) << err;
}

// Both functions return the reason for refusing a value, and an empty text means it is accepted.
TEST(Scenario, FlagValuesAreJudgedByTheSameLimits) {
    for (double ok : {0.0, 0.5, 86400.0}) EXPECT_EQ(engine::CheckScenarioSeconds(ok), "") << ok;
    // NaN compares false with everything, so a check written as "below 0 or above 86400" would let
    // it through. HUGE_VAL is infinity.
    for (double bad : {-5.0, 86400.01, 1e300, std::nan(""), HUGE_VAL}) EXPECT_NE(engine::CheckScenarioSeconds(bad), "") << bad;
    for (double ok : {1.0, 60.0, 1000.0}) EXPECT_EQ(engine::CheckScenarioFps(ok), "") << ok;
    // 30.5 lies within the range and is refused only for not being whole.
    for (double bad : {0.0, 1000.5, 30.5, 4294967297.0, -1.0, std::nan("")}) EXPECT_NE(engine::CheckScenarioFps(bad), "") << bad;
}

// Times past the end are no error: the run lasts 2.5 seconds, yet actions at 3.0 and 4 are kept. A
// touch that ended needs no x or y, unlike one that began.
TEST(Scenario, AcceptsTheDocumentedShapeAndOrdersActionsByTime) {
    auto doc = Json::parse(R"({
      "prefs": {"opt_sens": 1.0, "ControlType": 4, "privacy2": "True", "flag": true},
      "state": {"OyunMode": "Parkour"}, "scene": "game2", "fps": 30, "seconds": 2.5, "seed": 7,
      "actions": [{"t": 1.0, "key": "Space"}, {"t": 0.5, "key": "W", "down": true},
                  {"t": 1.2, "drag": {"side": "right", "dx": 12, "dy": 0}, "frames": 90},
                  {"t": 3.0, "click": "OnTryAgain"}, {"t": 4, "bot": "strafe", "seconds": 2},
                  {"t": 4, "touch": {"id": 1, "phase": "ended"}}],
      "trace": {"every": 2, "fields": ["scene", "state.gameStarted"]}})");
    engine::Scenario sc;
    std::string err;
    ASSERT_TRUE(engine::ParseScenario(doc, Vocab(), sc, err)) << err;
    EXPECT_EQ(sc.fps, 30);
    EXPECT_DOUBLE_EQ(sc.seconds, 2.5);
    EXPECT_EQ(sc.seed, 7u);
    ASSERT_EQ(sc.actions.size(), 6u);
    // The document lists 1.0 before 0.5, so the W press has to move ahead of Space, which then
    // stands at index 1.
    EXPECT_DOUBLE_EQ(sc.actions[0].t, 0.5);
    EXPECT_EQ(sc.actions[0].kind, engine::ScenarioAction::Kind::Key);
    EXPECT_EQ(sc.actions[1].fields["key"], "Space");
    EXPECT_TRUE(sc.trace);
    EXPECT_EQ(sc.traceEvery, 2);
    EXPECT_EQ(sc.traceFields.size(), 2u);
    // The scene is optional in a scenario; it can be dereferenced here because the document names
    // one.
    EXPECT_EQ(*sc.scene, "game2");
}

}  // namespace

// Writes brackets by the thousand to a temporary file and reads it back through SceneLoader.
// Refusal comes as false with a text in err, so the caller gets an ordinary error to report.
TEST(Scenario, FileNestedTooDeepIsRefusedBeforeParsing) {
    const auto path = std::filesystem::temp_directory_path() / ("zelto-deep-" + std::to_string(::getpid()) + ".json");
    // The same nesting is tried under two different keys, so the limit cannot depend on which
    // field holds the value.
    for (const char* field : {"state", "settings"}) {
        // Copying or printing such a value would recurse 100,000 levels and overflow the stack.
        std::ofstream(path) << "{\"" << field << "\": {\"a\": " << std::string(100000, '[') << std::string(100000, ']') << "}}";
        Json doc;
        std::string err;
        EXPECT_FALSE(engine::SceneLoader::ReadJsonFile(path.string(), doc, err)) << field;
        EXPECT_NE(err.find("nested deeper than 1024 levels"), std::string::npos) << err;
    }
    // 1000 arrays inside two objects make 1002 levels, just under the limit of 1024, which shows
    // that deep but permitted files still load.
    std::ofstream(path) << "{\"state\": {\"a\": " << std::string(1000, '[') << std::string(1000, ']') << "}}";
    Json doc;
    std::string err;
    EXPECT_TRUE(engine::SceneLoader::ReadJsonFile(path.string(), doc, err)) << err;
    std::filesystem::remove(path);
}
