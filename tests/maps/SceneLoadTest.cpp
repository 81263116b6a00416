// Every map scene the catalogue asks for exists, was written by the generator, loads (on top of a
// base scene, as the session loads it) without a single warning or error, and holds what its mode
// needs: the mode managers, a LevelFizik, start points that resolve, score boxes, a level end for
// every run it offers, and the mode's own parts (Casual start points and box containers, Surf maps
// and portals, deathrun traps, tutorial sections, the column spawner).
#include <algorithm>
#include <map>
#include <set>

#include "MapsFixture.h"
#include "headless/BotRoute.h"
#include "level/LevelSonu.h"
#include "level/ScoreCollision.h"
#include "level/objects/LevelManagerColumns.h"
#include "level/objects/PortalManager.h"
#include "level/objects/TrapManager.h"
#include "movement/LevelFizik.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "shared/GameState.h"
#include "shared/MapCatalogue.h"
#include "session/modes/GamaManagerSurf.h"
#include "session/modes/GameManagerCasual.h"
#include "session/modes/GameManagerTutorial.h"
#include "session/modes/ModeKurallari.h"
#include "session/modes/TutorialCollusion.h"

namespace mapstest {
using namespace engine;
using zelto::GameState;

namespace {

// Tallies components by type name for one scene. The scene test is needed because the base scene
// is loaded at the same time. Looking up an absent type with [] on the result gives 0, which the
// count checks rely on.
std::map<std::string, int> TypeCounts(Scene& scene) {
    std::map<std::string, int> n;
    for (GameObject* go : GameObject::FindAll(true))
        if (go->scene() == &scene)
            for (auto& c : go->components()) ++n[c->TypeName()];
    return n;
}

// The pointers are borrowed from the scene's objects, so they must not be kept once the scene is
// gone.
template <class T>
std::vector<T*> InScene(Scene& scene) {
    std::vector<T*> out;
    for (T* c : GameObject::FindObjectsOfType<T>(true))
        if (c->gameObject().scene() == &scene) out.push_back(c);
    return out;
}

// Compares against the names in the scene table, so a renamed scene still matches. The at() call
// throws if a listed map has no entry in that table.
bool IsDeathrun(const std::string& scene) {
    for (auto m : {zelto::ParkourMap::Eztrap, zelto::ParkourMap::Arena, zelto::ParkourMap::Skyscraper, zelto::ParkourMap::Danger,
                   zelto::ParkourMap::Square, zelto::ParkourMap::DontFall, zelto::ParkourMap::Magma, zelto::ParkourMap::Pool,
                   zelto::ParkourMap::Survival})
        if (GameState::ParkourSceneNames.at(m) == scene) return true;
    return false;
}

}  // namespace

TEST(MapScenes, EveryCatalogueSceneIsGenerated) {
    const auto scenes = CatalogueScenes();
    // The parts follow CatalogueScenes: 3 fixed scenes, 37 parkour, 18 speedrun and 4 infinite, 62
    // in all. Adding a map to a table means changing its number here.
    EXPECT_EQ(scenes.size(), 3u + 37u + 18u + 4u);
    for (const std::string& s : scenes) {
        Json doc = SceneDocument(s);
        ASSERT_TRUE(doc.is_object()) << "content/scenes/" << s << ".json is missing or unreadable";
        ASSERT_TRUE(doc.contains("meta")) << s;
        EXPECT_EQ(doc["meta"].value("generator", std::string()), "zelto-levelgen") << s;
    }
}

TEST(MapScenes, EveryFinishableMapHasARun) {
    // Showcase starts no run; every other map is played by the bot test.
    std::set<std::string> withRuns;
    // The key is scene, slash, map. A scene with a single map has an empty map name, so its key
    // ends in the slash, which is the form the last loop looks up.
    for (const MapRun& r : AllRuns()) withRuns.insert(r.scene + "/" + r.map);
    const auto& cat = zelto::MapCatalogue::Default();
    for (const std::string& name : cat.Isımler) EXPECT_TRUE(withRuns.count("gameCasualCompetitive/" + name)) << name;
    // Competitive is checked by itself because it shares the Casual scene but is looked up apart
    // from the catalogue's list of names.
    EXPECT_TRUE(withRuns.count("gameCasualCompetitive/Competitive"));
    for (const std::string& name : cat.IsımlerSurf) EXPECT_TRUE(withRuns.count("gameSurf/" + name)) << name;
    for (const std::string& s : CatalogueScenes()) {
        // The Casual and Surf scenes hold several named maps, so the bare "scene/" key does not
        // fit them; their maps were checked by name above.
        if (s == GameState::ShowcaseSceneName || s == GameState::CasualCompetitiveSceneName || s == GameState::SurfSceneName) continue;
        EXPECT_TRUE(withRuns.count(s + "/")) << s << " offers no run";
    }
}

class SceneLoad : public MapsFixture, public ::testing::WithParamInterface<std::string> {};

// Loads one scene on top of an empty base and then checks it in stages: the log, the component
// counts, the bot's routes, and last the parts that only some modes need. A scene that belongs to
// none of those modes passes the later blocks untouched.
TEST_P(SceneLoad, LoadsCleanlyWithWhatItsModeNeeds) {
    const std::string name = GetParam();
    // An additive load needs a scene to be added to. This one is empty, so what is found
    // afterwards comes from the map.
    SceneManager::Register("MapsBase", [](Scene&) {});
    ASSERT_NE(SceneManager::LoadSceneImmediate("MapsBase"), nullptr);
    Scene* scene = SceneManager::LoadSceneImmediate(name, LoadSceneMode::Additive);
    ASSERT_NE(scene, nullptr) << name;

    // Read straight after loading, so messages that the later lookups might log are not counted
    // against the scene.
    const auto problems = Problems();
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << name << ": " << problems.size() << " problems, first: " << problems.front();

    // Not const, because the lookups below use [], which inserts a zero for a type the scene
    // lacks.
    auto types = TypeCounts(*scene);
    for (const std::string& t : zelto::ModeManagerTurleri(name)) EXPECT_EQ(types[t], 1) << name << " needs one " << t;
    EXPECT_EQ(types["LevelFizik"], 1) << name;
    for (auto* f : InScene<zelto::LevelFizik>(*scene)) EXPECT_TRUE(f->levelFizik.has_value()) << name;
    EXPECT_GE(types["ScoreCollision"], 2) << name;

    const Json doc = SceneDocument(name);
    const size_t runs = doc["meta"]["runs"].size();
    // The Casual scene offers one run more than it has level ends, so 12 runs there would call for
    // 11; in other scenes the two numbers are equal.
    const bool casual = name == GameState::CasualCompetitiveSceneName;
    // Each map with a run ends in a level end (the Casual Easy run reuses map 0's).
    EXPECT_EQ(static_cast<size_t>(types["LevelSonu"]), runs - (casual ? 1 : 0)) << name;

    // The bot's routes start on the start points.
    const auto routes = zelto::BotRoutes::OfScene(name);
    // The lower limit of 1 matters for a scene that offers no run: it must still give one route.
    // With three runs outside Casual, three routes are expected.
    EXPECT_EQ(routes.size(), std::max<size_t>(1, runs - (casual ? 1 : 0))) << name;
    std::vector<Vector3> starts;
    // The same object may be added by both lookups. That does no harm, since only the smallest
    // distance is used.
    for (GameObject* go : GameObject::FindGameObjectsWithTag("spawn")) starts.push_back(go->transform().position());
    for (GameObject* go : GameObject::FindAll(true))
        if (go->scene() == scene && go->CompareTag("spawn")) starts.push_back(go->transform().position());
    for (const auto& r : routes) {
        // If the scene has no start point, this large value remains and the check below fails, as
        // it should.
        float nearest = 1e9f;
        for (const Vector3& s : starts) nearest = std::min(nearest, (s - r.points.front().p).magnitude());
        EXPECT_LT(nearest, 1.0f) << name << "/" << r.map << ": the route does not begin at a start point";
    }

    if (casual) {
        // at(0) throws when the manager is missing, which ends the test before a bad pointer is
        // used.
        auto* m = InScene<zelto::GameManagerCasual>(*scene).at(0);
        const size_t n = zelto::MapCatalogue::Default().Isımler.size();
        ASSERT_EQ(m->CasualBaslangiclar.size(), n);
        for (auto& s : m->CasualBaslangiclar) EXPECT_TRUE(s.get()) << s.yol;
        // The search by tag covers the loaded scenes and expects one container more than the
        // catalogue's Casual names: 10 names would need 11.
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("kutular").size(), n + 1) << "a box container per map";
    }
    if (name == GameState::SurfSceneName) {
        auto* m = InScene<zelto::GamaManagerSurf>(*scene).at(0);
        const size_t n = zelto::MapCatalogue::Default().IsımlerSurf.size();
        // These two sizes are asserted, not just expected, because the loop below indexes both
        // lists up to n.
        ASSERT_EQ(m->SurfBaslangiclar.size(), n);
        ASSERT_EQ(m->SurfHaritalar.size(), n);
        for (size_t k = 0; k < n; ++k) {
            EXPECT_TRUE(m->SurfBaslangiclar[k].get()) << m->SurfBaslangiclar[k].yol;
            EXPECT_TRUE(m->SurfHaritalar[k].get()) << m->SurfHaritalar[k].yol;
        }
        auto portals = InScene<zelto::PortalManager>(*scene);
        // portals[0] is read next, so a missing manager has to stop the test here.
        ASSERT_EQ(portals.size(), 1u);
        EXPECT_EQ(portals[0]->PortalCikis.size(), n);
        EXPECT_EQ(portals[0]->PortalHarita.size(), n);
        // A lower bound, as more than one portal per map is allowed.
        EXPECT_GE(types["Portal"], static_cast<int>(n)) << "every Surf map has a portal";
    }
    if (IsDeathrun(name)) {
        auto traps = InScene<zelto::TrapManager>(*scene);
        ASSERT_EQ(traps.size(), 1u) << name;
        EXPECT_GE(traps[0]->ListTraps.size(), 4u) << name;
        // Traps and their triggers are held in two separate lists, which must stay the same
        // length.
        EXPECT_EQ(traps[0]->ListTraps.size(), traps[0]->ListTrapsTriggers.size());
        for (auto& t : traps[0]->ListTraps) EXPECT_TRUE(t) << name;
    }
    if (name == GameState::ParkourSceneNames.at(zelto::ParkourMap::Tutorial)) {
        auto* t = InScene<zelto::GameManagerTutorial>(*scene).at(0);
        std::set<int> idx;
        // Collected into a set, so several checkpoints may share an index. Index -1 stands for the
        // finish, and the others are section numbers from 0.
        for (auto* c : InScene<zelto::TutorialCollusion>(*scene)) idx.insert(c->TutorialIdx);
        EXPECT_TRUE(idx.count(-1)) << "a finish checkpoint";
        EXPECT_GE(t->baslangiclar.size(), 3u);
        EXPECT_EQ(t->vc.size(), t->baslangiclar.size());
        // With three start points, indexes 0, 1 and 2 must each have a checkpoint; a gap in the
        // numbering fails for that section.
        for (size_t k = 0; k < t->baslangiclar.size(); ++k) {
            EXPECT_TRUE(idx.count(static_cast<int>(k))) << "section " << k << " has a checkpoint";
            EXPECT_TRUE(t->baslangiclar[k].get()) << "section " << k << " has a start point";
        }
    }
    // For a scene that is not in the infinite table, no entry matches and nothing is checked.
    for (const auto& [map, scn] : GameState::InfiniteSceneNames)
        if (scn == name) {
            auto cols = InScene<zelto::LevelManagerColumns>(*scene);
            ASSERT_EQ(cols.size(), 1u) << name;
            EXPECT_TRUE(cols[0]->columnTemplate) << name;
        }
}

// Scene names are used unchanged as test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Maps, SceneLoad, ::testing::ValuesIn(CatalogueScenes()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace mapstest
