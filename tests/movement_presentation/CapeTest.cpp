// The third-person cape (by cape index modulo the cape materials) and the player effect children.
#include "PresentationFixture.h"
#include "economy/InventoryHelpers.h"
#include "economy/ItemCatalogue.h"
#include "movement/presentation/CameraManager.h"
#include "movement/presentation/ModelRenderer.h"
#include "movement/presentation/TpsCape.h"
#include "platform/core/Log.h"

using namespace prestest;
using engine::GameObject;
using zelto::InventoryHelpers;
using zelto::TpsCape;

// A cape shows when its index modulo the material count is not zero: 9 of 8 gives 1 and shows, 16
// of 8 gives 0 and does not. A count of 0 has to be handled apart, since the modulo would divide
// by zero.
TEST(TpsCapeRule, IndexZeroAndMultiplesOfTheMaterialCountShowNoCape) {
    struct Case {
        int cape, count;
        bool shown;
    } cases[] = {{0, 8, false}, {1, 8, true}, {7, 8, true}, {8, 8, false}, {9, 8, true},
                 {16, 8, false}, {3, 3, false}, {4, 3, true}, {5, 0, false}, {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(TpsCape::CapeShown(c.cape, c.count), c.shown) << c.cape << " of " << c.count;
}

// The helpers look their objects up by path on every call, so they follow the scene that
// GameScene() loaded last; do not hold their results across a reload.
class CapeTest : public PresentationFixture {
protected:
    TpsCape& cape() { return *child("TpsModel").GetComponent<TpsCape>(); }
    GameObject& capeObject() { return child("TpsModel/Cape"); }
    const std::vector<engine::Color>& mats() { return zelto::ItemCatalogue::Default().capeMaterials; }
};

TEST_F(CapeTest, TheCapeWearsTheMaterialOfItsIndexModuloTheCount) {
    const int count = static_cast<int>(mats().size());
    // The cases below use material 3, so the catalogue needs at least four.
    ASSERT_GE(count, 4);
    struct Case {
        int cape;
        bool shown;
        int material;
    } cases[] = {{0, false, -1}, {3, true, 3}, {count, false, -1}, {count + 3, true, 3}, {2 * count, false, -1}};
    for (const auto& c : cases) {
        // The index is stored before the scene is loaded, as the cape takes it up during loading.
        InventoryHelpers::aktifCape(c.cape);
        GameScene();
        EXPECT_EQ(capeObject().activeSelf(), c.shown) << c.cape;
        if (c.shown) {
            auto* r = capeObject().GetComponent<zelto::ModelRenderer>();
            EXPECT_EQ(r->material(0), mats()[static_cast<size_t>(c.material)]) << c.cape;
            // The slot's material and the colour of the parts drawn with it are checked
            // separately, because the first could be right while the parts were never painted.
            for (auto* p : r->PartsOf(0)) EXPECT_EQ(p->color, mats()[static_cast<size_t>(c.material)]);
        }
    }
}

// Effect 0 is 'None' and has no child, so effect e belongs to child e - 1: effect 2 shows child 1,
// and effect 0 matches no child at all.
TEST_F(CapeTest, OneEffectChildShowsForTheEquippedEffect) {
    const int effects = zelto::InventoryHelpers::Katalog().Count(zelto::KutuItemTipi::PlayerEffect);
    ASSERT_GE(effects, 3);
    for (int e : {0, 1, 2, effects - 1}) {
        InventoryHelpers::aktifPlayerEffect(e);
        GameScene();
        GameObject& fx = child("TpsModel/PlayerEffects");
        ASSERT_EQ(fx.transform().childCount(), effects - 1) << "one child per effect after 'None'";
        for (int k = 0; k < fx.transform().childCount(); ++k)
            EXPECT_EQ(fx.transform().GetChild(k)->gameObject().activeSelf(), k == e - 1) << "effect " << e << " child " << k;
        EXPECT_TRUE(engine::Log::Contains("TODO: PlayerEffectAyarlaTps2"));
    }
    // An index past the children shows none, and says so.
    InventoryHelpers::aktifPlayerEffect(effects + 4);
    GameScene();
    GameObject& fx = child("TpsModel/PlayerEffects");
    for (int k = 0; k < fx.transform().childCount(); ++k) EXPECT_FALSE(fx.transform().GetChild(k)->gameObject().activeSelf());
    EXPECT_TRUE(engine::Log::Contains("no object for player effect"));
}

// In C++ the remainder keeps the sign, so -3 modulo 8 is -3 and not zero. The modulo rule alone
// would not rule out a negative index.
TEST_F(CapeTest, ANegativeStoredIndexShowsNoCape) {
    InventoryHelpers::aktifCape(-3);
    GameScene();
    EXPECT_FALSE(capeObject().activeSelf());
    EXPECT_TRUE(engine::Log::Contains("is not a cape"));
}
