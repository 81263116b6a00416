// The named properties: stored forms, mirrors into the global state, generated values.
#include "persistence/Prefs.h"

#include <regex>
#include <set>

#include "PrefsFixture.h"
#include "persistence/CachedPrefs.h"

using zelto::CachedPrefs;
using zelto::ControlTypes;
using zelto::GameState;
using zelto::Prefs;

namespace {

using PrefsTest = PrefsFixture;

// Getter and setter are overloads of one name, and the two pointer types choose the right overload
// when a row is filled in.
struct FlagProperty {
    const char* key;
    bool (*get)();
    void (*set)(bool);
};

const FlagProperty kFlags[] = {
    {"InGameHintsDisabled", &Prefs::InGameHintsDisabled, &Prefs::InGameHintsDisabled},
    {"IsMinimapDisabled", &Prefs::IsMinimapDisabled, &Prefs::IsMinimapDisabled},
    {"FreeWheelSpended", &Prefs::FreeWheelSpended, &Prefs::FreeWheelSpended},
    {"btn180Enabled", &Prefs::btn180Enabled, &Prefs::btn180Enabled},
    {"HideGuiEnabled", &Prefs::HideGuiEnabled, &Prefs::HideGuiEnabled},
    {"controls160Reset", &Prefs::controls160Reset, &Prefs::controls160Reset},
    {"FovChanged", &Prefs::FovChanged, &Prefs::FovChanged},
};

// These flags share one stored form: true is 1, false is 0, and any other number reads as false. A
// stray 2 or -1 in the store therefore never switches a flag on.
TEST_F(PrefsTest, FlagsAreTrueOnlyForOne) {
    for (const auto& f : kFlags) {
        SCOPED_TRACE(f.key);
        for (auto [stored, expected] : {std::pair{0, false}, {1, true}, {2, false}, {-1, false}}) {
            store().SetInt(f.key, stored);
            // The value was written straight to the store, so without the reset the getter would
            // answer with the value cached in the round before.
            CachedPrefs::ResetPrefCache();
            EXPECT_EQ(f.get(), expected) << "stored " << stored;
        }
        f.set(true);
        // The default -9 is neither of the two stored forms, so a write that did not arrive would
        // show.
        EXPECT_EQ(store().GetInt(f.key, -9), 1);
        f.set(false);
        EXPECT_EQ(store().GetInt(f.key, -9), 0);
    }
}

// These flags store the opposite of what they say: false writes 1 and true writes 0. That makes
// both true on a new install without writing anything, because an absent integer reads as 0.
TEST_F(PrefsTest, InvertedFlags) {
    struct Case {
        const char* key;
        bool (*get)();
        void (*set)(bool);
    } cases[] = {{"FirstStart", &Prefs::FirstStart, &Prefs::FirstStart}, {"opt_golge", &Prefs::Golge, &Prefs::Golge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(c.get());  // absent reads as 0
        c.set(false);
        EXPECT_EQ(store().GetInt(c.key, -9), 1);
        EXPECT_FALSE(c.get());
        c.set(true);
        EXPECT_EQ(store().GetInt(c.key, -9), 0);
        EXPECT_TRUE(c.get());
    }
}

// Three stored values have a meaning: 0 for never set, 1 for false and 2 for true. Writing false
// stores 1 and not 0, which keeps an explicit false apart from an untouched key, although the
// getter returns false for both.
TEST_F(PrefsTest, BoostCaseGivenIsTriState) {
    for (auto [stored, expected] : {std::pair{0, false}, {1, false}, {2, true}, {3, false}}) {
        store().SetInt("BoostCaseGiven", stored);
        CachedPrefs::ResetPrefCache();
        EXPECT_EQ(Prefs::BoostCaseGiven(), expected) << "stored " << stored;
    }
    Prefs::BoostCaseGiven(true);
    EXPECT_EQ(store().GetInt("BoostCaseGiven", 0), 2);
    Prefs::BoostCaseGiven(false);
    EXPECT_EQ(store().GetInt("BoostCaseGiven", 0), 1);
}

// One write has to keep three places in step: the number under ControlType, the name under
// ControlTypeStr and the mirror in GameState. The second write checks that the name follows the
// number and does not stay at the first scheme.
TEST_F(PrefsTest, ControlTypeWritesValueNameAndMirror) {
    Prefs::ControlType(ControlTypes::Joystick);
    EXPECT_EQ(store().GetInt("ControlType", -1), 1);
    EXPECT_EQ(store().GetString("ControlTypeStr"), "Joystick");
    EXPECT_EQ(GameState::ControlTypeCache, ControlTypes::Joystick);

    Prefs::ControlType(ControlTypes::Analog);
    EXPECT_EQ(store().GetString("ControlTypeStr"), "Analog");
    EXPECT_EQ(store().GetInt("ControlType", -1), 6);
}

// A direct store write does not touch the mirror, which stays at SplitTouch until the getter runs.
// Code that uses ControlTypeCache before anything has read Prefs::ControlType sees the default and
// not the saved scheme.
TEST_F(PrefsTest, ReadingControlTypeRefreshesTheMirror) {
    store().SetInt("ControlType", 4);
    EXPECT_EQ(GameState::ControlTypeCache, ControlTypes::SplitTouch);
    EXPECT_EQ(Prefs::ControlType(), ControlTypes::Standart);
    EXPECT_EQ(GameState::ControlTypeCache, ControlTypes::Standart);
}

// A number that names no scheme is stopped in both directions. Reading 99 answers SplitTouch and
// logs it, and writing an unknown value changes nothing in the store.
TEST_F(PrefsTest, UnknownControlSchemeValuesAreRefused) {
    store().SetInt("ControlType", 99);
    EXPECT_EQ(Prefs::ControlType(), ControlTypes::SplitTouch);
    EXPECT_EQ(GameState::ControlTypeCache, ControlTypes::SplitTouch);
    EXPECT_EQ(store().GetInt("ControlType", 0), 99);  // reading repairs nothing behind the player's back
    EXPECT_TRUE(engine::Log::Contains("no control scheme"));

    // The cast gets 7 past the type check; Analog is 6, and 7 names no scheme. The earlier 99
    // stays, and no name is stored beside it.
    Prefs::ControlType(static_cast<ControlTypes>(7));
    EXPECT_EQ(store().GetInt("ControlType", 0), 99);
    EXPECT_FALSE(store().HasKey("ControlTypeStr"));
}

// Changing the setting has two side effects: the counter InGameHintsSayac goes back to 0 and the
// HintShownReset hook is called. The counter is first set to 3 so that the 0 below must come from
// a reset.
TEST_F(PrefsTest, ChangingTheHintsSettingRestartsTheHints) {
    bool shownCleared = false;
    // The hook refers to a local variable. PrefsFixture::SetUp sets it back to null, so a later
    // test on this fixture does not call it.
    Prefs::HintShownReset = [&] { shownCleared = true; };
    Prefs::InGameHintsSayac(3);
    Prefs::InGameHintsDisabled(true);
    EXPECT_TRUE(shownCleared);
    EXPECT_EQ(Prefs::InGameHintsSayac(), 0);
    EXPECT_EQ(store().GetInt("InGameHintsSayac", -1), 0);
    EXPECT_TRUE(Prefs::InGameHintsDisabled());
}

TEST_F(PrefsTest, MissingNicknameIsGeneratedOnceStoredAndMirrored) {
    const std::string nick = Prefs::ServerNick();
    // This has to be fatal, because the lines below cut off the six letters of "Player" and hand
    // the rest to stoi, which throws if there is no number.
    ASSERT_TRUE(std::regex_match(nick, std::regex("Player[0-9]{5}"))) << nick;
    int number = std::stoi(nick.substr(6));
    EXPECT_GE(number, 10000);
    EXPECT_LE(number, 99998);
    EXPECT_EQ(store().GetString("ServerNick"), nick);
    EXPECT_EQ(GameState::ServerNick, nick);
    EXPECT_EQ(Prefs::ServerNick(), nick);  // not drawn again

    // Seeding with the fixture's own seed and starting on an empty store repeats the state of the
    // first read, so the same name comes out. This holds only while the nickname is the first
    // thing drawn after seeding.
    engine::Random::Seed(1234);
    engine::Preferences::Use(nullptr);
    EXPECT_EQ(Prefs::ServerNick(), nick);  // the seeded random source decides it
}

// Every generated nickname has five digits: the number is drawn from 10000 up.
TEST_F(PrefsTest, GeneratedNicknamesAlwaysHaveFiveDigits) {
    // The seed is not set again, so each round moves on in the random sequence and draws another
    // number. The store must be emptied each time, or the first nickname would simply be read
    // back.
    for (int k = 0; k < 300; ++k) {
        engine::Preferences::Use(nullptr);
        const std::string nick = Prefs::ServerNick();
        ASSERT_TRUE(std::regex_match(nick, std::regex("Player[0-9]{5}"))) << nick;
        ASSERT_GE(std::stoi(nick.substr(6)), 10000) << nick;
    }
}

// The limit is 15 characters however many bytes they take. In UTF-8 "ğ" is two bytes, so fifteen
// of them are 30 bytes and all are kept; a cut at 15 bytes would split one in the middle.
TEST_F(PrefsTest, NicknameWritesCutAtFifteenCharacters) {
    struct Case {
        std::string given, stored;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},  // 20 -> 15
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},      // 16 -> 15
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},       // 15 kept
        {"ğğğğğğğğğğğğğğğğğ", "ğğğğğğğğğğğğğğğ"},     // characters, not bytes
        {"Kısa", "Kısa"},
    };
    for (const auto& c : cases) {
        Prefs::ServerNick(c.given);
        EXPECT_EQ(store().GetString("ServerNick"), c.stored);
        EXPECT_EQ(Prefs::ServerNick(), c.stored);
        EXPECT_EQ(GameState::ServerNick, c.given);  // the mirror receives the text uncut
    }
    Prefs::ServerNick("");
    EXPECT_EQ(store().GetString("ServerNick"), "Kısa");  // an empty nickname is ignored
}

