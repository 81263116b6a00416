// Restoring from the service's copy: the rule of which side wins, what a restore writes, the two
// markers, and that a copy which is behind, malformed, partial, another device's or cut off by a
// failing store changes nothing.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "SaveFixture.h"
#include "persistence/CachedPrefs.h"
#include "persistence/SaveDocument.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/MemoryPreferenceStore.h"

using engine::OrderedJson;
using zelto::CachedPrefs;
using zelto::PBool;
using zelto::PInt;
using zelto::PString;
using zelto::Prefs;
using zelto::SaveMarkers;

namespace {

constexpr const char* kOurs = "fakesecureid0001";  // the fake device's secure id

// Each test starts with 100 seconds of local play time and both markers cleared. The tests then
// feed in a reply and look at three outcomes: the stored values, the markers, and how often the
// completion callback ran.
class SaveRestoreTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        // Has to follow the base SetUp, which prepares the store these values are written to.
        Local();
        // Markers as a test can see them move: neither set.
        SaveMarkers::saveDataLoaded = false;
        SaveMarkers::openPop = false;
    }

    // The progress on this device.
    static void Local() {
        // Play time alone decides which side wins. At 100 here against 5000 in Ahead, the
        // unmodified copy is ahead.
        CachedPrefs::SetInt(PInt::toplam_sure, 100);
        CachedPrefs::SetInt(PInt::coin, 50);
        CachedPrefs::SetString(PString::inventory, "5");
        CachedPrefs::SetString(PString::kayittarihi, "202301010000000000");
        CachedPrefs::SetString(PString::ServerNick, "Local");
        CachedPrefs::SetInt(PInt::toplam_puan, 10);
        CachedPrefs::SetInt(PInt::toplam_oyun, 2);
        CachedPrefs::SetString(PString::userid, "u-old");
        CachedPrefs::SetString(PString::Pref_SelectedFlag, "de");
        CachedPrefs::SetInt(PInt::SelectedAvatar, 3);
        Prefs::DailyRewardLastClaimDate("01.01.2024");
    }

    // A copy with more play time than ours, in every field's stored form.
    static OrderedJson Ahead() {
        // The progress values differ from those in Local, so a field that was not restored is
        // visible. The userid is present too, although a full restore leaves ours alone.
        return {{"_id", kOurs},
                {"deviceid", kOurs},
                {"nick", "Restored"},
                {"coin", 900},
                {"inventory", "48,1003,2001"},
                {"kayittarihi", "202201011200000000"},
                {"ServerNick", "Restored"},
                {"toplam_puan", 7000},
                {"toplam_oyun", 40},
                {"toplam_sure", 5000},
                {"FirstCase", "True"},
                {"rewardClaimDate", "05.11.2024"},
                {"SelectedFlag", "tr"},
                {"SelectedAvatar", 7},
                {"userid", "u-service"},
                {"dt", "2024-11-05T10:00:00.000Z"}};
    }
    // The service wraps the saved copy in a result member, and the restore looks for it there.
    static OrderedJson Reply(OrderedJson result) { return {{"result", std::move(result)}}; }

    // The callback counts its runs. It runs once when a valid copy is not ahead and our data
    // stays; it does not run after a full restore, a refusal, or a reply with nothing to restore.
    void Restore(const OrderedJson& reply) {
        Prefs::SaveDataRestore(reply, [this] { ++doneRuns; });
    }

    // Every value, read through the cache, as the game would show it.
    static OrderedJson Progress() {
        return {{"toplam_sure", CachedPrefs::GetInt(PInt::toplam_sure, 0)},
                {"coin", CachedPrefs::GetInt(PInt::coin, 0)},
                {"inventory", CachedPrefs::GetString(PString::inventory, "")},
                {"kayittarihi", CachedPrefs::GetString(PString::kayittarihi, "")},
                {"ServerNick", CachedPrefs::GetString(PString::ServerNick, "")},
                {"toplam_puan", CachedPrefs::GetInt(PInt::toplam_puan, 0)},
                {"toplam_oyun", CachedPrefs::GetInt(PInt::toplam_oyun, 0)},
                {"userid", CachedPrefs::GetString(PString::userid, "")},
                {"TutorialStatus", Prefs::TutorialStatus()},
                {"FirstCaseUsed", CachedPrefs::GetBool(PBool::FirstCaseUsed, false)},
                {"claim", Prefs::DailyRewardLastClaimDate().value_or("<none>")},
                {"SelectedFlag", Prefs::SelectedFlag()},
                {"SelectedAvatar", Prefs::SelectedAvatar()}};
    }

    // Expects the markers to be false and doneRuns zero before the restore under test, so call it
    // only where nothing earlier in the test has set them. The raw entries are compared, which
    // also catches an added or removed key.
    void ExpectUnchanged(const std::vector<engine::PreferenceEntry>& before) {
        EXPECT_EQ(store().Entries(), before);
        EXPECT_EQ(doneRuns, 0);
        EXPECT_FALSE(SaveMarkers::saveDataLoaded);
        EXPECT_FALSE(SaveMarkers::openPop);
        EXPECT_FALSE(Logged("Savedata RESTORED!"));
    }

    int doneRuns = 0;
};

