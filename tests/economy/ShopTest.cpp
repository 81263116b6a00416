// The shop: what is on sale, the purchase as one store transaction, refusals, and a scenario
// through the real panel (open, refused while short, bought with enough).
#include <sstream>

#include "EconomyFixture.h"
#include "app/StateBinding.h"
#include "economy/EconomyRegistration.h"
#include "economy/InventoryManager.h"
#include "economy/ItemCatalogue.h"
#include "economy/ShopManager.h"
#include "economy/ShopPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/UI.h"
#include "economy/EconomyWidgets.h"
#include "persistence/CachedPrefs.h"

namespace {

using zelto::InventoryHelpers;
using zelto::SatinAlSonuc;
using zelto::ShopManager;

class ShopTest : public economytest::EconomyFixture {};

TEST_F(ShopTest, OnSaleInCellOrderWithoutFreeAndHandSpinners) {
    std::vector<int> ids = ShopManager::SatistakiItemler(*katalog);
    // Knives from the last index down, skipping price 0 (0, 1) and the "Hand Spinner" models
    // (every index 3 mod 4); then gloves, effects, capes, each from the last index down, free skipped.
    std::vector<int> expect;
    for (int i = 48; i >= 2; --i)
        if (i % 4 != 3) expect.push_back(i);
    expect.insert(expect.end(), {1002, 1001, 3001, 2002});
    EXPECT_EQ(ids, expect);
}

TEST_F(ShopTest, PurchaseTextsNameTheItemByKind) {
    auto glove = zelto::ShopHucre::Of(1002, *katalog);
    ASSERT_TRUE(glove);
    EXPECT_EQ(ShopManager::SatinAlmaMetni(glove->satisIsmi, glove->fiyat, ShopManager::SatinAlmaSablonu),
              "You have bought Glove Cuff for 1200");
    EXPECT_EQ(zelto::ShopHucre::Of(48, *katalog)->satisIsmi, "Skipper Finish48");
    EXPECT_EQ(zelto::ShopHucre::Of(2002, *katalog)->satisIsmi, "Cape Drape");
    EXPECT_EQ(zelto::ShopHucre::Of(3001, *katalog)->satisIsmi, "PlayerEffect Sparks");
}

TEST_F(ShopTest, BalanceDecidesAndAnOwnedItemIsBoughtAgain) {
    struct Case {
        int coin;
        SatinAlSonuc result;
        int coinAfter;
        int copies;
    } cases[] = {{499, SatinAlSonuc::YetersizBakiye, 499, 0},
                 {500, SatinAlSonuc::Tamam, 0, 1},
                 {1200, SatinAlSonuc::Tamam, 700, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coin);
        InventoryHelpers::inventory_idler({});
        InventoryHelpers::Coin(c.coin);
        EXPECT_EQ(ShopManager::SatinAl(48, *katalog), c.result);
        EXPECT_EQ(InventoryHelpers::Coin(), c.coinAfter);
        auto inv = InventoryHelpers::inventory_idler();
        EXPECT_EQ(std::count(inv.begin(), inv.end(), 48), c.copies);
    }
    // Owned already: a second copy, 200 left.
    EXPECT_EQ(ShopManager::SatinAl(48, *katalog), SatinAlSonuc::Tamam);
    auto inv = InventoryHelpers::inventory_idler();
    EXPECT_EQ(std::count(inv.begin(), inv.end(), 48), 2);
    EXPECT_EQ(InventoryHelpers::Coin(), 200);
}

// A store whose writes fail: the purchase must leave neither the item nor the lower balance
// behind, in the store or in the cache above it.
TEST_F(ShopTest, AFailedWriteKeepsTheBalanceAndTheInventoryTogether) {
    auto dir = std::filesystem::temp_directory_path() / ("zelto-shop-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    auto owned = std::make_unique<engine::SqlitePreferenceStore>(dir);
    auto* sql = owned.get();
    engine::Preferences::Use(std::move(owned));
    InventoryHelpers::inventory_idler({1000, 2000, 3000, 0, 1});
    InventoryHelpers::Coin(900);
    sql->FailWritesForTesting(true);
    EXPECT_EQ(ShopManager::SatinAl(48, *katalog), SatinAlSonuc::KayitHatasi);
    sql->FailWritesForTesting(false);
    EXPECT_EQ(InventoryHelpers::Coin(), 900);
    EXPECT_EQ(InventoryHelpers::inventory_idler(), (std::vector<int>{1000, 2000, 3000, 0, 1}));
    engine::Preferences::Use(nullptr);
    zelto::CachedPrefs::ResetPrefCache();
    {
        engine::SqlitePreferenceStore reopened(dir);
        EXPECT_EQ(reopened.GetInt("coin"), 900);
        EXPECT_EQ(reopened.GetString("inventory"), "1000,2000,3000,0,1");
    }
    std::filesystem::remove_all(dir);
}

// The panel in a scene of its own, opened by a button as the menu's is, played by the runner.
class ShopScenarioTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        InventoryHelpers::ItemBilgi.reset();
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("shoptest", [](engine::Scene&) {
            engine::GameObject* canvas = zelto::ui::MakeCanvas("ShopCanvas");
            engine::Handle<ShopManager> shop(zelto::BuildShopPanel(&canvas->transform()));
            auto open = zelto::ui::MakeButton("BtnOpenShop", &canvas->transform(), {0, 1}, {100, -100}, {150, 60},
                                              "SHOP", {0.2f, 0.2f, 0.2f, 1});
            open.button->AddListener(
                [shop] {
                    if (auto* s = shop.get()) s->OpenShop();
                },
                "OnShopClicked");
        });
        zelto::RegisterEconomyTrace();
        auto& h = engine::Runner::Hooks();
        h.click = [](const std::string& target, std::string& why) { return engine::UI::Click(target, why); };
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::Runner::Hooks() = {};
        EconomyFixture::TearDown();
    }
    std::vector<engine::Json> Run(const engine::Json& scenario) {
        std::stringstream out;
        engine::Runner::Options opt;
        opt.trace = &out;
        EXPECT_EQ(engine::Runner::Run(scenario, opt), 0);
        std::vector<engine::Json> lines;
        std::string line;
        while (std::getline(out, line))
            if (!line.empty()) lines.push_back(engine::Json::parse(line));
        return lines;
    }
};

