#include "app/App.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "ads/AdsRegistration.h"
#include "ads/ReklamInterstitial.h"
#include "ads/VideoAdManager.h"
#include "ads/WebOfferWall.h"
#include "app/DevMenu.h"
#include "app/StateBinding.h"
#include "economy/BoosterPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/headless/Runner.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/media/MediaComponents.h"
#include "platform/services/Services.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "economy/QuestManager.h"
#include "economy/EconomyRegistration.h"
#include "economy/IdentityLinks.h"
#include "frontend/LanguageSystem.h"
#include "frontend/MainMenuParts.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsIngameManager.h"
#include "frontend/OptionsIngamePanel.h"
#include "online/RoomTrace.h"
#include "frontend/ShareImageCanvas.h"
#include "frontend/StartupScenes.h"
#include "online/OnlineMenu.h"
#include "online/Network.h"
#include "online/RemoteTrace.h"
#include "online/NetworkPlayer.h"
#include "online/RoomCodeUI.h"
#include "online/RoomCodes.h"
#include "online/RoomScene.h"
#include "online/RoomSocial.h"
#include "headless/StrafeTrace.h"
#include "headless/BotFinish.h"
#include "headless/MovementTrace.h"
#include "session/SessionContent.h"
#include "session/SplitsPanel.h"
#include "level/objects/LevelObjectContent.h"
#include "session/modes/ModeContent.h"
#include "movement/presentation/PresentationContent.h"
#include "movement/MovementContent.h"
#include "platform/physics/Physics.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "services/AnalyticsManager.h"
#include "services/ConfigRegistration.h"
#include "services/ServiceTraffic.h"
#include "services/WebReklamId.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"
#include "app/Version.h"
#include "replay/Ghost.h"
#include "replay/RunRecording.h"

