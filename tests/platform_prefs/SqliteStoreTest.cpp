// The SQLite file store: persistence, crash safety and what happens with files it cannot use.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/ChildProcess.h"

namespace fs = std::filesystem;
using engine::SqlitePreferenceStore;
using Mode = engine::SqlitePreferenceStore::Mode;

namespace {

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, so the file ends up holding exactly these bytes.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs `body` in a child process and returns its exit code (or -signal).
int InChild(const std::function<int()>& body) { return zelto::test::RunInChild(body); }

// Gives each test its own folder and an empty captured log, so that Log::Contains finds messages
// of the running test and not of an earlier one.
class SqliteStore : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::ClearCaptured(); }
    testutil::TempDir dir;
    fs::path db() const { return dir.path() / "prefs.db"; }
};

TEST_F(SqliteStore, ValuesSurviveReopening) {
    {
        // The inner scope closes the store, so the checks below go through a second store that has
        // to load the file.
        SqlitePreferenceStore s(dir.path());
        ASSERT_EQ(s.mode(), Mode::ReadWrite);
        EXPECT_TRUE(s.Persistent());
        EXPECT_EQ(s.Path(), db());
        s.SetInt("coin", 1500);
        // 1.25 has an exact binary form, so the comparison after reopening can ask for equality
        // instead of closeness.
        s.SetFloat("opt_sens", 1.25f);
        s.SetString("ServerNick", "Çağrı");
        // Text and int under one key must both come back: storing the int does not replace the
        // text.
        s.SetString("FirstStart", "True");
        s.SetInt("FirstStart", 1);
        s.SetInt("deleted", 1);
        s.DeleteKey("deleted");
    }
    SqlitePreferenceStore s(dir.path());
    ASSERT_EQ(s.mode(), Mode::ReadWrite);
    EXPECT_EQ(s.GetInt("coin", 0), 1500);
    EXPECT_EQ(s.GetFloat("opt_sens", 0), 1.25f);
    EXPECT_EQ(s.GetString("ServerNick"), "Çağrı");
    EXPECT_EQ(s.GetString("FirstStart"), "True");
    EXPECT_EQ(s.GetInt("FirstStart", 0), 1);
    EXPECT_FALSE(s.HasKey("deleted"));
    EXPECT_TRUE(s.WrittenKeys().empty());  // the record is per store object, not per file
}

TEST_F(SqliteStore, MissingFolderIsCreated) {
    // Neither "a" nor "b" exists yet, so more than the last folder of the path has to be created.
    fs::path nested = dir.path() / "a" / "b";
    {
        SqlitePreferenceStore s(nested);
        ASSERT_EQ(s.mode(), Mode::ReadWrite);
        s.SetInt("x", 1);
    }
    EXPECT_TRUE(fs::exists(nested / "prefs.db"));
    EXPECT_EQ(SqlitePreferenceStore(nested).GetInt("x", 0), 1);
}

TEST_F(SqliteStore, WriteSurvivesAKilledProcess) {
    int rc = InChild([&] {
        SqlitePreferenceStore s(dir.path());
        // Exit code 3 means the store never opened for writing. It differs from -SIGKILL, so the
        // parent does not mistake a bad start for the intended crash.
        if (s.mode() != Mode::ReadWrite) return 3;
        for (int i = 0; i < 200; ++i) s.SetInt("toplam_oyun", i);
        s.SetString("inventory", "48,2000,3000");
        s.SetFloat("opt_Fov", 75.0f);
        kill(getpid(), SIGKILL);  // no destructor, no close, no checkpoint
        // Reached just if the kill failed; the parent's check then reports 4.
        return 4;
    });
    ASSERT_EQ(rc, -SIGKILL);
    EXPECT_TRUE(fs::exists(db().string() + "-wal"));  // left behind un-checkpointed

    // ReadWrite here also shows that a killed process does not leave the folder locked. The writes
    // come back through the journal: the loop ends at 199, and the default -1 would show a lost
    // value.
    SqlitePreferenceStore s(dir.path());
    ASSERT_EQ(s.mode(), Mode::ReadWrite);
    EXPECT_EQ(s.GetInt("toplam_oyun", -1), 199);
    EXPECT_EQ(s.GetString("inventory"), "48,2000,3000");
    EXPECT_EQ(s.GetFloat("opt_Fov", 0), 75.0f);
}

