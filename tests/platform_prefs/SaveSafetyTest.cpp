// What keeps the player's progress safe beyond a healthy disk: a full disk is said out loud, the
// journal stays small, one process owns the data folder, values in the wrong form are kept before
// anything replaces them, and a newer build's file is never written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <thread>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/prefs/SaveNotice.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using engine::PrefKind;
using engine::SaveNotice;
using engine::SqlitePreferenceStore;
using Mode = engine::SqlitePreferenceStore::Mode;
using namespace std::chrono_literals;

namespace {

// Binary mode keeps the bytes exact for before-and-after comparisons. A file that cannot be opened
// reads as an empty string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Raw SQL against the file, as a hand edit or another tool would do it.
void Sql(const fs::path& db, const std::string& sql) {
    // ASSERT_EQ leaves the function with a plain return, which is why this helper returns void. A
    // failed open ends here, before the SQL is tried.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // err stays null when the SQL succeeds, and sqlite3_free accepts null.
    sqlite3_free(err);
    sqlite3_close(raw);
}

// Joins the first column of the result rows with ";", so rows 1 and 2 give "1;2" and an SQL NULL
// gives "NULL". A statement that does not prepare, for example on a table that does not exist,
// gives an empty string instead of a test failure.
std::string SqlText(const fs::path& db, const std::string& sql) {
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!out.empty()) out += ";";
            const unsigned char* t = sqlite3_column_text(st, 0);
            out += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
    // st is still null after a failed prepare; sqlite3_finalize accepts that.
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return out;
}

// One run end's writes (the counters the session stores).
void RunEnd(engine::PreferenceStore& s, int run) {
    // Twelve different keys. The tests below count on that number: 12 unsaved changes after one
    // failed run, and 60 runs making 720 writes. Adding or removing a key means changing those
    // expectations.
    const char* keys[] = {"toplam_oyun", "toplam_sure", "toplam_puan", "hiScore", "hiTime", "coin",
                          "GamesWon", "BoostCaseTimer", "LuckyWheelTimer", "BoostCaseCount", "q_score", "q_time"};
    // Run 1 stores 11, run 2 stores 21, run 5 stores 51. The value tells which run got through,
    // and it is not 0, the default the tests read with.
    for (const char* k : keys) s.SetInt(k, run * 10 + 1);
}

// Gives each test its own data folder. The folder is a fixture member, so it outlives the stores a
// test body holds in local variables.
class SaveSafety : public ::testing::Test {
protected:
    void SetUp() override {
        // The captured log and the notice belong to the process, not to a store, so what an
        // earlier test left there would satisfy or break the text checks here.
        engine::Log::ClearCaptured();
        SaveNotice::Clear();
    }
    void TearDown() override { SaveNotice::Clear(); }
    testutil::TempDir dir;
    fs::path db() const { return dir.path() / "prefs.db"; }
    // With the default wait of 0 ms a folder that is in use is not waited for, and the store opens
    // read-only at once. A test that needs a second store in ReadWrite mode must close the first
    // one or pass a longer wait.
    std::unique_ptr<SqlitePreferenceStore> Open(std::chrono::milliseconds lockWait = 0ms) {
        return std::make_unique<SqlitePreferenceStore>(dir.path(), 5ms, lockWait);
    }
};

// Run 1 is saved, run 2 is refused. The count is therefore 12, not 24, and it drops to 0 once
// writing works again.
TEST_F(SaveSafety, FullDiskIsShownAndCountedUntilTheWritesGetThrough) {
    auto s = Open();
    RunEnd(*s, 1);
    s->FailWritesForTesting(true);
    RunEnd(*s, 2);
    EXPECT_EQ(s->UnsavedCount(), 12u);
    EXPECT_EQ(s->Sync(), 12u);  // the headless runner's question at the end of a run
    EXPECT_NE(SaveNotice::Text().find("not being saved"), std::string::npos) << SaveNotice::Text();
    EXPECT_NE(SaveNotice::Text().find("full"), std::string::npos) << SaveNotice::Text();
    EXPECT_EQ(s->GetInt("coin", 0), 21);  // the session still sees its own progress

    s->FailWritesForTesting(false);
    // One write that succeeds takes the waiting ones along: the count falls from 12 to 0, coin
    // arrives as 21 from run 2, and hiScore ends as 99 because this newer value replaces the
    // waiting 21.
    s->SetInt("hiScore", 99);
    EXPECT_EQ(s->UnsavedCount(), 0u);
    EXPECT_EQ(SaveNotice::Text(), "");  // saving again: the notice goes
    // Closed before reopening, since a store that is still open holds the folder. The values read
    // next come from the file, not from this session.
    s.reset();
    auto again = Open();
    EXPECT_EQ(again->GetInt("coin", 0), 21);
    EXPECT_EQ(again->GetInt("hiScore", 0), 99);
}