TEST_F(PrefsTest, GuidIsBase64OfSixteenRandomBytesMadeOnce) {
    int draws = 0;
    // Fixed bytes make the text predictable. The first fifteen form five groups of three and give
    // 20 characters. The last byte, 0xFF, stands alone and becomes "/w" plus two pads, 24
    // characters in all. The counter shows how often new bytes were asked for.
    Prefs::GuidBytes = [&] {
        ++draws;
        std::array<uint8_t, 16> b{};
        for (int i = 0; i < 16; ++i) b[i] = static_cast<uint8_t>(i == 15 ? 0xFF : i);
        return b;
    };
    const std::string guid = Prefs::Guid();
    EXPECT_EQ(guid, "AAECAwQFBgcICQoLDA0O/w==");  // standard alphabet, "/" included, two pads
    EXPECT_EQ(store().GetString("Guid"), guid);
    EXPECT_EQ(Prefs::Guid(), guid);
    // GuidSub is the first 12 characters of the Guid, which carry its first nine bytes.
    EXPECT_EQ(Prefs::GuidSub(), "AAECAwQFBgcI");
    EXPECT_EQ(draws, 1);  // made once, then read back
}

// The bytes must not come from engine::Random. It is seeded with 1234 before each round, so if
// they did, all four installs would get the same Guid and the set would hold one entry.
TEST_F(PrefsTest, GuidsDifferBetweenInstallsWhateverTheGameSeed) {
    std::set<std::string> made;
    for (int install = 0; install < 4; ++install) {
        // An empty store stands for a new install; otherwise the Guid of the round before would be
        // read back.
        engine::Preferences::Use(nullptr);
        engine::Random::Seed(1234);  // the game's random source is seeded alike every time
        const std::string guid = Prefs::Guid();
        EXPECT_TRUE(std::regex_match(guid, std::regex("[A-Za-z0-9+/]{22}=="))) << guid;
        made.insert(guid);
    }
    EXPECT_EQ(made.size(), 4u);
}

