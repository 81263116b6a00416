// Room names: built from the selection or from a menu entry, and read back into a selection.
#include <gtest/gtest.h>

#include "StateGuard.h"
#include "shared/MapCatalogue.h"

using zelto::GameState;
using zelto::InfiniteMap;
using zelto::OyunMode;
using zelto::OyunSeviye;
using zelto::ParkourMap;
using zelto::SpeedrunMap;

namespace {

// Tests the text form of a map choice in both directions. ServerMapIsimGetir builds a name from
// the static selection, GetServerMapIsim builds one from a menu entry's texts and numbers, and
// MapIsimInfo reads a name back. The parts are joined by "-", which is why the catalogue must
// refuse that character inside a map name. Reading back writes the static map member for Parkour,
// Speedrun and Infinite, while mode, index and level come back in the result for the caller to
// copy. Casual and surf names in the expectations are mostly taken from the shipped catalogue by
// index, so renaming a map does not touch those rows.
const std::vector<std::string>& Casual() { return GameState::CasualMapNames(); }
const std::vector<std::string>& Surf() { return GameState::SurfMapNames(); }

TEST(ShippedCatalogue, HasTheCasualMapsTheRandomChoiceAssumes) {
    // The tables below treat 16 as the last valid casual index and 17 as the first one outside, so
    // they have to change along with this number.
    ASSERT_EQ(Casual().size(), 17u);
    EXPECT_GE(Surf().size(), 1u);
}

TEST(ServerMapIsimGetir, DefaultsNameTheThirteenthCasualMapOnNormal) {
    StateGuard guard;
    // Index 12 is the thirteenth entry, and Normal is the starting level.
    EXPECT_EQ(GameState::ServerMapIsimGetir(), "Casual-" + Casual().at(12) + "-Normal");
}

TEST(ServerMapIsimGetir, EveryModeHasItsForm) {
    StateGuard guard;
    // Only -1 means a random map; another negative index such as -7, or one past the end such as
    // 17, gives "-". Competitive and Showcase ignore the index, and only Casual adds the level,
    // even when it is Unset. Mode 7 is one past Speedrun, the last member, and also gives "-".
    struct Case {
        OyunMode mode;
        int mapIdx;
        OyunSeviye seviye;
        std::string expected;
    } cases[] = {
        {OyunMode::Casual, 0, OyunSeviye::Easy, "Casual-" + Casual().at(0) + "-Easy"},
        {OyunMode::Casual, 16, OyunSeviye::Unset, "Casual-" + Casual().at(16) + "-Unset"},
        {OyunMode::Casual, -1, OyunSeviye::Normal, "Casual-Random-Normal"},  // picked at spawn
        {OyunMode::Casual, 17, OyunSeviye::Normal, "-"},                     // outside the list
        {OyunMode::Competitive, 3, OyunSeviye::Easy, "Competitive"},
        {OyunMode::Surf, 2, OyunSeviye::Normal, "Surf-" + Surf().at(2)},
        {OyunMode::Surf, -1, OyunSeviye::Normal, "Surf-Random"},
        {OyunMode::Surf, -7, OyunSeviye::Normal, "-"},
        {OyunMode::Showcase, 0, OyunSeviye::Normal, "Showcase"},
        {OyunMode::Parkour, 0, OyunSeviye::Normal, "Parkour-Survival"},
        {OyunMode::Infinite, 0, OyunSeviye::Normal, "Infinite-Lava"},
        {OyunMode::Speedrun, 0, OyunSeviye::Normal, "Speedrun-Go"},
        {static_cast<OyunMode>(7), 0, OyunSeviye::Normal, "-"},
    };
    for (const auto& c : cases) {
        GameState::OyunMode = c.mode;
        GameState::mapIdx = c.mapIdx;
        GameState::OyunSeviye = c.seviye;
        // The three map members are the same for each row, so the mode alone decides which of them
        // appears in the name.
        GameState::ParkourMap = ParkourMap::Survival;
        GameState::InfiniteMap = InfiniteMap::Lava;
        GameState::SpeedrunMap = SpeedrunMap::Go;
        EXPECT_EQ(GameState::ServerMapIsimGetir(), c.expected);
    }
}

TEST(GetServerMapIsim, NamesAMenuEntryWithoutTouchingTheSelection) {
    StateGuard guard;
    // A marker value: the Parkour rows below name Alter and Edge, so any write to the selection
    // would show in the last check.
    GameState::ParkourMap = ParkourMap::Pool;
    // idx picks the map for Casual and Surf, and os is the level by number, 0 for Easy and 1 for
    // Normal. The row "0", 5, 1 therefore means Casual, sixth map, Normal. Text that names no mode
    // or no map gives an empty optional, whereas a number outside the modes gives the text "---".
    struct Case {
        const char* mode;
        const char* map;
        int idx, os;
        std::optional<std::string> expected;
    } cases[] = {
        {"Parkour", "7", 0, 0, "Parkour-Alter"},  // a decimal map text is the member's value
        {"Parkour", "Edge", 0, 0, "Parkour-Edge"},
        {"Parkour", "edge", 0, 0, std::nullopt},  // letter case counts here
        {"Speedrun", "go", 0, 0, std::nullopt},
        {"Speedrun", "Speed4Run", 0, 0, "Speedrun-Speed4Run"},
        {"Infinite", "3", 0, 0, "Infinite-Lava"},
        {"Infinite", "4", 0, 0, std::nullopt},    // no such member
        {"Casual", "", 0, 0, "Casual-" + Casual().at(0) + "-Easy"},
        {"0", "", 5, 1, "Casual-" + Casual().at(5) + "-Normal"},
        {"Surf", "", 1, 0, "Surf-" + Surf().at(1)},
        {"Competitive", "x", 0, 0, "Competitive"},
        {"Showcase", "", 0, 0, "Showcase"},
        {"casual", "", 0, 0, std::nullopt},
        {"9", "", 0, 0, "---"},  // a mode value outside 0-6
        {"Nope", "", 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.map);
        EXPECT_EQ(GameState::GetServerMapIsim(c.mode, c.map, c.idx, c.os), c.expected);
    }
    EXPECT_EQ(GameState::ParkourMap, ParkourMap::Pool);
}

TEST(MapIsimInfo, ReadsRoomNamesBack) {
    StateGuard guard;
    // The defaults for idx and seviye are what a mode without an index or a level returns, so
    // those rows leave them out. In a row that is not parsed, the members after the flag are not
    // looked at.
    struct Case {
        std::string name;
        bool parsed;
        OyunMode mode = OyunMode::Showcase;
        std::string scene = "--";
        int idx = -1;
        // An unknown surf map is still a successful read, with index -1, the same index a casual
        // "Random" gives. An unknown parkour map fails instead; "Parkour-37" is one past the last
        // member, 36.
        OyunSeviye seviye = OyunSeviye::Unset;
    } cases[] = {
        {"Speedrun-go", true, OyunMode::Speedrun, "gameGo"},  // letter case ignored here
        {"Parkour-Safebounce", true, OyunMode::Parkour, "gameOperationSafebounce"},
        {"Parkour-7", true, OyunMode::Parkour, "gameAlter"},
        {"Infinite-CYBERPUNK", true, OyunMode::Infinite, "infiniteCyberpunk"},
        {"Surf-" + Surf().at(3), true, OyunMode::Surf, "gameSurf", 3},
        {"Surf-NoSuchMap", true, OyunMode::Surf, "gameSurf", -1},
        {"Surf-" + Surf().at(3) + "x", true, OyunMode::Surf, "gameSurf", -1},  // exact match only
        {"Casual-" + Casual().at(4) + "-Easy", true, OyunMode::Casual, "gameCasualCompetitive", 4, OyunSeviye::Easy},
        {"Casual-" + Casual().at(4) + "-normal", true, OyunMode::Casual, "gameCasualCompetitive", 4,
         OyunSeviye::Normal},
        {"Casual-Random-Normal", true, OyunMode::Casual, "gameCasualCompetitive", -1, OyunSeviye::Normal},
        {"Competitive", false},
        {"Showcase", false},
        {"", false},
        {"Casual-" + Casual().at(4), false},  // no level part
        {"Casual-" + Casual().at(4) + "-Hard", false},
        {"Casual-" + Casual().at(4) + "-Easy-Normal", false},  // split at the first "-": level Easy-Normal
        {"Casual--Normal", true, OyunMode::Casual, "gameCasualCompetitive", -1, OyunSeviye::Normal},  // no map word
        {"Parkour-Nowhere", false},
        {"Parkour-37", false},
        {"parkour-Edge", false},  // the mode word is compared exactly
        {"Menu-x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so a line logged for an earlier name cannot satisfy the checks on
        // this one.
        engine::Log::ClearCaptured();
        auto r = GameState::MapIsimInfo(c.name);
        // ASSERT and not EXPECT, because r is dereferenced below and must hold a value there.
        ASSERT_EQ(r.has_value(), c.parsed);
        if (!c.parsed) {
            // A refused name has to leave a trace in the log, since the empty result carries no
            // reason.
            EXPECT_TRUE(engine::Log::Contains("mapisim taninanamadi"));
            continue;
        }
        EXPECT_EQ(r->mode, c.mode);
        EXPECT_EQ(r->scene, c.scene);
        EXPECT_EQ(r->idx, c.idx);
        EXPECT_EQ(r->seviye, c.seviye);
        EXPECT_TRUE(engine::Log::Contains("mode: " + std::string(zelto::EnumName(c.mode))));
        EXPECT_TRUE(engine::Log::Contains("scene: " + c.scene));
        EXPECT_TRUE(engine::Log::Contains("idx: " + std::to_string(c.idx)));
        EXPECT_TRUE(engine::Log::Contains("seviye: " + std::string(zelto::EnumName(c.seviye))));
    }
}

TEST(MapIsimInfo, OnlyParkourSpeedrunAndInfiniteSelectTheirMap) {
    StateGuard guard;
    // Casual and 3 are markers: the names read below include other modes and other indices, and
    // both values must still stand at the end.
    GameState::OyunMode = OyunMode::Casual;
    GameState::mapIdx = 3;
    ASSERT_TRUE(GameState::MapIsimInfo("Speedrun-go"));
    EXPECT_EQ(GameState::SpeedrunMap, SpeedrunMap::Go);
    // Go is also the start value, so the member is moved to Chess first; finding Niwa afterwards
    // can only come from the read.
    GameState::SpeedrunMap = SpeedrunMap::Chess;
    ASSERT_TRUE(GameState::MapIsimInfo("Speedrun-niwa"));
    EXPECT_EQ(GameState::SpeedrunMap, SpeedrunMap::Niwa);
    ASSERT_TRUE(GameState::MapIsimInfo("Parkour-Edge"));
    EXPECT_EQ(GameState::ParkourMap, ParkourMap::Edge);
    ASSERT_TRUE(GameState::MapIsimInfo("Infinite-Helena"));
    EXPECT_EQ(GameState::InfiniteMap, InfiniteMap::Helena);

    ASSERT_FALSE(GameState::MapIsimInfo("Parkour-Nowhere"));  // a failed read changes nothing
    EXPECT_EQ(GameState::ParkourMap, ParkourMap::Edge);
    // Names map 9 on Easy, while mapIdx has to stay 3 and the level has to stay Normal.
    ASSERT_TRUE(GameState::MapIsimInfo("Casual-" + Casual().at(9) + "-Easy"));
    ASSERT_TRUE(GameState::MapIsimInfo("Surf-" + Surf().at(0)));
    EXPECT_EQ(GameState::OyunMode, OyunMode::Casual);  // the caller copies mode, idx and level
    EXPECT_EQ(GameState::mapIdx, 3);
    EXPECT_EQ(GameState::OyunSeviye, OyunSeviye::Normal);
}

// Whatever the menu can select reads back into the same selection: joining by a room name lands
// in the room it stands for.
TEST(MapIsimInfo, EveryBuiltNameReadsBackIntoItsSelection) {
    StateGuard guard;
    // Builds the name, moves the selection elsewhere, then reads the name back.
    auto roundTrip = [](OyunMode mode, auto& member) {
        // ServerMapIsimGetir reads the mode and the map from the statics, so both must be in place
        // before the name is built; the caller has already set the map.
        GameState::OyunMode = mode;
        std::string name = GameState::ServerMapIsimGetir();
        // A copy, because member refers to the static itself, which the next line overwrites.
        auto built = member;
        // Picks a value that differs from the built one: 0 becomes 1 and anything else becomes 0.
        // Without the move, a read that wrote nothing would still compare equal. decay_t strips
        // the reference so that the cast names the enumeration type.
        member = static_cast<std::decay_t<decltype(member)>>(static_cast<int>(built) == 0 ? 1 : 0);
        auto r = GameState::MapIsimInfo(name);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a lambda that returns r.
        EXPECT_TRUE(r) << name;
        EXPECT_EQ(member, built) << name;
        if (r) {
            EXPECT_EQ(r->mode, mode) << name;
        }
        return r;
    };
    // Runs through the values 0 to 36 by number, so a newly added map is covered without a change
    // here.
    for (int i = 0; i < zelto::EnumCount<ParkourMap>(); ++i) {
        GameState::ParkourMap = static_cast<ParkourMap>(i);
        auto r = roundTrip(OyunMode::Parkour, GameState::ParkourMap);
        if (r) {
            EXPECT_EQ(r->scene, GameState::ParkourSceneNames.at(static_cast<ParkourMap>(i)));
        }
    }
    for (int i = 0; i < zelto::EnumCount<SpeedrunMap>(); ++i) {
        GameState::SpeedrunMap = static_cast<SpeedrunMap>(i);
        roundTrip(OyunMode::Speedrun, GameState::SpeedrunMap);
    }
    for (int i = 0; i < zelto::EnumCount<InfiniteMap>(); ++i) {
        GameState::InfiniteMap = static_cast<InfiniteMap>(i);
        roundTrip(OyunMode::Infinite, GameState::InfiniteMap);
    }
    // No value has to be moved away here: for Casual and Surf the index comes back in the result
    // and not through the statics, so the result can be compared directly.
    auto readBack = [](OyunMode mode) {
        GameState::OyunMode = mode;
        std::string name = GameState::ServerMapIsimGetir();
        return std::make_pair(name, GameState::MapIsimInfo(name));
    };
    // Holds only while the names in the list differ, since a repeated name would stand for two
    // indices and could read back as just one of them.
    for (int idx = 0; idx < static_cast<int>(Casual().size()); ++idx) {
        // The levels 0 to 2 are Easy, Normal and Unset; Unset is written into the name like the
        // others and must read back too.
        for (int lv = 0; lv < 3; ++lv) {
            GameState::mapIdx = idx;
            GameState::OyunSeviye = static_cast<OyunSeviye>(lv);
            auto [name, r] = readBack(OyunMode::Casual);
            ASSERT_TRUE(r) << name;
            EXPECT_EQ(r->idx, idx) << name;
            EXPECT_EQ(r->seviye, static_cast<OyunSeviye>(lv)) << name;
        }
    }
    for (int idx = 0; idx < static_cast<int>(Surf().size()); ++idx) {
        GameState::mapIdx = idx;
        auto [name, r] = readBack(OyunMode::Surf);
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->idx, idx) << name;
    }
}

TEST(MapCatalogueDocument, BadDocumentsAreRejectedWhole) {
    engine::Log::ClearCaptured();
    // An entry may be an object or a bare string. An entry without a picture still gets an empty
    // one, so the name and picture lists keep the same length and one index serves both.
    auto good = zelto::MapCatalogue::Parse(
        R"({"casual": [{"name": "Dust", "picture": "maps/dust"}, "Bare"], "surf": [{"name": "Wave"}]})", "test");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Isımler, (std::vector<std::string>{"Dust", "Bare"}));
    EXPECT_EQ(good->Resimler, (std::vector<std::string>{"maps/dust", ""}));
    EXPECT_EQ(good->IsımlerSurf, (std::vector<std::string>{"Wave"}));
    EXPECT_EQ(good->ResimlerSurf, (std::vector<std::string>{""}));