TEST_F(SaveSafety, LossAtCloseIsReportedEvenWithTheLogSwitchedOff) {
    auto s = Open();
    RunEnd(*s, 1);
    s->FailWritesForTesting(true);
    RunEnd(*s, 2);
    // With the log off, the message has to reach stderr by a way that does not depend on the log
    // switch.
    engine::Log::Enabled(false);  // as in a game scene
    testing::internal::CaptureStderr();
    // The destructor runs while writes still fail, so the 12 changes of run 2 are lost here and
    // must be reported here.
    s.reset();
    std::string err = testing::internal::GetCapturedStderr();
    // Switched back on before the checks: the switch is process-wide, and other tests look for
    // captured log lines.
    engine::Log::Enabled(true);
    EXPECT_NE(err.find("12 change(s) could not be saved"), std::string::npos) << err;
    // 11 is run 1's value; run 2's 21 never reached the file.
    EXPECT_EQ(Open()->GetInt("coin", 0), 11);
}

TEST_F(SaveSafety, TheJournalDoesNotGrowWithEveryRun) {
    auto s = Open();
    uintmax_t largest = 0;
    for (int run = 0; run < 60; ++run) {
        RunEnd(*s, run);
        // Measured after each run to catch the peak, as a size taken at the end could miss growth
        // that a later checkpoint had undone. file_size throws when the file is absent, so this
        // also needs the journal to exist while the store is open.
        largest = std::max(largest, fs::file_size(db().string() + "-wal"));
    }
    // 720 commits of a page each would be about 3 MB without checkpoints.
    EXPECT_LE(largest, 640u * 1024) << "largest journal: " << largest;
    // Sync leaves the journal in place but empties it, hence a size of 0 and not a missing file.
    s->Sync();
    EXPECT_EQ(fs::file_size(db().string() + "-wal"), 0u);
}

// The real thing, where it can be arranged: a tiny file system that fills up.
TEST_F(SaveSafety, TinyFileSystemThatFillsUp) {
    fs::path mnt = dir.path() / "tiny";
    fs::create_directory(mnt);
    // Mounting needs privileges that many test environments do not give, so a refusal skips the
    // test instead of failing it.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Unmounts on each way out, including an ASSERT that returns early. It is declared before the
    // stores, so they are destroyed first and their files are closed by then. MNT_DETACH detaches
    // the mount even if something still uses it.
    struct Unmount {
        fs::path p;
        ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
    } unmount{mnt};
    {
        SqlitePreferenceStore s(mnt, 5ms);
        ASSERT_EQ(s.mode(), Mode::ReadWrite);
        RunEnd(s, 1);
        // Empties the journal, so the runs after the filler need fresh space, which is then gone.
        s.Sync();
        {
            std::ofstream fill(mnt / "filler", std::ios::binary);  // someone else takes the rest
            // Writes 4096 bytes at a time until the file system refuses. The flush pushes each
            // block out of the stream buffer, so that a full disk shows up as a failed stream and
            // ends the loop. The scope closes the file, and removing it later really frees the
            // space.
            std::string block(4096, 'x');
            while (fill.write(block.data(), block.size())) fill.flush();
        }
        // Runs 2 to 5. Later values replace waiting ones under the same key, so run 5's 51 is what
        // toplam_oyun must hold in the end.
        for (int run = 2; run < 6; ++run) RunEnd(s, run);
        EXPECT_GT(s.UnsavedCount(), 0u);
        EXPECT_NE(SaveNotice::Text().find("not being saved"), std::string::npos);
        fs::remove(mnt / "filler");  // space again: everything waiting goes in with the next write
        s.SetInt("coin", 777);
        EXPECT_EQ(s.UnsavedCount(), 0u);
    }
    // Reads from the file after the first store has closed: coin is 777 from the last write,
    // toplam_oyun is 51 from the runs made while the disk was full.
    SqlitePreferenceStore again(mnt, 5ms);
    EXPECT_EQ(again.GetInt("coin", 0), 777);
    EXPECT_EQ(again.GetInt("toplam_oyun", 0), 51);
}

TEST_F(SaveSafety, SecondInstanceOnTheFolderReadsButNeverWrites) {
    auto first = Open();
    first->SetInt("coin", 100);
    auto second = Open();
    EXPECT_EQ(second->mode(), Mode::ReadOnly);
    EXPECT_EQ(second->GetInt("coin", 0), 100);
    EXPECT_NE(SaveNotice::Text().find("using the data folder"), std::string::npos) << SaveNotice::Text();
    // The refused write counts as unsaved. The owner then writes 150, and closing the second store
    // must not put its 5 over that.
    second->SetInt("coin", 5);
    EXPECT_EQ(second->UnsavedCount(), 1u);
    first->SetInt("coin", 150);
    second.reset();
    EXPECT_EQ(first->GetInt("coin", 0), 150);
    first.reset();
    auto third = Open();  // the folder is free again
    EXPECT_EQ(third->mode(), Mode::ReadWrite);
    // Read by a new store, so 150 is what the file holds and not what a session remembers.
    EXPECT_EQ(third->GetInt("coin", 0), 150);
}

