// The stored inventory: reading and writing the list, the normal form, selling, the total value,
// the partner-app reward, the equipped items, and the unreadable-text rule.
#include "EconomyFixture.h"
#include "economy/InventoryHelpers.h"

#include <algorithm>

using zelto::InventoryHelpers;

namespace {

using InventoryTest = economytest::EconomyFixture;
using engine::LogLevel;

// Goes through the game's cached preferences, so the cache and the later reads agree on the text.
// Tests that write to engine::Preferences::Store() directly have to think about the cache
// themselves.
void Store(std::string_view text) { zelto::CachedPrefs::SetString(zelto::PString::inventory, text); }
// Reads the underlying store and not the cache, so an expectation on it proves that the value was
// really written out.
std::string Stored() { return engine::Preferences::Store().GetString("inventory"); }

// The normal form is 1000, then the priced identifiers above 1000 in list order, then 2000, 3000,
// 0, 1, and last the priced knives in list order. So "3001,1001,2002,5,2" keeps 3001 ahead of
// 1001, and 5 ahead of 2, on either side of the free block.
TEST_F(InventoryTest, NormalForm) {
    struct Case {
        const char* stored;
        const char* expected;
        const char* why;
    } cases[] = {
        {"", "1000,2000,3000,0,1", "empty list: the free items"},
        {"48,48,1000", "1000,2000,3000,0,1,48,48", "priced duplicates kept after 3000, free glove once in front"},
        {"1000,1002,2000,3000,0,1,48,48", "1000,1002,2000,3000,0,1,48,48", "already normal: unchanged"},
        {"0,0,1,1000,1000,2000,2000,3000", "1000,2000,3000,0,1", "free items exactly once"},
        {"2001,2002,2002,3001", "1000,2002,2002,3001,2000,3000,0,1", "free cape 1 dropped, priced ones in list order"},
        {"3001,1001,2002,5,2", "1000,3001,1001,2002,2000,3000,0,1,5,2", "kinds grouped, order inside a group kept"},
        {"49,999,1003,1999,2003,3002,9000,-3", "1000,2000,3000,0,1", "identifiers outside the catalogue dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Store(c.stored);
        InventoryHelpers::InventoryDuzenle();
        EXPECT_EQ(Stored(), c.expected);
    }
}

// The parser is all or nothing: one bad entry, a stray comma or a number too large for int gives
// nullopt and not a partial list. It checks form only, so -5 and 1003 pass here although the
// normal form drops identifiers outside the catalogue.
TEST_F(InventoryTest, ParsingAcceptsListsOfIntegersOnly) {
    struct Case {
        const char* text;
        std::optional<std::vector<int>> expected;
    } cases[] = {
        {"", std::vector<int>{}},
        {"48", std::vector<int>{48}},
        {"1000,1003,2000,3000,0,1,48,48", std::vector<int>{1000, 1003, 2000, 3000, 0, 1, 48, 48}},
        {"-5,7", std::vector<int>{-5, 7}},
        {"1,,2", std::nullopt},
        {"1,2,", std::nullopt},
        {",1", std::nullopt},
        {"abc", std::nullopt},
        {"1;2", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999", std::nullopt},
        {"[1,2]", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals keeps "no list" apart from "empty list": the empty text must give an
        // engaged, empty vector.
        EXPECT_EQ(InventoryHelpers::ParseInventory(c.text), c.expected);
    }
    // No comma may follow the last entry, because the parser refuses "1,2,".
    EXPECT_EQ(InventoryHelpers::JoinInventory({1000, 3000, 48}), "1000,3000,48");
    EXPECT_EQ(InventoryHelpers::JoinInventory({}), "");
}

// The overload with an argument writes and the one without reads. Writing doesn't normalise: the
// list is stored as given, without 3000, 0 and 1.
TEST_F(InventoryTest, WritingStoresTheJoinedListAndLogsIt) {
    InventoryHelpers::inventory_idler({1000, 2000, 48});
    EXPECT_EQ(Stored(), "1000,2000,48");
    EXPECT_TRUE(Logged(LogLevel::Warning, "inv: 1000,2000,48"));
    EXPECT_EQ(InventoryHelpers::inventory_idler(), (std::vector<int>{1000, 2000, 48}));
}

// Each call to InventoryEkle leaves the stored list in normal form. 1002 is added between the two
// copies of 5, yet lands right after 1000, and the second 5 is kept because priced items may
// repeat.
TEST_F(InventoryTest, AddingAppendsThenNormalises) {
    Store("1000,2000,3000,0,1");
    InventoryHelpers::InventoryEkle(5);
    InventoryHelpers::InventoryEkle(1002);
    InventoryHelpers::InventoryEkle(5);
    EXPECT_EQ(Stored(), "1000,1002,2000,3000,0,1,5,5");
    InventoryHelpers::InventoryEkle(2);  // at the end of its group, after the copies of 5
    InventoryHelpers::InventoryEkle(3001);
    EXPECT_EQ(Stored(), "1000,1002,3001,2000,3000,0,1,5,5,2");
}

// Reading is more forgiving than ParseInventory: it skips the bad entry, keeps the good ones and
// logs an error. Only the next write replaces the damaged text, and the old text is then kept
// under a backup key.
TEST_F(InventoryTest, DamagedTextIsReadPastItsBadEntryAndKeptUntilReplaced) {
    struct Case {
        const char* stored;
        std::vector<int> reads;
        const char* afterEarning7;  // the normal form of what was read, plus knife 7
    } cases[] = {
        {"48,48,1002,", {48, 48, 1002}, "1000,1002,2000,3000,0,1,7,48,48"},  // one stray byte
        {"48,,1002", {48, 1002}, "1000,1002,2000,3000,0,1,7,48"},
        {"48,oops,2002", {48, 2002}, "1000,2002,2000,3000,0,1,7,48"},
        {"99999999999,48", {48}, "1000,2000,3000,0,1,7,48"},
        {"#", {}, "1000,2000,3000,0,1,7"},
    };
    // Knife 7 is earned first here, so the normal form sorts it in front of 48 (list order).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Removes the backup left by the previous case as well; with it in place, this case's text
        // would go to the next backup key and the check on "inventory_unreadable" would fail.
        engine::Preferences::Store().DeleteAll();
        // The damaged text is written straight to the store below, so a list cached by the
        // previous case must not answer the read.
        zelto::CachedPrefs::ResetPrefCache();
        // Otherwise the error logged by an earlier case could satisfy this case's log check.
        engine::Log::ClearCaptured();
        engine::Preferences::Store().SetString("inventory", c.stored);
        EXPECT_EQ(InventoryHelpers::inventory_idler(), c.reads);
        EXPECT_TRUE(Logged(LogLevel::Error, "skipped the unreadable inventory entry"));
        EXPECT_EQ(Stored(), c.stored);  // reading never rewrites it

        InventoryHelpers::InventoryEkle(7);
        // The backup holds the damaged text unchanged, bad entry included, so nothing in it is
        // lost when the list is rewritten.
        EXPECT_EQ(store().GetString("inventory_unreadable"), c.stored);
        std::vector<int> got = InventoryHelpers::inventory_idler();
        for (int id : c.reads) EXPECT_NE(std::find(got.begin(), got.end(), id), got.end()) << id;
        EXPECT_NE(std::find(got.begin(), got.end(), 7), got.end());
    }
}

// An existing backup must not be overwritten, so the second damaged text gets the suffix _2 and
// both texts survive.
TEST_F(InventoryTest, ASecondDamagedTextGoesToTheNextBackupKey) {
    store().SetString("inventory", "48,48,oops");
    InventoryHelpers::InventoryEkle(7);
    store().SetString("inventory", "#");
    // The first InventoryEkle went through the cache; without the reset, the "#" written behind
    // its back could go unnoticed.
    zelto::CachedPrefs::ResetPrefCache();
    InventoryHelpers::InventoryEkle(8);
    EXPECT_EQ(store().GetString("inventory_unreadable"), "48,48,oops");
    EXPECT_EQ(store().GetString("inventory_unreadable_2"), "#");
    // "#" holds no readable entry, so the new list is the free items plus knife 8. Knife 7 went
    // with the text that "#" replaced.
    EXPECT_EQ(Stored(), "1000,2000,3000,0,1,8");
}

// Normalising drops identifiers the catalogue doesn't know. With an empty catalogue that would be
// all of them, so InventoryDuzenle must log an error and leave the text alone.
TEST_F(InventoryTest, NoCatalogueMeansNoRebuild) {
    zelto::ItemBilgi empty;
    InventoryHelpers::ItemBilgi = &empty;
    Store("48,1001,7");
    InventoryHelpers::InventoryDuzenle();
    EXPECT_EQ(Stored(), "48,1001,7") << "an empty catalogue would drop every item";
    EXPECT_TRUE(Logged(LogLevel::Error, "no item catalogue"));
}

// The identifier's range decides the kind named in the log: below 1000 Bicak, then Eldiven, Cape
// and PlayerEffect from 1000, 2000 and 3000. The credit is the price divided by two as integers,
// so 501 gives 250 and 2001 gives 1000.
TEST_F(InventoryTest, SellingCreditsHalfThePriceByKind) {
    struct Case {
        int id;
        int credit;
        const char* log;
    } cases[] = {
        {2, 250, "Bicak Satiliyor itemIdx: 2"},  // 501: the odd half ZP is lost
        {48, 250, "Bicak Satiliyor itemIdx: 48"},    {1002, 600, "Eldiven Satiliyor itemIdx: 1002"},
        {2002, 750, "Cape Satiliyor itemIdx: 2002"}, {3001, 1000, "PlayerEffect Satiliyor itemIdx: 3001"},  // 2001 / 2
        {3, 0, "Bicak Satiliyor itemIdx: 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Starting from 10 and not 0 shows that the credit is added to the balance and doesn't
        // replace it.
        InventoryHelpers::Coin(10);
        InventoryHelpers::inventory_idler({1000, c.id, 2000});
        // The argument is a position in the list, not an identifier; position 1 is the item under
        // test.
        InventoryHelpers::ItemSat(1);
        EXPECT_EQ(InventoryHelpers::Coin(), 10 + c.credit);
        EXPECT_EQ(Stored(), "1000,2000") << "removed, not normalised";
        EXPECT_TRUE(Logged(LogLevel::Warning, c.log));
    }
}

// Position 2 holds the second 48, so the first one must stay. A sale that searched by identifier
// would remove the wrong copy and give "2000,48,5".
TEST_F(InventoryTest, SellingRemovesOnlyTheOneCopyAtThePosition) {
    InventoryHelpers::inventory_idler({48, 2000, 48, 5});
    InventoryHelpers::ItemSat(2);
    EXPECT_EQ(Stored(), "48,2000,5");
    // Three items are left, so 3 is the first position past the end. A bad position must neither
    // remove nor credit anything.
    for (int bad : {-1, 3, 100}) InventoryHelpers::ItemSat(bad);
    EXPECT_EQ(Stored(), "48,2000,5");
    // One sale only: 500 / 2.
    EXPECT_EQ(InventoryHelpers::Coin(), 250);
}

// CoinEkle stops at the limits of a 32-bit int and doesn't wrap. Only 647 of the 1000 fit above
// 2147483000.
TEST_F(InventoryTest, BalanceStaysWithinRange) {
    InventoryHelpers::Coin(2147483000);
    InventoryHelpers::CoinEkle(1000);
    EXPECT_EQ(InventoryHelpers::Coin(), 2147483647);
    InventoryHelpers::Coin(-2147483000);
    InventoryHelpers::CoinEkle(-1000);
    // The lowest int is written as a subtraction because 2147483648 itself doesn't fit in an int.
    EXPECT_EQ(InventoryHelpers::Coin(), -2147483647 - 1);
}

// Full prices are summed, not the halved sale credit, and each copy counts, so 48 adds 500 twice.
// The free 1000 and 0 and the unknown 777 add nothing.
TEST_F(InventoryTest, TotalValueSumsCataloguePrices) {
    InventoryHelpers::inventory_idler({1000, 1001, 2002, 3001, 0, 2, 48, 48, 777});
    EXPECT_EQ(InventoryHelpers::InventoryTotalValue(), 800 + 1500 + 2001 + 501 + 500 + 500);
}

TEST_F(InventoryTest, PartnerKnifeOnceWhenThePartnerAppIsInstalled) {
    Store("1000,2000,3000,0,1");
    InventoryHelpers::NubrelKontrol();  // no offer wall yet: not installed
    EXPECT_EQ(Stored(), "1000,2000,3000,0,1");
    EXPECT_TRUE(Logged(LogLevel::Warning, "WebOfferWall.ready olmadan kontrol yapildi"));

    // The hook returns an optional, so "not known yet" can differ from "not installed"; true
    // allows the reward.
    zelto::GameState::OfferWallNubrelInstalled = [] { return std::optional<bool>(true); };
    InventoryHelpers::NubrelKontrol();
    // The second check must not grant another copy, although priced knives may otherwise repeat in
    // the list.
    InventoryHelpers::NubrelKontrol();
    EXPECT_EQ(Stored(), "1000,2000,3000,0,1,40");
}

TEST_F(InventoryTest, EquippedItems) {
    // Must come before the first read, since that read creates the key.
    EXPECT_FALSE(store().HasKey("aktifbicak"));
    EXPECT_EQ(InventoryHelpers::aktifBicak(), 48);
    EXPECT_EQ(store().GetInt("aktifbicak", -1), 48) << "the default knife is stored on first read";
    InventoryHelpers::aktifBicak(7);
    EXPECT_EQ(InventoryHelpers::aktifBicak(), 7);

    // InventoryHelpers overloads one name for reading and writing; the pointer types of get and
    // set choose the right overload. Reader, writer and key are checked together because a changed
    // key spelling would lose the values players have saved.
    struct Prop {
        const char* key;
        int (*get)();
        void (*set)(int);
    } props[] = {
        {"aktifeldiven", InventoryHelpers::aktifEldiven, InventoryHelpers::aktifEldiven},
        {"aktifCape", InventoryHelpers::aktifCape, InventoryHelpers::aktifCape},
        {"aktifPlayerEffect", InventoryHelpers::aktifPlayerEffect, InventoryHelpers::aktifPlayerEffect},
        {"aktifbicakinvindex", InventoryHelpers::aktifBicakSiraIdx, InventoryHelpers::aktifBicakSiraIdx},
        {"aktifeldiveninvindex", InventoryHelpers::aktifEldivenSiraIdx, InventoryHelpers::aktifEldivenSiraIdx},
        {"aktifCapeSiraIdx", InventoryHelpers::aktifCapeSiraIdx, InventoryHelpers::aktifCapeSiraIdx},
        {"aktifPlayerEffectSiraIdx", InventoryHelpers::aktifPlayerEffectSiraIdx,
         InventoryHelpers::aktifPlayerEffectSiraIdx},
        {"wheelcredit", InventoryHelpers::WheelCredit, InventoryHelpers::WheelCredit},
        {"WheelCreditSonEklenme", InventoryHelpers::WheelCreditSonEklenme, InventoryHelpers::WheelCreditSonEklenme},
        {"WheelCreditBonusSonEklenme", InventoryHelpers::WheelCreditBonusSonEklenme,
         InventoryHelpers::WheelCreditBonusSonEklenme},
        {"coin", InventoryHelpers::Coin, InventoryHelpers::Coin},
    };
    for (const auto& p : props) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(), 0);
        p.set(3);
        // The fallback -1 tells a missing key from a stored value.
        EXPECT_EQ(store().GetInt(p.key, -1), 3);
        EXPECT_EQ(p.get(), 3);
    }
}

}  // namespace