TEST_F(ShopScenarioTest, BuysAKnifeOnceTheBalanceIsEnough) {
    const auto& k = zelto::ItemCatalogue::Default().items;
    // The dearest knife on sale: refused with its price minus one, bought with exactly its price.
    int id = ShopManager::SatistakiItemler(k).front();
    int price = *k.Fiyat(id);
    std::string buy = "Shop" + std::to_string(id) + "/BtnSatinAl";
    engine::Json sc = {
        {"scene", "shoptest"},
        {"prefs", {{"coin", price - 1}}},
        {"seconds", 2},
        {"actions",
         {{{"t", 0.2}, {"click", "OnShopClicked"}},
          {{"t", 0.5}, {"click", buy}},
          {{"t", 1.0}, {"click", "BtnShopClose"}}}},
        {"trace", {{"every", 15}, {"fields", {"coin", "inventory", "shop.open", "shop.message", "shop.cells"}}}}};
    auto lines = Run(sc);
    ASSERT_GE(lines.size(), 3u);
    const engine::Json& last = lines[lines.size() - 2];
    EXPECT_EQ(last["coin"], price - 1);
    EXPECT_EQ(std::count(last["inventory"].begin(), last["inventory"].end(), id), 0);
    EXPECT_EQ(last["shop.open"], false);
    EXPECT_NE(last["shop.message"].get<std::string>().find("Not enough ZP"), std::string::npos);
    EXPECT_NE(last["shop.message"].get<std::string>().find(std::to_string(price)), std::string::npos);

    zelto::CachedPrefs::ResetPrefCache();
    engine::Preferences::Use(nullptr);
    sc["prefs"]["coin"] = price;
    sc["actions"] = {{{"t", 0.2}, {"click", "OnShopClicked"}}, {{"t", 0.5}, {"click", buy}}};
    lines = Run(sc);
    const engine::Json& after = lines[lines.size() - 2];
    EXPECT_EQ(after["coin"], 0);
    EXPECT_EQ(std::count(after["inventory"].begin(), after["inventory"].end(), id), 1);
    EXPECT_EQ(after["shop.message"], "");
    // Every cell now grey except the free-of-charge ones: nothing is affordable at 0.
    for (const auto& c : after["shop.cells"]) EXPECT_EQ(c["grey"], c["price"].get<int>() > 0);
    // Bought items stay on sale.
    bool listed = false;
    for (const auto& c : after["shop.cells"]) listed |= c["id"] == id;
    EXPECT_TRUE(listed);
}

}  // namespace
