// Skies: the presets, choosing one by index or at random, and bad indices or names.
#include <set>
#include <tuple>

#include "LevelObjectsFixture.h"
#include "level/objects/RandomSkybox.h"
#include "level/objects/SkyPresets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "shared/GameState.h"

namespace lotest {
using namespace engine;
using zelto::GameState;
using zelto::RandomSkybox;

namespace {
// Two presets count as the same when their top and horizon colours match, whatever their other
// colours are. A tuple is used because std::set needs an ordering, which tuples bring along.
std::tuple<float, float, float, float, float, float> Key(const zelto::SkyPreset& p) {
    return {p.skyTop.r, p.skyTop.g, p.skyTop.b, p.skyHorizon.r, p.skyHorizon.g, p.skyHorizon.b};
}
}  // namespace

class SkyboxTest : public LevelObjectsTest {
protected:
    // The three lists are read by the same index. The intensity list is one entry short on
    // purpose, to exercise the default factor.
    RandomSkybox* Chooser() {
        auto* s = GameObject::Create("Sky")->AddComponent<RandomSkybox>();
        s->HaritaSkybox = {"day", "night", "neon"};
        s->HaritaSkyboxCubemap = {"dayReflection", "nightReflection", "neonReflection"};
        s->SkyboxAmbientIntensity = {1.0f, 0.5f};  // the third sky has no entry: 1
        return s;
    }
    // Looks up the active scene on each call and returns a reference, so tests can also write to
    // the environment through it.
    static SceneEnvironment& Env() { return SceneManager::GetActiveScene()->environment(); }
};

TEST_F(SkyboxTest, PresetsHaveUniqueNamesAndTheirOwnColours) {
    const auto& presets = zelto::SkyPresets();
    ASSERT_GE(presets.size(), 8u);
    std::set<std::string> names;
    std::set<std::tuple<float, float, float, float, float, float>> colours;
    for (const auto& p : presets) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        EXPECT_TRUE(colours.insert(Key(p)).second) << p.name;
        // Compares addresses: the lookup has to return the list's own element, not a copy.
        EXPECT_EQ(zelto::FindSkyPreset(p.name), &p);
    }
    // Sky names are case-sensitive, unlike the portal map names.
    EXPECT_EQ(zelto::FindSkyPreset("Day"), nullptr);
}

TEST_F(SkyboxTest, ChoosingASkyRepaintsTheSceneEnvironment) {
    RandomSkybox* s = Chooser();
    // Values that belong to the map are set before the choice, so the checks below can show that
    // repainting left them alone.
    Env().fog = true;
    Env().fogStart = 12;
    Env().snow = true;
    ASSERT_TRUE(s->SkyboxDegistir(1));
    const zelto::SkyPreset& night = *zelto::FindSkyPreset("night");
    EXPECT_EQ(Env().sky, "night");
    EXPECT_EQ(Env().skyTop, night.skyTop);
    EXPECT_EQ(Env().skyHorizon, night.skyHorizon);
    EXPECT_EQ(Env().skyBottom, night.skyBottom);
    // Entry 1 of the intensity list is 0.5, so the preset's ambient colour is halved.
    EXPECT_FLOAT_EQ(Env().ambient.r, night.ambient.r * 0.5f);
    EXPECT_FLOAT_EQ(Env().ambient.b, night.ambient.b * 0.5f);
    EXPECT_EQ(Env().sunColor, night.sunColor);
    EXPECT_EQ(Env().fogColor, night.fogColor);
    EXPECT_EQ(s->aktifCubemap, "nightReflection");
    // The map's own fog switch, distances and snow stay.
    EXPECT_TRUE(Env().fog);
    EXPECT_EQ(Env().fogStart, 12.0f);
    EXPECT_TRUE(Env().snow);

    ASSERT_TRUE(s->SkyboxDegistir(2));
    EXPECT_EQ(Env().sky, "neon");
    // Index 2 has no intensity entry, so the factor is 1 and the ambient colour equals the
    // preset's exactly.
    EXPECT_EQ(Env().ambient, zelto::FindSkyPreset("neon")->ambient);
}

TEST_F(SkyboxTest, TheChooserSetsItsOwnSceneAndTheActiveOne) {
    SceneManager::Register("map", [](Scene&) {});
    // Loaded additively, so that "test" stays open beside it.
    Scene* map = SceneManager::LoadSceneImmediate("map", LoadSceneMode::Additive);
    Scene* base = SceneManager::GetSceneByName("test");
    // The chooser's own scene and the active scene must differ here, or one repaint would satisfy
    // both checks.
    SceneManager::SetActiveScene(base);
    auto* s = GameObject::CreateIn(*map, "Sky")->AddComponent<RandomSkybox>();
    // No reflection or intensity lists are given, and the choice has to succeed without them.
    s->HaritaSkybox = {"lava"};
    ASSERT_TRUE(s->SkyboxDegistir(0));
    EXPECT_EQ(base->environment().sky, "lava");
    EXPECT_EQ(map->environment().sky, "lava");
}

TEST_F(SkyboxTest, ARandomSkyIsRememberedForTheNextRun) {
    RandomSkybox* s = Chooser();
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Random::Seed(seed);
        s->SkyboxDegistirRandom();
        ASSERT_GE(GameState::downRandomSky, 0);
        ASSERT_LT(GameState::downRandomSky, 3);
        // The remembered number is an index into `HaritaSkybox`, and it must name the sky that is
        // now showing.
        EXPECT_EQ(Env().sky, s->HaritaSkybox[static_cast<size_t>(GameState::downRandomSky)]);
        seen.insert(GameState::downRandomSky);
        const int first = GameState::downRandomSky;
        // Seeding again with the same value has to draw the same sky, so the choice depends on the
        // generator and not on the sky chosen before.
        Random::Seed(seed);
        s->SkyboxDegistirRandom();
        EXPECT_EQ(GameState::downRandomSky, first);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SkyboxTest, BadIndicesAndNamesChangeNothing) {
    RandomSkybox* s = Chooser();
    // Makes index 3 valid for the list while its name matches no preset.
    s->HaritaSkybox.push_back("plaid");
    ASSERT_TRUE(s->SkyboxDegistir(0));
    // A copy, not a reference, so it keeps the old values if a failed call changes the
    // environment.
    const SceneEnvironment before = Env();
    // Below the range, one past the four entries, far past them, and last the entry with the
    // unknown name.
    for (int idx : {-1, 4, 100, 3}) {
        SCOPED_TRACE(idx);
        EXPECT_FALSE(s->SkyboxDegistir(idx));
        EXPECT_EQ(Env().sky, before.sky);
        EXPECT_EQ(Env().skyTop, before.skyTop);
        EXPECT_EQ(Env().ambient, before.ambient);
    }
    EXPECT_TRUE(Log::Contains("'plaid' is not a known sky"));

    auto* empty = GameObject::Create("Empty")->AddComponent<RandomSkybox>();
    empty->SkyboxDegistirRandom();
    // With nothing to choose from, -1 is stored, which can't be mistaken for an index.
    EXPECT_EQ(GameState::downRandomSky, -1);
    EXPECT_TRUE(Log::Contains("no skies to choose from"));
}

}  // namespace lotest
