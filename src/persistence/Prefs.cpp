/*
 * Gives the game's stored settings, counters and identifiers named accessors on top of
 * CachedPrefs, and adds the rules the raw values need: inverted flags, validation, generated
 * defaults and keys that depend on the day. Most accessors are thin pairs, many produced by
 * macros. The control type and nick setters also update copies in GameState, so writing those keys
 * directly through CachedPrefs would leave the copies behind. Several getters write as well:
 * ServerNick and Guid create and store a value when none exists.
 */
#include "persistence/Prefs.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <random>

#include "persistence/CachedPrefs.h"
#include "persistence/Kullanici.h"
#include "persistence/SaveDocument.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "shared/GameState.h"
#include "shared/GameUtils.h"
#include "shared/TextUtils.h"

namespace zelto {

namespace {

// Counted in characters as CharacterCount sees them: 15 are kept whole, the 16th causes a cut.
constexpr size_t kNickMax = 15;

// Standard padded Base64. Three bytes become four characters, so 16 bytes give 24: five full
// groups and a last byte that yields two characters and "==". A lone byte 0xFF, for example,
// becomes "/w==".
std::string Base64(const uint8_t* data, size_t n) {
    static constexpr char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < n; i += 3) {
        // Missing bytes of the last group stay zero in the chunk, and the padding below marks them
        // as absent.
        uint32_t chunk = uint32_t(data[i]) << 16;
        if (i + 1 < n) chunk |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < n) chunk |= data[i + 2];
        out += abc[(chunk >> 18) & 63];
        out += abc[(chunk >> 12) & 63];
        out += i + 1 < n ? abc[(chunk >> 6) & 63] : '=';
        out += i + 2 < n ? abc[chunk & 63] : '=';
    }
    return out;
}

std::array<uint8_t, 16> SystemBytes() {
    std::array<uint8_t, 16> bytes{};
    try {
        std::random_device rd;
        // Each draw supplies four bytes, lowest first, so four draws fill the array: 0x11223344 is
        // laid down as 44 33 22 11.
        for (size_t i = 0; i < bytes.size(); i += 4) {
            uint32_t bits = rd();
            for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(bits >> (8 * k));
        }
    } catch (const std::exception& e) {
        // No entropy source: the clock and an address still differ between installs.
        engine::Log::Warning(std::string("Prefs.Guid: no system random source (") + e.what() + ")");
        auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        // The tick count goes in as a low and a high half, because a single 32-bit cast would drop
        // its upper bits.
        std::seed_seq seq{static_cast<uint32_t>(now), static_cast<uint32_t>(now >> 32),
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&bytes))};
        std::mt19937 gen(seq);
        // Rewrites all 16 bytes, including those filled before the random device threw.
        for (auto& b : bytes) b = static_cast<uint8_t>(gen());
    }
    return bytes;
}

// Only 1 counts as set; an absent key and any other number read as false.
bool Flag(PInt key) { return CachedPrefs::GetInt(key, 0) == 1; }
void Flag(PInt key, bool value) { CachedPrefs::SetInt(key, value ? 1 : 0); }

}  // namespace

// Name serves both as the property and as the PInt member, so it is also the stored key: renaming
// a property built this way loses its saved value.
#define ZELTO_FLAG_PROPERTY(Name) \
    bool Prefs::Name() { return Flag(PInt::Name); } \
    void Prefs::Name(bool value) { Flag(PInt::Name, value); }

#define ZELTO_INT_PROPERTY(Name) \
    int Prefs::Name() { return CachedPrefs::GetInt(PInt::Name, 0); } \
    void Prefs::Name(int value) { CachedPrefs::SetInt(PInt::Name, value); }

ZELTO_FLAG_PROPERTY(IsMinimapDisabled)
ZELTO_FLAG_PROPERTY(FreeWheelSpended)
ZELTO_FLAG_PROPERTY(btn180Enabled)
ZELTO_FLAG_PROPERTY(HideGuiEnabled)
ZELTO_FLAG_PROPERTY(controls160Reset)
ZELTO_FLAG_PROPERTY(FovChanged)

ZELTO_INT_PROPERTY(InGameHintsSayac)
ZELTO_INT_PROPERTY(ExtraCase)
ZELTO_INT_PROPERTY(ExtraCaseSonGosterilme)
ZELTO_INT_PROPERTY(BoostCaseTimer)
ZELTO_INT_PROPERTY(LuckyWheelTimer)
ZELTO_INT_PROPERTY(BoostCaseCount)
ZELTO_INT_PROPERTY(GamesWon)
ZELTO_INT_PROPERTY(MinuteTotal)
ZELTO_INT_PROPERTY(MapEnterTotal)
ZELTO_INT_PROPERTY(TotalSession)
ZELTO_INT_PROPERTY(AdShowTotal)
ZELTO_INT_PROPERTY(AdCallbackTotal)

