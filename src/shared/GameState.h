#pragma once
// The process-wide record through which the scenes talk to each other: the player's selection,
// the flags of the running session, tuning values the remote configuration overrides, the online
// settings and counters, and one registration slot per long-lived component. Static members only;
// every member has its default from process start and nothing resets the record as a whole.
// Main thread only. Nothing here is saved.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "shared/GameEnums.h"
#include "shared/MapInfo.h"

namespace engine {
class GameObject;
}

namespace zelto {

// Components that register themselves here; each is defined by its own subsystem.
class GameManager;
class IGameManager;
class RigidbodyFirstPersonController;
class MainMenuScript;
class MainMenuMusic;
class HaritaBilgi;
class LoadingManager;
class MPManager;
class PortalManager;
class KutuAcManager;
class LuckyWheelManager;
class OptionsIngameManager;
class ReklamInterstitial;
class ChartBoostManager;
class ZeltoVersionInfo;
class DebugLogHandler;

// A server map name read back into a selection.
struct MapIsimInfoResult {
    zelto::OyunMode mode = zelto::OyunMode::Showcase;
    std::string scene = "--";
    int idx = -1;
    zelto::OyunSeviye seviye = zelto::OyunSeviye::Unset;
};

class GameState {
public:
    // --- Selection (written by the main menu unless stated) -------------------------------------
    static inline zelto::OyunMode OyunMode = zelto::OyunMode::Casual;
    static inline zelto::ParkourMap ParkourMap = zelto::ParkourMap::Survival;
    static inline zelto::InfiniteMap InfiniteMap = zelto::InfiniteMap::Lava;
    static inline zelto::SpeedrunMap SpeedrunMap = zelto::SpeedrunMap::Go;
    // Casual or Surf map index; -1 asks for a map picked at spawn.
    static inline int mapIdx = 12;
    static inline zelto::OyunSeviye OyunSeviye = zelto::OyunSeviye::Normal;
    static inline bool randomMap = false;
    static inline zelto::KutuCesidi KutuCesidi = zelto::KutuCesidi::Booster;
    static inline int downRandomSky = -1;
    static inline bool ScoreboardRandom = false;  // the scoreboard's random choice started this run

    // --- Session flags ---------------------------------------------------------------------------
    static inline bool gameStarted = false;
    static inline bool b_levelTamamlandi = false;
    static inline bool b_casualBaslangicAyarlandi = false;
    static inline bool scoreBoardRewarded = false;
    static inline bool Paused = false;
    static inline bool DieOnLevelComplete = false;
    static inline bool TapMode = false;
    static inline bool SurfSliding = false;
    static inline std::string LastPlane;
    static inline bool b_SurfModeAnim = false;
    static inline bool b_SurfModeFizik = false;
    static inline zelto::ControlTypes ControlTypeCache = zelto::ControlTypes::SplitTouch;

    // --- Tuning (the remote configuration may overwrite these) ----------------------------------
    static inline float JumpForceCarpan = 1.0f;
    static inline float JumpForceKolaylastir = 1.0f;
    static inline int JumpForceKolaylastirPuan = 5000;
    static inline bool BoostEnabled = false;
    static inline int BoostTime = 600;
    static inline float BoostFactor = 3.0f;
    static inline float ActiveBoost = 0.0f;
    static inline bool ExtraCaseEnabled = true;
    static inline int ExtraCaseCount = 3;
    static inline int ExtraCaseTime = 60;
    static inline int reklam_sayac = 60;
    static inline bool reklam_beklendi = false;
    static inline std::string reklam_id;
    static inline float ChartboostGosterimOran = 0.1f;
    static inline float ScoreboardReklamBekle = 0.1f;
    static inline int AdShowSession = 0;
    static inline int AdCallbackSession = 0;

    // --- Advertising values of the configuration document, kept for the ad pacing ---------------
    static inline int ReklamWait = 0;               // `wait`: seconds between interstitials (0: the pacing's 60)
    static inline int ReklamWaitFirst = 0;          // `waitfirst`: first countdown on a device new to the game
    static inline int AdsMaxProb = 0;               // `ads_max_prob`: percent the second network is preferred
    static inline float AdNet3IntersFactor = 1.0f;  // the third network's interstitial factors
    static inline float AdNet3IntersFactorAndroid = 1.0f;
    static inline float AdNet3IntersFactorIos = 1.0f;

    // --- Online ----------------------------------------------------------------------------------
    static inline std::string ServerURL = "ws://127.0.0.1:8888/socket.io/?EIO=4&transport=websocket";
    static inline std::string ServerName = "__ServerName__";
    static inline int ServerRoom = 1;
    static inline std::vector<GameServer> GameServers;
    static inline std::string SocketStatsUrl = "ws://127.0.0.1:3333/socket.io/?EIO=4&transport=websocket";
    static inline bool SocketStatsEnabled = false;
    static inline float SocketStatsFreq = 1.0f;
    static inline std::string ServerNick = "Player00000";
    static inline int ServerScore = 0;
    static inline int maxplayer = 16;
    static inline std::map<std::string, int, std::less<>> dictMapOnline;
    static inline int totalOnline = 0;
    static inline double ServerTime = 0.0;
    static inline float ServerTimeChecked = 0.0f;
    static inline std::string installerName = "-";

