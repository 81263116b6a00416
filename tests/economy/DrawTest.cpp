// The case draws: the weighted pick, the odds of one draw against the weights, the booster
// decoys, the first-knife-case guarantee and the strip of 50 cells.
#include <map>
#include <set>

#include "EconomyFixture.h"
#include "economy/KutuCekilis.h"
#include "economy/OlasilikManager.h"

using zelto::KutuCekilis;
using zelto::KutuCesidi;
using zelto::KutuItemTipi;

namespace {

using DrawTest = economytest::EconomyFixture;

// Pearson's statistic of observed counts against weights.
double ChiSquare(const std::map<int, int>& seen, const std::vector<int>& weights, int draws) {
    // Adds (got - expected)² / expected over the entries. With weights adding up to 100 and 200000
    // draws, weight 1 expects 2000; seeing 2100 adds 100² / 2000 = 5.
    double total = 0;
    for (int w : weights) total += w;
    double chi = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // An entry of weight 0 expects 0, which would divide by zero. Wrong picks of such entries
        // therefore do not show in the result, and callers check for them separately.
        if (weights[i] == 0) continue;
        // draws * weights[i] is multiplied as int before the division, so the product has to stay
        // below 2147483648. The largest in the fixed table below is 200000 * 90 = 18000000.
        double expected = draws * weights[i] / total;
        // An entry that was never drawn has no key in the map. It counts as 0 and adds its full
        // expected value.
        auto it = seen.find(static_cast<int>(i));
        double got = it == seen.end() ? 0 : it->second;
        chi += (got - expected) * (got - expected) / expected;
    }
    return chi;
}

TEST_F(DrawTest, CumulativeTable) {
    std::vector<int> table;
    int total = -1;
    KutuCekilis::Kumulatif({3, 0, 2, 5}, table, total);
    // Each entry holds the sum of the weights before it. Entry 1 has weight 0 and starts at 3, the
    // same as entry 2, so its share of the range is empty.
    EXPECT_EQ(table, (std::vector<int>{0, 3, 3, 5}));
    EXPECT_EQ(total, 10);
    // The same table and total are passed again to show that old contents are replaced, not added
    // to.
    KutuCekilis::Kumulatif({}, table, total);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(total, 0);
}

TEST_F(DrawTest, WeightedPickNeverPicksZeroWeights) {
    struct Case {
        std::vector<int> weights;
        std::set<int> allowed;
    } cases[] = {
        {{0, 5, 0}, {1}},  {{5}, {0}}, {{0, 0, 7}, {2}}, {{2, 0, 0, 3, 0}, {0, 3}},
        {{0, 0, 0}, {-1}},  // nothing to pick
        {{}, {-1}},
    };
    for (const auto& c : cases) {
        std::vector<int> table;
        int total = 0;
        KutuCekilis::Kumulatif(c.weights, table, total);
        std::set<int> seen;
        // For {2, 0, 0, 3, 0} the table is 0, 2, 2, 2, 5 with total 5: values below 2 belong to
        // entry 0 and those from 2 up to 5 to entry 3. Comparing whole sets also demands that each
        // allowed entry turns up.
        for (int n = 0; n < 2000; ++n) seen.insert(KutuCekilis::AgirlikliSec(table, total));
        EXPECT_EQ(seen, c.allowed) << ::testing::PrintToString(c.weights);
    }
}

TEST_F(DrawTest, WeightedPickFollowsTheWeights) {
    const std::vector<int> weights = {1, 2, 0, 3, 4, 90};
    std::vector<int> table;
    int total = 0;
    KutuCekilis::Kumulatif(weights, table, total);
    const int draws = 200000;
    std::map<int, int> seen;
    for (int n = 0; n < draws; ++n) seen[KutuCekilis::AgirlikliSec(table, total)]++;
    // Checked on its own because the statistic skips entries of weight 0.
    EXPECT_EQ(seen.count(2), 0u);
    // 5 non-zero classes, 4 degrees of freedom: 18.47 is the 0.1% tail.
    EXPECT_LT(ChiSquare(seen, weights, draws), 18.47);
}