#undef ZELTO_FLAG_PROPERTY
#undef ZELTO_INT_PROPERTY

bool Prefs::InGameHintsDisabled() { return Flag(PInt::InGameHintsDisabled); }

// Either value restarts the hint counter and runs the hook, if one is set. The flag is written
// last, so a hook that reads it still sees the old setting.
void Prefs::InGameHintsDisabled(bool value) {
    CachedPrefs::SetInt(PInt::InGameHintsSayac, 0);
    if (HintShownReset) HintShownReset();
    Flag(PInt::InGameHintsDisabled, value);
}

// Stored inverted, so that an absent key (0) means this is the first start; passing false stores
// 1.
bool Prefs::FirstStart() { return CachedPrefs::GetInt(PInt::FirstStart, 0) == 0; }
void Prefs::FirstStart(bool value) { CachedPrefs::SetInt(PInt::FirstStart, value ? 0 : 1); }

// Inverted in the same way: the option is on until a 1 is stored.
bool Prefs::Golge() { return CachedPrefs::GetInt(PInt::opt_golge, 0) == 0; }
void Prefs::Golge(bool value) { CachedPrefs::SetInt(PInt::opt_golge, value ? 0 : 1); }

// Uses 2 for true and 1 for false. An absent key (0) reads as false too, and so would a 1 written
// in the manner of the other flags.
bool Prefs::BoostCaseGiven() { return CachedPrefs::GetInt(PInt::BoostCaseGiven, 0) == 2; }
void Prefs::BoostCaseGiven(bool value) { CachedPrefs::SetInt(PInt::BoostCaseGiven, value ? 2 : 1); }

// Reading also refreshes GameState::ControlTypeCache. An undefined stored number is replaced only
// in the result, not in the store, so the error is logged on each read until a valid type is set.
ControlTypes Prefs::ControlType() {
    auto value = static_cast<ControlTypes>(CachedPrefs::GetInt(PInt::ControlType, 0));
    if (!IsDefined(value)) {
        engine::Log::Error("Prefs.ControlType: stored value " + EnumToString(value) +
                           " is no control scheme; using SplitTouch");
        value = ControlTypes::SplitTouch;
    }
    GameState::ControlTypeCache = value;
    return value;
}

// An undefined value leaves the number, the text and the GameState copy as they were. The getter
// reads only the number; the name is stored beside it.
void Prefs::ControlType(ControlTypes value) {
    if (!IsDefined(value)) {
        engine::Log::Error("Prefs.ControlType: " + EnumToString(value) + " is no control scheme; not stored");
        return;
    }
    CachedPrefs::SetInt(PInt::ControlType, static_cast<int>(value));
    CachedPrefs::SetString(PString::ControlTypeStr, EnumName(value));
    GameState::ControlTypeCache = value;
}

// An absent key gives -1 here, not 0 as with the plain integer properties, so a stored 0 can be
// told from no choice.
int Prefs::SelectedAvatar() { return CachedPrefs::GetInt(PInt::SelectedAvatar, -1); }
void Prefs::SelectedAvatar(int value) { CachedPrefs::SetInt(PInt::SelectedAvatar, value); }

std::string Prefs::ServerNick() {
    std::string nick = CachedPrefs::GetString(PString::ServerNick, "");
    if (nick.empty()) {
        nick = "Player" + std::to_string(engine::Random::Range(10000, 99999));
        // Stored at once, so the generated name stays the same on later calls.
        CachedPrefs::SetString(PString::ServerNick, nick);
        GameState::ServerNick = nick;
    }
    return nick;
}

void Prefs::ServerNick(std::string_view value) {
    // An empty name is ignored and the previous one stays.
    if (value.empty()) return;
    std::string stored = CharacterCount(value) > kNickMax ? CutToCharacters(value, kNickMax) : std::string(value);
    CachedPrefs::SetString(PString::ServerNick, stored);
    GameState::ServerNick = std::string(value);
}

std::string Prefs::Guid() {
    std::string guid = CachedPrefs::GetString(PString::Guid, "");
    if (guid.empty()) {
        // GuidBytes, when set, replaces the random source, which makes the result predictable.
        // Either way the text is stored below, so the bytes are drawn only while no Guid exists.
        std::array<uint8_t, 16> bytes = GuidBytes ? GuidBytes() : SystemBytes();
        guid = Base64(bytes.data(), bytes.size());
        CachedPrefs::SetString(PString::Guid, guid);
    }
    return guid;
}

// Twelve Base64 characters carry the first 9 of the 16 bytes. Calling this creates the Guid if
// there is none yet.
std::string Prefs::GuidSub() { return Guid().substr(0, 12); }