TEST_F(SaveRestoreTest, NothingToRestoreSetsTheLoadedMarker) {
    auto before = store().Entries();
    // A null log means no particular message is expected: a reply without a result is an ordinary
    // answer, while the other two cases say what was wrong.
    struct Case {
        const char* name;
        OrderedJson reply;
        const char* log;
    } cases[] = {
        {"no result", {{"error", "the service could not store the document"}}, nullptr},
        {"not an object", OrderedJson::array({1, 2}), "the reply is not a JSON object"},
        {"no play time", Reply({{"coin", 5}}), "toplam_sure yok"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::ClearCaptured();
        // The previous case left the marker set, so without this reset the later cases would pass
        // even if the restore did nothing.
        SaveMarkers::saveDataLoaded = false;
        Restore(c.reply);
        EXPECT_TRUE(SaveMarkers::saveDataLoaded);
        EXPECT_EQ(doneRuns, 0);
        EXPECT_EQ(store().Entries(), before);
        if (c.log) {
            EXPECT_TRUE(Logged(c.log));
        }
    }
}

TEST_F(SaveRestoreTest, ACopyNotAheadKeepsOurDataAndTakesTheUserid) {
    // Ours is 100, so these are level, behind, empty and level again: 100.9 loses its fraction
    // before the comparison and becomes 100, which is not greater than 100.
    for (double theirs : {100.0, 99.0, 0.0, 100.9}) {
        SCOPED_TRACE(theirs);
        SaveMarkers::saveDataLoaded = false;
        doneRuns = 0;
        // The previous round stored u-service, so the old id goes back first. Otherwise the check
        // below could not tell a new write from a leftover.
        CachedPrefs::SetString(PString::userid, "u-old");
        auto before = Progress();
        auto copy = Ahead();
        copy["toplam_sure"] = theirs;
        Restore(Reply(copy));
        auto after = Progress();
        EXPECT_EQ(after["userid"], "u-service");
        // The userid is the one permitted difference. Once it is set back, the two snapshots must
        // be equal in every other value.
        after["userid"] = "u-old";
        EXPECT_EQ(after, before);
        // Here the exchange is settled without a menu reload, so the callback runs and the loaded
        // marker is set straight away.
        EXPECT_EQ(doneRuns, 1);
        EXPECT_TRUE(SaveMarkers::saveDataLoaded);
        EXPECT_FALSE(SaveMarkers::openPop);
        EXPECT_TRUE(Logged(std::string("OnSaveData tslocal < ts degil restore yapilmayacak. deviceid: ") + kOurs));
    }
}

TEST_F(SaveRestoreTest, ABadUseridIsNotStoredButTheExchangeSettles) {
    // In turn: a number instead of a text, an empty text, one of 200 characters, and one with a
    // line break inside.
    for (OrderedJson userid :
         {OrderedJson(12345), OrderedJson(""), OrderedJson(std::string(200, 'u')), OrderedJson("a\nb")}) {
        SCOPED_TRACE(userid.dump());
        doneRuns = 0;
        auto copy = Ahead();
        // Ten seconds is less than our 100, so the copy takes the path that keeps local data, the
        // one on which a userid is accepted.
        copy["toplam_sure"] = 10;
        copy["userid"] = userid;
        Restore(Reply(copy));
        EXPECT_EQ(CachedPrefs::GetString(PString::userid, ""), "u-old");
        // A refused userid does not hold up the caller: the callback still runs once for each
        // reply.
        EXPECT_EQ(doneRuns, 1);
    }
    auto copy = Ahead();
    copy["toplam_sure"] = 10;
    // An absent userid is handled like an unusable one, with the old value kept and a line in the
    // log.
    copy.erase("userid");
    Restore(Reply(copy));
    EXPECT_EQ(CachedPrefs::GetString(PString::userid, ""), "u-old");
    EXPECT_TRUE(Logged("has no \"userid\""));
}

TEST_F(SaveRestoreTest, ACopyAheadReplacesOurProgressAndReloadsTheMenu) {
    int menuLoads = 0;
    // The scene must be registered before the restore, which looks it up by name. The counter is
    // captured by reference, so the load can be seen after the restore returns.
    engine::SceneManager::Register("mainmenu", [&](engine::Scene&) { ++menuLoads; });
    Restore(Reply(Ahead()));
    // TutorialStatus is expected to be true although the copy has no such field: a restored player
    // counts as having finished the tutorial.
    OrderedJson expected = {{"toplam_sure", 5000},         {"coin", 900},
                            {"inventory", "48,1003,2001"}, {"kayittarihi", "202201011200000000"},
                            {"ServerNick", "Restored"},    {"toplam_puan", 7000},
                            {"toplam_oyun", 40},           {"userid", "u-old"},  // a restore does not take the userid
                            {"TutorialStatus", true},      {"FirstCaseUsed", true},
                            {"claim", "05.11.2024"},       {"SelectedFlag", "tr"},
                            {"SelectedAvatar", 7}};
    EXPECT_EQ(Progress(), expected);
    // Empties the cache so that the second comparison has to read the store itself.
    CachedPrefs::ResetPrefCache();
    EXPECT_EQ(Progress(), expected) << "and it is in the store, not only in the cache";
    EXPECT_TRUE(SaveMarkers::openPop);
    EXPECT_FALSE(SaveMarkers::saveDataLoaded) << "the reloaded menu's exchange sets it";
    EXPECT_EQ(doneRuns, 0);
    EXPECT_TRUE(Logged(std::string("Savedata RESTORED!  ") + kOurs + " Restored 900 48,1003,2001"));
    // Scene loads are carried out when pending work is processed, so the count is checked after
    // this call.
    engine::SceneManager::ProcessPending();
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(SaveRestoreTest, WithoutAMenuSceneTheRestoreSaysSo) {
    Restore(Reply(Ahead()));
    // The progress is applied even though there is no scene to reload. The absent menu is only
    // reported.
    EXPECT_EQ(CachedPrefs::GetInt(PInt::coin, 0), 900);
    EXPECT_TRUE(Logged("no scene \"mainmenu\" to reload"));
}

TEST_F(SaveRestoreTest, PlayTimeComparesInWholeSecondsAndDropsTheFraction) {
    auto copy = Ahead();
    // 120.9 is cut to 120, which is still above 100, so the copy wins and 120 is what gets stored.
    copy["toplam_sure"] = 120.9;
    Restore(Reply(copy));  // ours is 100
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_sure, 0), 120);
    EXPECT_EQ(CachedPrefs::GetInt(PInt::coin, 0), 900);

    // Now level in whole seconds: the same copy again must not restore (and reload) once more.
    SaveMarkers::openPop = false;
    engine::Log::ClearCaptured();
    // 901 is a tell-tale: a second restore would set the coins back to 900. Both sides now stand
    // at 120, so it must not happen. Comparing 120.9 with the stored 120 would restore and reload
    // the menu again and again.
    CachedPrefs::SetInt(PInt::coin, 901);
    Restore(Reply(copy));
    EXPECT_EQ(CachedPrefs::GetInt(PInt::coin, 0), 901);
    EXPECT_FALSE(SaveMarkers::openPop);
    EXPECT_TRUE(SaveMarkers::saveDataLoaded);
}