// A Guid already in the store is returned as it is and no new one is made, so an install keeps its
// identity.
TEST_F(PrefsTest, StoredGuidIsKept) {
    store().SetString("Guid", "AAAAAAAAAAAAAAAAAAAAAA==");
    EXPECT_EQ(Prefs::Guid(), "AAAAAAAAAAAAAAAAAAAAAA==");
    EXPECT_EQ(Prefs::GuidSub(), "AAAAAAAAAAAA");
}

// None is -1 because 0 is a real choice. Reading the default stores nothing, and the fallback -5
// in the last check shows that the 0 was truly written.
TEST_F(PrefsTest, SelectedAvatarDefaultsToNone) {
    EXPECT_EQ(Prefs::SelectedAvatar(), -1);
    EXPECT_FALSE(store().HasKey("SelectedAvatar"));
    Prefs::SelectedAvatar(0);
    EXPECT_EQ(Prefs::SelectedAvatar(), 0);
    EXPECT_EQ(store().GetInt("SelectedAvatar", -5), 0);
}

// The date skips the cache both ways, so the direct store write below is seen without
// ResetPrefCache. The optional result keeps two cases apart: nullopt when no date was ever stored,
// and an empty text when it was cleared.
TEST_F(PrefsTest, DailyRewardClaimDateGoesStraightToTheStore) {
    EXPECT_EQ(Prefs::DailyRewardLastClaimDate(), std::nullopt);
    Prefs::DailyRewardLastClaimDate("05.11.2024");
    EXPECT_EQ(Prefs::DailyRewardLastClaimDate(), "05.11.2024");
    store().SetString("DailyRewardLastClaimDate", "06.11.2024");  // not cached: seen at once
    EXPECT_EQ(Prefs::DailyRewardLastClaimDate(), "06.11.2024");
    Prefs::DailyRewardLastClaimDate("");  // a cleared date is an empty text, not an absence
    EXPECT_EQ(Prefs::DailyRewardLastClaimDate(), "");
}