namespace zelto::app {
namespace fs = std::filesystem;

std::string DefaultDataDir() { return engine::SqlitePreferenceStore::DefaultFolder().string(); }

bool LoadSettings(const std::string& dataDir, std::string& error) {
    if (!engine::Settings::LoadFile(engine::SceneLoader::ContentPath("config/settings.json"), true, error))
        return false;
    // Settings of the platform services (sign-in, ads, sharing) beyond the deployment file.
    engine::Services::DeclareSettings();
    zelto::DeclareConfigSettings();
    zelto::DeclareAdsSettings();
    engine::Settings::Declare("online", true,
                              "talk to the game service (configuration, server directory, menu connection, "
                              "online counts, update check); headless runs default to false");
    if (!dataDir.empty()) {
        fs::path local = fs::path(dataDir) / "settings.json";
        std::error_code ec;
        if (fs::exists(local, ec)) {
            std::string err;
            if (!engine::Settings::LoadFile(local.string(), false, err))
                engine::Log::Error("settings in the data folder ignored: " + err);
        }
    }
    engine::Settings::LoadEnvironment();
    return true;
}

void InstallServices(const std::string& dataDir, bool headless) {
    if (headless) {
        // A scenario never starts other programs.
        std::string err;
        engine::Settings::Set("system.openExternal", false, "headless", err);
        engine::Settings::Set("share.open", false, "headless", err);
    }
    engine::Services::InstallDesktop({dataDir, {AppVersion(), "com.zelto.bhop", "Zelto"}});
    zelto::ShareImageCanvas::DataFolder = dataDir;
    zelto::VideoAdManager::Folder = dataDir;
}

void OpenPreferences(const std::string& dataDir, bool headless) {
    if (dataDir.empty()) {
        engine::Preferences::Use(std::make_unique<engine::MemoryPreferenceStore>());
        return;
    }
    // A second window on the same saves is told at once and saves nothing; a second headless run
    // (a script) waits its turn, so both runs' progress is stored.
    auto lockWait = headless ? std::chrono::minutes(2) : std::chrono::minutes(0);
    engine::Preferences::Use(std::make_unique<engine::SqlitePreferenceStore>(
        dataDir, std::chrono::milliseconds(2000), std::chrono::duration_cast<std::chrono::milliseconds>(lockWait)));
}

void RegisterScenes() {
    engine::SceneManager::Register("devmenu", [](engine::Scene& s) { BuildDevMenu(s); });
    engine::SceneManager::Register(std::string(GameState::MainMenuSceneName),
                                   [](engine::Scene& s) { zelto::BuildMainMenu(s); });
    engine::SceneManager::Register(std::string(GameState::GameSceneName), [](engine::Scene& s) {
        zelto::BuildGame2Scene(s);
        zelto::BuildGame2Online(s);  // the room client
        zelto::BuildRoomSocial(s);   // chat, the scoreboard's room list, player list, rating prompt
        zelto::BuildOptionsIngamePanel();
        zelto::BuildRoomCodeBox();  // the room's invitation code, asked every minute
        zelto::BuildShareImageCanvas();
        zelto::BuildBoosterHud();  // "SCORE 3x" while the run is boosted
    });
    zelto::RegisterStartupScenes();  // "preinit" (privacy notice), "init" (sign-in), "DontDestroys"
    zelto::RegisterOnlineScenes();  // "servers": the server-probe screen
    // Map scenes are content files; code-built scenes register themselves below.
    engine::SceneManager::SetFallback([](const std::string& name) -> engine::SceneManager::Builder {
        if (!engine::SceneLoader::HasSceneFile(name)) return {};
        return [name](engine::Scene& s) {
            engine::SceneLoader::LoadFile(s, engine::SceneLoader::ContentPath("scenes/" + name + ".json"));
        };
    });
}

namespace {
void RegisterRunner() {
    auto& h = engine::Runner::Hooks();
    h.setState = [](const std::string& k, const engine::Json& v, std::string& err) {
        return StateBinding::Set(k, v, err);
    };
    h.summaryState = [] { return StateBinding::Summary(); };
    h.click = [](const std::string& target, std::string& why) { return engine::UI::Click(target, why); };
    h.press = [](const std::string& target, bool down, std::string& why) { return engine::UI::PressByName(target, down, why); };
    h.startup = zelto::StartStartupChain;
    h.applySettings = [](const engine::Json& s, std::string& err) {
        return engine::Settings::Apply(s, "scenario", err);
    };
    engine::Runner::AddTracePrefix("state.", [](const std::string& rest) { return StateBinding::Get(rest); });
    zelto::RegisterRemoteTrace();  // online.remote.*: what this client sees of the room's other players
    // Where a real click would press a button, so window tests can aim the OS pointer at it.
    engine::Runner::AddTracePrefix("ui.button.", [](const std::string& target) -> std::optional<engine::Json> {
        std::vector<engine::GameObject*> found = engine::UI::FindByHandler(target);
        if (auto* go = engine::GameObject::Find(target)) found.insert(found.begin(), go);
        for (auto* go : found) {
            auto* rt = go->GetComponent<engine::RectTransform>();
            if (!rt || !engine::UI::CanClick(*go)) continue;
            engine::Rect r = rt->GetWorldRect();
            auto round = [](float v) { return std::round(static_cast<double>(v) * 10) / 10; };
            return engine::Json{{"x", round(r.x + r.width / 2)}, {"y", round(r.y + r.height / 2)},
                                {"w", round(r.width)}, {"h", round(r.height)}};
        }
        return engine::Json(nullptr);
    });
    engine::Runner::AddTracePrefix("pref.", [](const std::string& key) -> std::optional<engine::Json> {
        auto& st = engine::Preferences::Store();
        if (auto v = st.Find(key, engine::PrefKind::Int)) return engine::Json(std::get<int32_t>(*v));
        if (auto v = st.Find(key, engine::PrefKind::Float)) return engine::Json(std::get<float>(*v));
        if (auto v = st.Find(key, engine::PrefKind::String)) return engine::Json(std::get<std::string>(*v));
        return engine::Json(nullptr);
    });
}
}  // namespace

void LinkIdentityToSession() {
    zelto::IdentityHooks().currentRankIndex = [] {
        return zelto::GameManagerHelpers::RankIndexBul(zelto::GameManagerHelpers::RankBelirle());
    };
}

// The room client feeds the parts that show the room: the avatar strip and the room code.
void LinkRoomClient() {
    auto& identity = zelto::IdentityHooks();
    identity.onlineAvatarIds = []() -> std::optional<std::vector<int>> {
        if (!zelto::Network::i) return std::nullopt;
        std::vector<int> ids;
        for (const auto& row : zelto::Network::AllPlayers) ids.push_back(row.avatar_id);
        return ids;
    };
    identity.sendPlayerInfo = [] {
        if (auto* n = zelto::Network::i.get()) n->SendPlayerInfo();
    };
    zelto::LinkRemotePlayers();
    // What the room client reports of the analytics.
    zelto::Network::Links().minuteSession = [] { return zelto::AnalyticsManager::minute_session; };
    zelto::Network::Links().sendNewScore = [](int score, float seconds) {
        if (auto* a = zelto::AnalyticsManager::i.get()) a->SendNewScore(score, seconds);
    };
    static int listener = -1;
    if (listener >= 0) zelto::Network::RemovePlayersInfoListener(listener);
    listener = zelto::Network::AddPlayersInfoListener([] { zelto::IdentityHooks().OnPlayersInfoUpdated.Invoke(); });
    zelto::LinkRoomSocial();
    zelto::RoomCodeHooks().roomName = [] {
        auto* n = zelto::Network::i.get();
        return n && !n->serverMapIsim.empty() ? n->serverMapIsim : GameState::ServerMapIsimGetir();
    };
}

// The ad pacing takes the configuration's advertising set; the menu shows the offer wall's offer.
void LinkAdvertising() {
    zelto::LinkAds();
    zelto::ReklamInterstitial::pickedInterstitial = [](bool ios) -> std::optional<std::string> {
        const auto& set = zelto::WebReklamId::randomReklam;
        if (!set) return std::nullopt;
        return ios ? set->iosinters : set->andinters;
    };
    zelto::MainMenuParts::showInterstitial = [] {
        if (auto* r = zelto::ReklamInterstitial::i.get()) r->ReklamiGoster();
    };
    zelto::MainMenuParts::randomOffer = []() -> std::optional<zelto::GiveawayOffer> {
        const auto& o = zelto::WebOfferWall::randomOffer;
        if (!o) return std::nullopt;
        return zelto::GiveawayOffer{o->appname, o->fullurl, o->android_package};
    };
}

void RegisterAll() {
    // The hooks between folders are filled on every call: a test's reset of the statics empties
    // them, and a run after it must find them as a new process does.
    LinkRoomClient();
    LinkAdvertising();
    zelto::QuestManager::Link();
    // Every scene's texts in the player's language, without each scene's builder knowing.
    zelto::InstallLanguageSystems();
    zelto::LinkLoadingScreen();
    zelto::replay::RunRecording::Install();
    zelto::replay::Ghost::Install();
    zelto::replay::RunRecording::SetGameVersion(AppVersion());
    static bool done = false;
    if (done) return;
    done = true;
    engine::Input::Install();
    engine::Physics::Install();
    engine::Physics::RegisterContent();
    engine::RegisterMediaComponents();
    engine::UI::RegisterContent();
    zelto::RegisterEconomy();
    zelto::RegisterEconomyTrace();
    LinkIdentityToSession();
    zelto::RegisterMovementContent();
    zelto::RegisterSessionContent();
    zelto::RegisterLevelObjectContent();
    zelto::RegisterModeContent();
    zelto::RegisterPresentationContent();
    // The saved shadow option reaches the renderer through the session's main-light switch.
    zelto::GameManager::Links().mainLightShadows = [](bool on) { engine::RenderSettings::shadows = on; };
    {
        engine::Runner runner;
        zelto::RegisterMovementTrace(runner);
        zelto::RegisterStrafeTrace(runner);
        zelto::RegisterSessionTrace(runner);
        zelto::RegisterSplitsTrace(runner);
        zelto::RegisterBots();
        zelto::RegisterRoomTrace();
    }
    GameState::ActiveSceneName = [] {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : std::string();
    };
    GameState::OperatingSystem = [] { return std::string("Linux (desktop)"); };
    RegisterScenes();
    RegisterRunner();
    // A scene change is a quiet moment (a loading screen): changes that wait get another try, and
    // the journal goes into the file there, so it holds about one run's writes at most.
    engine::SceneManager::sceneLoaded().Add([](engine::Scene&, engine::LoadSceneMode) {
        engine::Preferences::Store().Sync();
    });
    // The persistent service objects come with the first scene: the analytics and telemetry always
    // (the telemetry stays off until the configuration switches it on), the configuration and
    // the server directory when the game is online.
    zelto::WebReklamId::Links().tpsButtonDisabled = [](bool v) {
        zelto::OptionsIngameManager::tps_button_disabled = v;
    };
    zelto::WebReklamId::Links().analyticsHttpEnabled = [](bool v) {
        zelto::AnalyticsManager::analytics_http_enabled = v;
    };
    engine::SceneManager::sceneLoaded().Add([](engine::Scene& scene, engine::LoadSceneMode) {
        zelto::CreateAnalyticsAndTelemetry();
        zelto::CreateAdsComponents(zelto::ConfigApi::Online());
        zelto::OnAdsSceneLoaded(scene.name(), zelto::ConfigApi::Online());
        if (zelto::ConfigApi::Online()) zelto::StartConfigComponents();
        // The persistent scene (loading screen) with the first scene; a start outside the chain
        // signs in here, the chain's "init" does it otherwise.
        zelto::OnAnySceneLoaded(scene.name(), zelto::ConfigApi::Online());
    });
}

}  // namespace zelto::app
