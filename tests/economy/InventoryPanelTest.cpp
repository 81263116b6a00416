// The inventory panel on a headless scene: one cell per stored entry, what each cell shows,
// equipping, selling with the equipped reset, inspecting in the viewer, the shop's button.
#include "EconomyFixture.h"
#include "economy/EconomyWidgets.h"
#include "economy/InventoryManager.h"
#include "economy/InventoryPanel.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/PanelBicakGoster.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

using zelto::InventoryHelpers;
using zelto::InventoryItem;
using zelto::InventoryManager;
using zelto::KutuItemTipi;

namespace {

// Fixture for the inventory panel. Open() stores a raw list, loads the scene and returns the
// panel's manager; tests then act on cells and check the stored list, the coins and the equipped
// values. In the list, knives are their plain index, gloves start at 1000, capes at 2000 and
// effects at 3000, so 1002 is glove 2.
class InventoryPanelTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("menu", [this](engine::Scene&) {
            engine::GameObject* canvas = zelto::ui::MakeCanvas("MenuCanvas");
            manager = zelto::BuildInventoryPanel(&canvas->transform());
            // The panel has a catalogue object of its own. Assigning through the base type
            // replaces only its data, so the object and pointers to it stay the same while its
            // prices match those of the fixture.
            static_cast<zelto::ItemBilgiData&>(*manager->itemBilgi) = economytest::MiniKatalog();
        });
    }
    void TearDown() override {
        Frames(1);
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        EconomyFixture::TearDown();
    }
    // The list must be stored before the load, because the panel brings it into its normal form on
    // start. Cell numbers in the tests therefore refer to the normalised list, not to the text
    // passed in.
    InventoryManager& Open(const char* stored) {
        zelto::CachedPrefs::SetString(zelto::PString::inventory, stored);
        engine::SceneManager::LoadSceneImmediate("menu");
        Frames(1);
        return *manager;
    }
    void Frames(int n) {
        for (int f = 0; f < n; ++f) engine::Engine::Tick(1.0f / 60.0f);
    }
    // Takes the number of the cell, which equals the list position only while each entry has a
    // cell. An index past the end throws instead of reading stray memory.
    InventoryItem& Cell(size_t n) { return *manager->hucreler.at(n).get(); }
    // A label that does not exist yields "(none)", so the comparison fails with a readable text
    // instead of a null access.
    static std::string Text(const engine::WidgetRef<engine::Text>& t, const InventoryItem& c) {
        auto* x = t.Get(c);
        return x ? x->text() : "(none)";
    }
    // Looks at the button's own flag and not at its parents, so it works while the panel is still
    // hidden. A missing button counts as not shown.
    static bool Shown(const engine::WidgetRef<engine::Button>& b, const InventoryItem& c) {
        auto* x = b.Get(c);
        return x && x->gameObject().activeSelf();
    }

    InventoryManager* manager = nullptr;
};

