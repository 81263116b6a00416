// zelto-levelgen: the shipped scenes are what the definitions give (the --check the build runs),
// regenerating is byte-for-byte stable, a changed definition is noticed, and definitions that ask
// for what the movement cannot do (a gap too wide, a rise too high) or that misspell a field are
// refused with a message naming the place.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/ChildProcess.h"

namespace mapstest {
namespace fs = std::filesystem;

namespace {

// Runs the level generator as a child process and judges it by exit code, output text and the
// files it leaves. The tests expect 0 for success, 1 when --check finds a difference and 2 for a
// refused definition. Tests on the fixture write a definition with Def, run the tool on their own
// folders through Args and read the scene back. The shipped-scene test names no folders and so
// relies on the tool's defaults.
struct Result {
    int code = -1;
    std::string out;
};

Result Levelgen(const std::string& args) {
    zelto::test::CommandResult c = zelto::test::RunCommand(std::string(ZELTO_LEVELGEN) + " " + args);
    return {c.code, c.output};
}

// Binary mode keeps the comparison exact to the byte. A file that cannot be opened gives an empty
// string, which is why the caller checks for empty before using it as the reference.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary, so the file is closed by the end of the statement and complete before
// the tool starts.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class LevelgenDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("zelto-levelgen-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "maps");
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Args(const std::string& extra = "") const {
        return "--maps " + (dir_ / "maps").string() + " --out " + (dir_ / "out").string() + " " + extra;
    }
    // The file name is fixed, so a second call replaces the first definition.
    void Def(const std::string& text) { Write(dir_ / "maps" / "gameEdge.json", text); }
    fs::path dir_;
};

// The regeneration test searches this text for "gap": 3 with exactly this spacing. It occurs once,
// because the other gap is a range.
const char* kSmall = R"({"scene": "gameEdge", "kind": "parkour", "theme": "night",
  "state": {"OyunMode": "Parkour", "ParkourMap": "Edge"},
  "course": [{"plat": 8, "gap": 3}, {"auto": {"count": 5, "gap": [2, 4], "turn": 0.5}}, {"pad": 11, "rise": 3}]})";

}  // namespace

TEST(LevelgenShipped, ScenesMatchTheirDefinitions) {
    const Result r = Levelgen("--check");
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(LevelgenDir, RegeneratingChangesNothingUntilADefinitionChanges) {
    Def(kSmall);
    Result r = Levelgen(Args());
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string first = Read(dir_ / "out" / "gameEdge.json");
    ASSERT_FALSE(first.empty());

    r = Levelgen(Args("--check"));
    EXPECT_EQ(r.code, 0) << r.out;
    r = Levelgen(Args());
    EXPECT_EQ(r.code, 0) << r.out;
    // Matching bytes alone would not show a needless rewrite, so the output must not report one
    // either.
    EXPECT_EQ(r.out.find("wrote"), std::string::npos) << "an unchanged definition rewrote its scene: " << r.out;
    EXPECT_EQ(Read(dir_ / "out" / "gameEdge.json"), first);

    std::string changed = kSmall;
    // The 8 replaced characters are the quoted name, the colon, the space and the digit.
    changed.replace(changed.find("\"gap\": 3"), 8, "\"gap\": 2");
    Def(changed);
    r = Levelgen(Args("--check"));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("gameEdge.json"), std::string::npos) << r.out;
    EXPECT_EQ(Read(dir_ / "out" / "gameEdge.json"), first) << "--check wrote a file";
}

TEST_F(LevelgenDir, AHandEditedSceneIsReported) {
    Def(kSmall);
    ASSERT_EQ(Levelgen(Args()).code, 0);
    const fs::path out = dir_ / "out" / "gameEdge.json";
    std::string text = Read(out);
    // The 16 characters are the name with its quotes; the replacement only adds a space. The JSON
    // means the same, so the check has to compare text, not parsed values.
    text.replace(text.find("\"ScoreCollision\""), 16, "\"ScoreCollision\" ");
    Write(out, text);
    EXPECT_EQ(Levelgen(Args("--check")).code, 1);
}

TEST_F(LevelgenDir, AStaleGeneratedSceneIsReported) {
    Def(kSmall);
    ASSERT_EQ(Levelgen(Args()).code, 0);
    // The copy has valid content but no definition of its own, so the check must also look for
    // scenes that nothing generates.
    fs::copy_file(dir_ / "out" / "gameEdge.json", dir_ / "out" / "gameOld.json");
    const Result r = Levelgen(Args("--check"));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("gameOld.json"), std::string::npos) << r.out;
}

TEST_F(LevelgenDir, DefinitionsTheMovementCannotPlayAreRefused) {
    struct Case {
        const char* course;
        const char* says;
    } cases[] = {
        {R"([{"plat": 8, "gap": 9}])", "cannot be jumped"},
        {R"([{"plat": 8, "gap": 2, "dy": 1.5}])", "out of jump height"},
        {R"([{"plat": 8, "gapp": 2}])", "unknown field 'gapp'"},
        {R"([{"bridge": 8}])", "unknown segment 'bridge'"},
        {R"([{"hurdle": 0.9}])", "cannot be cleared"},
        {R"([{"slope": 10, "dy": 6}])", "not walkable"},
        {R"([{"mover": "side", "amp": 3, "w": 4}])", "w >= 2 amp + 3"},
    };
    // Each fragment must appear in the message. For the mover, amp 3 needs w of at least 2 * 3 + 3
    // = 9, and 4 is given.
    for (const Case& c : cases) {
        Def(std::string(R"({"scene": "gameEdge", "kind": "parkour", "course": )") + c.course + "}");
        const Result r = Levelgen(Args());
        EXPECT_EQ(r.code, 2) << c.course << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.course << ": " << r.out;
        EXPECT_NE(r.out.find("gameEdge.json"), std::string::npos) << "the message names the definition: " << r.out;
        // The folder is shared by all cases, so a scene written by one would also fail the cases
        // after it.
        EXPECT_FALSE(fs::exists(dir_ / "out" / "gameEdge.json")) << c.course;
    }
}

TEST_F(LevelgenDir, TheHandMadeTestMapIsNotGenerated) {
    // Def still writes gameEdge.json, so the test map's name appears only in the scene field.
    Def(R"({"scene": "movementtest", "kind": "parkour", "course": []})");
    const Result r = Levelgen(Args());
    EXPECT_EQ(r.code, 2) << r.out;
}

}  // namespace mapstest
