// Preference transactions: everything written while one is open is kept together or not at all,
// on both stores, whatever ends it (a rollback, an exception, a write or commit that fails).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using engine::PreferenceEntry;
using engine::PreferenceStore;
using engine::PreferenceTransaction;
using engine::PrefKind;
using Mode = engine::SqlitePreferenceStore::Mode;

namespace {

// Runs before a test opens its transaction, so these values are the state a rollback has to bring
// back.
void Seed(PreferenceStore& s) {
    s.SetInt("coin", 100);
    s.SetInt("toplam_sure", 50);
    s.SetString("inventory", "1,2");
    s.SetFloat("opt_sens", 1.5f);
}

// Listed in key order, not in the order Seed() writes, because whole vectors from Entries() are
// compared with it. "coin" has to stay at index 0: ACommitThatFailsRollsBack edits that element.
const std::vector<PreferenceEntry> kSeeded = {
    {"coin", int32_t{100}}, {"inventory", std::string("1,2")}, {"opt_sens", 1.5f}, {"toplam_sure", int32_t{50}}};

// Every kind of change a transaction can hold.
void ChangeEverything(PreferenceStore& s) {
    // Covers an overwrite, a delete and a new key. Starting from the seed, four entries remain:
    // ServerNick, coin, inventory and toplam_sure.
    s.SetInt("coin", 900);
    s.SetString("inventory", "1,2,3");
    s.DeleteKey("opt_sens");
    s.SetString("ServerNick", "Restored");
    s.SetInt("toplam_sure", 5000);
}

// Has no file to reopen, so Reopened() reads the live store. It offers the same two operations as
// SqliteFactory so that one set of tests can run on both.
struct MemoryFactory {
    std::unique_ptr<PreferenceStore> Make() { return std::make_unique<engine::MemoryPreferenceStore>(); }
    std::vector<PreferenceEntry> Reopened(PreferenceStore& s) { return s.Entries(); }
};

// Checks the file itself: a second store on the same folder after the first one is closed.
struct SqliteFactory {
    testutil::TempDir dir;
    std::unique_ptr<PreferenceStore> Make() {
        auto s = std::make_unique<engine::SqlitePreferenceStore>(dir.path(), std::chrono::milliseconds(5));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_EQ(s->mode(), Mode::ReadWrite);
        return s;
    }
    // Takes the owning pointer by reference because it replaces the store. A reference to the old
    // store dangles afterwards, so tests read through theirs before calling this.
    std::vector<PreferenceEntry> Reopened(std::unique_ptr<PreferenceStore>& s) {
        // Close first: the assignment alone would run Make() while the old store was still open,
        // and the check would not be of a closed file.
        s.reset();
        s = Make();
        return s->Entries();
    }
};

// Runs the same test bodies on each store; the factory type decides how a store is made and how
// its kept contents are read back.
template <class F>
class Transaction : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::ClearCaptured();
        Seed(*store);
    }
    std::vector<PreferenceEntry> OnDisk() {
        // The two Reopened() take different arguments. if constexpr discards the branch that does
        // not fit F, which would otherwise fail to compile.
        if constexpr (std::is_same_v<F, SqliteFactory>) return factory.Reopened(store);
        else return factory.Reopened(*store);
    }
    // Must stay declared above store: it is built first because store's initializer calls it, and
    // destroyed last, so the file is closed before its folder is removed.
    F factory;
    std::unique_ptr<PreferenceStore> store = factory.Make();
};

using Factories = ::testing::Types<MemoryFactory, SqliteFactory>;
TYPED_TEST_SUITE(Transaction, Factories);

TYPED_TEST(Transaction, CommitKeepsEveryChange) {
    // The base fixture depends on the type parameter, so its members are reached through this->.
    auto& s = *this->store;
    {
        PreferenceTransaction tx(s);
        ASSERT_TRUE(tx.ok()) << tx.error();
        ChangeEverything(s);
        EXPECT_EQ(s.GetInt("coin", 0), 900);  // the transaction sees its own writes
        ASSERT_TRUE(tx.Commit()) << tx.error();
    }
    // "ServerNick" comes first because capitals sort before small letters in byte order;
    // "opt_sens" is absent because it was deleted.
    std::vector<PreferenceEntry> expected = {{"ServerNick", std::string("Restored")},
                                             {"coin", int32_t{900}},
                                             {"inventory", std::string("1,2,3")},
                                             {"toplam_sure", int32_t{5000}}};
    EXPECT_EQ(this->OnDisk(), expected);
}