TEST_F(InventoryPanelTest, OneCellPerEntryInTheNormalForm) {
    InventoryHelpers::Coin(120);
    // Position 7 is the first of the two entries for knife 48. Position, not index, is what tells
    // two copies of the same knife apart.
    InventoryHelpers::aktifBicakSiraIdx(7);
    InventoryManager& m = Open("48,48,1000,2002,3001,3,2");
    // Seven entries were stored and the missing free ones, 2000, 3000, 0 and 1, were added, which
    // makes 11. Gloves, capes and effects come before the knives, and the second 48 is kept.
    EXPECT_EQ(store().GetString("inventory"), "1000,2002,3001,2000,3000,0,1,48,48,3,2");
    EXPECT_FALSE(m.panel->activeSelf()) << "the panel starts hidden";
    ASSERT_EQ(m.hucreler.size(), 11u);
    EXPECT_EQ(m.txtItemSayisi->text(), "items: 11");
    EXPECT_EQ(m.txtCoin->text(), "120 ZP");

    // Cells show the sale price, half the catalogue price rounded down: 1500 gives 750, 2001 gives
    // 1000, 501 gives 250 and 1 gives 0. A sale price of 0 hides the sell button; only knives and
    // gloves offer inspecting.
    struct Expect {
        size_t cell;
        KutuItemTipi tip;
        const char* model;
        const char* name;
        const char* price;
        bool sell, inspect;
    } cases[] = {
        {0, KutuItemTipi::Glove, "Glove", "Bare", "0 ZP", false, true},
        {1, KutuItemTipi::Cape, "Cape", "Drape", "750 ZP", true, false},
        {2, KutuItemTipi::PlayerEffect, "Player Effect", "Sparks", "1000 ZP", true, false},
        {3, KutuItemTipi::Cape, "Cape", "Plain", "0 ZP", false, false},
        {7, KutuItemTipi::Knife, "Skipper", "Finish48", "250 ZP", true, true},
        {9, KutuItemTipi::Knife, "Hand Spinner", "Finish3", "0 ZP", false, true},  // price 1: nothing to sell
        {10, KutuItemTipi::Knife, "spinner", "Finish2", "250 ZP", true, true},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.cell);
        InventoryItem& c = Cell(e.cell);
        EXPECT_EQ(c.tip, e.tip);
        EXPECT_EQ(c.siraIdx, static_cast<int>(e.cell));
        EXPECT_EQ(Text(c.txtModel, c), e.model);
        EXPECT_EQ(Text(c.txtIsim, c), e.name);
        EXPECT_EQ(Text(c.txtFiyat, c), e.price);
        EXPECT_EQ(Shown(c.btnSat, c), e.sell);
        EXPECT_EQ(Shown(c.btnInspect, c), e.inspect);
        EXPECT_EQ(c.Secili(), e.cell == 7) << "the equipped knife's position starts selected";
    }
}

TEST_F(InventoryPanelTest, EquippingStoresIndexAndPosition) {
    InventoryManager& m = Open("48,5,1002,2002");
    // 1000, 1002, 2002, 2000, 3000, 0, 1, 48, 5
    Cell(8).SeciliAyarla();
    // Both values are stored: the catalogue index 5 says which knife it is, and the position 8
    // says which entry of the list.
    EXPECT_EQ(InventoryHelpers::aktifBicak(), 5);
    EXPECT_EQ(InventoryHelpers::aktifBicakSiraIdx(), 8);
    EXPECT_TRUE(engine::Log::Contains("+++ SeciliAyarla Knife | siraidx: 8"));
    for (size_t n = 0; n < m.hucreler.size(); ++n) EXPECT_EQ(Cell(n).Secili(), n == 8) << n;

    // Entry 1002 is glove 2 at position 1. The panel marks a single cell, so choosing a glove
    // takes the mark off the knife.
    Cell(1).SeciliAyarla();
    EXPECT_EQ(InventoryHelpers::aktifEldiven(), 2);
    EXPECT_EQ(InventoryHelpers::aktifEldivenSiraIdx(), 1);
    EXPECT_TRUE(engine::Log::Contains("+++ SeciliAyarla Glove | siraidx: 1"));
    EXPECT_TRUE(Cell(1).Secili());
    EXPECT_FALSE(Cell(8).Secili());

    Cell(2).SeciliAyarla();
    EXPECT_EQ(InventoryHelpers::aktifCape(), 2);
    EXPECT_EQ(InventoryHelpers::aktifCapeSiraIdx(), 2);
}

