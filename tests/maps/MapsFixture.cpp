/*
 * Prepares the full game for tests in one process and lists the map runs those tests are built
 * from. CatalogueScenes collects scene names, SceneDocument reads the JSON of one scene, and
 * AllRuns joins the two into MapRun values. These are free functions, so a parameterised suite can
 * call them while its parameters are listed, before a fixture object exists. MapsFixture fills the
 * shared registries and runner hooks, selects the Highline run, and gives tests the captured log
 * through Problems.
 */
#include "MapsFixture.h"

#include <fstream>
#include <sstream>

#include "app/StateBinding.h"
#include "headless/BotFinish.h"
#include "headless/BotRoute.h"
#include "headless/MovementTrace.h"
#include "level/DeathControlPanel.h"
#include "level/LevelSonu.h"
#include "level/ScoreCollision.h"
#include "session/SessionContent.h"
#include "level/TimeManager.h"
#include "level/objects/LevelObjectContent.h"
#include "movement/ButonManager.h"
#include "movement/LevelFizik.h"
#include "movement/MovementContent.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/headless/Runner.h"
#include "platform/input/Input.h"
#include "platform/media/MediaComponents.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"
#include "session/modes/ModeContent.h"
#include "session/modes/TutorialCollusion.h"
#include "session/modes/TutorialHintManager.h"

namespace mapstest {
using namespace engine;
using zelto::GameState;

// Builds a name that is valid as a gtest parameter suffix, where only letters, digits and
// underscores are allowed. Scene "gameSurf" with map "Ice 2" becomes "gameSurf_Ice_2". The Easy
// suffix keeps two runs of the same map apart, since gtest refuses duplicate names.
std::string MapRun::Name() const {
    std::string n = scene + (map.empty() ? "" : "_" + map);
    if (state.contains("OyunSeviye") && state["OyunSeviye"] == "Easy") n += "_Easy";
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// gtest finds this by argument lookup and prints the run's name in place of the raw bytes of the
// struct.
void PrintTo(const MapRun& run, std::ostream* os) { *os << run.Name(); }

std::vector<std::string> CatalogueScenes() {
    std::vector<std::string> s = {std::string(GameState::CasualCompetitiveSceneName), std::string(GameState::SurfSceneName),
                                  std::string(GameState::ShowcaseSceneName)};
    for (auto& [k, v] : GameState::ParkourSceneNames) s.push_back(v);
    for (auto& [k, v] : GameState::SpeedrunSceneNames) s.push_back(v);
    for (auto& [k, v] : GameState::InfiniteSceneNames) s.push_back(v);
    return s;
}

// A failed read gives a null Json and drops the error text, so callers must test is_object()
// before they index the result.
Json SceneDocument(const std::string& scene) {
    Json doc;
    std::string err;
    if (!SceneLoader::ReadJsonFile(SceneLoader::ContentPath("scenes/" + scene + ".json"), doc, err)) return nullptr;
    return doc;
}

std::vector<MapRun> AllRuns() {
    std::vector<MapRun> runs;
    for (const std::string& scene : CatalogueScenes()) {
        Json doc = SceneDocument(scene);
        // A missing or unreadable scene is skipped here without a message; the MapScenes tests are
        // what turn it into a failure.
        if (!doc.is_object() || !doc.contains("meta")) continue;
        for (const Json& r : doc["meta"].value("runs", Json::array()))
            runs.push_back({scene, r.value("map", std::string()), r["state"], r.value("seconds", 120.0)});
    }
    return runs;
}

MapsFixture::MapsFixture()
    : GameFixture({.physics = true, .ui = true, .media = true, .input = true, .contentScenes = true, .seed = 1}) {}

void MapsFixture::RegisterContent() {
    zelto::RegisterMovementContent();
    zelto::RegisterSessionContent();
    zelto::RegisterLevelObjectContent();
    zelto::RegisterModeContent();
    SceneManager::Register("game2", [](Scene& s) { zelto::BuildGame2Scene(s); });
    // Hooks returns a reference, so these assignments change the runner's own hooks and not a
    // copy.
    auto& h = Runner::Hooks();
    h.setState = [](const std::string& k, const Json& v, std::string& err) { return zelto::StateBinding::Set(k, v, err); };
    h.summaryState = [] { return zelto::StateBinding::Summary(); };
    h.click = [](const std::string& target, std::string& why) { return UI::Click(target, why); };
    Runner::AddTracePrefix("state.", [](const std::string& rest) { return zelto::StateBinding::Get(rest); });
    Runner runner;
    zelto::RegisterSessionTrace(runner);
    zelto::RegisterMovementTrace(runner);
    zelto::RegisterBots();
}

void MapsFixture::SetUp() {
    GameFixture::SetUp();
    // The selection is global state, so it is set again for each test; mapIdx goes back to 0 after
    // it.
    zelto::test::SelectHighlineRun();
    GameState::mapIdx = 0;
}

std::vector<std::string> MapsFixture::Problems() const {
    std::vector<std::string> out;
    for (const auto& e : Log::Captured())
        if (e.level != LogLevel::Info) out.push_back(std::string(LogLevelName(e.level)) + ": " + e.text);
    return out;
}

}  // namespace mapstest
