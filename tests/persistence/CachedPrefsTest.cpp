// The write-through cache and the key enumerations.
#include "persistence/CachedPrefs.h"

#include <set>

#include "PrefsFixture.h"

using zelto::CachedPrefs;
using zelto::PBool;
using zelto::PFloat;
using zelto::PInt;
using zelto::PString;

namespace {

using CachedPrefsTest = PrefsFixture;

// An absent key caches the default it was read with, so whoever reads first decides what later
// readers get: after a read with 0, a read with 5 still gives 0. Integers, texts and floats are
// each tried, because the cached values are kept by type.
TEST_F(CachedPrefsTest, AbsentKeyCachesTheFirstDefault) {
    EXPECT_EQ(CachedPrefs::GetIntDyna("coin", 0), 0);
    EXPECT_EQ(CachedPrefs::GetIntDyna("coin", 5), 0);  // the first default stays until a write
    EXPECT_FALSE(store().HasKey("coin"));               // reading writes nothing
    EXPECT_EQ(CachedPrefs::GetStringDyna("nick", "a"), "a");
    EXPECT_EQ(CachedPrefs::GetStringDyna("nick", "b"), "a");
    EXPECT_EQ(CachedPrefs::GetFloatDyna("f", 1.5f), 1.5f);
    EXPECT_EQ(CachedPrefs::GetFloatDyna("f", 2.5f), 1.5f);

    CachedPrefs::SetIntDyna("coin", 7);
    EXPECT_EQ(CachedPrefs::GetIntDyna("coin", 5), 7);
    // A reset drops remembered defaults as well as values. Coin still reads 7, since SetIntDyna
    // also wrote it to the store, while nick was only ever read and so takes the new default "b".
    CachedPrefs::ResetPrefCache();
    EXPECT_EQ(CachedPrefs::GetIntDyna("coin", 5), 7);  // from the store now
    EXPECT_EQ(CachedPrefs::GetStringDyna("nick", "b"), "b");
    EXPECT_TRUE(engine::Log::Contains("ResetPrefCache"));
}

// The checks read through store() and not through CachedPrefs, whose cached copy would hide a
// write that never reached the store.
TEST_F(CachedPrefsTest, EveryWriteReachesTheStoreAtOnce) {
    CachedPrefs::SetInt(PInt::coin, 150);
    CachedPrefs::SetFloat(PFloat::opt_sens, 0.75f);
    CachedPrefs::SetString(PString::inventory, "48,2000");
    CachedPrefs::SetBool(PBool::FirstCaseUsed, true);
    EXPECT_EQ(store().GetInt("coin", 0), 150);
    EXPECT_EQ(store().GetFloat("opt_sens", 0), 0.75f);
    EXPECT_EQ(store().GetString("inventory"), "48,2000");
    EXPECT_EQ(store().GetString("FirstCaseUsed"), "True");
    EXPECT_FALSE(store().HasKey("FirstCaseUsed", engine::PrefKind::Int));  // never an integer
}

// The first read pins 10, and the direct write of 99 shows only after ResetPrefCache. Code that
// writes to the store directly has to reset the cache if cached readers are to see the change.
TEST_F(CachedPrefsTest, CachedValueHidesLaterStoreChangesUntilReset) {
    store().SetInt("toplam_puan", 10);
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), 10);
    store().SetInt("toplam_puan", 99);  // behind the cache's back
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), 10);
    CachedPrefs::ResetPrefCache();
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), 99);
}