TEST_F(InventoryPanelTest, SellingCreditsResetsTheEquippedKindAndRebuilds) {
    InventoryHelpers::Coin(10);
    InventoryManager& m = Open("48,2,1001");
    // 1000, 1001, 2000, 3000, 0, 1, 48, 2
    InventoryHelpers::aktifBicak(2);
    InventoryHelpers::aktifBicakSiraIdx(7);
    InventoryHelpers::aktifEldiven(1);
    InventoryHelpers::aktifEldivenSiraIdx(1);
    // The panel starts hidden, so it is shown before its buttons are clicked.
    m.panel->SetActive(true);
    InventoryItem& knife = Cell(7);
    ASSERT_TRUE(knife.btnSat.Get(knife)->Click());
    // Knife 2 costs 501, and half of it rounded down is 250.
    EXPECT_EQ(InventoryHelpers::Coin(), 10 + 250);
    EXPECT_EQ(store().GetString("inventory"), "1000,1001,2000,3000,0,1,48");
    EXPECT_EQ(InventoryHelpers::aktifBicak(), 0);
    EXPECT_EQ(InventoryHelpers::aktifBicakSiraIdx(), 0);
    EXPECT_EQ(InventoryHelpers::aktifEldiven(), 1) << "other kinds stay";
    EXPECT_EQ(m.hucreler.size(), 7u);
    EXPECT_EQ(m.txtItemSayisi->text(), "items: 7");
    EXPECT_EQ(m.txtCoin->text(), "260 ZP");

    // The sale rebuilt the cells, so the glove's cell is fetched again from the list; knife refers
    // to a cell from before the rebuild and must not be used here.
    InventoryItem& glove = Cell(1);
    ASSERT_TRUE(glove.btnSat.Get(glove)->Click());
    EXPECT_EQ(InventoryHelpers::Coin(), 260 + 400);
    EXPECT_EQ(InventoryHelpers::aktifEldiven(), 0);
    EXPECT_EQ(InventoryHelpers::aktifEldivenSiraIdx(), 0);
    Frames(1);
    EXPECT_EQ(m.hucreler.size(), 6u);
}

// Selling a cape or an effect puts that kind back on index 0 at position 0; the others stay.
TEST_F(InventoryPanelTest, SellingACapeOrAnEffectResetsThatKind) {
    InventoryHelpers::Coin(0);
    InventoryManager& m = Open("2002,3001");
    // 1000, 2002, 3001, 2000, 3000, 0, 1
    InventoryHelpers::aktifCape(2);
    InventoryHelpers::aktifCapeSiraIdx(1);
    InventoryHelpers::aktifPlayerEffect(1);
    InventoryHelpers::aktifPlayerEffectSiraIdx(2);
    m.panel->SetActive(true);
    // The effect at position 2 is sold before the cape at position 1. Removing the later entry
    // does not move the earlier one, so the cape's stored position stays right for the second
    // sale.
    InventoryItem& effect = Cell(2);
    ASSERT_EQ(effect.tip, KutuItemTipi::PlayerEffect);
    ASSERT_TRUE(effect.btnSat.Get(effect)->Click());
    EXPECT_EQ(InventoryHelpers::Coin(), 1000) << "2001 / 2";
    EXPECT_EQ(InventoryHelpers::aktifPlayerEffect(), 0);
    EXPECT_EQ(InventoryHelpers::aktifPlayerEffectSiraIdx(), 0);
    EXPECT_EQ(InventoryHelpers::aktifCape(), 2);
    EXPECT_EQ(InventoryHelpers::aktifCapeSiraIdx(), 1);
    InventoryItem& cape = Cell(1);
    ASSERT_EQ(cape.tip, KutuItemTipi::Cape);
    ASSERT_TRUE(cape.btnSat.Get(cape)->Click());
    EXPECT_EQ(InventoryHelpers::Coin(), 1000 + 750);
    EXPECT_EQ(InventoryHelpers::aktifCape(), 0);
    EXPECT_EQ(InventoryHelpers::aktifCapeSiraIdx(), 0);
}

// Whichever screen opens first makes its catalogue the shared one, and the list is normalised by it.
TEST_F(InventoryPanelTest, OpeningSharesThePanelsCatalogue) {
    // Clears the pointer that the base fixture set, so that a catalogue found there afterwards can
    // only come from the panel.
    InventoryHelpers::ItemBilgi = nullptr;
    Open("5,2001");
    EXPECT_EQ(InventoryHelpers::ItemBilgi.get(), manager->itemBilgi.get());
    // 2001 is the free cape 1, which the normal form drops, while the five free starting items are
    // added in front of knife 5.
    EXPECT_EQ(store().GetString("inventory"), "1000,2000,3000,0,1,5");
}

