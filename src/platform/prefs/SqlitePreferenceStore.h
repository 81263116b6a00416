#pragma once
// Preference store kept in one SQLite file, "prefs.db", in the data folder. Every write is its own
// committed statement and has reached the file when the call returns, so a crash of the process
// loses nothing (see the .cpp for the journal and sync choice).
//
// A file that cannot be used never costs the player data: a corrupt or foreign file is left
// exactly as it is and the store runs from memory for this session; a file that can be read but
// not written (read-only folder, locked or unwritable file) serves its values, and writes stay in
// memory with a logged error. A write that fails later (disk full, lock held elsewhere) is kept
// in memory, seen by every read, and saved with the next write that gets through. Every case
// logs the path, and every case that costs the session its saving tells the player (SaveNotice).
//
// One process owns a data folder at a time (DataFolderLock); a second one waits up to `lockWait`
// and then reads the file without writing. A file of a newer format is read, never written. A
// stored value in the wrong form is read when that loses nothing, and its raw form is copied to
// the table prefs_unreadable before anything overwrites or deletes it.
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/prefs/PreferenceStore.h"

namespace engine {

class SqlitePreferenceStore : public PreferenceStore {
public:
    enum class Mode {
        ReadWrite,  // the file is open and every write reaches it
        ReadOnly,   // the file's values were read; writes are kept in memory only
        Memory,     // the file could not be used; nothing is saved this session
    };

    // `folder` holds prefs.db; it is created when missing. `busyWait` bounds how long a write
    // waits for a lock held by another process before it counts as failed.
    explicit SqlitePreferenceStore(const std::filesystem::path& folder = DefaultFolder(),
                                   std::chrono::milliseconds busyWait = std::chrono::milliseconds(2000),
                                   std::chrono::milliseconds lockWait = std::chrono::milliseconds(0));
    ~SqlitePreferenceStore() override;

    // $XDG_DATA_HOME/zelto, else ~/.local/share/zelto (else ./zelto-data when HOME is unset).
    static std::filesystem::path DefaultFolder();

    Mode mode() const;
    const std::filesystem::path& Path() const;  // the prefs.db file
    bool Persistent() const override { return mode() == Mode::ReadWrite; }
    // ReadWrite: writes (and deletions) that failed and wait for the next chance to reach the
    // file. ReadOnly and Memory: the changes this session made, none of which is saved.
    size_t UnsavedCount() const override;
    size_t Sync() override;

    // The newest file format this build writes (PRAGMA user_version).
    static constexpr int SchemaVersion = 1;

    // Tests: while on, every write fails the way it does on a full disk.
    void FailWritesForTesting(bool on);

protected:
    std::optional<PrefValue> DoFind(std::string_view key, PrefKind kind) const override;
    void DoSet(std::string_view key, const PrefValue& value) override;
    bool DoHasKey(std::string_view key, std::optional<PrefKind> kind) const override;
    void DoDeleteKey(std::string_view key) override;
    void DoDeleteAll() override;
    std::vector<PreferenceEntry> DoEntries() const override;
    // A transaction is BEGIN IMMEDIATE ... COMMIT / ROLLBACK on the file (in the ReadOnly and
    // Memory modes: a copy of the session's values). Changes that still wait are saved before it
    // begins; when they cannot be, it does not begin.
    bool DoBegin(std::string& error) override;
    bool DoCommit(std::string& error) override;
    void DoRollback() override;

private:
    void NoteTransactionFailure();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