TEST_F(SqliteStore, FileHoldsOneRowPerKeyAndKindInWalMode) {
    {
        SqlitePreferenceStore s(dir.path());
        s.SetInt("FirstStart", 1);
        s.SetString("FirstStart", "False");
        s.SetInt("FirstStart", 2);  // replaces, does not add
    }
    sqlite3* raw = nullptr;
    // A plain SQLite connection looks at the file itself, independent of how the store reads it.
    // It is read-only, so looking cannot change what is checked.
    ASSERT_EQ(sqlite3_open_v2(db().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Returns the first column of the first row as text. An error or an empty result gives "",
    // which matches none of the values expected below.
    auto scalar = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
    // Three writes, two rows: the int row (kind 0) was replaced by 2, and the text row (kind 2)
    // stands beside it.
    EXPECT_EQ(scalar("SELECT count(*) FROM prefs WHERE key = 'FirstStart'"), "2");
    EXPECT_EQ(scalar("SELECT typeof(value) || ':' || value FROM prefs WHERE key = 'FirstStart' AND kind = 0"),
              "integer:2");
    EXPECT_EQ(scalar("SELECT typeof(value) || ':' || value FROM prefs WHERE key = 'FirstStart' AND kind = 2"),
              "text:False");
    sqlite3_close(raw);
}

TEST_F(SqliteStore, KeyTextIsNeverPartOfTheSql) {
    SqlitePreferenceStore s(dir.path());
    // The quote would end a text literal and let the DELETE run if the key were pasted into a
    // statement. Both SetString and DeleteKey get it, as each sends a key to the database.
    const std::string hostile = "x'); DELETE FROM prefs; --";
    s.SetInt("coin", 10);
    s.SetString(hostile, "v");
    s.DeleteKey(hostile);
    EXPECT_EQ(s.GetInt("coin", 0), 10);
}

TEST_F(SqliteStore, GarbageFileIsKeptAndTheSessionRunsFromMemory) {
    // More than 5000 bytes, so the file is long enough to be read as a database and is turned down
    // for its content, not for being short.
    const std::string garbage = "this is not a database, but somebody's precious file\n" + std::string(5000, '\x7f');
    WriteBytes(db(), garbage);
    {
        SqlitePreferenceStore s(dir.path());
        EXPECT_EQ(s.mode(), Mode::Memory);
        EXPECT_FALSE(s.Persistent());
        s.SetInt("coin", 5);  // the session still works
        EXPECT_EQ(s.GetInt("coin", 0), 5);
        // The log has to name the file, the reason and the consequence, since the session
        // otherwise goes on as if nothing had happened.
        EXPECT_TRUE(engine::Log::Contains(db().string()));
        EXPECT_TRUE(engine::Log::Contains("corrupt"));
        EXPECT_TRUE(engine::Log::Contains("nothing will be saved"));
    }
    EXPECT_EQ(ReadBytes(db()), garbage);  // not overwritten, not deleted
    // A refused file must not get a journal beside it either.
    EXPECT_FALSE(fs::exists(db().string() + "-wal"));
    for (auto& e : fs::directory_iterator(dir.path()))  // not moved aside either (the lock is ours)
        if (e.path().filename() != engine::DataFolderLock::FileName) {
            EXPECT_EQ(e.path().filename(), "prefs.db");
        }
}

TEST_F(SqliteStore, DamagedPageInsideAValidFileIsDetected) {
    {
        SqlitePreferenceStore s(dir.path());
        // 400 values of 100 bytes are 40000 bytes, about ten pages of 4096. That puts real content
        // beyond page 1, which the size check below confirms before anything is overwritten.
        for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(db());
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Bytes 4104 to 8191. Page 1, with the file header and the schema, stays intact, so the file
    // still looks like a valid database and the damage shows when page 2 is examined.
    for (size_t i = 4096 + 8; i < 2 * 4096; ++i) bytes[i] = '\xAB';  // scribble over page 2
    WriteBytes(db(), bytes);
    {
        SqlitePreferenceStore s(dir.path());
        EXPECT_EQ(s.mode(), Mode::Memory);
        s.SetInt("coin", 1);
    }
    // The store met the damage and took a write, yet the file still has the damaged bytes exactly
    // as they were written.
    EXPECT_EQ(ReadBytes(db()), bytes);
}

TEST_F(SqliteStore, ForeignDatabaseIsLeftUntouched) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
    // A sound database with a table of the expected name but other columns. The table name alone
    // must not be enough for the store to accept the file.
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 'b');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    // Read after the raw connection has closed, so the snapshot holds its finished content.
    const std::string before = ReadBytes(db());
    {
        SqlitePreferenceStore s(dir.path());
        EXPECT_EQ(s.mode(), Mode::Memory);
        EXPECT_TRUE(engine::Log::Contains("unknown layout"));
        s.SetInt("coin", 1);
    }
    EXPECT_EQ(ReadBytes(db()), before);
}

TEST_F(SqliteStore, FolderThatIsAFileFallsBackToMemory) {
    WriteBytes(dir.path() / "notafolder", "x");
    // A regular file stands where the folder should be, so nothing can be created below it. The
    // log must name the path, and the file must keep its one byte.
    SqlitePreferenceStore s(dir.path() / "notafolder");
    EXPECT_EQ(s.mode(), Mode::Memory);
    EXPECT_TRUE(engine::Log::Contains("notafolder"));
    s.SetString("a", "b");
    EXPECT_EQ(s.GetString("a"), "b");
    EXPECT_EQ(ReadBytes(dir.path() / "notafolder"), "x");
}

// Read-only folders. chmod does not restrict root, so as root the checks run in a child that has
// given up root for the "nobody" account; they are skipped only when that is impossible.
class ReadOnlyFolder : public SqliteStore {
protected:
    // The body runs in a child process, where GTEST_SKIP would not reach the parent's test. This
    // exit code carries the message instead, so it must differ from the failure codes the bodies
    // return.
    static constexpr int kSkip = 77;

    // Runs body in a child that cannot write to the folder and returns the child's exit code. The
    // bodies return 0 for success and a different number for each failed check, because a gtest
    // failure recorded in the child would not count in the parent.
    int AsUnprivileged(const std::function<int()>& body) {
        // Let the unprivileged child reach the folder and read the file.
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        return InChild([&] {
            if (geteuid() == 0) {
                // Groups go before the user: after setuid the process no longer has the right to
                // change them. If one step fails the child skips, as it might still have root's
                // rights.
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return kSkip;
            } else {
                // An ordinary user is bound by the permission bits, so taking away the write bits
                // is enough here.
                fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);
            }
            if (access(dir.path().c_str(), W_OK) == 0) return kSkip;  // still writable: cannot test here
            return body();
        });
    }
};

