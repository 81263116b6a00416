// Money safety: a real `zelto --headless` buying in the menu's shop in a loop is killed with
// SIGKILL at random points, and after every kill the store must hold the coins and the items of
// one moment: the start balance equals the balance plus the catalogue value of what was bought.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "economy/ItemCatalogue.h"
#include "economy/InventoryHelpers.h"
#include "economy/ShopManager.h"
#include "support/CrashHarness.h"

namespace {

namespace fs = std::filesystem;
using zelto::test::IntOf;
using zelto::test::TextOf;

int64_t ValueOf(const std::string& inventory, const zelto::ItemBilgiData& k) {
    int64_t v = 0;
    for (int id : zelto::InventoryHelpers::ReadInventory(inventory)) v += k.Fiyat(id).value_or(0);
    return v;
}

TEST(ShopCrashTest, KilledMidPurchaseTheStoreHoldsBeforeOrAfter) {
    const auto& k = zelto::ItemCatalogue::Default().items;
    ASSERT_FALSE(k.Fiyatlar.empty());
    const fs::path dir = fs::temp_directory_path() / ("zelto-shopcrash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const int start = 5'000'000;
    zelto::test::SeedStore(dir, {{"coin", start}, {"privacy2", std::string("True")}});

    // The menu's shop button, then a buy click every frame or two for the whole run.
    engine::Json actions = engine::Json::array();
    actions.push_back({{"t", 0.1}, {"click", "OnShopClicked"}});
    for (int n = 0; n < 1500; ++n) actions.push_back({{"t", 0.2 + 0.02 * n}, {"click", "On_SatinalTiklandi"}});
    engine::Json scenario = {{"scene", "mainmenu"}, {"seconds", 40}, {"actions", actions}};
    const fs::path file = dir / "buy-loop.json";
    std::ofstream(file) << scenario.dump();

    zelto::test::KillLoop loop;
    loop.argv = {ZELTO_BIN, "--headless", "--scenario", file.string(), "--data-dir", dir.string()};
    loop.seed = 16;
    loop.rounds = 20;
    loop.minDelay = std::chrono::milliseconds(150);
    loop.maxDelay = std::chrono::milliseconds(2500);
    int64_t baseValue = -1, lastValue = -1;
    int progressed = 0;
    loop.check = [&](int round, const zelto::test::KillResult& r, const auto& store) {
        SCOPED_TRACE("round " + std::to_string(round) + " after " + std::to_string(r.after.count()) + " ms");
        const int coin = IntOf(store, "coin", start);
        const std::string inv = TextOf(store, "inventory");
        ASSERT_TRUE(zelto::InventoryHelpers::ParseInventory(inv)) << inv;
        const int64_t value = ValueOf(inv, k);
        if (baseValue < 0) baseValue = value - (start - coin);  // the free items' worth (0)
        EXPECT_EQ(int64_t{coin} + value, int64_t{start} + baseValue) << "coin " << coin << ", items worth " << value;
        if (value != lastValue) ++progressed;
        lastValue = value;
    };
    int killed = zelto::test::RunKillLoop(loop, dir);
    // The loop must really have cut purchase loops short, and purchases must have been stored.
    EXPECT_GE(killed, 15);
    EXPECT_GE(progressed, 5);
    EXPECT_EQ(baseValue, 0);
    fs::remove_all(dir);
}

// The exact dangerous moment, on purpose: the probe program stops inside the purchase's store
// transaction (every write made, COMMIT not yet run), or just after COMMIT returned, and is killed
// there. Before: the start balance and no bought item. After: one whole purchase.
struct CommitCase {
    const char* probe;
    bool paid;
};
class ShopCommitKill : public ::testing::TestWithParam<CommitCase> {};

TEST_P(ShopCommitKill, TheStoreHoldsOneMomentWhole) {
    const auto& k = zelto::ItemCatalogue::Default().items;
    const fs::path dir = fs::temp_directory_path() / ("zelto-shopcommit-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const int start = 5'000'000;
    const std::string owned = "0,48";
    zelto::test::SeedStore(dir, {{"coin", start}, {"inventory", owned}, {"privacy2", std::string("True")}});
    engine::Json actions = engine::Json::array();
    actions.push_back({{"t", 0.1}, {"click", "OnShopClicked"}});
    for (int n = 0; n < 50; ++n) actions.push_back({{"t", 0.2 + 0.05 * n}, {"click", "On_SatinalTiklandi"}});
    const fs::path file = dir / "buy.json";
    std::ofstream(file) << engine::Json{{"scene", "mainmenu"}, {"seconds", 20}, {"actions", actions}}.dump();

    auto r = zelto::test::KillAtCommit(
        {ZELTO_PROBE_BIN, "--headless", "--scenario", file.string(), "--data-dir", dir.string()}, GetParam().probe,
        std::chrono::seconds(60));
    ASSERT_TRUE(r.killed) << "the purchase never reached its commit (exit " << r.exitCode << ")";
    const auto store = zelto::test::ReadStore(dir);
    const int coin = IntOf(store, "coin", -1);
    const auto items = zelto::InventoryHelpers::ReadInventory(TextOf(store, "inventory"));
    std::vector<int> bought;
    for (int id : items)
        if (k.Fiyat(id).value_or(0) > 0) bought.push_back(id);
    if (!GetParam().paid) {
        EXPECT_EQ(coin, start);
        EXPECT_TRUE(bought.empty()) << TextOf(store, "inventory");
    } else {
        ASSERT_EQ(bought.size(), 1u) << TextOf(store, "inventory");
        EXPECT_EQ(coin, start - *k.Fiyat(bought[0])) << "item " << bought[0];
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterCommit, ShopCommitKill,
                         ::testing::Values(CommitCase{"before:coin,inventory", false},
                                           CommitCase{"after:coin,inventory", true}),
                         [](const auto& info) { return std::string(info.param.paid ? "After" : "Before"); });

}  // namespace