std::string Prefs::SelectedFlag() { return CachedPrefs::GetString(PString::Pref_SelectedFlag, ""); }
void Prefs::SelectedFlag(std::string_view value) { CachedPrefs::SetString(PString::Pref_SelectedFlag, value); }

// Holds the same "True" / "False" texts as the booleans, but under a PString key; an absent key
// gives an empty text and therefore false.
bool Prefs::ConsoleMode() { return CachedPrefs::GetString(PString::ConsoleMode, "") == "True"; }
void Prefs::ConsoleMode(bool value) { CachedPrefs::SetString(PString::ConsoleMode, CachedPrefs::BoolText(value)); }

// Bypasses the cache so that a key never written comes back as nullopt instead of a remembered
// default.
std::optional<std::string> Prefs::DailyRewardLastClaimDate() {
    return CachedPrefs::GetStringUncached(EnumName(PString::DailyRewardLastClaimDate));
}

void Prefs::DailyRewardLastClaimDate(std::string_view value) {
    CachedPrefs::SetStringUncached(EnumName(PString::DailyRewardLastClaimDate), value);
}

float Prefs::Sensivity() { return CachedPrefs::GetFloat(PFloat::opt_sens, 0.0f); }
void Prefs::Sensivity(float value) { CachedPrefs::SetFloat(PFloat::opt_sens, value); }
float Prefs::Fov() { return CachedPrefs::GetFloat(PFloat::opt_Fov, 0.0f); }
void Prefs::Fov(float value) { CachedPrefs::SetFloat(PFloat::opt_Fov, value); }

// Its default is the opposite of FirstStart's: with nothing stored, FirstStart reads true and this
// reads false.
bool Prefs::FirstStartSent() { return CachedPrefs::GetBool(PBool::FirstStart, false); }
void Prefs::FirstStartSent(bool value) { CachedPrefs::SetBool(PBool::FirstStart, value); }
bool Prefs::TutorialStatus() { return CachedPrefs::GetBool(PBool::TutorialStatus, false); }
void Prefs::TutorialStatus(bool value) { CachedPrefs::SetBool(PBool::TutorialStatus, value); }

// The day is part of the key, so counters start from 0 on a new day without being reset: for day
// text D, DailyScore is stored under "DDailyScore". QuestDay, when set, supplies the day instead
// of the UTC date.
std::string Prefs::QuestKey(QuestType type) {
    return (QuestDay ? QuestDay() : GameUtils::UtcDateKey()) + std::string(EnumName(type));
}

int Prefs::QuestCounter(QuestType type) { return CachedPrefs::GetIntDyna(QuestKey(type), 0); }
void Prefs::QuestCounter(QuestType type, int value) { CachedPrefs::SetIntDyna(QuestKey(type), value); }
// The suffix keeps completion apart from the counter of the same day and quest, as in
// "DDailyScore_comp".
int Prefs::QuestCompleteFlag(QuestType type) { return CachedPrefs::GetIntDyna(QuestKey(type) + "_comp", 0); }
void Prefs::QuestCompleteFlag(QuestType type, int value) { CachedPrefs::SetIntDyna(QuestKey(type) + "_comp", value); }

#define ZELTO_QUEST_PROPERTIES(Type)                                                                \
    int Prefs::Quest##Type() { return QuestCounter(QuestType::Type); }                              \
    void Prefs::Quest##Type(int value) { QuestCounter(QuestType::Type, value); }                    \
    int Prefs::Quest##Type##_Complete() { return QuestCompleteFlag(QuestType::Type); }              \
    void Prefs::Quest##Type##_Complete(int value) { QuestCompleteFlag(QuestType::Type, value); }

ZELTO_QUEST_PROPERTIES(DailyLevelComplete)
ZELTO_QUEST_PROPERTIES(DailyScore)
ZELTO_QUEST_PROPERTIES(DailyGameCount)
ZELTO_QUEST_PROPERTIES(DailyPlayTime)

#undef ZELTO_QUEST_PROPERTIES

void Prefs::SetAppInstalled(std::string_view app, int installed) {
    // For app "abc" the key is "abc_installed"; the number is stored as given.
    CachedPrefs::SetIntDyna(std::string(app) + "_installed", installed);
}

// DeleteAll goes straight to the store, so the cache has to be emptied as well or the getters
// would keep returning deleted values. ControlType must come last, because before the reset it
// could read the old scheme from the cache.
void Prefs::FullReset() {
    engine::Preferences::Store().DeleteAll();
    CachedPrefs::ResetPrefCache();
    // The control scheme mirror follows the store at once, so the controller sees the default.
    ControlType();
}

void Prefs::ResetForTests() {
    // With the hook gone, the next Guid to be created draws from SystemBytes again.
    GuidBytes = nullptr;
    SaveMarkers::ResetForTests();
    Kullanici::KayitTarihi.clear();
}

}  // namespace zelto