TEST_F(ReadOnlyFolder, ExistingFileIsReadAndWritesAreRefusedLoudly) {
    {
        SqlitePreferenceStore s(dir.path());
        s.SetInt("coin", 77);
        s.SetString("ServerNick", "Kept");
    }
    // Taken after the first store has closed; the read-only session must leave these bytes as they
    // are.
    const std::string before = ReadBytes(db());
    int rc = AsUnprivileged([&] {
        // The child starts with a copy of the parent's memory, including the captured log.
        // Clearing it makes sure the messages checked below come from this open.
        engine::Log::ClearCaptured();
        SqlitePreferenceStore s(dir.path());
        if (s.mode() != Mode::ReadOnly) return 10;
        if (s.GetInt("coin", 0) != 77 || s.GetString("ServerNick") != "Kept") return 11;
        if (!engine::Log::Contains("read-only") || !engine::Log::Contains(db().string())) return 12;
        // Cleared again, so that "coin" in the log can come from the refused write and not from
        // opening the store.
        engine::Log::ClearCaptured();
        s.SetInt("coin", 5);
        if (!engine::Log::Contains("coin")) return 13;  // each refused write names its key
        if (s.GetInt("coin", 0) != 5) return 14;        // the session sees its own writes
        s.DeleteAll();
        if (s.HasKey("coin")) return 15;
        return 0;
    });
    if (rc == kSkip) GTEST_SKIP() << "cannot make a folder read-only for this user";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadBytes(db()), before);
    // Needs just reading, so it holds whether or not the folder is still write-protected in the
    // parent.
    EXPECT_EQ(SqlitePreferenceStore(dir.path()).GetInt("coin", 0), 77);
}

