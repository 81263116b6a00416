// The endless column spawner (both variants): when columns appear, where, and what happens to them.
#include <set>

#include "LevelObjectsFixture.h"
#include "level/objects/LevelManagerColumns.h"
#include "level/objects/LevelManagerColumnsAdvanced.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"

namespace lotest {
using namespace engine;

// Runs every test once for each spawner type. Because the base class depends on T, the test bodies
// must reach its members through this->.
template <class T>
class ColumnsTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        player = GameObject::Create("Player");
        player->tag = "Player";
        kolon = GameObject::Create("Kolon");
        kolon->AddComponent<MeshRenderer>()->size = {2, 20, 2};
        kolon->AddComponent<BoxCollider>()->size({2, 20, 2});
        // The template stays inactive, so an active column in a test can only be a copy that the
        // spawner switched on.
        kolon->SetActive(false);
    }
    // A maxColumns of 0 means no limit: columns are then added and never moved. A positive value
    // caps the list and has old columns reused.
    T* Spawner(int maxColumns = 0, Vector3 jitter = {}) {
        auto* s = GameObject::Create("Spawner")->AddComponent<T>();
        s->columnTemplate = kolon;
        s->maxColumns = maxColumns;
        s->rastgeleOfset = jitter;
        return s;
    }
    void PlayerAt(float z) { player->transform().position({0, 1, z}); }
    // Keeps the order of the spawner's list, which the tests expect to run by rising z even after
    // columns have been moved.
    static std::vector<float> Zs(const T* s) {
        std::vector<float> out;
        for (auto& k : s->Kolonlar()) out.push_back(k->transform().position().z);
        return out;
    }

    GameObject* player = nullptr;
    GameObject* kolon = nullptr;
};

using Spawners = ::testing::Types<zelto::LevelManagerColumns, zelto::LevelManagerColumnsAdvanced>;
TYPED_TEST_SUITE(ColumnsTest, Spawners);

TYPED_TEST(ColumnsTest, AColumnIsAddedOnlyWithinFortyUnitsOneAFrame) {
    auto* s = this->Spawner();
    this->PlayerAt(0);
    this->Step(3);
    EXPECT_TRUE(s->Kolonlar().empty());  // 50 ahead
    EXPECT_FLOAT_EQ(s->fark, 50.0f);
    this->PlayerAt(10);
    this->Step(3);
    EXPECT_TRUE(s->Kolonlar().empty());  // exactly 40 ahead is not near enough
    // The path starts at 50 and 50 - 10.5 = 39.5 is under 40, so a column comes at 50 + 18 = 68.
    // That is 57.5 ahead, so the remaining frames add nothing.
    this->PlayerAt(10.5f);
    this->Step(3);
    EXPECT_EQ(this->Zs(s), (std::vector<float>{68}));
    EXPECT_EQ(s->lastAdded, Vector3(0, 0, 68));

    this->PlayerAt(100);  // far past: the spawner catches up one column per frame
    for (int n = 2; n <= 5; ++n) {
        this->Step();
        EXPECT_EQ(s->Kolonlar().size(), static_cast<size_t>(n));
    }
    // More frames change nothing: the last column at 140 is exactly 40 ahead of the player at 100,
    // and the limit itself doesn't count as near.
    this->Step(5);
    EXPECT_EQ(this->Zs(s), (std::vector<float>{68, 86, 104, 122, 140}));
    EXPECT_FLOAT_EQ(s->fark, 40.0f);
    for (auto& k : s->Kolonlar()) {
        EXPECT_TRUE(k->activeInHierarchy());
        EXPECT_EQ(k->transform().position().x, 0.0f);
        EXPECT_EQ(k->transform().position().y, 0.0f);
        EXPECT_NE(k->template GetComponent<BoxCollider>(), nullptr);
    }
    EXPECT_FALSE(this->kolon->activeSelf());
}

TYPED_TEST(ColumnsTest, GoingBackRemovesNothing) {
    auto* s = this->Spawner();
    this->PlayerAt(100);
    this->Step(10);
    ASSERT_EQ(s->Kolonlar().size(), 5u);
    this->PlayerAt(-200);
    this->Step(20);
    EXPECT_EQ(this->Zs(s), (std::vector<float>{68, 86, 104, 122, 140}));
    for (auto& k : s->Kolonlar()) EXPECT_TRUE(k);
}

