/*
 * Builds room names from a mode, a map and, for Casual, a level, and reads them back into the
 * scene to load. Parkour, Infinite and Speedrun maps are written and parsed as enum members, while
 * Casual and Surf maps are positions in name lists, written by MapWord and found again by IndexOf.
 * Both directions fetch those lists through CasualMapNames and SurfMapNames, so an index only
 * keeps its meaning while the same list is in use. The rest answers questions about the session
 * from the static members and the start-up hooks, and puts the record back between tests.
 */
#include "shared/GameState.h"

#include <charconv>

#include "shared/ConfigApi.h"
#include "shared/GameUtils.h"
#include "shared/HaritaBilgi.h"
#include "shared/MapCatalogue.h"
#include "platform/core/Log.h"

namespace zelto {

namespace {

// Relies on members being numbered from 0 without gaps, so counting up to EnumCount reaches each
// one. With the prefix "game", member 0 of ParkourMap gives "gameHighline".
template <class E>
std::map<E, std::string> SceneTable(std::string_view prefix) {
    std::map<E, std::string> table;
    for (int i = 0; i < EnumCount<E>(); ++i) {
        E e = static_cast<E>(i);
        table.emplace(e, std::string(prefix) + std::string(EnumName(e)));
    }
    return table;
}

std::map<ParkourMap, std::string> MakeParkourScenes() {
    auto table = SceneTable<ParkourMap>("game");
    // This scene does not follow the prefix rule. The entry already exists as "gameSafebounce", so
    // it is overwritten by assignment; emplace would leave the old text in place.
    table[ParkourMap::Safebounce] = "gameOperationSafebounce";
    return table;
}

// The map word of a Casual or Surf room name: the list entry at `idx`, "Random" for a selection
// whose map is picked at spawn, nothing (logged) for an index outside the list.
std::optional<std::string> MapWord(const std::vector<std::string>& names, int idx, const char* listName) {
    // Must come before the range check, which would reject -1 as outside the list.
    if (idx == -1) return std::string(MapCatalogue::RandomName);
    if (idx >= 0 && static_cast<size_t>(idx) < names.size()) return names[static_cast<size_t>(idx)];
    engine::Log::Error("map index " + std::to_string(idx) + " is outside the " + std::to_string(names.size()) +
                       " " + listName + " maps");
    return std::nullopt;
}

// Exact, case-sensitive search; the first match wins if a name occurs twice, and -1 means not
// found.
int IndexOf(const std::vector<std::string>& names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// Tells a well-formed number from a misspelt name after the enum parse has refused the text.
// Blanks around it and a leading sign are dropped first, because from_chars accepts neither blanks
// nor '+'.
bool IsDecimal(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing characters: "12a" parses as 12 but stops before the 'a'.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const std::map<ParkourMap, std::string> GameState::ParkourSceneNames = MakeParkourScenes();
// Within a GameState member's initialiser, plain SpeedrunMap would mean the static data member, so
// the enum type needs its zelto:: qualifier.
const std::map<SpeedrunMap, std::string> GameState::SpeedrunSceneNames = SceneTable<zelto::SpeedrunMap>("game");
const std::map<InfiniteMap, std::string> GameState::InfiniteSceneNames = SceneTable<zelto::InfiniteMap>("infinite");

// The list is chosen anew on each call. A reference taken from the registered component is valid
// only while that component lives, so callers should not keep it across scenes.
const std::vector<std::string>& GameState::CasualMapNames() {
    if (const zelto::HaritaBilgi* registered = haritaBilgi.get()) return registered->Isımler;
    return MapCatalogue::Default().Isımler;
}

const std::vector<std::string>& GameState::SurfMapNames() {
    if (const zelto::HaritaBilgi* registered = haritaBilgi.get()) return registered->IsımlerSurf;
    return MapCatalogue::Default().IsımlerSurf;
}

// Surf mode always counts; the flag can only switch the behaviour on in other modes, not off in
// Surf.
bool GameState::SurfModeAnim() { return OyunMode == zelto::OyunMode::Surf || b_SurfModeAnim; }

bool GameState::SurfModeFizik() { return OyunMode == zelto::OyunMode::Surf || b_SurfModeFizik; }

bool GameState::isDeathrun() {
    // ParkourMap keeps its last value when another mode is chosen, so the mode has to be tested
    // before the map means anything.
    if (OyunMode != zelto::OyunMode::Parkour) return false;
    using P = zelto::ParkourMap;
    switch (ParkourMap) {
        case P::Eztrap:
        case P::Arena:
        case P::Skyscraper:
        case P::Danger:
        case P::Square:
        case P::DontFall:
        case P::Magma:
        case P::Pool:
        case P::Survival: return true;
        default: return false;
    }
}

std::string GameState::ServerMapIsim() {
    // An unwired hook gives an empty scene name, which matches none of the three scenes, so the
    // selection's room name is returned.
    std::string scene = ActiveSceneName ? ActiveSceneName() : std::string();
    if (scene == MainMenuSceneName || scene == KutuSceneName || scene == WheelSceneName) return "-";
    return ServerMapIsimGetir();
}

bool GameState::iOS() {
    std::string os = OperatingSystem ? OperatingSystem() : std::string();
    // Both spellings are needed, since "iPhone OS" does not contain "iOS". An unwired hook leaves
    // the text empty and the answer false.
    bool ios = os.find("iPhone OS") != std::string::npos || os.find("iOS") != std::string::npos;
    engine::Log::Info(ios ? "iOS true" : "iOS false");
    return ios;
}

bool GameState::NubrelInstalled() {
    // Two separate conditions: the hook must be wired, and it must have an answer. The inner test
    // checks that an answer is present, not its value, so a definite "not installed" is returned
    // without the warning.
    if (OfferWallNubrelInstalled)
        if (auto answer = OfferWallNubrelInstalled()) return *answer;
    engine::Log::Warning("WebOfferWall.ready olmadan kontrol yapildi");
    return false;
}

// Uses the live selection. Mode Casual with mapIdx -1 and level Normal gives
// "Casual-Random-Normal"; an index outside the list gives "-".
std::string GameState::ServerMapIsimGetir() {
    switch (OyunMode) {
        case zelto::OyunMode::Casual: {
            auto map = MapWord(CasualMapNames(), mapIdx, "Casual");
            if (!map) return "-";
            return "Casual-" + *map + "-" + EnumToString(OyunSeviye);
        }
        case zelto::OyunMode::Competitive: return "Competitive";
        case zelto::OyunMode::Surf: {
            auto map = MapWord(SurfMapNames(), mapIdx, "Surf");
            if (!map) return "-";
            return "Surf-" + *map;
        }
        case zelto::OyunMode::Showcase: return "Showcase";
        case zelto::OyunMode::Parkour: return "Parkour-" + EnumToString(ParkourMap);
        case zelto::OyunMode::Infinite: return "Infinite-" + EnumToString(InfiniteMap);
        case zelto::OyunMode::Speedrun: return "Speedrun-" + EnumToString(SpeedrunMap);
    }
    // Reached only when OyunMode holds a value that is no member.
    return "-";
}

std::optional<std::string> GameState::GetServerMapIsim(std::string_view gameMode, std::string_view mapname, int mapidx,
                                                       int os) {
    // Accepts a name in exact letter case or a member's number: "Surf" and "2" both select Surf,
    // "surf" is an error, and "9" is a number without a member, so it yields "---".
    auto mode = ParseEnumExact<zelto::OyunMode>(gameMode);
    if (!mode) {
        if (IsDecimal(gameMode)) return std::string("---");
        engine::Log::Error("GetServerMapIsim: \"" + std::string(gameMode) + "\" is no game mode");
        return std::nullopt;
    }
    // The enum type cannot be deduced from the arguments, hence the explicit operator() calls
    // below. The name is rebuilt from the parsed member, so mapname "3" in Parkour becomes
    // "Parkour-Safebounce".
    auto mapOf = [&]<class E>(const char* prefix) -> std::optional<std::string> {
        auto map = ParseEnumExact<E>(mapname);
        if (!map) {
            engine::Log::Error("GetServerMapIsim: \"" + std::string(mapname) + "\" is no " + prefix + " map");
            return std::nullopt;
        }
        return std::string(prefix) + "-" + std::string(EnumName(*map));
    };
    switch (*mode) {
        case zelto::OyunMode::Casual: {
            auto map = MapWord(CasualMapNames(), mapidx, "Casual");
            if (!map) return std::nullopt;
            // A level outside the enum is written as its decimal value: os 1 gives "Normal", os 7
            // gives "7".
            return "Casual-" + *map + "-" + EnumToString(static_cast<zelto::OyunSeviye>(os));
        }
        case zelto::OyunMode::Competitive: return std::string("Competitive");
        case zelto::OyunMode::Surf: {
            auto map = MapWord(SurfMapNames(), mapidx, "Surf");
            if (!map) return std::nullopt;
            return "Surf-" + *map;
        }
        case zelto::OyunMode::Showcase: return std::string("Showcase");
        case zelto::OyunMode::Parkour: return mapOf.operator()<zelto::ParkourMap>("Parkour");
        case zelto::OyunMode::Infinite: return mapOf.operator()<zelto::InfiniteMap>("Infinite");
        case zelto::OyunMode::Speedrun: return mapOf.operator()<zelto::SpeedrunMap>("Speedrun");
    }
    return std::string("---");
}

// Splits at the first dash and lets the prefix decide how the rest is read. Names without a dash,
// such as "Competitive" and "Showcase", yield nothing. OyunMode, mapIdx and OyunSeviye are not
// touched; the caller gets those values in the result.
std::optional<MapIsimInfoResult> GameState::MapIsimInfo(std::string_view mapisim) {
    size_t dash = mapisim.find('-');
    if (dash == std::string_view::npos) {
        engine::Log::Warning("mapisim taninanamadi");
        return std::nullopt;
    }
    auto fail = [&]() -> std::optional<MapIsimInfoResult> {
        engine::Log::Warning("mapisim taninanamadi: " + std::string(mapisim));
        return std::nullopt;
    };
    std::string_view prefix = mapisim.substr(0, dash);
    std::string_view rest = mapisim.substr(dash + 1);
    MapIsimInfoResult r;

    if (prefix == "Parkour") {
        // Letter case is ignored here, unlike in the prefix. The selection is written only after
        // the parse succeeds, so a refused name leaves it as it was.
        auto map = ParseEnum<zelto::ParkourMap>(rest);
        if (!map) return fail();
        ParkourMap = *map;
        // at() finds an entry for any parsed member, because SceneTable fills one for each.
        r.scene = ParkourSceneNames.at(*map);
        r.mode = zelto::OyunMode::Parkour;
    } else if (prefix == "Speedrun") {
        auto map = ParseEnum<zelto::SpeedrunMap>(rest);
        if (!map) return fail();
        SpeedrunMap = *map;
        r.scene = SpeedrunSceneNames.at(*map);
        r.mode = zelto::OyunMode::Speedrun;
    } else if (prefix == "Infinite") {
        auto map = ParseEnum<zelto::InfiniteMap>(rest);
        if (!map) return fail();
        InfiniteMap = *map;
        r.scene = InfiniteSceneNames.at(*map);
        r.mode = zelto::OyunMode::Infinite;
    } else if (prefix == "Surf") {
        // "Random" is normally no list entry and so reads back as -1, the value that asks for a
        // pick at spawn. An unlisted name also gives -1 rather than failing.
        r.idx = IndexOf(SurfMapNames(), rest);
        r.scene = std::string(SurfSceneName);
        r.mode = zelto::OyunMode::Surf;
    } else if (prefix == "Casual") {
        // "Random-Normal" splits into map "Random" and level "Normal". The first dash ends the map
        // name, so Casual map names must not contain one.
        size_t levelDash = rest.find('-');
        if (levelDash == std::string_view::npos) return fail();
        auto seviye = ParseEnum<zelto::OyunSeviye>(rest.substr(levelDash + 1));
        if (!seviye) return fail();
        r.idx = IndexOf(CasualMapNames(), rest.substr(0, levelDash));
        r.seviye = *seviye;
        r.scene = std::string(CasualCompetitiveSceneName);
        r.mode = zelto::OyunMode::Casual;
    } else {
        return fail();
    }
    engine::Log::Warning("mode: " + EnumToString(r.mode));
    engine::Log::Warning("scene: " + r.scene);
    engine::Log::Warning("idx: " + std::to_string(r.idx));
    engine::Log::Warning("seviye: " + EnumToString(r.seviye));
    return r;
}

// The values repeat the initialisers in the header. A member added there, or a default changed,
// needs the same edit here, or state carries over from one test to the next.
void GameState::ResetForTests() {
    zelto::ConfigApi::ResetForTests();
    OyunMode = zelto::OyunMode::Casual;
    ParkourMap = zelto::ParkourMap::Survival;
    InfiniteMap = zelto::InfiniteMap::Lava;
    SpeedrunMap = zelto::SpeedrunMap::Go;
    mapIdx = 12;
    OyunSeviye = zelto::OyunSeviye::Normal;
    randomMap = false;
    KutuCesidi = zelto::KutuCesidi::Booster;
    downRandomSky = -1;
    ScoreboardRandom = false;

    gameStarted = false;
    b_levelTamamlandi = false;
    b_casualBaslangicAyarlandi = false;
    scoreBoardRewarded = false;
    Paused = false;
    DieOnLevelComplete = false;
    TapMode = false;
    SurfSliding = false;
    LastPlane.clear();
    b_SurfModeAnim = false;
    b_SurfModeFizik = false;
    ControlTypeCache = zelto::ControlTypes::SplitTouch;

    JumpForceCarpan = 1.0f;
    JumpForceKolaylastir = 1.0f;
    JumpForceKolaylastirPuan = 5000;
    BoostEnabled = false;
    BoostTime = 600;
    BoostFactor = 3.0f;
    ActiveBoost = 0.0f;
    ExtraCaseEnabled = true;
    ExtraCaseCount = 3;
    ExtraCaseTime = 60;
    reklam_sayac = 60;
    reklam_beklendi = false;
    reklam_id.clear();
    ChartboostGosterimOran = 0.1f;
    ScoreboardReklamBekle = 0.1f;
    AdShowSession = 0;
    AdCallbackSession = 0;
    ReklamWait = 0;
    ReklamWaitFirst = 0;
    AdsMaxProb = 0;
    AdNet3IntersFactor = 1.0f;
    AdNet3IntersFactorAndroid = 1.0f;
    AdNet3IntersFactorIos = 1.0f;

    ServerURL = "ws://127.0.0.1:8888/socket.io/?EIO=4&transport=websocket";
    ServerName = "__ServerName__";
    ServerRoom = 1;
    GameServers.clear();
    SocketStatsUrl = "ws://127.0.0.1:3333/socket.io/?EIO=4&transport=websocket";
    SocketStatsEnabled = false;
    SocketStatsFreq = 1.0f;
    ServerNick = "Player00000";
    ServerScore = 0;
    maxplayer = 16;
    dictMapOnline.clear();
    totalOnline = 0;
    ServerTime = 0.0;
    ServerTimeChecked = 0.0f;
    installerName = "-";

    gameManagerSingle.reset();
    GameManager.reset();
    playerRigidBody.reset();
    mainMenuManager.reset();
    mainMenuMusic.reset();
    haritaBilgi.reset();
    LoadingManager.reset();
    MPManager.reset();
    portalManager.reset();
    kutuManager.reset();
    luckyWheelManager.reset();
    ChartBoostManagerWheel.reset();
    btnShareShowcase.reset();
    OptionsInGame_.reset();
    ReklamInterstitial_.reset();
    ChartBoostManager_.reset();
    DebugLogHandler_.reset();
    Json_.reset();

    // Assigning nullptr empties the hooks, so the functions above take their unwired paths until a
    // test sets its own.
    ActiveSceneName = nullptr;
    OperatingSystem = nullptr;
    OfferWallNubrelInstalled = nullptr;

    GameUtils::NowOverride = nullptr;
}

}  // namespace zelto