    // --- Registration slots (empty until the component registers; empty again once it is gone) --
    static inline engine::Handle<zelto::GameManager> gameManagerSingle;
    // The active mode manager: an interface, so it is registered with its owner's life:
    // Handle<IGameManager>(this, Life()).
    static inline engine::Handle<zelto::IGameManager> GameManager;
    static inline engine::Handle<zelto::RigidbodyFirstPersonController> playerRigidBody;
    static inline engine::Handle<zelto::MainMenuScript> mainMenuManager;
    static inline engine::Handle<zelto::MainMenuMusic> mainMenuMusic;
    static inline engine::Handle<zelto::HaritaBilgi> haritaBilgi;
    static inline engine::Handle<zelto::LoadingManager> LoadingManager;
    // The room presence manager; its subsystem supplies the placeholder that sits here until a
    // scene registers a live one.
    static inline engine::Handle<zelto::MPManager> MPManager;
    static inline engine::Handle<zelto::PortalManager> portalManager;
    static inline engine::Handle<zelto::KutuAcManager> kutuManager;
    static inline engine::Handle<zelto::LuckyWheelManager> luckyWheelManager;
    static inline engine::Handle<zelto::ChartBoostManager> ChartBoostManagerWheel;
    static inline engine::Handle<engine::GameObject> btnShareShowcase;

    static engine::Handle<zelto::OptionsIngameManager> OptionsInGame() { return OptionsInGame_; }
    static void OptionsInGame(engine::Handle<zelto::OptionsIngameManager> v) { OptionsInGame_ = std::move(v); }
    static engine::Handle<zelto::ReklamInterstitial> ReklamInterstitial() { return ReklamInterstitial_; }
    static void ReklamInterstitial(engine::Handle<zelto::ReklamInterstitial> v) { ReklamInterstitial_ = std::move(v); }
    static engine::Handle<zelto::ChartBoostManager> ChartBoostManager() { return ChartBoostManager_; }
    static void ChartBoostManager(engine::Handle<zelto::ChartBoostManager> v) { ChartBoostManager_ = std::move(v); }
    static engine::Handle<zelto::DebugLogHandler> DebugLogHandler() { return DebugLogHandler_; }
    static void DebugLogHandler(engine::Handle<zelto::DebugLogHandler> v) { DebugLogHandler_ = std::move(v); }
    // The update document is a plain record, not a scene object: it is shared, not registered.
    static std::shared_ptr<const zelto::ZeltoVersionInfo> Json() { return Json_; }
    static void Json(std::shared_ptr<const zelto::ZeltoVersionInfo> v) { Json_ = std::move(v); }

    // --- Hooks wired by the start-up -------------------------------------------------------------
    // Name of the active scene (the scene manager); empty until wired.
    static inline std::function<std::string()> ActiveSceneName;
    // The platform's operating-system description; empty until wired.
    static inline std::function<std::string()> OperatingSystem;
    // The offer wall's answer whether the partner app is installed; nothing while it is not ready.
    static inline std::function<std::optional<bool>()> OfferWallNubrelInstalled;

    // --- Scene tables and names ------------------------------------------------------------------
    static const std::map<zelto::ParkourMap, std::string> ParkourSceneNames;
    static const std::map<zelto::SpeedrunMap, std::string> SpeedrunSceneNames;
    static const std::map<zelto::InfiniteMap, std::string> InfiniteSceneNames;

    static constexpr std::string_view MainMenuSceneName = "mainmenu";
    static constexpr std::string_view GameSceneName = "game2";
    static constexpr std::string_view CasualCompetitiveSceneName = "gameCasualCompetitive";
    static constexpr std::string_view HighlineSceneName = "gameInfinity";
    static constexpr std::string_view ShowcaseSceneName = "gameShowcase";
    static constexpr std::string_view SurfSceneName = "gameSurf";
    static constexpr std::string_view KutuSceneName = "kutu";
    static constexpr std::string_view WheelSceneName = "wheel";

    // The map name lists (Isımler, IsımlerSurf): the registered catalogue component's while it
    // lives, else the shipped catalogue's.
    static const std::vector<std::string>& CasualMapNames();
    static const std::vector<std::string>& SurfMapNames();

    // --- Derived properties ----------------------------------------------------------------------
    static bool SurfModeAnim();
    static bool SurfModeFizik();
    static bool isDeathrun();
    // "-" in the menu, case and wheel scenes; otherwise ServerMapIsimGetir().
    static std::string ServerMapIsim();
    static bool iOS();
    static bool NubrelInstalled();
    static void NubrelInstalled(bool) {}  // assigning has no effect
    // The saved integer NubrelInstalled as a flag; defined in persistence (GameStateStored.cpp).
    static bool NubrelInstalled22();
    static void NubrelInstalled22(bool value);

    // Every member back to its value at process start, and the clock override of GameUtils: test
    // fixtures call it between tests (the program never does).
    static void ResetForTests();

    // --- Server map names ------------------------------------------------------------------------
    // The room name of the current selection.
    static std::string ServerMapIsimGetir();
    // The room name of a map offered in the menu, leaving the selection alone. Nothing (and a
    // logged error) when the mode or map text names no member; "---" for a mode value outside 0-6.
    static std::optional<std::string> GetServerMapIsim(std::string_view gameMode, std::string_view mapname,
                                                       int mapidx, int os);
    // Reads a room name back. Parkour, Speedrun and Infinite names also select their map.
    static std::optional<MapIsimInfoResult> MapIsimInfo(std::string_view mapisim);

private:
    static inline engine::Handle<zelto::OptionsIngameManager> OptionsInGame_;
    static inline engine::Handle<zelto::ReklamInterstitial> ReklamInterstitial_;
    static inline engine::Handle<zelto::ChartBoostManager> ChartBoostManager_;
    static inline engine::Handle<zelto::DebugLogHandler> DebugLogHandler_;
    static inline std::shared_ptr<const zelto::ZeltoVersionInfo> Json_;
};

}  // namespace zelto
