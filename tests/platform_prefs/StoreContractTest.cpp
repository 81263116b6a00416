// The store contract, checked on both stores: the in-memory one and the SQLite file.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "TempDir.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using engine::PreferenceEntry;
using engine::PrefKind;

namespace {

// Has the same Make() as SqliteFactory, which is what lets one fixture serve both stores.
struct MemoryFactory {
    std::unique_ptr<engine::PreferenceStore> Make() { return std::make_unique<engine::MemoryPreferenceStore>(); }
};

// Owns the folder its store writes to, so the factory has to live longer than the store.
struct SqliteFactory {
    testutil::TempDir dir;
    std::unique_ptr<engine::PreferenceStore> Make() {
        auto s = std::make_unique<engine::SqlitePreferenceStore>(dir.path());
        // Without this check a store that fell back to memory could pass the contract tests
        // without the file being tried.
        EXPECT_EQ(s->mode(), engine::SqlitePreferenceStore::Mode::ReadWrite);
        return s;
    }
};

template <class F>
class StoreContract : public ::testing::Test {
protected:
    // The order of these two members matters: members are built from top to bottom and destroyed
    // in reverse, so the folder exists before the store opens and goes after it closes.
    F factory;
    std::unique_ptr<engine::PreferenceStore> store = factory.Make();
};

using Factories = ::testing::Types<MemoryFactory, SqliteFactory>;
// Runs each TYPED_TEST below once per factory. A new store joins the contract by adding its
// factory to the list.
TYPED_TEST_SUITE(StoreContract, Factories);

TYPED_TEST(StoreContract, KindsUnderOneKeyAreIndependent) {
    // The fixture is a template, so its members have to be reached through this->.
    auto& s = *this->store;
    s.SetInt("FirstStart", 1);
    s.SetString("FirstStart", "True");
    s.SetFloat("FirstStart", 2.5f);
    EXPECT_EQ(s.GetInt("FirstStart", 0), 1);
    EXPECT_EQ(s.GetString("FirstStart", ""), "True");
    EXPECT_EQ(s.GetFloat("FirstStart", 0), 2.5f);

    s.SetInt("FirstStart", 0);  // overwriting one kind leaves the others alone
    EXPECT_EQ(s.GetString("FirstStart", ""), "True");
    EXPECT_EQ(s.GetFloat("FirstStart", 0), 2.5f);
    // The default 9 proves that the 0 is a stored value and not a missing one.
    EXPECT_EQ(s.GetInt("FirstStart", 9), 0);
}

TYPED_TEST(StoreContract, OtherKindOrAbsentReadsTheDefault) {
    auto& s = *this->store;
    // The text "500" looks like a number but must not be converted: the int and float reads give
    // their defaults.
    s.SetString("coin", "500");
    EXPECT_EQ(s.GetInt("coin", 7), 7);
    EXPECT_EQ(s.GetFloat("coin", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(s.Find("coin", PrefKind::Int).has_value());
    EXPECT_FALSE(s.HasKey("coin", PrefKind::Int));
    EXPECT_TRUE(s.HasKey("coin", PrefKind::String));
}

TYPED_TEST(StoreContract, HasDeleteAndDeleteAll) {
    auto& s = *this->store;
    EXPECT_FALSE(s.HasKey("a"));
    s.SetInt("a", 1);
    s.SetString("a", "x");
    s.SetFloat("b", 1);
    EXPECT_TRUE(s.HasKey("a"));
    s.DeleteKey("a");  // every kind of that key goes
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetString("a", "gone"), "gone");
    EXPECT_TRUE(s.HasKey("b"));
    s.DeleteKey("never-set");  // harmless

    s.SetInt("c", 3);
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_FALSE(s.HasKey("c"));
    EXPECT_TRUE(s.Entries().empty());
    s.SetInt("c", 4);  // usable after erasing
    EXPECT_EQ(s.GetInt("c", 0), 4);
}

TYPED_TEST(StoreContract, ValuesRoundTripExactly) {
    auto& s = *this->store;
    const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // The default 42 is not in the list, so a value that was not stored cannot pass by accident.
    // The two limits catch a store that narrows the range.
    for (int32_t v : ints) {
        s.SetInt("i", v);
        EXPECT_EQ(s.GetInt("i", 42), v);
    }
    // 0.1f has no exact binary form and 1e-38f lies below the smallest normal float, so rounding
    // through short text or flushing to zero would show.
    const float floats[] = {0.1f, -3.75f, 1e-38f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity()};
    for (float v : floats) {
        s.SetFloat("f", v);
        EXPECT_EQ(s.GetFloat("f", 42), v);
    }
    // NaN is not equal to itself, so EXPECT_EQ cannot be used here.
    s.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(s.GetFloat("f", 42)));

    s.SetString("s", "");  // an empty text is a value, not an absence
    EXPECT_TRUE(s.HasKey("s", PrefKind::String));
    EXPECT_EQ(s.GetString("s", "dflt"), "");
    // The length is given because the constructor would otherwise stop at the zero byte and keep
    // just "a". A store that treats text as zero-terminated fails here.
    const std::string withNul("a\0b", 3);
    s.SetString("s", withNul);
    EXPECT_EQ(s.GetString("s"), withNul);
}

TYPED_TEST(StoreContract, UnicodeKeysAndValues) {
    auto& s = *this->store;
    s.SetString("Isımler", "Çağrı Öğüş 🐇");
    s.SetInt("ığüşöç", 5);
    s.SetString("Isimler", "ascii twin");  // differs from "Isımler" by one letter only
    EXPECT_EQ(s.GetString("Isımler"), "Çağrı Öğüş 🐇");
    EXPECT_EQ(s.GetInt("ığüşöç", 0), 5);
    EXPECT_EQ(s.GetString("Isimler"), "ascii twin");
    EXPECT_TRUE(s.HasKey("ığüşöç"));
    // Deleting has to match the exact bytes too; the twin with the ASCII "i" must survive.
    s.DeleteKey("Isımler");
    EXPECT_EQ(s.GetString("Isimler"), "ascii twin");
}

TYPED_TEST(StoreContract, KeysAreCaseSensitive) {
    auto& s = *this->store;
    s.SetInt("Coin", 1);
    EXPECT_FALSE(s.HasKey("coin"));
    EXPECT_EQ(s.GetInt("coin", -5), -5);
}

TYPED_TEST(StoreContract, EntriesListEverythingInKeyThenKindOrder) {
    auto& s = *this->store;
    // Written out of order on purpose, so a store that lists entries in the order of writing
    // fails.
    s.SetString("b", "t");
    s.SetInt("b", 2);
    s.SetFloat("a", 0.5f);
    s.SetInt("ç", 3);  // non-ASCII sorts after ASCII (bytewise)
    // The explicit int32_t and std::string pick the kind of each entry. Under "b" the int comes
    // before the text although the text was written first.
    std::vector<PreferenceEntry> expected = {
        {"a", 0.5f}, {"b", int32_t{2}}, {"b", std::string("t")}, {"ç", int32_t{3}}};
    EXPECT_EQ(s.Entries(), expected);
}

TYPED_TEST(StoreContract, WrittenKeysTrackWritesWithFinalValues) {
    auto& s = *this->store;
    s.SetInt("coin", 1);
    s.SetInt("coin", 2);
    s.SetString("nick", "a");
    s.SetInt("gone", 1);
    s.DeleteKey("gone");
    // coin was written twice but is listed once, with its last value 2. gone is left out because
    // it has no value any more.
    std::vector<PreferenceEntry> expected = {{"coin", int32_t{2}}, {"nick", std::string("a")}};
    EXPECT_EQ(s.WrittenEntries(), expected);
    auto keys = s.WrittenKeys();
    // The deleted key still counts as written, which makes three. ASSERT stops the test before
    // keys[1] could reach past the end.
    ASSERT_EQ(keys.size(), 3u);
    // Index 1 also shows the order: sorted it is coin, gone, nick, whereas the order of writing
    // would put nick there.
    EXPECT_EQ(keys[1], std::make_pair(std::string("gone"), PrefKind::Int));

    s.ClearWrittenKeys();
    EXPECT_TRUE(s.WrittenEntries().empty());
    EXPECT_EQ(s.GetInt("coin", 0), 2);  // clearing the record keeps the values
}

}  // namespace