TEST_F(ReadOnlyFolder, UncheckpointedJournalIsReadToo) {
    // A child that is killed leaves its write in the journal. The parent could not do this itself,
    // as closing the store normally would move the value into prefs.db.
    ASSERT_EQ(InChild([&] {
                  SqlitePreferenceStore s(dir.path());
                  s.SetInt("coin", 900);
                  kill(getpid(), SIGKILL);
                  return 1;
              }),
              -SIGKILL);
    ASSERT_TRUE(fs::exists(db().string() + "-wal"));
    // The reader may be another user, so each file needs its read bits as well as the folder. The
    // option "add" keeps the bits that are already set.
    for (const char* f : {"prefs.db", "prefs.db-wal", "prefs.db-shm"})
        if (fs::exists(dir.path() / f))
            fs::permissions(dir.path() / f, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    int rc = AsUnprivileged([&] {
        SqlitePreferenceStore s(dir.path());
        if (s.mode() != Mode::ReadOnly) return 10;
        // Code 11 means the file opened but the journal was ignored: 900 is then missing and the
        // default 0 comes back.
        return s.GetInt("coin", 0) == 900 ? 0 : 11;
    });
    if (rc == kSkip) GTEST_SKIP() << "cannot make a folder read-only for this user";
    EXPECT_EQ(rc, 0);
}

TEST_F(ReadOnlyFolder, WithoutAFileTheSessionRunsFromMemory) {
    int rc = AsUnprivileged([&] {
        SqlitePreferenceStore s(dir.path());
        if (s.mode() != Mode::Memory) return 10;
        if (!engine::Log::Contains("read-only") || !engine::Log::Contains("nothing will be saved")) return 11;
        s.SetInt("coin", 3);
        if (s.GetInt("coin", 0) != 3) return 12;
        // Code 13 means a prefs.db turned up although the folder should not allow it.
        return fs::exists(db()) ? 13 : 0;
    });
    if (rc == kSkip) GTEST_SKIP() << "cannot make a folder read-only for this user";
    EXPECT_EQ(rc, 0);
}

TEST(SqliteStoreFolder, DefaultFolderFollowsXdgDataHome) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the text getenv pointed to. From then on
    // oldXdg serves just to tell whether the variable was set.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(SqlitePreferenceStore::DefaultFolder(), fs::path("/tmp/xdg-test/zelto"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);  // the XDG rules ignore relative paths
    // The fallback is built from HOME, so it must have a value; one that is already there is kept.
    setenv("HOME", getenv("HOME") ? getenv("HOME") : "/root", 1);
    EXPECT_EQ(SqlitePreferenceStore::DefaultFolder(), fs::path(getenv("HOME")) / ".local/share/zelto");
    // A variable that was set, even to an empty text, is put back; one that was absent is removed
    // again, so later tests see the environment as it was.
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
