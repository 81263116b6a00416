// The file store when writing fails after opening (a lock held by another process, a full disk)
// and when a present file cannot be opened for writing: no value is lost, the session sees its
// own writes, and the waiting changes reach the file as soon as it accepts writes again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using engine::PreferenceEntry;
using engine::PrefKind;
using engine::SqlitePreferenceStore;
using Mode = engine::SqlitePreferenceStore::Mode;

namespace {

// Another connection to the same file that can hold the write lock, as a second process would.
class OtherWriter {
public:
    explicit OtherWriter(const fs::path& db) {
        EXPECT_EQ(sqlite3_open(db.c_str(), &db_), SQLITE_OK);
    }
    ~OtherWriter() { sqlite3_close(db_); }
    void Lock() { EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void Unlock() { EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    sqlite3* db_ = nullptr;
};

class WriteFailure : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::ClearCaptured(); }
    testutil::TempDir dir;
    fs::path db() const { return dir.path() / "prefs.db"; }
    std::unique_ptr<SqlitePreferenceStore> Open() {
        return std::make_unique<SqlitePreferenceStore>(dir.path(), std::chrono::milliseconds(5));
    }
};

TEST_F(WriteFailure, ChangesWaitInMemoryAndReachTheFileInOrder) {
    auto s = Open();
    ASSERT_EQ(s->mode(), Mode::ReadWrite);
    s->SetInt("coin", 100);
    s->SetString("ServerNick", "Before");
    s->SetInt("toplam_oyun", 1);

    OtherWriter other(db());
    other.Lock();
    s->SetInt("coin", 250);            // fails: kept
    EXPECT_TRUE(engine::Log::Contains("could not save \"coin\""));
    EXPECT_TRUE(engine::Log::Contains(db().string()));
    s->SetInt("coin", 300);            // replaces the waiting 250
    s->SetString("coin", "text twin");  // another kind of the same key waits beside it
    s->DeleteKey("ServerNick");
    s->SetFloat("opt_sens", 2.0f);
    EXPECT_EQ(s->UnsavedCount(), 4u);

    // Every read sees the session's own changes.
    EXPECT_EQ(s->GetInt("coin", 0), 300);
    EXPECT_EQ(s->GetString("coin"), "text twin");
    EXPECT_FALSE(s->HasKey("ServerNick"));
    EXPECT_EQ(s->GetString("ServerNick", "gone"), "gone");
    EXPECT_TRUE(s->HasKey("opt_sens", PrefKind::Float));
    EXPECT_EQ(s->GetInt("toplam_oyun", 0), 1);  // untouched values still come from the file
    std::vector<PreferenceEntry> expected = {{"coin", int32_t{300}},
                                             {"coin", std::string("text twin")},
                                             {"opt_sens", 2.0f},
                                             {"toplam_oyun", int32_t{1}}};
    EXPECT_EQ(s->Entries(), expected);

    other.Unlock();
    s->SetInt("toplam_oyun", 2);  // the next write carries everything
    EXPECT_EQ(s->UnsavedCount(), 0u);
    EXPECT_TRUE(engine::Log::Contains("unsaved change(s) reached"));
    s.reset();

    auto again = Open();
    expected[3] = {"toplam_oyun", int32_t{2}};
    EXPECT_EQ(again->Entries(), expected);
}

TEST_F(WriteFailure, AnEraseThatWaitsHidesEverythingBeforeIt) {
    auto s = Open();
    s->SetInt("coin", 5);
    s->SetInt("hiScore", 9);
    OtherWriter other(db());
    other.Lock();
    s->DeleteAll();
    s->SetInt("hiScore", 1);
    EXPECT_FALSE(s->HasKey("coin"));
    EXPECT_EQ(s->GetInt("coin", -1), -1);
    EXPECT_EQ(s->GetInt("hiScore", 0), 1);
    EXPECT_EQ(s->Entries(), (std::vector<PreferenceEntry>{{"hiScore", int32_t{1}}}));
    other.Unlock();
    s.reset();  // closing saves what still waits

    EXPECT_EQ(Open()->Entries(), (std::vector<PreferenceEntry>{{"hiScore", int32_t{1}}}));
}

TEST_F(WriteFailure, ClosingWhileStillLockedSaysWhatIsLost) {
    auto s = Open();
    s->SetInt("coin", 5);
    {
        OtherWriter other(db());
        other.Lock();
        s->SetInt("coin", 6);
        s.reset();
        other.Unlock();
    }
    EXPECT_TRUE(engine::Log::Contains("1 change(s) could not be saved"));
    EXPECT_EQ(Open()->GetInt("coin", 0), 5);  // the file is still whole
}

// Closing runs in a destructor: a report that throws (here a log sink) must not end the process,
// and the file is still closed and unlocked.
TEST_F(WriteFailure, ClosingSurvivesAReportThatThrows) {
    struct SinkGuard {
        ~SinkGuard() { engine::Log::SetSink(nullptr); }
    } guard;
    engine::Log::SetSink([](const engine::LogEntry& e) {
        if (e.text.find("could not be saved") != std::string::npos) throw std::runtime_error("sink is gone");
    });
    auto s = Open();
    s->SetInt("coin", 5);
    {
        OtherWriter other(db());
        other.Lock();
        s->SetInt("coin", 6);
        s.reset();
        other.Unlock();
    }
    EXPECT_TRUE(engine::Log::Contains("closing the store failed: sink is gone"));
    engine::Log::SetSink(nullptr);
    auto again = Open();
    EXPECT_EQ(again->GetInt("coin", 0), 5);
    again->SetInt("coin", 7);  // the folder lock was given back: this store writes
    again.reset();
    EXPECT_EQ(Open()->GetInt("coin", 0), 7);
}

TEST_F(WriteFailure, FileThatCannotBeOpenedForWritingIsStillRead) {
    {
        auto s = Open();
        s->SetInt("coin", 1234);
        s->SetString("ServerNick", "Kept");
    }
    // The journal's place is taken, so the file cannot be set up for writing.
    fs::create_directory(dir.path() / "prefs.db-wal");
    const std::string before = [&] {
        std::ifstream in(db(), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    {
        auto s = Open();
        EXPECT_EQ(s->mode(), Mode::ReadOnly);
        EXPECT_EQ(s->GetInt("coin", 0), 1234);
        EXPECT_EQ(s->GetString("ServerNick"), "Kept");
        EXPECT_TRUE(engine::Log::Contains("nothing will be saved this session"));
        s->SetInt("coin", 1);  // the session goes on from memory
        EXPECT_EQ(s->GetInt("coin", 0), 1);
    }
    std::ifstream in(db(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
}

TEST_F(WriteFailure, DatabaseOfAnotherProgramIsNotWrittenInto) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    std::ifstream in0(db(), std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in0), std::istreambuf_iterator<char>()};
    {
        auto s = Open();
        EXPECT_EQ(s->mode(), Mode::Memory);
        EXPECT_TRUE(engine::Log::Contains("another program's database"));
        s->SetInt("coin", 1);
    }
    std::ifstream in(db(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
}

}  // namespace