TYPED_TEST(Transaction, AnExceptionHalfWayLeavesTheStoreAsItWas) {
    auto& s = *this->store;
    // Taken after seeding, so the later comparison shows just what the transaction left behind.
    auto writtenBefore = s.WrittenKeys();
    try {
        PreferenceTransaction tx(s);
        s.SetInt("coin", 900);
        s.DeleteKey("opt_sens");
        // Unwinding destroys tx without a Commit(), so the rollback has to come from its
        // destructor, before the handler is entered.
        throw std::runtime_error("half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(s.InTransaction());
    EXPECT_EQ(s.Entries(), kSeeded);
    EXPECT_EQ(s.WrittenKeys(), writtenBefore);  // the run report does not list taken-back writes
    EXPECT_EQ(this->OnDisk(), kSeeded);
}

TYPED_TEST(Transaction, RollbackPutsEverythingBackAndTellsTheCaches) {
    auto& s = *this->store;
    uint64_t generation = engine::Preferences::Generation();
    PreferenceTransaction tx(s);
    ChangeEverything(s);
    // Also erases the uncommitted "ServerNick", so the rollback has to undo changes stacked on
    // other changes.
    s.DeleteAll();
    tx.Rollback();
    EXPECT_EQ(s.Entries(), kSeeded);
    // Values cached during the transaction are stale after a rollback. The check asks for a higher
    // number, not for an exact step.
    EXPECT_GT(engine::Preferences::Generation(), generation);
    EXPECT_FALSE(tx.Commit());  // nothing left to commit
    EXPECT_EQ(this->OnDisk(), kSeeded);
}

TYPED_TEST(Transaction, ACommitDoesNotDropTheCaches) {
    // Read after SetUp() has seeded the store, so those writes cannot affect the comparison.
    uint64_t generation = engine::Preferences::Generation();
    PreferenceTransaction tx(*this->store);
    this->store->SetInt("coin", 1);
    ASSERT_TRUE(tx.Commit());
    EXPECT_EQ(engine::Preferences::Generation(), generation);
}

TYPED_TEST(Transaction, OnlyOneAtATime) {
    PreferenceTransaction outer(*this->store);
    // Transactions do not nest: the second object is built but refused, and has to report that
    // through ok() and error().
    PreferenceTransaction inner(*this->store);
    EXPECT_TRUE(outer.ok());
    EXPECT_FALSE(inner.ok());
    EXPECT_NE(inner.error().find("already open"), std::string::npos);
    EXPECT_FALSE(inner.Commit());
    EXPECT_TRUE(this->store->InTransaction());  // the inner one's failure does not end the outer one
    this->store->SetInt("coin", 7);
    EXPECT_TRUE(outer.Commit());
    // Index 0 is "coin" here because this test adds no "ServerNick" to sort ahead of it.
    EXPECT_EQ(this->OnDisk()[0], (PreferenceEntry{"coin", int32_t{7}}));
}

// --- The file store's own ways to fail --------------------------------------------------------

class FileTransaction : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::ClearCaptured();
        Seed(*store);
    }
    // The cast is unchecked and holds because SqliteFactory::Make() builds just this type. It is
    // done afresh on each call since Reopened() replaces the object.
    engine::SqlitePreferenceStore& sql() { return static_cast<engine::SqlitePreferenceStore&>(*store); }
    SqliteFactory factory;
    std::unique_ptr<PreferenceStore> store = factory.Make();
};

