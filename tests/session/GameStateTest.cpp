// The global record: defaults at process start, scene tables, derived properties, registration.
#include <gtest/gtest.h>

#include <set>

#include "StateGuard.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "shared/HaritaBilgi.h"

using zelto::GameState;
using zelto::InfiniteMap;
using zelto::OyunMode;
using zelto::ParkourMap;
using zelto::SpeedrunMap;

namespace {

// Pins down the static GameState record: its start values, the tables from map to scene, the
// answers computed from mode and map, and the slots that refer to live components. The defaults
// test reads the statics with no set-up, so it relies on nothing in the process having changed
// them before it runs. The derived tests assign the static fields and the function hooks, then
// compare what the computed methods return, each holding a StateGuard while it does so. The
// registration tests put a real component into a slot and take away its object or its scene, after
// which the slot must read empty.
TEST(GameStateDefaults, EveryMemberStartsAtItsTableValue) {
    using G = GameState;
    // Selection
    EXPECT_EQ(G::OyunMode, OyunMode::Casual);
    EXPECT_EQ(G::ParkourMap, ParkourMap::Survival);
    EXPECT_EQ(G::InfiniteMap, InfiniteMap::Lava);
    EXPECT_EQ(G::SpeedrunMap, SpeedrunMap::Go);
    // Counted from zero, so 12 is the thirteenth casual map.
    EXPECT_EQ(G::mapIdx, 12);
    EXPECT_EQ(G::OyunSeviye, zelto::OyunSeviye::Normal);
    EXPECT_FALSE(G::randomMap);
    EXPECT_EQ(G::KutuCesidi, zelto::KutuCesidi::Booster);
    EXPECT_EQ(G::downRandomSky, -1);
    // Session flags
    for (bool flag : {G::gameStarted, G::b_levelTamamlandi, G::b_casualBaslangicAyarlandi, G::scoreBoardRewarded,
                      G::Paused, G::DieOnLevelComplete, G::TapMode, G::SurfSliding, G::b_SurfModeAnim,
                      G::b_SurfModeFizik})
        EXPECT_FALSE(flag);
    EXPECT_EQ(G::LastPlane, "");
    EXPECT_EQ(G::ControlTypeCache, zelto::ControlTypes::SplitTouch);
    // Tuning
    EXPECT_EQ(G::JumpForceCarpan, 1.0f);
    EXPECT_EQ(G::JumpForceKolaylastir, 1.0f);
    EXPECT_EQ(G::JumpForceKolaylastirPuan, 5000);
    EXPECT_FALSE(G::BoostEnabled);
    EXPECT_EQ(G::BoostTime, 600);
    EXPECT_EQ(G::BoostFactor, 3.0f);
    EXPECT_EQ(G::ActiveBoost, 0.0f);
    EXPECT_TRUE(G::ExtraCaseEnabled);
    EXPECT_EQ(G::ExtraCaseCount, 3);
    EXPECT_EQ(G::ExtraCaseTime, 60);
    EXPECT_EQ(G::reklam_sayac, 60);
    EXPECT_FALSE(G::reklam_beklendi);
    EXPECT_EQ(G::reklam_id, "");
    // 0.1 has no exact binary form, so these two are compared within a few units in the last
    // place; 1.0 and 3.0 above are exact and can use EXPECT_EQ.
    EXPECT_FLOAT_EQ(G::ChartboostGosterimOran, 0.1f);
    EXPECT_FLOAT_EQ(G::ScoreboardReklamBekle, 0.1f);
    EXPECT_EQ(G::AdShowSession, 0);
    EXPECT_EQ(G::AdCallbackSession, 0);
    // Online
    EXPECT_EQ(G::ServerURL, "ws://127.0.0.1:8888/socket.io/?EIO=4&transport=websocket");
    EXPECT_EQ(G::ServerName, "__ServerName__");
    EXPECT_EQ(G::ServerRoom, 1);
    EXPECT_TRUE(G::GameServers.empty());
    EXPECT_EQ(G::SocketStatsUrl, "ws://127.0.0.1:3333/socket.io/?EIO=4&transport=websocket");
    EXPECT_FALSE(G::SocketStatsEnabled);
    EXPECT_EQ(G::SocketStatsFreq, 1.0f);
    EXPECT_EQ(G::ServerNick, "Player00000");
    EXPECT_EQ(G::ServerScore, 0);
    EXPECT_EQ(G::maxplayer, 16);
    EXPECT_TRUE(G::dictMapOnline.empty());
    EXPECT_EQ(G::totalOnline, 0);
    EXPECT_EQ(G::ServerTime, 0.0);
    EXPECT_EQ(G::ServerTimeChecked, 0.0f);
    EXPECT_EQ(G::installerName, "-");
    // Registration slots start empty.
    EXPECT_TRUE(G::gameManagerSingle.empty());
    EXPECT_TRUE(G::GameManager.empty());
    EXPECT_TRUE(G::playerRigidBody.empty());
    EXPECT_TRUE(G::haritaBilgi.empty());
    EXPECT_TRUE(G::kutuManager.empty());
    EXPECT_TRUE(G::OptionsInGame().empty());
    EXPECT_EQ(G::Json(), nullptr);
}

TEST(GameStateScenes, TablesCoverEveryMapOnceWithItsSceneName) {
    // These sizes have to grow together with the enumerations; a member added without a row would
    // make at() throw for that map.
    EXPECT_EQ(GameState::ParkourSceneNames.size(), 37u);
    EXPECT_EQ(GameState::SpeedrunSceneNames.size(), 18u);
    EXPECT_EQ(GameState::InfiniteSceneNames.size(), 4u);
    // One set takes the scenes of all three tables, so a scene shared across tables is caught as
    // well as one repeated within a table: any repeat leaves fewer than 59 entries.
    std::set<std::string> scenes;
    for (const auto& [m, s] : GameState::ParkourSceneNames) scenes.insert(s);
    for (const auto& [m, s] : GameState::SpeedrunSceneNames) scenes.insert(s);
    for (const auto& [m, s] : GameState::InfiniteSceneNames) scenes.insert(s);
    EXPECT_EQ(scenes.size(), 37u + 18u + 4u);  // no two maps share a scene

    // A sample of rows. Safebounce is the one here whose scene is not simply "game" followed by
    // the member's name, so scene names cannot be derived from the enumeration.
    const std::pair<ParkourMap, const char*> parkour[] = {
        {ParkourMap::Highline, "gameHighline"},   {ParkourMap::Infinity, "gameInfinity"},
        {ParkourMap::Safebounce, "gameOperationSafebounce"}, {ParkourMap::Alter2, "gameAlter2"},
        {ParkourMap::Survival, "gameSurvival"},   {ParkourMap::SurfThrone, "gameSurfThrone"}};
    // at() throws on an absent key, whereas operator[] would add an empty row to a table that is
    // not const.
    for (auto [m, s] : parkour) EXPECT_EQ(GameState::ParkourSceneNames.at(m), s);
    EXPECT_EQ(GameState::SpeedrunSceneNames.at(SpeedrunMap::Go), "gameGo");
    EXPECT_EQ(GameState::SpeedrunSceneNames.at(SpeedrunMap::Speed4Run), "gameSpeed4Run");
    EXPECT_EQ(GameState::SpeedrunSceneNames.at(SpeedrunMap::HyperCasual), "gameHyperCasual");
    // Infinite scenes carry the prefix "infinite" where the other two tables use "game".
    EXPECT_EQ(GameState::InfiniteSceneNames.at(InfiniteMap::Columns), "infiniteColumns");
    EXPECT_EQ(GameState::InfiniteSceneNames.at(InfiniteMap::Lava), "infiniteLava");

    // Not the scene the parkour table gives for ParkourMap::Highline, which is "gameHighline"; the
    // two values are independent.
    EXPECT_EQ(GameState::HighlineSceneName, "gameInfinity");
    EXPECT_EQ(GameState::GameSceneName, "game2");
    EXPECT_EQ(GameState::CasualCompetitiveSceneName, "gameCasualCompetitive");
}

TEST(GameStateDerived, IsDeathrunOnlyForTheTrapMapsOfParkour) {
    StateGuard guard;
    // The full list of trap maps. The loop below walks the whole enumeration, so a map added later
    // is expected to answer false until it is entered here.
    const std::set<ParkourMap> deathrun = {ParkourMap::Eztrap, ParkourMap::Arena,    ParkourMap::Skyscraper,
                                           ParkourMap::Danger, ParkourMap::Square,   ParkourMap::DontFall,
                                           ParkourMap::Magma,  ParkourMap::Pool,     ParkourMap::Survival};
    for (int i = 0; i < zelto::EnumCount<ParkourMap>(); ++i) {
        auto map = static_cast<ParkourMap>(i);
        GameState::ParkourMap = map;
        GameState::OyunMode = OyunMode::Parkour;
        EXPECT_EQ(GameState::isDeathrun(), deathrun.count(map) == 1) << zelto::EnumName(map);
        // Same map, other mode: the map alone must not be enough, since ParkourMap keeps its last
        // value when another mode is chosen.
        GameState::OyunMode = OyunMode::Speedrun;
        EXPECT_FALSE(GameState::isDeathrun());
    }
}

// Goes through the inputs one by one: neither flag set, each flag alone, then Surf mode alone.
// Each flag switches on only its own property, while the mode switches on both.
TEST(GameStateDerived, SurfModesFollowTheModeOrTheLevelRequest) {
    StateGuard guard;
    GameState::OyunMode = OyunMode::Parkour;
    EXPECT_FALSE(GameState::SurfModeAnim());
    EXPECT_FALSE(GameState::SurfModeFizik());
    GameState::b_SurfModeFizik = true;
    EXPECT_FALSE(GameState::SurfModeAnim());
    EXPECT_TRUE(GameState::SurfModeFizik());
    GameState::b_SurfModeFizik = false;
    GameState::b_SurfModeAnim = true;
    EXPECT_TRUE(GameState::SurfModeAnim());
    EXPECT_FALSE(GameState::SurfModeFizik());
    // Both flags are off again before the mode changes, so the two true answers below can only
    // come from Surf mode.
    GameState::b_SurfModeAnim = false;
    GameState::OyunMode = OyunMode::Surf;
    EXPECT_TRUE(GameState::SurfModeAnim());
    EXPECT_TRUE(GameState::SurfModeFizik());
}

TEST(GameStateDerived, ServerMapIsimIsADashOutsideGameScenes) {
    StateGuard guard;
    GameState::OyunMode = OyunMode::Parkour;
    GameState::ParkourMap = ParkourMap::Airdrop;
    std::string scene;
    // Captured by reference, so assigning scene in the loops changes what the next call sees
    // without setting the hook again.
    GameState::ActiveSceneName = [&] { return scene; };
    for (const char* s : {"mainmenu", "kutu", "wheel"}) {
        scene = s;
        EXPECT_EQ(GameState::ServerMapIsim(), "-") << s;
    }
    // An empty scene name counts as a game scene and not as a menu, so it gives the full room
    // name.
    for (const char* s : {"game2", "gameAirdrop", ""}) {
        scene = s;
        EXPECT_EQ(GameState::ServerMapIsim(), "Parkour-Airdrop") << s;
    }
}

TEST(GameStateDerived, IosAndPartnerAppChecksLogTheirAnswer) {
    StateGuard guard;
    // Both "iPhone OS" and "iOS" spellings are recognised, and an empty system name answers false.
    const std::pair<const char*, bool> systems[] = {
        {"iPhone OS 17.1", true}, {"iOS 18", true}, {"Android OS 14 / API-34", false}, {"", false}};
    for (auto [os, expected] : systems) {
        engine::Log::ClearCaptured();
        std::string text = os;
        // The text is captured by value, so the hook keeps its own copy after this turn of the
        // loop ends.
        GameState::OperatingSystem = [text] { return text; };
        EXPECT_EQ(GameState::iOS(), expected) << os;
        EXPECT_TRUE(engine::Log::Contains(expected ? "iOS true" : "iOS false"));
    }

    EXPECT_FALSE(GameState::NubrelInstalled());  // no offer wall wired
    EXPECT_TRUE(engine::Log::Contains("WebOfferWall.ready olmadan kontrol yapildi"));
    std::optional<bool> answer;
    // The hook has three outcomes: an empty optional means not ready and reads as false, while
    // true and false are real answers. Capturing by reference lets the later assignment to answer
    // take effect at once.
    GameState::OfferWallNubrelInstalled = [&] { return answer; };
    // Without this the next log check could be met by the line from the call made with no hook.
    engine::Log::ClearCaptured();
    EXPECT_FALSE(GameState::NubrelInstalled());  // not ready yet
    EXPECT_TRUE(engine::Log::Contains("WebOfferWall.ready"));
    answer = true;
    EXPECT_TRUE(GameState::NubrelInstalled());
    GameState::NubrelInstalled(false);  // assigning has no effect
    EXPECT_TRUE(GameState::NubrelInstalled());
}

// Resets the engine on both sides of each test, so objects and registered scenes do not carry over
// in either direction.
class Registration : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
    // As a member it is built before SetUp and destroyed after TearDown, so it spans both engine
    // resets.
    StateGuard guard;
};