// Only the exact text "True" reads as true. The default counts only when the key is absent: an
// empty text with default true gives false, while an absent key with default true gives true.
TEST_F(CachedPrefsTest, BooleanTextForms) {
    struct Case {
        const char* stored;  // nullptr = absent
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"True", false, true},  {"False", true, false}, {"true", true, false}, {"TRUE", false, false},
        {"1", false, false},    {"", true, false},      {nullptr, true, true}, {nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // The case before has cached its boolean under "b", and without the reset that value would
        // answer for the newly stored text. DeleteAll then makes the key really absent for the
        // rows with nullptr.
        CachedPrefs::ResetPrefCache();
        store().DeleteAll();
        if (c.stored) store().SetString("b", c.stored);
        EXPECT_EQ(CachedPrefs::GetBoolDyna("b", c.defaultValue), c.expected);
    }
    // Writing uses the capitalised forms, which matters because the reader accepts no other
    // spelling of true.
    CachedPrefs::SetBoolDyna("b", false);
    EXPECT_EQ(store().GetString("b"), "False");
    CachedPrefs::SetBoolDyna("b", true);
    EXPECT_EQ(store().GetString("b"), "True");
}

// A write puts the value into the cache of its type as well as the store, so it is read back even
// over an earlier read that cached the old value (and without asking the store again).
TEST_F(CachedPrefsTest, AWriteReplacesTheCachedValueOfItsType) {
    // These reads fill the caches with old values, so a write that reached only the store would
    // show below as 1, 1.5, "a" and false.
    EXPECT_EQ(CachedPrefs::GetIntDyna("k_int", 1), 1);
    EXPECT_EQ(CachedPrefs::GetFloatDyna("k_float", 1.5f), 1.5f);
    EXPECT_EQ(CachedPrefs::GetStringDyna("k_str", "a"), "a");
    EXPECT_FALSE(CachedPrefs::GetBoolDyna("k_bool", false));
    CachedPrefs::SetIntDyna("k_int", 2);
    CachedPrefs::SetFloatDyna("k_float", 2.5f);
    CachedPrefs::SetStringDyna("k_str", "b");
    CachedPrefs::SetBoolDyna("k_bool", true);
    store().DeleteAll();  // behind the cache's back: what follows comes from the cache
    // Each default differs from the value expected, so a read that fell through to the emptied
    // store would be noticed: it would give 1 here and not 2.
    EXPECT_EQ(CachedPrefs::GetIntDyna("k_int", 1), 2);
    EXPECT_EQ(CachedPrefs::GetFloatDyna("k_float", 1.5f), 2.5f);
    EXPECT_EQ(CachedPrefs::GetStringDyna("k_str", "a"), "b");
    EXPECT_TRUE(CachedPrefs::GetBoolDyna("k_bool", false));
    // Now the default is true and the written value false, so the answer cannot come from the
    // default.
    CachedPrefs::SetBoolDyna("k_bool", false);
    EXPECT_FALSE(CachedPrefs::GetBoolDyna("k_bool", true));
}

// A boolean is stored as text, so both views of "voted" share one stored value but are cached by
// type. Both are read first to leave old values in both caches. After that a write through either
// one has to show through the other: the text "True" reads as true, and the boolean false reads as
// "False".
TEST_F(CachedPrefsTest, BooleanAndTextOfOneKeyStayInStep) {
    EXPECT_FALSE(CachedPrefs::GetBoolDyna("voted", false));
    EXPECT_EQ(CachedPrefs::GetStringDyna("voted", ""), "");
    CachedPrefs::SetStringDyna("voted", "True");
    EXPECT_TRUE(CachedPrefs::GetBoolDyna("voted", false));
    CachedPrefs::SetBoolDyna("voted", false);
    EXPECT_EQ(CachedPrefs::GetStringDyna("voted", ""), "False");
}