TYPED_TEST(ColumnsTest, ABoundedSpawnerMovesColumnsLeftBehind) {
    // Five columns span 4 * 18 = 72 units. When the last is less than 40 ahead, the first is more
    // than 32 behind, so there is one free to move whenever a new one is due.
    auto* s = this->Spawner(5);
    std::set<GameObject*> objects;
    for (float z = 0; z < 600; z += 3) {
        this->PlayerAt(z);
        this->Step();
        // At most five, not exactly five, because the list is still filling during the first part
        // of the walk.
        ASSERT_LE(s->Kolonlar().size(), 5u) << z;
        for (auto& k : s->Kolonlar()) objects.insert(k.get());
        // Nothing within a spacing behind the player or anywhere ahead of him goes away.
        const std::vector<float> zs = this->Zs(s);
        // An even spacing in list order shows that a moved column goes to the end of the list as
        // well as to the front of the path.
        for (size_t k = 1; k < zs.size(); ++k) EXPECT_FLOAT_EQ(zs[k] - zs[k - 1], 18.0f);
        EXPECT_GT(s->lastAdded.z - z, 21.0f);
    }
    EXPECT_EQ(objects.size(), 5u);  // the same five columns all the way
    EXPECT_GT(s->lastAdded.z, 600.0f);
}

TYPED_TEST(ColumnsTest, JitterIsDrawnFromTheSeededSource) {
    auto run = [this](uint32_t seed) {
        // Seeding comes before the spawner exists, so each run draws from the start of the
        // sequence.
        Random::Seed(seed);
        auto* s = this->Spawner(0, {2, 1, 0});
        this->PlayerAt(200);
        // Eleven columns are due, one a frame: with the player at 200, the one at 230 is 30 ahead
        // and calls for 248, which is 48 ahead and ends it. The twelfth frame is spare.
        this->Step(12);
        std::vector<Vector3> out;
        for (auto& k : s->Kolonlar()) out.push_back(k->transform().position());
        GameObject::Destroy(&s->gameObject());
        this->Step();
        return out;
    };
    const std::vector<Vector3> a = run(99), b = run(99), c = run(100);
    ASSERT_EQ(a.size(), 11u);  // z 68 to 248
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The bounds below would also hold with no jitter at all, so at least one column has to be off
    // the path's line.
    bool moved = false;
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_LE(std::fabs(a[k].x), 2.0f);
        EXPECT_LE(std::fabs(a[k].y), 1.0f);
        EXPECT_EQ(a[k].z, 68.0f + 18.0f * static_cast<float>(k));  // the path itself is not shifted
        moved |= a[k].x != 0.0f || a[k].y != 0.0f;
    }
    EXPECT_TRUE(moved);
}

TYPED_TEST(ColumnsTest, ColumnsBelongToTheSpawnersScene) {
    SceneManager::Register("map", [this](Scene&) {
        auto* s = GameObject::Create("Spawner")->template AddComponent<TypeParam>();
        s->columnTemplate = this->kolon;
    });
    Scene* map = SceneManager::LoadSceneImmediate("map", LoadSceneMode::Additive);
    ASSERT_NE(map, nullptr);
    Scene* test = SceneManager::GetSceneByName("test");
    // The active scene is switched back before any column is made. Copies that landed in the
    // active scene would then be in "test" and fail the check against map.
    SceneManager::SetActiveScene(test);
    this->PlayerAt(100);
    this->Step(10);
    auto* s = GameObject::FindObjectOfType<TypeParam>();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Kolonlar().size(), 5u);
    // Copied by value, since the spawner and its list go away with the scene; the handles then
    // report whether the columns went too.
    std::vector<Handle<GameObject>> copies = s->Kolonlar();
    for (auto& k : copies) EXPECT_EQ(k->scene(), map);
    SceneManager::UnloadSceneImmediate(map);
    this->Step();
    for (auto& k : copies) EXPECT_FALSE(k);
}

TYPED_TEST(ColumnsTest, WithoutATemplateItSaysSoOnce) {
    auto* s = this->Spawner();
    s->columnTemplate.reset();
    this->PlayerAt(100);
    this->Step(10);
    EXPECT_TRUE(s->Kolonlar().empty());
    // Each variant puts its own name in the message, so the two counts are added and one test body
    // serves both. Ten frames must give a single line.
    EXPECT_EQ(this->LogCount("LevelManagerColumns 'Spawner': no column template, no columns are added") +
                  this->LogCount("LevelManagerColumnsAdvanced 'Spawner': no column template, no columns are added"),
              1);
}

}  // namespace lotest