    // Each document is paired with a part of the reason that must be logged. "Random" is reserved
    // because room names use that word for index -1, and a repeated name could not be read back to
    // one index.
    const std::pair<const char*, const char*> bad[] = {
        {"not json", "not a JSON object"},
        {"[]", "not a JSON object"},
        {R"({"casual": []})", "\"surf\" is missing"},
        {R"({"casual": {}, "surf": []})", "\"casual\" is missing or not an array"},
        {R"({"casual": [{"name": "Dust-2"}], "surf": []})", "contains \"-\""},  // would break room names
        {R"({"casual": ["Random"], "surf": []})", "reserved"},
        {R"({"casual": ["A", "A"], "surf": []})", "repeats"},
        {R"({"casual": [""], "surf": []})", "empty name"},
        {R"({"casual": [{"title": "A"}], "surf": []})", "no text \"name\""},
        {R"({"casual": [{"name": "A", "picture": 3}], "surf": []})", "picture"},
    };
    for (auto [doc, why] : bad) {
        SCOPED_TRACE(doc);
        // Keeps the reason logged for one document from passing the check on the next.
        engine::Log::ClearCaptured();
        EXPECT_FALSE(zelto::MapCatalogue::Parse(doc, "bad.json"));
        EXPECT_TRUE(engine::Log::Contains(why));
        // The second argument of Parse is a label for the source, and it has to show in the log so
        // that the faulty document can be found.
        EXPECT_TRUE(engine::Log::Contains("bad.json"));
    }
}

}  // namespace