// Both flags use the key "FirstStart" but different kinds. FirstStart is an inverted integer, so
// writing false stores 1, and FirstStartSent is a boolean kept as text. The store holds an integer
// and a text under one key side by side, so neither write may disturb the other.
TEST_F(CachedPrefsTest, TheTwoFirstStartFlagsAreIndependent) {
    using zelto::Prefs;
    EXPECT_TRUE(Prefs::FirstStart());
    EXPECT_FALSE(Prefs::FirstStartSent());
    Prefs::FirstStart(false);  // integer 1
    EXPECT_FALSE(Prefs::FirstStartSent());
    Prefs::FirstStartSent(true);  // text "True"
    EXPECT_FALSE(Prefs::FirstStart());
    EXPECT_EQ(store().GetInt("FirstStart", -1), 1);
    EXPECT_EQ(store().GetString("FirstStart"), "True");

    CachedPrefs::ResetPrefCache();  // and so they read back from the store
    // The text flag is written while the cache is empty, so the integer flag must come from the
    // store, where it is still 1 and reads as false.
    Prefs::FirstStartSent(false);
    EXPECT_FALSE(Prefs::FirstStart());
    EXPECT_FALSE(Prefs::FirstStartSent());
    EXPECT_EQ(store().GetInt("FirstStart", -1), 1);
}

// A cached value belongs to the store it came from. If the cache outlived the switch, coin would
// still read 500 from the old store instead of 42.
TEST_F(CachedPrefsTest, InstallingAnotherStoreEmptiesTheCache) {
    CachedPrefs::SetInt(PInt::coin, 500);
    auto other = std::make_unique<engine::MemoryPreferenceStore>();
    other->SetInt("coin", 42);
    // The store is filled before this line because the move hands over ownership and leaves other
    // null.
    engine::Preferences::Use(std::move(other));
    EXPECT_EQ(CachedPrefs::GetInt(PInt::coin), 42);
}

// One key can hold an integer, a text and a float at once, and DeleteKey is given no kind, so it
// has to clear them all in both places. A forgotten cache entry would show below as 1, "x" or 2
// instead of the new defaults 9, "d" and 3.
TEST_F(CachedPrefsTest, DeleteKeyForgetsEveryKindInCacheAndStore) {
    CachedPrefs::SetIntDyna("k", 1);
    CachedPrefs::SetStringDyna("k", "x");
    CachedPrefs::SetFloatDyna("k", 2);
    EXPECT_TRUE(CachedPrefs::HasKey("k", engine::PrefKind::Float));
    CachedPrefs::DeleteKey("k");
    EXPECT_FALSE(CachedPrefs::HasKey("k"));
    EXPECT_EQ(CachedPrefs::GetIntDyna("k", 9), 9);
    EXPECT_EQ(CachedPrefs::GetStringDyna("k", "d"), "d");
    EXPECT_EQ(CachedPrefs::GetFloatDyna("k", 3), 3);
}

// A cached default is not a stored value. After the read the cache holds 0 for aktifbicak, yet
// nothing was saved, so HasKey must answer false.
TEST_F(CachedPrefsTest, HasKeyAsksTheStoreNotTheCache) {
    EXPECT_EQ(CachedPrefs::GetInt(PInt::aktifbicak, 0), 0);  // caches a default
    EXPECT_FALSE(CachedPrefs::HasKey("aktifbicak", engine::PrefKind::Int));
}

TEST_F(CachedPrefsTest, UncachedTextBypassesAndRefreshesTheCache) {
    // The uncached read reports absence as nullopt, where the cached read can only hand back its
    // default.
    EXPECT_EQ(CachedPrefs::GetStringUncached("DailyRewards"), std::nullopt);
    // This caches an empty text, which gives the uncached write below an old copy to replace.
    EXPECT_EQ(CachedPrefs::GetStringDyna("DailyRewards", ""), "");
    CachedPrefs::SetStringUncached("DailyRewards", "{}");
    EXPECT_EQ(CachedPrefs::GetStringUncached("DailyRewards"), "{}");
    EXPECT_EQ(CachedPrefs::GetStringDyna("DailyRewards", ""), "{}");  // no stale copy
}

