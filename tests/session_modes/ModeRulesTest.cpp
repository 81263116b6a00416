// The scene-free rules of the mode managers.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "shared/GameEnums.h"
#include "session/modes/ModeKurallari.h"

namespace {
using namespace zelto;
using engine::Vector3;

// The lists are compared as vectors, so the order counts for the shared Casual and Competitive
// scene. Scenes without a mode manager, and the empty name, give an empty list and no error.
TEST(ModeRules, EachMapSceneCarriesTheManagerOfItsMode) {
    struct Case {
        const char* scene;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {"gameCasualCompetitive", {"GameManagerCasual", "GamaManagerCompetitive"}},
        {"gameSurf", {"GamaManagerSurf"}},
        {"gameShowcase", {"GamaManagerShowcase"}},
        {"gameOperationSafebounce", {"GamaManagerOperation"}},
        {"gameTutorial", {"GameManagerTutorial"}},
        {"gameHighline", {"GamaManagerParkour"}},
        {"gameInfinity", {"GamaManagerParkour"}},
        {"gameSurfThrone", {"GamaManagerParkour"}},
        {"infiniteColumns", {"GamaManagerInfinite"}},
        {"infiniteLava", {"GamaManagerInfinite"}},
        {"gameGo", {"GamaManagerSpeedrun"}},
        {"gameSpeed4Run", {"GamaManagerSpeedrun"}},
        {"game2", {}},
        {"mainmenu", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ModeManagerTurleri(c.scene), c.types) << c.scene;
}

TEST(ModeRules, SurfMapsTenToFourteenHaveNoSnow) {
    // 9 and 15 are the neighbours of the snowless range, so an off-by-one at either end fails. The
    // random selection -1 counts as a map with snow.
    for (int idx : {-1, 0, 9, 15, 24}) EXPECT_TRUE(SurfKarAcik(idx)) << idx;
    for (int idx = 10; idx <= 14; ++idx) EXPECT_FALSE(SurfKarAcik(idx)) << idx;
}

TEST(ModeRules, SurfStartPointOfASelection) {
    // The seed is fixed, so the random part below draws the same values on each run.
    engine::Random::Seed(3);
    // `count` is the number of start points, `acik` the map that is already open (-1 for none),
    // and `want` the expected index, where -1 means that there is no start point.
    struct Case {
        int mapIdx, count, acik, want;
    };
    const Case cases[] = {
        {3, 25, -1, 3},    // a chosen map
        {3, 25, 7, 3},     // the chosen map wins over the open one
        {24, 25, -1, 24},  // the last one
        {25, 25, -1, -1},  // past the list
        {-2, 25, 4, -1},   // no such selection
        {-1, 25, 7, 7},    // random choice after a portal: the map the player is on
        {-1, 0, -1, -1},   // nothing to start on
        {0, 0, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SurfBaslangicSec(c.mapIdx, c.count, c.acik), c.want) << c.mapIdx << " of " << c.count;

    // With 25 maps, an index that is always in range could still be stuck on a few values. The set
    // counts the different ones, and the bound of 15 leaves room for chance.
    std::set<int> seen;
    for (int k = 0; k < 200; ++k) {
        const int i = SurfBaslangicSec(-1, 25, -1);
        ASSERT_GE(i, 0);
        ASSERT_LT(i, 25);
        seen.insert(i);
        // An open map outside the list says nothing: random as well.
        const int j = SurfBaslangicSec(-1, 25, 30);
        EXPECT_GE(j, 0);
        EXPECT_LT(j, 25);
    }
    EXPECT_GT(seen.size(), 15u) << "a random Surf start should reach most maps";
}

TEST(ModeRules, CasualStartPointOfASelection) {
    engine::Random::Seed(5);
    // It starts as true, so the first check proves that the function writes the flag itself and
    // does not just leave the caller's value. The arguments before it are the selection, random
    // mode, whether the player fell, and the number of start points.
    bool rastgele = true;
    // A fixed map stays fixed, fallen or not, when random mode is off.
    EXPECT_EQ(CasualBaslangicSec(4, false, false, 17, rastgele), 4);
    EXPECT_FALSE(rastgele);
    EXPECT_EQ(CasualBaslangicSec(4, false, true, 17, rastgele), 4);
    EXPECT_FALSE(rastgele);
    // Random mode keeps the first map until the first fall.
    EXPECT_EQ(CasualBaslangicSec(4, true, false, 17, rastgele), 4);
    EXPECT_FALSE(rastgele);
    // Outside the list: no start point.
    EXPECT_EQ(CasualBaslangicSec(17, false, false, 17, rastgele), -1);
    // Random mode does not rescue a bad selection: -3 is refused before a fall, and with no start
    // points even -1 gives -1.
    EXPECT_EQ(CasualBaslangicSec(-3, true, false, 17, rastgele), -1);
    EXPECT_EQ(CasualBaslangicSec(-1, true, false, 0, rastgele), -1);

    std::set<int> afterFall, firstRandom, minusOneAlone;
    // 300 draws over 17 maps make a missed index very unlikely, so the check below can demand the
    // full set.
    for (int k = 0; k < 300; ++k) {
        int i = CasualBaslangicSec(4, true, true, 17, rastgele);
        EXPECT_TRUE(rastgele);
        afterFall.insert(i);
        i = CasualBaslangicSec(-1, true, false, 17, rastgele);
        EXPECT_TRUE(rastgele);
        firstRandom.insert(i);
        // -1 outside random mode still asks for a random start instead of a map that does not exist.
        i = CasualBaslangicSec(-1, false, false, 17, rastgele);
        EXPECT_TRUE(rastgele);
        minusOneAlone.insert(i);
    }
    // The sets are ordered, so the first and last elements are the smallest and largest index. 0,
    // 16 and a size of 17 together prove that each map comes up and none outside the list. Map 4
    // is among them, so a fall may draw the map just played.
    for (const auto* s : {&afterFall, &firstRandom, &minusOneAlone}) {
        EXPECT_EQ(*s->begin(), 0);
        EXPECT_EQ(*s->rbegin(), 16);
        EXPECT_EQ(s->size(), 17u);
    }
}

TEST(ModeRules, DifficultyMultipliers) {
    // The two numbers are the Easy multipliers. Normal ignores them and gives 1 and 1, while Easy
    // returns them unchanged.
    auto normal = SkorZPCarpanlari(OyunSeviye::Normal, 0.35f, 0.5f);
    ASSERT_TRUE(normal);
    EXPECT_FLOAT_EQ(normal->skor, 1.0f);
    EXPECT_FLOAT_EQ(normal->zp, 1.0f);
    auto easy = SkorZPCarpanlari(OyunSeviye::Easy, 0.35f, 0.5f);
    ASSERT_TRUE(easy);
    EXPECT_FLOAT_EQ(easy->skor, 0.35f);
    EXPECT_FLOAT_EQ(easy->zp, 0.5f);
    // Unset gives no value at all, which differs from 1 and 1: the caller has to leave the
    // session's multipliers as they are.
    EXPECT_FALSE(SkorZPCarpanlari(OyunSeviye::Unset, 0.35f, 0.5f));
}

// The objects are created in the engine's global state, so it is reset on both sides of a test and
// no object passes from one test to the next.
class WideningTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(WideningTest, ChildrenWithChildrenAreWidenedAtTheGrandchildrenOnly) {
    using engine::GameObject;
    GameObject* kap = GameObject::Create("Kutular");
    GameObject* leaf = GameObject::Create("Leaf", &kap->transform());
    leaf->transform().localScale({2, 0.5f, 4});
    GameObject* group = GameObject::Create("Group", &kap->transform());
    group->transform().localScale({1, 1, 1});
    GameObject* g1 = GameObject::Create("G1", &group->transform());
    g1->transform().localScale({1, 3, 2});
    GameObject* deep = GameObject::Create("Deep", &g1->transform());
    deep->transform().localScale({1, 1, 1});

    // The list holds an empty entry next to the container; it has to be skipped without disturbing
    // the widening of the other one.
    KutulariGenislet({kap, nullptr}, 1.25f);

    auto near = [](Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-5f; };
    // 2 x 1.25 = 2.5 and 4 x 1.25 = 5, with the height of 0.5 kept.
    EXPECT_TRUE(near(leaf->transform().localScale(), {2.5f, 0.5f, 5.0f}));
    EXPECT_TRUE(near(group->transform().localScale(), {1, 1, 1})) << "a group is widened through its children";
    // G1 has a child of its own and is still widened itself. The test for children is made only on
    // the container's direct children, not again further down.
    EXPECT_TRUE(near(g1->transform().localScale(), {1.25f, 3.0f, 2.5f})) << "height stays";
    EXPECT_TRUE(near(deep->transform().localScale(), {1, 1, 1})) << "only one level below the group";
    EXPECT_TRUE(near(kap->transform().localScale(), {1, 1, 1}));
}

}  // namespace