TEST_F(SaveRestoreTest, OptionalFieldsFollowTheirOwnRules) {
    // Each case first drops fields from the full copy, then overwrites some, and lists what the
    // four optional values should be afterwards. The rules differ: an absent flag or avatar keeps
    // ours, an absent claim date clears ours, and an absent FirstCase counts as false.
    struct Case {
        const char* name;
        std::vector<std::string> drop;
        OrderedJson set;
        bool firstCase;
        const char* claim;
        const char* flag;
        int avatar;
    } cases[] = {
        {"all present", {}, OrderedJson::object(), true, "05.11.2024", "tr", 7},
        {"no avatar keeps ours", {"SelectedAvatar"}, OrderedJson::object(), true, "05.11.2024", "tr", 3},
        {"no flag keeps ours", {"SelectedFlag"}, OrderedJson::object(), true, "05.11.2024", "de", 7},
        {"no claim date clears ours", {"rewardClaimDate"}, OrderedJson::object(), true, "", "tr", 7},
        {"no FirstCase is false", {"FirstCase"}, OrderedJson::object(), false, "05.11.2024", "tr", 7},
        {"lower-case true is false", {}, {{"FirstCase", "true"}}, false, "05.11.2024", "tr", 7},
        {"avatar -1 is none", {}, {{"SelectedAvatar", -1}}, true, "05.11.2024", "tr", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, because the last restore raised local play time to 5000 and
        // an equal copy would no longer be ahead.
        engine::Preferences::Use(nullptr);
        Local();
        // Starts from the opposite of the expected result, so the check passes only if the restore
        // really wrote the flag.
        CachedPrefs::SetBool(PBool::FirstCaseUsed, !c.firstCase);
        auto copy = Ahead();
        for (const auto& k : c.drop) copy.erase(k);
        for (auto& [k, v] : c.set.items()) copy[k] = v;
        Restore(Reply(copy));
        // The default is the wrong answer as well, so a flag that was removed instead of written
        // also fails.
        EXPECT_EQ(CachedPrefs::GetBool(PBool::FirstCaseUsed, !c.firstCase), c.firstCase);
        EXPECT_EQ(Prefs::DailyRewardLastClaimDate().value_or("<none>"), c.claim);
        EXPECT_EQ(Prefs::SelectedFlag(), c.flag);
        EXPECT_EQ(Prefs::SelectedAvatar(), c.avatar);
    }
}

TEST_F(SaveRestoreTest, EdgeValuesThatAreStillInTheirStoredFormAreRestored) {
    // The accepted side of the limits that the malformed cases below test from the other side. For
    // example, 2147483647 coins are restored, while 2147483648 are refused.
    struct Case {
        const char* field;
        OrderedJson value;
        OrderedJson stored;
    } cases[] = {
        {"coin", 2147483647, 2147483647},
        {"coin", 0, 0},
        {"coin", 900.0, 900},  // a whole number written with a point
        {"toplam_sure", 2147483647.5, 2147483647},
        {"inventory", "", ""},
        {"inventory", "-1,0,3000", "-1,0,3000"},
        {"kayittarihi", "", ""},
        {"ServerNick", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},  // cut as every nick is
        {"ServerNick", "", "Local"},                                // an empty nick is ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        // Local play time has to be back at 100, or the copy would not be ahead and the field
        // would not be written at all.
        engine::Preferences::Use(nullptr);
        Local();
        auto copy = Ahead();
        copy[c.field] = c.value;
        Restore(Reply(copy));
        // Compares what was stored, which may differ from what was sent: 2147483647.5 seconds
        // becomes 2147483647, as the fraction goes before the range is checked, and a nick of 20
        // letters is cut to 15.
        EXPECT_EQ(Progress()[c.field], c.stored);
    }
}

// Each of these copies is ahead on play time, but something in it is not what we store.
TEST_F(SaveRestoreTest, AMalformedPartialOrForeignCopyChangesNothing) {
    struct Case {
        const char* field;
        const char* json;  // the field's value as JSON text; nullptr: the field is missing
        const char* why;   // part of the logged reason
    } cases[] = {
        {"coin", nullptr, "\"coin\" is missing"},
        {"inventory", nullptr, "\"inventory\" is missing"},
        {"kayittarihi", nullptr, "\"kayittarihi\" is missing"},
        {"ServerNick", nullptr, "\"ServerNick\" is missing"},
        {"toplam_puan", nullptr, "\"toplam_puan\" is missing"},
        {"toplam_oyun", nullptr, "\"toplam_oyun\" is missing"},
        {"coin", "\"900\"", "\"coin\" is not a number"},
        {"coin", "true", "\"coin\" is not a number"},
        {"coin", "null", "\"coin\" is not a number"},
        {"coin", "12.5", "\"coin\" is not a whole number"},
        {"coin", "-1", "\"coin\" is out of range"},
        {"coin", "-99999", "\"coin\" is out of range"},
        {"coin", "1e20", "\"coin\" is out of range"},
        {"coin", "2147483648", "\"coin\" is out of range"},
        {"coin", "18446744073709551615", "\"coin\" is out of range"},
        {"coin", "-9223372036854775808", "\"coin\" is out of range"},
        {"toplam_sure", "1e308", "\"toplam_sure\" is out of range"},
        {"toplam_sure", "inf", "\"toplam_sure\" is not a finite number"},  // a reader other than ours
        {"toplam_sure", "nan", "\"toplam_sure\" is not a finite number"},
        {"coin", "-inf", "\"coin\" is not a finite number"},
        {"toplam_sure", "\"5000\"", "\"toplam_sure\" is not a number"},
        {"toplam_sure", "null", "\"toplam_sure\" is not a number"},
        {"toplam_sure", "{}", "\"toplam_sure\" is not a number"},
        {"toplam_puan", "-1", "\"toplam_puan\" is out of range"},
        {"toplam_oyun", "3.5", "\"toplam_oyun\" is not a whole number"},
        {"inventory", "42", "\"inventory\" is not a text"},
        {"inventory", "\"1,,2\"", "\"inventory\" is not a list"},
        {"inventory", "\"1,2,\"", "\"inventory\" is not a list"},
        {"inventory", "\"1, 2\"", "\"inventory\" is not a list"},
        {"inventory", "\"+1\"", "\"inventory\" is not a list"},
        {"inventory", "\"a,b\"", "\"inventory\" is not a list"},
        {"inventory", "\"1,99999999999\"", "\"inventory\" is not a list"},
        {"kayittarihi", "\"2024-01-01\"", "\"kayittarihi\" is not a first-run stamp"},
        {"kayittarihi", "7", "\"kayittarihi\" is not a text"},
        {"ServerNick", "5", "\"ServerNick\" is not a text"},
        {"FirstCase", "true", "\"FirstCase\" is not a text"},
        {"rewardClaimDate", "\"2024-11-05\"", "\"rewardClaimDate\" is not a dd.MM.yyyy date"},
        {"rewardClaimDate", "\"32.01.2024\"", "\"rewardClaimDate\" is not a dd.MM.yyyy date"},
        {"rewardClaimDate", "null", "\"rewardClaimDate\" is not a text"},
        {"SelectedFlag", "7", "\"SelectedFlag\" is not a text"},
        {"SelectedAvatar", "-2", "\"SelectedAvatar\" is out of range"},
        {"SelectedAvatar", "1.5", "\"SelectedAvatar\" is not a whole number"},
        {"SelectedAvatar", "\"7\"", "\"SelectedAvatar\" is not a number"},
        {"deviceid", "\"someone-else\"", "the copy names another device"},
        {"deviceid", "5", "the copy names another device"},
    };
    // Taken once for all cases. No case may change the store, so the same snapshot holds to the
    // end, and a change made by one case is noticed there and then.
    auto before = store().Entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + (c.json ? c.json : "<missing>"));
        engine::Log::ClearCaptured();
        auto copy = Ahead();
        const std::string json = c.json ? c.json : "";
        // JSON has no notation for infinity or NaN, so these are placed in the document as doubles
        // instead of being parsed from text.
        const double inf = std::numeric_limits<double>::infinity();
        if (json == "inf" || json == "-inf" || json == "nan")
            copy[c.field] = json == "nan" ? std::nan("") : json == "inf" ? inf : -inf;
        else if (c.json) copy[c.field] = OrderedJson::parse(json);
        else copy.erase(c.field);
        // For most cases play time is still 5000, so the copy would win if the one bad field did
        // not stop it. One bad field rejects the whole copy, not just itself.
        Restore(Reply(copy));
        ExpectUnchanged(before);
        // The reason has to name the field, so that a log line alone shows why a player's progress
        // was not brought back.
        EXPECT_TRUE(Logged(std::string("Savedata not restored: ") + c.why)) << "logged clearly";
        EXPECT_TRUE(Logged("nothing was changed"));
    }
    // Here result is present but is not an object. That is refused and leaves the loaded marker
    // unset, unlike a reply with no result at all, which sets it.
    for (const char* result : {"null", "[]", "\"text\"", "5"}) {
        SCOPED_TRACE(result);
        Restore(OrderedJson::parse(std::string("{\"result\": ") + result + "}"));
        ExpectUnchanged(before);
        EXPECT_TRUE(Logged("\"result\" is not an object"));
    }
    // Another device's copy that is behind: its userid is not ours to keep either.
    auto other = Ahead();
    // With one second of play time this copy is behind, a case in which the userid would normally
    // be taken. The device check must therefore come before the play time comparison.
    other["deviceid"] = "someone-else";
    other["toplam_sure"] = 1;
    Restore(Reply(other));
    ExpectUnchanged(before);
}