TEST_F(FileTransaction, AWriteThatFailsHalfWayRollsBackTheWritesBeforeIt) {
    PreferenceTransaction tx(*store);
    store->SetInt("toplam_sure", 5000);
    store->SetInt("coin", 900);
    sql().FailWritesForTesting(true);  // the disk fills up here
    store->SetString("inventory", "1,2,3");
    // Writing works again from here, so the refusals below come from the failed transaction and
    // not from the simulated fault.
    sql().FailWritesForTesting(false);
    EXPECT_FALSE(tx.ok());
    store->SetString("ServerNick", "After");  // refused too: the transaction can only roll back
    EXPECT_FALSE(tx.Commit());
    // The error still names the first write that failed, not the later refused "ServerNick".
    EXPECT_NE(tx.error().find("\"inventory\""), std::string::npos) << tx.error();
    EXPECT_TRUE(engine::Log::Contains("the transaction is rolled back"));
    EXPECT_EQ(store->Entries(), kSeeded);
    EXPECT_EQ(store->UnsavedCount(), 0u);  // nothing of it waits to be saved later either
    EXPECT_EQ(factory.Reopened(store), kSeeded);
}

TEST_F(FileTransaction, ACommitThatFailsRollsBack) {
    PreferenceTransaction tx(*store);
    ChangeEverything(*store);
    // Set after the changes have gone through, so the commit is the step that fails.
    sql().FailWritesForTesting(true);
    EXPECT_FALSE(tx.Commit());
    sql().FailWritesForTesting(false);
    EXPECT_NE(tx.error().find("could not save the transaction"), std::string::npos) << tx.error();
    EXPECT_EQ(store->Entries(), kSeeded);
    store->SetInt("coin", 101);  // the store goes on working
    std::vector<PreferenceEntry> expected = kSeeded;
    // Index 0 is "coin": 101 replaces the seeded 100, and the other three entries stay as seeded.
    expected[0].value = int32_t{101};
    EXPECT_EQ(factory.Reopened(store), expected);
}

TEST_F(FileTransaction, DoesNotBeginWhileAnotherProcessHoldsTheFile) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((factory.dir.path() / "prefs.db").c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody yet.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        PreferenceTransaction tx(*store);
        EXPECT_FALSE(tx.ok());
        EXPECT_NE(tx.error().find("cannot start a transaction"), std::string::npos) << tx.error();
        EXPECT_FALSE(store->InTransaction());
    }
    // Release the lock before reopening, since Make() expects a store it can write to.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(factory.Reopened(store), kSeeded);
}

TEST_F(FileTransaction, EarlierChangesThatCannotBeSavedKeepItFromBeginning) {
    sql().FailWritesForTesting(true);
    store->SetInt("coin", 150);  // waits in memory
    PreferenceTransaction tx(*store);
    EXPECT_FALSE(tx.ok());
    EXPECT_NE(tx.error().find("earlier change(s) still wait"), std::string::npos) << tx.error();
    sql().FailWritesForTesting(false);
    EXPECT_EQ(store->GetInt("coin", 0), 150);  // the waiting change is not lost
    // The first object is still in scope, but it never began and so does not block this one.
    PreferenceTransaction second(*store);      // once they are saved, it begins; they are not part of it
    ASSERT_TRUE(second.ok()) << second.error();
    store->SetInt("toplam_sure", 1);
    second.Rollback();
    // 150 and not the seeded 100: the waiting change lies outside the transaction, while
    // "toplam_sure" goes from 1 back to 50.
    EXPECT_EQ(store->GetInt("coin", 0), 150);
    EXPECT_EQ(store->GetInt("toplam_sure", 0), 50);
}

TEST_F(FileTransaction, AStoreRunningFromMemoryRollsBackItsSessionValues) {
    // Close the store before its file is overwritten; the folder stays because the factory owns
    // it.
    store.reset();
    {
        // The inner block closes the stream, so the text is in the file before the next store
        // opens it.
        std::ofstream bad(factory.dir.path() / "prefs.db", std::ios::trunc);
        bad << "not a database, and far too short to be one";
    }
    auto s = std::make_unique<engine::SqlitePreferenceStore>(factory.dir.path());
    ASSERT_EQ(s->mode(), Mode::Memory);
    Seed(*s);
    // A baseline taken after seeding, because changes made in this mode may already count as
    // unsaved.
    size_t unsaved = s->UnsavedCount();
    {
        PreferenceTransaction tx(*s);
        ASSERT_TRUE(tx.ok());
        // No Commit() follows, so leaving the block is what rolls back.
        ChangeEverything(*s);
    }
    EXPECT_EQ(s->Entries(), kSeeded);
    EXPECT_EQ(s->UnsavedCount(), unsaved);
}

}  // namespace