// The inverted flags are true only while the stored integer is 0; any other value reads false.
TEST_F(PrefsTest, InvertedFlagsAreTrueOnlyAtZero) {
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, false}, {-1, false}};
    for (auto [stored, on] : cases) {
        // Writing through the cache replaces the value of the round before, so no reset is needed
        // between cases.
        CachedPrefs::SetInt(zelto::PInt::FirstStart, stored);
        CachedPrefs::SetInt(zelto::PInt::opt_golge, stored);
        EXPECT_EQ(Prefs::FirstStart(), on) << stored;
        EXPECT_EQ(Prefs::Golge(), on) << stored;
    }
}

// Only the exact text "True" switches the console on; the read goes through the cache, so the
// other texts are written through it too.
TEST_F(PrefsTest, ConsoleModeTakesOnlyTheTextTrue) {
    const std::pair<const char*, bool> cases[] = {{"True", true}, {"true", false}, {"False", false}, {"1", false}};
    for (auto [text, on] : cases) {
        CachedPrefs::SetString(zelto::PString::ConsoleMode, text);
        EXPECT_EQ(Prefs::ConsoleMode(), on) << text;
    }
}

// A quest's claimed marker sits beside its counter, under the counter's key + "_comp".
TEST_F(PrefsTest, QuestClaimedMarkerKey) {
    // The key is built with QuestKey and not spelled out because a daily key starts with the date.
    // On 5 November 2024 the counter is "05112024DailyScore", so the marker is
    // "05112024DailyScore_comp".
    const std::string key = Prefs::QuestKey(zelto::QuestType::DailyScore) + "_comp";
    Prefs::QuestCompleteFlag(zelto::QuestType::DailyScore, 1);
    EXPECT_EQ(store().GetInt(key, 0), 1);
    CachedPrefs::SetIntDyna(key, 2);  // written by the key, read by the quest
    EXPECT_EQ(Prefs::QuestCompleteFlag(zelto::QuestType::DailyScore), 2);
}