// A store that fails (or throws) at the n-th write of a transaction, as a full disk would.
class FailingStore : public engine::MemoryPreferenceStore {
public:
    // Counts from one. Zero turns the failure off, because the counter is raised before it is
    // compared and so is at least one.
    int failAt = 0;
    bool throwInstead = false;

protected:
    void DoSet(std::string_view key, const engine::PrefValue& v) override {
        // The order of the two conditions matters: writes outside a transaction are not counted,
        // so filling in the local progress does not use up the number.
        if (InTransaction() && ++writes_ == failAt) {
            if (throwInstead) throw std::runtime_error("store broke");
            // Marks the transaction as failed and returns without storing the value. The throwing
            // variant leaves by an exception instead, so the restore has to cope with both kinds
            // of failure.
            FailTransaction("disk full at \"" + std::string(key) + "\"");
            return;
        }
        MemoryPreferenceStore::DoSet(key, v);
    }
    bool DoBegin(std::string& e) override {
        // Each transaction counts from the beginning, so failAt means the n-th write of the
        // restore, whatever was written before.
        writes_ = 0;
        return MemoryPreferenceStore::DoBegin(e);
    }

private:
    int writes_ = 0;
};

TEST_F(SaveRestoreTest, ARestoreCutOffHalfWayLeavesTheStoreAndTheCacheAsTheyWere) {
    for (bool throws : {false, true}) {
        // The twelve are the values compared in Progress apart from userid, which a restore does
        // not write. If a restore gains a write, raise this bound, or a failure at the last one
        // goes untested.
        for (int n = 1; n <= 12; ++n) {  // every write of a full restore
            SCOPED_TRACE((throws ? "throws at write " : "fails at write ") + std::to_string(n));
            auto owned = std::make_unique<FailingStore>();
            // Ownership moves to Preferences on the next line, so a plain pointer is kept to arm
            // the store and read its entries.
            FailingStore* s = owned.get();
            engine::Preferences::Use(std::move(owned));
            Local();
            // The copy says True, so starting from false makes a half-applied flag visible in the
            // comparison.
            CachedPrefs::SetBool(PBool::FirstCaseUsed, false);
            auto before = s->Entries();
            auto progress = Progress();  // fills the cache
            engine::Log::ClearCaptured();
            // Armed only after the setup and the snapshots, so that nothing but the restore can
            // fail.
            s->failAt = n;
            s->throwInstead = throws;
            Restore(Reply(Ahead()));
            // Turned off again so that the checks below work on a store that behaves normally.
            s->failAt = 0;
            EXPECT_EQ(s->Entries(), before);
            EXPECT_EQ(Progress(), progress) << "the cache reads the store's values again";
            EXPECT_FALSE(SaveMarkers::openPop);
            // Neither marker may be set: the progress was not replaced, and the exchange did not
            // settle either.
            EXPECT_FALSE(SaveMarkers::saveDataLoaded);
            EXPECT_FALSE(Logged("Savedata RESTORED!"));
            // The two kinds of failure are worded differently in the log: an exception gives its
            // own text, while a failed transaction is reported as refused by the store with the
            // reason it gave.
            EXPECT_TRUE(Logged(throws ? "could not be applied: store broke" : "the store refused it (disk full at"));
        }
    }
}

}  // namespace