TEST_F(Registration, SlotsReadEmptyOnceTheirComponentIsGone) {
    auto* go = engine::GameObject::Create("HaritaBilgi");
    auto* hb = go->AddComponent<zelto::HaritaBilgi>();
    // A name's position in its list is its map index: Beta is casual map 1 and Wave is surf map 0,
    // which is what the two lookups below rely on.
    hb->Isımler = {"Alpha", "Beta"};
    hb->IsımlerSurf = {"Wave"};
    GameState::haritaBilgi = hb;
    ASSERT_EQ(GameState::haritaBilgi.get(), hb);

    // While registered, room names come from the registered lists.
    GameState::OyunMode = OyunMode::Casual;
    GameState::mapIdx = 1;
    GameState::OyunSeviye = zelto::OyunSeviye::Easy;
    EXPECT_EQ(GameState::ServerMapIsimGetir(), "Casual-Beta-Easy");
    EXPECT_EQ(GameState::MapIsimInfo("Surf-Wave")->idx, 0);

    engine::GameObject::Destroy(go);
    engine::Engine::Tick(0.02f);  // destroy is deferred to the end of the frame
    EXPECT_TRUE(GameState::haritaBilgi.empty());
    // ... and then from the shipped catalogue again.
    EXPECT_EQ(GameState::ServerMapIsimGetir(), "Casual-" + GameState::CasualMapNames().at(1) + "-Easy");
    // Rules out a shipped map that happens to be called Beta, which would let the comparison above
    // pass without any switch of source.
    EXPECT_NE(GameState::CasualMapNames().at(1), "Beta");
}

TEST_F(Registration, SlotsReadEmptyAfterTheirSceneIsUnloaded) {
    engine::SceneManager::Register("mainmenu", [](engine::Scene& s) {
        // Created in the scene being built, so the object belongs to it and goes when the scene is
        // unloaded.
        auto* go = engine::GameObject::CreateIn(s, "Catalogue");
        GameState::haritaBilgi = go->AddComponent<zelto::HaritaBilgi>();
    });
    engine::SceneManager::Register("game2", [](engine::Scene&) {});
    ASSERT_NE(engine::SceneManager::LoadSceneImmediate("mainmenu"), nullptr);
    // The slot has to be filled first, or finding it empty later would prove nothing.
    ASSERT_FALSE(GameState::haritaBilgi.empty());
    engine::SceneManager::LoadSceneImmediate("game2");  // single load: the menu goes
    // Checked with no tick in between: unlike the deferred Destroy above, an immediate load leaves
    // the slot empty by the time it returns.
    EXPECT_TRUE(GameState::haritaBilgi.empty());
}

}  // namespace