// The member names are the stored keys, so renaming a member would cut players off from what they
// saved under the old name. The counts and the fixed positions catch a member that is added,
// removed or moved: with 49 integers the last position is 48, and with 13 texts it is 12.
TEST(PrefKeys, StoredKeysAreTheMemberNames) {
    EXPECT_EQ(zelto::EnumCount<PString>(), 13);
    EXPECT_EQ(zelto::EnumCount<PInt>(), 49);
    EXPECT_EQ(zelto::EnumCount<PFloat>(), 2);
    EXPECT_EQ(zelto::EnumCount<PBool>(), 3);
    EXPECT_EQ(zelto::EnumName(PInt::coin), "coin");
    EXPECT_EQ(zelto::EnumName(PInt::aktifPlayerEffectSiraIdx), "aktifPlayerEffectSiraIdx");
    EXPECT_EQ(static_cast<int>(PInt::SelectedAvatar), 48);
    EXPECT_EQ(static_cast<int>(PInt::opt_golge), 45);
    EXPECT_EQ(static_cast<int>(PString::DailyRewardLastClaimDate), 12);
    EXPECT_EQ(zelto::EnumName(PString::Pref_SelectedFlag), "Pref_SelectedFlag");
    EXPECT_EQ(zelto::EnumName(PFloat::opt_Fov), "opt_Fov");
    // This name is shared on purpose by two enumerations, so names have to be unique only within
    // one of them.
    EXPECT_EQ(zelto::EnumName(PBool::FirstStart), zelto::EnumName(PInt::FirstStart));

    // A set drops repeated names, so its size falls below EnumCount as soon as two members share
    // one. The loop relies on the values running from 0 to EnumCount - 1 without gaps.
    auto unique = []<class E>(E) {
        std::set<std::string_view> names;
        for (int i = 0; i < zelto::EnumCount<E>(); ++i) names.insert(zelto::EnumName(static_cast<E>(i)));
        return static_cast<int>(names.size()) == zelto::EnumCount<E>();
    };
    // The argument only tells the lambda which enumeration to check; its value is not used.
    EXPECT_TRUE(unique(PString{}));
    EXPECT_TRUE(unique(PInt{}));
    EXPECT_TRUE(unique(PFloat{}));
    EXPECT_TRUE(unique(PBool{}));
}

}  // namespace

namespace {

// Writes inside a transaction go into the cache too, so a rollback must undo them there as well as
// in the store. Coin and TutorialStatus have an earlier value to return to, while ServerNick has
// only a cached default.
TEST_F(CachedPrefsTest, ARolledBackTransactionLeavesNoCachedValueBehind) {
    CachedPrefs::SetInt(PInt::coin, 5);
    CachedPrefs::SetBool(PBool::TutorialStatus, false);
    EXPECT_EQ(CachedPrefs::GetString(PString::ServerNick, "dflt"), "dflt");  // a cached default
    {
        // The inner block sets the lifetime of tx: leaving it without Commit is what rolls the
        // writes back.
        engine::PreferenceTransaction tx;
        CachedPrefs::SetInt(PInt::coin, 99);
        CachedPrefs::SetBool(PBool::TutorialStatus, true);
        CachedPrefs::SetString(PString::ServerNick, "Taken");
        EXPECT_EQ(CachedPrefs::GetInt(PInt::coin, 0), 99);
    }  // not committed
    EXPECT_EQ(CachedPrefs::GetInt(PInt::coin, 0), 5);
    EXPECT_FALSE(CachedPrefs::GetBool(PBool::TutorialStatus, true));
    // The answer is the new default, neither "Taken" nor the earlier "dflt", so the rollback
    // leaves no cached entry for this key.
    EXPECT_EQ(CachedPrefs::GetString(PString::ServerNick, "other"), "other");
    EXPECT_FALSE(store().HasKey("ServerNick"));

    // This transaction lives to the end of the test, so the last read happens after Commit but
    // before tx is destroyed.
    engine::PreferenceTransaction tx;
    CachedPrefs::SetInt(PInt::coin, 7);
    ASSERT_TRUE(tx.Commit());
    store().SetInt("coin", 8);  // behind the cache's back: a commit keeps the cache as it is
    EXPECT_EQ(CachedPrefs::GetInt(PInt::coin, 0), 7);
}

}  // namespace