TEST_F(DrawTest, OneDrawMatchesTheCurrencyChanceAndTheKnifeWeights) {
    KutuCekilis c;
    c.cesit = KutuCesidi::Knife;
    // Builds the draw tables from the catalogue, so it has to run before the first draw.
    c.BaslangicDegerleriniAyarla(*katalog);
    const int draws = 60000;
    int currency = 0;
    std::map<int, int> knives, amounts;
    for (int n = 0; n < draws; ++n) {
        auto d = c.RastgeleItem(false, false);
        if (d.tip == KutuItemTipi::Zp) {
            ++currency;
            // Maps the amount to its index in KutuZpOlasilik, 0 for 50 and 1 for the other, so the
            // counts line up with the weights.
            amounts[d.zp == 50 ? 0 : 1]++;
            EXPECT_EQ(d.isimBase, "ZP Coin");
            EXPECT_EQ(d.isim, std::to_string(d.zp));
            EXPECT_EQ(d.id, 0);
        } else {
            ASSERT_EQ(d.tip, KutuItemTipi::Knife);
            knives[d.id]++;
            // A drawn knife keeps a hidden face. Only its id tells which one it is.
            EXPECT_EQ(d.isimBase, "Rare Item");
            EXPECT_EQ(d.resim, "rare");
            EXPECT_EQ(d.zp, 0);
        }
    }
    // Currency chance 0.5: within 5 standard deviations (sd ~ 122).
    EXPECT_NEAR(currency, draws / 2, 610);
    // The second argument is the weights of the two amounts, and the number of draws is the
    // currency count, since only those draws chose an amount.
    EXPECT_LT(ChiSquare(amounts, katalog->KutuZpOlasilik, currency), 10.83);       // 1 df, 0.1%
    // 46 knives have a weight, which gives 45 degrees of freedom. The other three of the 49 are
    // checked on the next line.
    EXPECT_LT(ChiSquare(knives, katalog->Kuru1Olasilik, draws - currency), 80.1);  // 45 df, 0.1%
    for (int never : {0, 1, 48}) EXPECT_EQ(knives.count(never), 0u) << never;
}

// The totals follow from the test catalogue: 46 knives of weight 100, and 12 spinners of weight 50
// at ids 2, 6, 10 and so on up to 46.
TEST_F(DrawTest, CaseKindTables) {
    struct Case {
        KutuCesidi cesit;
        int price;
        float chance;
        KutuItemTipi kind;
        int total;
    } cases[] = {
        {KutuCesidi::Knife, 1000, 0.5f, KutuItemTipi::Knife, 100 * 46},
        {KutuCesidi::Glove, 1200, 0.5f, KutuItemTipi::Glove, 4},
        {KutuCesidi::Spinner, 600, 0.5f, KutuItemTipi::Knife, 50 * 12},
        {KutuCesidi::Booster, 999999, 0.0f, KutuItemTipi::Knife, 100 * 46},
    };
    for (const auto& k : cases) {
        KutuCekilis c;
        c.cesit = k.cesit;
        c.BaslangicDegerleriniAyarla(*katalog);
        SCOPED_TRACE(zelto::EnumName(k.cesit));
        EXPECT_EQ(c.KutuFiyat(), k.price);
        // The chance is that of currency, so 0 for boosters means they never give any. Exact
        // comparison is fine because 0.5 and 0 have exact float forms.
        EXPECT_EQ(c.KutuOlasilik(), k.chance);
        EXPECT_EQ(c.RareItemTipi(), k.kind);
        EXPECT_EQ(c.OlasilikToplam(), k.total);
        // The table has one entry per item, including those of weight 0, so that a position in it
        // is also the item's id.
        EXPECT_EQ(c.OlasilikKumulatif().size(), k.cesit == KutuCesidi::Glove ? 3u : 49u);
    }
}

TEST_F(DrawTest, FirstKnifeCaseIsAlwaysAKnife) {
    katalog->KutuBicakOlasilik = 1.0f;  // every ordinary draw is currency
    KutuCekilis c;
    c.cesit = KutuCesidi::Knife;
    c.BaslangicDegerleriniAyarla(*katalog);
    for (int n = 0; n < 200; ++n) {
        // The argument tells whether the guarantee has been used up: false asks for the first
        // knife case, true for a later one.
        auto first = c.SeritHazirla(false);
        ASSERT_EQ(first.secilenItem.tip, KutuItemTipi::Knife);
        // Ids 0 and 1 have weight 0, so even the forced knife follows the weights.
        EXPECT_GE(first.secilenItem.id, 2);
        auto later = c.SeritHazirla(true);
        ASSERT_EQ(later.secilenItem.tip, KutuItemTipi::Zp);
    }
    // The guarantee belongs to knife cases only.
    c.cesit = KutuCesidi::Spinner;
    // The kind and the chance are changed after the setup and still take effect, so a draw reads
    // them at the time and not from the prepared tables.
    katalog->KutuSpinnerOlasilik = 1.0f;
    EXPECT_EQ(c.SeritHazirla(false).secilenItem.tip, KutuItemTipi::Zp);
}