// An identifier the catalogue does not hold gets no cell, even in a list nobody normalised.
TEST_F(InventoryPanelTest, EntriesOutsideTheCatalogueGetNoCell) {
    InventoryManager& m = Open("5");
    // Overwrites the list after opening and calls Reload(), which does not normalise. With 49
    // knives, 3 gloves, 3 capes and 2 effects, the identifiers 49, 1003, 2003 and 3002 are each
    // the first one past their kind.
    zelto::CachedPrefs::SetString(zelto::PString::inventory, "1000,49,5,1003,2003,3002");
    m.Reload();
    ASSERT_EQ(m.hucreler.size(), 2u);
    EXPECT_EQ(Cell(0).siraIdx, 0);
    EXPECT_EQ(Cell(1).siraIdx, 2) << "positions are the list's";
    // The label counts the entries of the list, 6 here, and not the 2 cells that were made.
    EXPECT_EQ(m.txtItemSayisi->text(), "items: 6");
}

TEST_F(InventoryPanelTest, InspectShowsTheItemAndItsFullPrice) {
    Open("48,1002");
    // 1000, 1002, 2000, 3000, 0, 1, 48
    ASSERT_EQ(zelto::KutuBicakSahneManager::i.get(), nullptr);
    Cell(6).Incele();
    // Inspecting does not finish within the call: the loading panel appears at once, and the
    // viewer is ready some frames later.
    EXPECT_TRUE(manager->loadingPanel->activeSelf());
    Frames(4);
    auto* viewer = zelto::KutuBicakSahneManager::i.get();
    ASSERT_NE(viewer, nullptr) << "built from the template when absent";
    EXPECT_FALSE(manager->loadingPanel->activeSelf());
    EXPECT_EQ(viewer->txtIsim->text(), "Finish48");
    EXPECT_EQ(viewer->txtIsimBase->text(), "★Skipper");
    // The full price goes to the showcase panel with its share button and header.
    auto* show = viewer->panel->GetComponent<zelto::PanelBicakGoster>();
    ASSERT_NE(show, nullptr);
    // The viewer shows the full 500, whereas the cell for the same knife shows the sale price of
    // 250.
    EXPECT_EQ(viewer->txtFiyat->text(), "500 $ZP");
    EXPECT_TRUE(viewer->txtFiyat->gameObject().activeSelf());
    EXPECT_TRUE(show->btnShare->gameObject().activeInHierarchy());
    EXPECT_TRUE(show->header->activeInHierarchy());
    EXPECT_TRUE(viewer->panel->activeInHierarchy());

    // Entry 1002 is glove 2 with a full price of 1200. Switching from a knife to a glove must
    // reuse the viewer and change what it displays.
    Cell(1).Incele();
    Frames(4);
    EXPECT_EQ(zelto::KutuBicakSahneManager::i.get(), viewer) << "the existing viewer is reused";
    EXPECT_TRUE(viewer->eldivenGosteriliyor);
    EXPECT_EQ(viewer->txtIsimBase->text(), "★Glove");
    EXPECT_EQ(viewer->txtFiyat->text(), "1,200 $ZP");
}

TEST_F(InventoryPanelTest, ShopButtonNormalisesAddsThePartnerKnifeAndShows) {
    InventoryManager& m = Open("5");
    zelto::GameState::OfferWallNubrelInstalled = [] { return std::optional<bool>(true); };
    // Replaces the list that opening had already normalised, so the order and the extra knife 40
    // checked below are the work of InventoryAc(). Both copies of knife 5 survive.
    zelto::CachedPrefs::SetString(zelto::PString::inventory, "5,5,1000");
    m.InventoryAc();
    EXPECT_EQ(store().GetString("inventory"), "1000,2000,3000,0,1,5,5,40");
    EXPECT_TRUE(m.panel->activeSelf());
    EXPECT_EQ(m.hucreler.size(), 8u);
}

TEST_F(InventoryPanelTest, DamagedStoredListShowsEveryReadableItem) {
    InventoryManager& m = Open("5,x");
    EXPECT_EQ(m.txtItemSayisi->text(), "items: 6");  // the free items and knife 5; only "x" is skipped
    EXPECT_EQ(store().GetString("inventory"), "1000,2000,3000,0,1,5");
    // The complete original text is kept under a second key, not just the part that could not be
    // read, because the main key is overwritten with the repaired list.
    EXPECT_EQ(store().GetString("inventory_unreadable"), "5,x");
}

}  // namespace