TEST_F(SaveSafety, AnInstanceThatMayWaitGetsTheFolderWhenItIsFree) {
    auto first = Open();
    first->SetInt("coin", 100);
    // Open blocks the thread that calls it, so the folder has to be released from another one. The
    // 200 ms are far below the 5000 ms allowed, which leaves room for a slow machine.
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        first.reset();
    });
    auto second = Open(5000ms);
    // The thread uses first by reference, so it must have finished before the test body ends.
    release.join();
    EXPECT_EQ(second->mode(), Mode::ReadWrite);
    EXPECT_EQ(second->GetInt("coin", 0), 100);
}

TEST_F(SaveSafety, ValuesInTheWrongFormAreReadWhereExactAndKeptBeforeReplacing) {
    { Open()->SetInt("seed", 1); }
    // Kind 0 is the int kind. The text '150' and the real 150.0 are exactly 150 and read as such;
    // 'abc' and 1.5 match no integer, so the default -1 comes back; 5000000000 does not fit in an
    // int and reads as INT_MAX, its negative as INT_MIN. In each case the stored form must be kept
    // with its SQLite type.
    struct Case {
        const char* key;
        int kind;
        const char* sqlValue;
        int reads;         // as an integer, default -1
        const char* kept;  // typeof and value as SQLite keeps them
    } cases[] = {
        {"coin", 0, "'150'", 150, "text|150"},
        {"hiScore", 0, "150.0", 150, "real|150.0"},
        {"hiTime", 0, "'abc'", -1, "text|abc"},
        {"toplam_sure", 0, "1.5", -1, "real|1.5"},
        {"toplam_puan", 0, "5000000000", INT_MAX, "integer|5000000000"},
        {"toplam_oyun", 0, "-5000000000", INT_MIN, "integer|-5000000000"},
    };
    // The rows are added by raw SQL because SetInt could not produce these forms. The table exists
    // already, as the store opened above has created it.
    for (const auto& c : cases)
        Sql(db(), "INSERT INTO prefs VALUES ('" + std::string(c.key) + "', " + std::to_string(c.kind) + ", " +
                      c.sqlValue + ")");
    auto s = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s->GetInt(c.key, -1), c.reads);
        EXPECT_TRUE(engine::Log::Contains("\"" + std::string(c.key) + "\" (int)"));
        s->SetInt(c.key, 7);  // overwriting keeps the stored form first
    }
    // Closed first, so the raw queries below see the finished file.
    s.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // typeof is compared along with the value: a kept integer 150 would not match "text|150",
        // so a silent conversion fails the test.
        EXPECT_EQ(SqlText(db(), "SELECT typeof(value) || '|' || value FROM prefs_unreadable WHERE key = '" +
                                    std::string(c.key) + "'"),
                  c.kept);
        // The ordinary row now holds the new value, while the old form lives on in
        // prefs_unreadable.
        EXPECT_EQ(Open()->GetInt(c.key, -1), 7);
    }
}

TEST_F(SaveSafety, ErasingEverythingKeepsTheUnreadableValuesToo) {
    { Open()->SetInt("seed", 1); }
    Sql(db(), "INSERT INTO prefs VALUES ('coin', 0, 'lots')");
    auto s = Open();  // never read: the value is found when the file opens
    s->DeleteAll();
    s.reset();
    EXPECT_EQ(SqlText(db(), "SELECT value FROM prefs_unreadable WHERE key = 'coin'"), "lots");
    // The healthy seed row is gone as well, so erasing does empty the main table.
    EXPECT_EQ(SqlText(db(), "SELECT count(*) FROM prefs"), "0");
}

TEST_F(SaveSafety, ValueKeptOnlyOnceAndHealthyFilesGetNoExtraTable) {
    {
        // Overwriting one healthy value with another must not create the side table.
        auto s = Open();
        s->SetInt("coin", 3);
        s->SetInt("coin", 4);
    }
    EXPECT_EQ(SqlText(db(), "SELECT count(*) FROM sqlite_master WHERE name = 'prefs_unreadable'"), "0");
    Sql(db(), "UPDATE prefs SET value = 'x' WHERE key = 'coin'");
    auto s = Open();
    s->SetInt("coin", 5);
    s->SetInt("coin", 6);  // no longer damaged: nothing more to keep
    s.reset();
    EXPECT_EQ(SqlText(db(), "SELECT count(*) FROM prefs_unreadable"), "1");
}

TEST_F(SaveSafety, FileOfANewerFormatIsReadButNeverWritten) {
    {
        auto s = Open();
        s->SetInt("coin", 640);
    }
    Sql(db(), "PRAGMA user_version = 2");
    const std::string before = ReadBytes(db());
    {
        auto s = Open();
        EXPECT_EQ(s->mode(), Mode::ReadOnly);
        EXPECT_EQ(s->GetInt("coin", 0), 640);
        EXPECT_NE(SaveNotice::Text().find("newer version"), std::string::npos) << SaveNotice::Text();
        // The session sees its own 1, and Sync reports that one change as unsaved, while the file
        // keeps 640.
        s->SetInt("coin", 1);
        EXPECT_EQ(s->GetInt("coin", 0), 1);
        EXPECT_EQ(s->Sync(), 1u);
    }
    EXPECT_EQ(ReadBytes(db()), before);
    EXPECT_FALSE(fs::exists(db().string() + "-wal"));
}

}  // namespace