TEST_F(DrawTest, BoosterCasesNeverGiveCurrencyAndDecoysNeverReplaceThePrize) {
    // One common knife and one rare decoy (weight 1): the prize is the decoy 1 time in 1001,
    // the other cells about 1 time in 3.
    std::fill(katalog->Kuru1Olasilik.begin(), katalog->Kuru1Olasilik.end(), 0);
    katalog->Kuru1Olasilik[10] = 1000;
    katalog->Kuru1Olasilik[20] = 1;
    KutuCekilis c;
    c.cesit = KutuCesidi::Booster;
    c.BaslangicDegerleriniAyarla(*katalog);
    // Weight 1000 is outside the decoy range, which leaves knife 20 as the only candidate.
    EXPECT_EQ(c.DecoyAdaylari(), std::vector<int>{20});

    int prizeDecoys = 0, cellDecoys = 0, cells = 0;
    const int strips = 300;
    for (int n = 0; n < strips; ++n) {
        auto s = c.SeritHazirla(true);
        ASSERT_EQ(s.hucreler.size(), 50u);
        for (size_t i = 0; i < s.hucreler.size(); ++i) {
            const auto& cell = s.hucreler[i];
            ASSERT_NE(cell.tip, KutuItemTipi::Zp);
            EXPECT_EQ(cell.isimBase, katalog->Isimler[static_cast<size_t>(cell.id)]) << "booster cells show the item";
            // The cell at odulSira is the prize and must follow the real weights. The others may
            // be swapped for decoys, so the two are counted apart.
            if (i == s.odulSira)
                prizeDecoys += cell.id == 20;
            else {
                ++cells;
                cellDecoys += cell.id == 20;
            }
        }
    }
    // 300 strips give about 300 / 1001 = 0.3 decoy prizes on average, so 3 leaves room for chance.
    // If decoys could replace the prize, there would be around 100.
    EXPECT_LE(prizeDecoys, 3);
    // 300 strips of 49 other cells make 14700 cells. The standard deviation of the share is then
    // about 0.004, so the limits lie far from one third.
    double share = static_cast<double>(cellDecoys) / cells;
    EXPECT_GT(share, 0.30);
    EXPECT_LT(share, 0.37);
}

// Decoys are the knives of weight 1 to 19, both ends included; 0 and 20 are none.
TEST_F(DrawTest, DecoysAreTheKnivesOfWeightOneToNineteen) {
    // The remaining knives get a weight well outside the range, so just the four set below can
    // decide the result.
    std::fill(katalog->Kuru1Olasilik.begin(), katalog->Kuru1Olasilik.end(), 1000);
    const std::pair<size_t, int> weights[] = {{3, 0}, {4, 1}, {5, 19}, {6, 20}};
    for (auto [i, w] : weights) katalog->Kuru1Olasilik[i] = w;
    KutuCekilis c;
    c.cesit = KutuCesidi::Booster;
    c.BaslangicDegerleriniAyarla(*katalog);
    EXPECT_EQ(c.DecoyAdaylari(), (std::vector<int>{4, 5}));
}