TEST_F(PrefsTest, TextSwitchesAndFloats) {
    EXPECT_FALSE(Prefs::ConsoleMode());
    store().SetString("ConsoleMode", "true");
    EXPECT_FALSE(Prefs::ConsoleMode());
    // The earlier reads left false in the cache, and the setter has to replace that as well as
    // store the text.
    Prefs::ConsoleMode(true);
    EXPECT_EQ(store().GetString("ConsoleMode"), "True");
    EXPECT_TRUE(Prefs::ConsoleMode());

    Prefs::TutorialStatus(true);
    EXPECT_EQ(store().GetString("TutorialStatus"), "True");

    // With nothing stored, both settings read as 0.
    EXPECT_EQ(Prefs::Sensivity(), 0.0f);
    EXPECT_EQ(Prefs::Fov(), 0.0f);
    // 1.5 and 75 have exact binary forms, so comparing the floats for equality is sound.
    Prefs::Sensivity(1.5f);
    Prefs::Fov(75.0f);
    EXPECT_EQ(store().GetFloat("opt_sens", 0), 1.5f);
    EXPECT_EQ(store().GetFloat("opt_Fov", 0), 75.0f);

    Prefs::SelectedFlag("TR");
    EXPECT_EQ(store().GetString("Pref_SelectedFlag"), "TR");
    // The key is the app's identifier followed by "_installed", so each app has its own entry.
    Prefs::SetAppInstalled("com.partner.app", 1);
    EXPECT_EQ(store().GetInt("com.partner.app_installed", 0), 1);
}

// Every value set here differs from its default, and together they cover integers, texts, floats,
// booleans, the uncached date and the mirror. The test never resets the cache itself, so anything
// FullReset left behind would show up as an old value.
TEST_F(PrefsTest, FullResetLeavesEveryPropertyAtItsDefaultAtOnce) {
    Prefs::ServerNick("Somebody");
    Prefs::SelectedAvatar(4);
    Prefs::Golge(false);
    Prefs::FirstStart(false);
    Prefs::BoostCaseCount(3);
    Prefs::ControlType(ControlTypes::Tap);
    Prefs::TutorialStatus(true);
    Prefs::Sensivity(2.0f);
    CachedPrefs::SetInt(zelto::PInt::coin, 5000);
    CachedPrefs::SetString(zelto::PString::inventory, "48,1001");
    Prefs::DailyRewardLastClaimDate("05.11.2024");

    Prefs::FullReset();
    // The store is checked before any getter runs, because reading ServerNick writes a newly
    // generated name into it.
    EXPECT_TRUE(store().Entries().empty());
    EXPECT_TRUE(engine::Log::Contains("ResetPrefCache"));
    // The mirror is read directly, before any call to Prefs::ControlType could refresh it, so
    // FullReset itself must have set it back.
    EXPECT_EQ(GameState::ControlTypeCache, ControlTypes::SplitTouch);
    EXPECT_EQ(CachedPrefs::GetInt(zelto::PInt::coin), 0);
    EXPECT_EQ(CachedPrefs::GetString(zelto::PString::inventory), "");
    EXPECT_EQ(Prefs::SelectedAvatar(), -1);
    EXPECT_TRUE(Prefs::Golge());
    EXPECT_TRUE(Prefs::FirstStart());
    EXPECT_EQ(Prefs::BoostCaseCount(), 0);
    EXPECT_FALSE(Prefs::TutorialStatus());
    EXPECT_EQ(Prefs::Sensivity(), 0.0f);
    EXPECT_EQ(Prefs::DailyRewardLastClaimDate(), std::nullopt);
    // This read comes last because it generates and stores a nickname; the new name has the
    // "Player" form and so cannot equal the old one.
    EXPECT_NE(Prefs::ServerNick(), "Somebody");
}

// This GameState property has no variable of its own to fall out of step: it reads and writes the
// stored integer "NubrelInstalled", a key without the 22. Like the plain flags it is true only for
// 1, so a stored 2 reads as false.
TEST_F(PrefsTest, NubrelInstalled22IsTheStoredFlag) {
    EXPECT_FALSE(GameState::NubrelInstalled22());
    GameState::NubrelInstalled22(true);
    EXPECT_EQ(store().GetInt("NubrelInstalled", 0), 1);
    EXPECT_TRUE(GameState::NubrelInstalled22());
    store().SetInt("NubrelInstalled", 2);
    // The getter goes through the cache, so the 2 written directly is seen only after the reset.
    CachedPrefs::ResetPrefCache();
    EXPECT_FALSE(GameState::NubrelInstalled22());
    GameState::NubrelInstalled22(false);
    // The default 9 tells a stored 0 from a missing key.
    EXPECT_EQ(store().GetInt("NubrelInstalled", 9), 0);
}

}  // namespace