TEST_F(DrawTest, StripHasFiftyCellsWithThePrizeAtCellZero) {
    for (auto cesit : {KutuCesidi::Knife, KutuCesidi::Glove, KutuCesidi::Spinner}) {
        SCOPED_TRACE(zelto::EnumName(cesit));
        KutuCekilis c;
        c.cesit = cesit;
        c.BaslangicDegerleriniAyarla(*katalog);
        for (int n = 0; n < 50; ++n) {
            auto s = c.SeritHazirla(true);
            ASSERT_EQ(s.hucreler.size(), 50u);
            // Cells 47 down to 1 fill positions 0 to 46 of the list, which puts cell 0 at position
            // 47, with two more cells after it.
            EXPECT_EQ(s.odulSira, 47u) << "cells 47 down to 1 come first";
            EXPECT_GE(s.offsetX, -210);
            EXPECT_LT(s.offsetX, 105);
            const auto& cell = s.hucreler[s.odulSira];
            const auto& prize = s.secilenItem;
            // The prize is the item of that cell and not a second draw. Kind and id must agree,
            // while the name and picture may differ, since the prize is revealed and the cell is
            // not.
            EXPECT_EQ(prize.tip, cell.tip);
            EXPECT_EQ(prize.id, cell.id);
            if (prize.tip == KutuItemTipi::Zp) {
                EXPECT_EQ(prize, cell) << "a currency prize keeps its record";
            } else if (prize.tip == KutuItemTipi::Glove) {
                EXPECT_EQ(cell.isimBase, "Rare Item") << "the strip keeps the hidden face";
                EXPECT_EQ(prize.isimBase, "Glove");
                EXPECT_EQ(prize.isim, katalog->IsimlerEldiven[static_cast<size_t>(prize.id)]);
                EXPECT_NE(prize.id, 0) << "glove 0 has weight 0";
            } else {
                EXPECT_EQ(cell.isimBase, "Rare Item");
                EXPECT_EQ(prize.isim, katalog->Isimler[static_cast<size_t>(prize.id)]);
                EXPECT_EQ(prize.isimBase, katalog->IsimlerBase[static_cast<size_t>(prize.id)]);
                EXPECT_EQ(prize.resim, katalog->Resimler[static_cast<size_t>(prize.id)]);
                if (cesit == KutuCesidi::Spinner) {
                    // In the test catalogue the knives with spinner weights have ids 2, 6, 10 up
                    // to 46, which all leave 2 when divided by 4.
                    EXPECT_EQ(prize.id % 4, 2) << "spinner weights only";
                }
            }
        }
    }
}

TEST_F(DrawTest, SameSeedSameStrip) {
    KutuCekilis c;
    c.BaslangicDegerleriniAyarla(*katalog);
    // The generator is shared, so it is seeded again directly before each strip. A draw between
    // the seeding and the strip would shift the sequence.
    engine::Random::Seed(99);
    auto a = c.SeritHazirla(true);
    engine::Random::Seed(99);
    auto b = c.SeritHazirla(true);
    EXPECT_EQ(a.hucreler, b.hucreler);
    EXPECT_EQ(a.offsetX, b.offsetX);
}

TEST_F(DrawTest, OlasilikManagerDrawsForTheCurrentCaseKind) {
    zelto::OlasilikManager m;
    // The manager gets a plain pointer, so the fixture keeps ownership and the catalogue must
    // outlive m.
    m.ItemBilgi = katalog.get();
    m.BaslangicDegerleriniAyarla();

    // The case kind is global state read at each draw. It is changed three times here without
    // repeating the setup.
    zelto::GameState::KutuCesidi = KutuCesidi::Glove;
    std::map<int, int> gloves;
    for (int n = 0; n < 4000; ++n) gloves[m.RastgeleItemId()]++;
    EXPECT_EQ(gloves.count(0), 0u);
    // Two gloves have a weight, which gives one degree of freedom. Glove 0 is outside the
    // statistic and is checked on the line before.
    EXPECT_LT(ChiSquare(gloves, katalog->KutuEldivenOlasiliklar, 4000), 10.83);
    auto g = m.ItemBilgiGetir(2);
    EXPECT_EQ(g.tip, KutuItemTipi::Glove);
    EXPECT_EQ(g.isimBase, "Glove");
    EXPECT_EQ(g.isim, "Cuff");
    EXPECT_EQ(g.resim, "glove_2");

    zelto::GameState::KutuCesidi = KutuCesidi::Spinner;
    for (int n = 0; n < 200; ++n) EXPECT_EQ(m.RastgeleItemId() % 4, 2);
    // Unlike a draw from a case, a lookup by id gives the real name and model at once.
    auto k = m.ItemBilgiGetir(6);
    EXPECT_EQ(k.tip, KutuItemTipi::Knife);
    EXPECT_EQ(k.isim, "Finish6");
    EXPECT_EQ(k.isimBase, "spinner");
    EXPECT_EQ(k.id, 6);
    EXPECT_EQ(k.zp, 0);

    zelto::GameState::KutuCesidi = KutuCesidi::Booster;
    // This manager has no draw for booster cases. It answers -1, and a lookup then gives a record
    // with an empty name even though 3 is a valid knife id.
    EXPECT_EQ(m.RastgeleItemId(), -1);
    EXPECT_TRUE(m.ItemBilgiGetir(3).isim.empty());
}

}  // namespace
