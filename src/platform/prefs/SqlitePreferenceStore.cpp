#include "platform/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <limits>
#include <set>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PendingChanges.h"
#include "platform/prefs/SaveNotice.h"
#include "platform/prefs/StoredValue.h"

namespace fs = std::filesystem;

namespace engine {

// File format: one table, one row per (key, kind); kind 0 = int, 1 = float, 2 = text. The value
// column has no declared type, so SQLite keeps integers, reals and texts as given. The text of a
// key is its UTF-8 bytes, compared bytewise.
//
// Durability: WAL journal with synchronous=NORMAL. A commit in WAL mode has been written into the
// journal file (the operating system holds it) before sqlite3_step returns, so a crash or kill of
// the process cannot lose a write that returned; the fsync happens at checkpoints. Only a power
// cut or kernel crash can drop the last few commits, and even then the file stays consistent.
// synchronous=FULL would add an fsync to every single write (milliseconds each on phone flash),
// and a run end makes a dozen writes on the main thread; the save mirror on the game service
// covers the device-loss case. Hence NORMAL.
//
// The journal is emptied by Sync() (the game calls it at every scene load) and, as a cap, is
// checkpointed every kCheckpointPages pages and cut back to kJournalLimit bytes, instead of
// growing toward SQLite's 4 MB default (a small or nearly full disk fills up with it). The cap is
// not lower because each checkpoint costs an fsync on the run-end path.
namespace {

constexpr const char* kSchema =
    "CREATE TABLE prefs ("
    " key TEXT NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
    " value,"
    " PRIMARY KEY (key, kind)) WITHOUT ROWID";

// Values that failed to read, copied here before they are overwritten or deleted. Older builds
// ignore the table, so it needs no new format version.
constexpr const char* kKeepUnreadable =
    "CREATE TABLE IF NOT EXISTS prefs_unreadable (key TEXT NOT NULL, kind INTEGER NOT NULL, value,"
    " kept_at TEXT NOT NULL);"
    "INSERT INTO prefs_unreadable SELECT key, kind, value, datetime('now') FROM prefs"
    " WHERE key = ?1 AND kind = ?2";

constexpr int kCheckpointPages = 128;
constexpr int kJournalLimit = 512 * 1024;

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Resets the statement when the scope ends, whatever happened.
struct Use {
    sqlite3_stmt* stmt;
    explicit Use(sqlite3_stmt* s) : stmt(s) {}
    ~Use() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

std::string PercentEncode(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool Writable(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }

bool IsCorruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

RawCell CellAt(sqlite3_stmt* stmt, int col) {
    RawCell c;
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER:
            c.type = RawCell::Type::Integer;
            c.integer = sqlite3_column_int64(stmt, col);
            break;
        case SQLITE_FLOAT:
            c.type = RawCell::Type::Real;
            c.real = sqlite3_column_double(stmt, col);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            bool text = sqlite3_column_type(stmt, col) == SQLITE_TEXT;
            c.type = text ? RawCell::Type::Text : RawCell::Type::Blob;
            const void* p = text ? static_cast<const void*>(sqlite3_column_text(stmt, col)) : sqlite3_column_blob(stmt, col);
            c.text.assign(static_cast<const char*>(p ? p : ""), static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
            break;
        }
        default: break;
    }
    return c;
}

}  // namespace

struct SqlitePreferenceStore::Impl {
    fs::path path;
    Mode mode = Mode::Memory;
    int busyMs = 2000;
    sqlite3* db = nullptr;
    Statement find, set, hasAny, del, delAll, all;
    MemoryPreferenceStore memory;   // ReadOnly and Memory modes
    PendingChanges pending;          // ReadWrite mode: failed changes, oldest first
    PendingChanges sessionOnly;      // ReadOnly and Memory modes: what this session changed
    std::string whyNotSaved;         // ReadOnly and Memory modes, for the player
    std::set<std::pair<std::string, PrefKind>> damaged;  // cells in the wrong form, not yet kept
    std::unique_ptr<DataFolderLock> lock;
    bool failWrites = false;
    bool failing = false;  // a write failed since the last one that got through
    std::string lastError;
    // An open transaction (PreferenceTransaction). ReadWrite: BEGIN IMMEDIATE on the file; after
    // a failed write nothing more goes to the file (SQLite may have ended the transaction itself,
    // and later statements would commit one by one) until the rollback. Other modes: a copy of
    // the session's values to put back.
    bool inTx = false;
    std::string txError;                                   // the first write of the transaction that failed
    std::vector<std::pair<std::string, PrefKind>> txKept;  // damaged cells kept inside it
    std::optional<MemoryPreferenceStore> memoryBefore;
    PendingChanges sessionBefore;

    // A last try for changes that still wait (the process is ending). Losing them is said out
    // loud: the log is often switched off by now. A destructor must not throw (a log sink, a
    // full memory): what fails here is logged and swallowed, and the file is closed either way.
    ~Impl() {
        try {
            if (inTx && db && !sqlite3_get_autocommit(db)) Exec("ROLLBACK");
            inTx = false;
            SaveOrReportWaiting();
        } catch (const std::exception& e) {
            ReportCloseFailure(e.what());
        } catch (...) {
            ReportCloseFailure("unknown error");
        }
        CloseDb();
    }

    void SaveOrReportWaiting() {
        if (mode == Mode::ReadWrite && !pending.empty() && !Flush())
            SaveNotice::Report("Preferences: " + std::to_string(pending.size()) + " change(s) could not be saved to " +
                                   Where() + " and are lost: " + lastError,
                               true);
        else if (mode != Mode::ReadWrite && !sessionOnly.empty() && !whyNotSaved.empty())
            SaveNotice::Report("Preferences: " + std::to_string(sessionOnly.size()) +
                                   " change(s) of this session were not saved (" + whyNotSaved + ")",
                               true);
    }

    static void ReportCloseFailure(const char* what) noexcept {
        try {
            Log::Error(std::string("Preferences: closing the store failed: ") + what);
        } catch (...) {
            std::fprintf(stderr, "zelto: Preferences: closing the store failed: %s\n", what);
        }
    }

    std::string Where() const { return path.string(); }

    // Statements first, then the connection (which checkpoints and removes the journal).
    void CloseDb() {
        for (Statement* s : {&find, &set, &hasAny, &del, &delAll, &all}) {
            sqlite3_finalize(s->stmt);
            s->stmt = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    void FallBackToMemory(const std::string& why) {
        CloseDb();
        mode = Mode::Memory;
        whyNotSaved = why;
        SaveNotice::Report("Preferences: " + why + " (" + Where() +
                           "); using an in-memory store, nothing will be saved this session");
    }

    bool Exec(const char* sql) {
        if (failWrites && IsWrite(sql)) return FakeFull();
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            lastError = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            return false;
        }
        return true;
    }

    // The test hook: what SQLite says when the disk is full.
    bool FakeFull() {
        lastError = sqlite3_errstr(SQLITE_FULL);
        return false;
    }
    static bool IsWrite(const char* sql) {
        std::string_view s(sql);
        return s.rfind("PRAGMA", 0) != 0 && s.rfind("ROLLBACK", 0) != 0;
    }

    // First column of the first row of `sql`; nothing (lastError set) when it fails.
    std::optional<std::string> Scalar(const char* sql, int* rcOut = nullptr) {
        Statement st;
        int rc = sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
        if (rcOut) *rcOut = rc;
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st.stmt, 0);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        }
        if (rc == SQLITE_DONE) return std::string();
        lastError = sqlite3_errmsg(db);
        return std::nullopt;
    }

    struct Problem {
        bool corrupt;  // the file is damaged, not an SQLite file, or not ours
        std::string text;
    };

    // Nothing when the file passes SQLite's structural check.
    std::optional<Problem> CheckIntegrity() {
        int rc = SQLITE_OK;
        auto report = Scalar("PRAGMA quick_check", &rc);
        if (!report) return Problem{IsCorruption(rc), lastError};
        if (*report == "ok") return std::nullopt;
        // The report can run to one line per page; its first finding is enough for the log.
        std::string brief;
        size_t pos = 0;
        while (pos < report->size()) {
            size_t nl = report->find('\n', pos);
            std::string line = report->substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            pos = nl == std::string::npos ? report->size() : nl + 1;
            if (!line.empty() && line.rfind("***", 0) != 0) {
                brief = line.substr(0, 160);
                break;
            }
        }
        return Problem{true, "integrity check: " + brief};
    }

    // Whether the prefs table exists; whether anything else is in the file.
    bool Inspect(bool& hasTable, bool& hasOthers) {
        auto ours = Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
        auto every = Scalar("SELECT count(*) FROM sqlite_master");
        if (!ours || !every) return false;
        hasTable = *ours != "0";
        hasOthers = std::stoll(*every) > (hasTable ? 1 : 0);
        return true;
    }

    bool Prepare() {
        struct {
            Statement* st;
            const char* sql;
        } list[] = {
            {&find, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2"},
            {&set,
             "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key, kind) DO UPDATE SET value = excluded.value"},
            {&hasAny, "SELECT 1 FROM prefs WHERE key = ?1 LIMIT 1"},
            {&del, "DELETE FROM prefs WHERE key = ?1"},
            {&delAll, "DELETE FROM prefs"},
            {&all, "SELECT key, kind, value FROM prefs ORDER BY key, kind"},
        };
        for (auto& item : list) {
            if (sqlite3_prepare_v3(db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, &item.st->stmt, nullptr) !=
                SQLITE_OK) {
                lastError = sqlite3_errmsg(db);
                return false;
            }
        }
        return true;
    }

    // Unusable: damaged or foreign, never touch it. Newer: readable, never written.
    enum class Opened { Ok, Unusable, Failed, Newer };

    Opened OpenReadWrite(std::string& why) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        auto fail = [&](Opened how, std::string text) {
            why = std::move(text);
            CloseDb();
            return how;
        };
        if (rc != SQLITE_OK) return fail(Opened::Failed, std::string("cannot open the preference file: ") +
                                                             (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyMs);

        // Nothing is written before the file has proven to be an intact preference file of ours.
        if (auto bad = CheckIntegrity()) {
            if (bad->corrupt)
                return fail(Opened::Unusable, "the preference file is corrupt (" + bad->text + "); it is left untouched");
            return fail(Opened::Failed, "cannot read the preference file: " + bad->text);
        }
        bool exists = false, others = false;
        if (!Inspect(exists, others)) return fail(Opened::Failed, "cannot read the preference file: " + lastError);
        if (!exists && others)
            return fail(Opened::Unusable, "the preference file is another program's database; it is left untouched");
        if (exists && !Prepare())
            return fail(Opened::Unusable,
                        "the preference file has an unknown layout (" + lastError + "); it is left untouched");
        // Before anything writes (the journal switch below writes the header): a newer build's
        // file is only read, so this build never damages a save it does not understand.
        auto version = Scalar("PRAGMA user_version");
        if (!version) return fail(Opened::Failed, "cannot read the preference file: " + lastError);
        if (std::stoll("0" + *version) > SchemaVersion)
            return fail(Opened::Newer, "the preference file was saved by a newer version of the game (format " +
                                           *version + ", this one writes format " + std::to_string(SchemaVersion) +
                                           ")");
        auto journal = Scalar("PRAGMA journal_mode = WAL");
        std::string limits = "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = " +
                             std::to_string(kCheckpointPages) + "; PRAGMA journal_size_limit = " +
                             std::to_string(kJournalLimit);
        if (!journal || !Exec(limits.c_str()))
            return fail(Opened::Failed, "cannot set up the preference file: " + lastError);
        // Another journal is still durable against a crash of the process, only slower.
        if (*journal != "wal")
            Log::Warning("Preferences: " + Where() + " keeps the journal mode \"" + *journal + "\"");
        if (!exists) {
            std::string create = std::string(kSchema) + "; PRAGMA user_version = " + std::to_string(SchemaVersion);
            if (!Exec(create.c_str()) || !Prepare())
                return fail(Opened::Failed, "cannot create the preference table: " + lastError);
        }
        // Find the cells in the wrong form now, so none is overwritten before it is kept.
        std::vector<PreferenceEntry> ignored;
        {
            Use use(all.stmt);
            if (!Collect(all.stmt, ignored)) return fail(Opened::Failed, "cannot read the preference file: " + lastError);
        }
        mode = Mode::ReadWrite;
        return Opened::Ok;
    }

    // The file can be read but not written: serve its values from memory.
    void OpenReadOnlySnapshot(const std::string& reason) {
        fs::path wal = path;
        wal += "-wal";
        std::error_code ec;
        bool hasWal = fs::exists(wal, ec);
        // Without a journal the main file holds everything, and "immutable" lets SQLite read it
        // without creating the shared-memory file it cannot create here.
        std::vector<std::string> uris;
        std::string base = "file:" + PercentEncode(path.string()) + "?mode=ro";
        if (hasWal) uris.push_back(base);
        uris.push_back(base + "&immutable=1");

        std::string lastMsg;
        for (size_t i = 0; i < uris.size(); ++i) {
            CloseDb();
            int rc = sqlite3_open_v2(uris[i].c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                     nullptr);
            if (rc != SQLITE_OK) {
                lastMsg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
                continue;
            }
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, busyMs);
            if (auto bad = CheckIntegrity()) {
                if (bad->corrupt) {
                    FallBackToMemory("the preference file is corrupt (" + bad->text + "); it is left untouched");
                    return;
                }
                lastMsg = bad->text;
                continue;
            }
            std::vector<PreferenceEntry> entries;
            if (!ReadAll(entries)) {
                lastMsg = lastError;
                continue;
            }
            CloseDb();
            memory = MemoryPreferenceStore(entries);
            damaged.clear();
            mode = Mode::ReadOnly;
            whyNotSaved = reason;
            if (hasWal && i > 0)
                Log::Warning("Preferences: the journal of " + Where() +
                             " could not be read; the newest writes may be missing this session");
            SaveNotice::Report("Preferences: " + reason + " (" + Where() +
                               "); stored values are read, but nothing will be saved this session");
            return;
        }
        FallBackToMemory(reason + ", and reading it failed too: " + lastMsg);
    }

    bool ReadAll(std::vector<PreferenceEntry>& out) {
        bool exists = false, others = false;
        if (!Inspect(exists, others)) return false;
        if (!exists) return true;
        Statement st;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key, kind", -1, &st.stmt, nullptr) !=
            SQLITE_OK) {
            lastError = sqlite3_errmsg(db);
            return false;
        }
        return Collect(st.stmt, out);
    }

    bool Collect(sqlite3_stmt* stmt, std::vector<PreferenceEntry>& out) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(stmt, 0);
            int klen = sqlite3_column_bytes(stmt, 0);
            int kind = sqlite3_column_int(stmt, 1);
            if (!k || kind < 0 || kind > 2) continue;
            std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(klen));
            if (auto v = Read(stmt, 2, key, static_cast<PrefKind>(kind))) out.push_back({std::move(key), std::move(*v)});
        }
        if (rc != SQLITE_DONE) {
            lastError = sqlite3_errmsg(db);
            return false;
        }
        return true;
    }

    // A cell in the wrong form is noted (and logged the first time) so that its raw form is kept
    // before it is overwritten.
    std::optional<PrefValue> Read(sqlite3_stmt* stmt, int col, std::string_view key, PrefKind kind) {
        RawCell raw = CellAt(stmt, col);
        ReadCell got = ReadStored(raw, kind);
        if (got.damaged && damaged.emplace(std::string(key), kind).second) {
            std::string outcome;
            if (!got.value) outcome = "it reads as the default";
            else if (auto* i = std::get_if<int32_t>(&*got.value)) outcome = "it reads as " + std::to_string(*i);
            else outcome = "it is read as far as it goes";
            Log::Error("Preferences: stored value of \"" + std::string(key) + "\" (" + PrefKindName(kind) + ") in " +
                       Where() + " has the wrong form (" + raw.Describe() + "); " + outcome +
                       ", and the stored form is kept in prefs_unreadable before it is replaced");
        }
        return got.value;
    }

    // --- Writing -------------------------------------------------------------------------------

    // The damaged cells a change would overwrite or delete.
    std::vector<std::pair<std::string, PrefKind>> Touched(const PendingChange& op) const {
        std::vector<std::pair<std::string, PrefKind>> out;
        for (const auto& d : damaged) {
            bool hit = op.op == PendingChange::Op::DeleteAll || (d.first == op.key && (op.op == PendingChange::Op::Delete ||
                                                                                      d.second == KindOf(op.value)));
            if (hit) out.push_back(d);
        }
        return out;
    }

    bool KeepUnreadable(const std::pair<std::string, PrefKind>& cell) {
        if (failWrites) return FakeFull();
        const char* sql = kKeepUnreadable;
        while (*sql) {
            Statement st;
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st.stmt, &tail) != SQLITE_OK) {
                lastError = sqlite3_errmsg(db);
                return false;
            }
            if (st.stmt && sqlite3_bind_parameter_count(st.stmt) == 2) {
                sqlite3_bind_text(st.stmt, 1, cell.first.data(), static_cast<int>(cell.first.size()), SQLITE_STATIC);
                sqlite3_bind_int(st.stmt, 2, static_cast<int>(cell.second));
            }
            if (st.stmt && !Step(st.stmt)) return false;
            sql = tail;
        }
        return true;
    }

    bool Step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        lastError = sqlite3_errmsg(db);
        return false;
    }

    bool Write(const PendingChange& op) {
        if (failWrites) return FakeFull();
        for (const auto& cell : Touched(op))
            if (!KeepUnreadable(cell)) return false;
        switch (op.op) {
            case PendingChange::Op::Set: {
                sqlite3_stmt* st = set.stmt;
                Use use(st);
                sqlite3_bind_text(st, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
                sqlite3_bind_int(st, 2, static_cast<int>(op.value.index()));
                switch (KindOf(op.value)) {
                    case PrefKind::Int: sqlite3_bind_int(st, 3, std::get<int32_t>(op.value)); break;
                    case PrefKind::Float: sqlite3_bind_double(st, 3, std::get<float>(op.value)); break;
                    case PrefKind::String: {
                        const auto& s = std::get<std::string>(op.value);
                        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                        break;
                    }
                }
                return Step(st);
            }
            case PendingChange::Op::Delete: {
                Use use(del.stmt);
                sqlite3_bind_text(del.stmt, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
                return Step(del.stmt);
            }
            case PendingChange::Op::DeleteAll: {
                Use use(delAll.stmt);
                return Step(delAll.stmt);
            }
        }
        return false;
    }

    // All waiting changes in one transaction, so the file never holds half of them.
    bool Flush() {
        if (!Exec("BEGIN IMMEDIATE")) return false;
        for (const auto& op : pending.list()) {
            if (!Write(op)) {
                std::string err = lastError;
                Exec("ROLLBACK");
                lastError = err;
                return false;
            }
        }
        if (!Exec("COMMIT")) {
            std::string err = lastError;
            Exec("ROLLBACK");
            lastError = err;
            return false;
        }
        for (const auto& op : pending.list())
            for (const auto& cell : Touched(op)) {
                damaged.erase(cell);
                Log::Warning("Preferences: the unreadable stored value of \"" + cell.first + "\" (" +
                             PrefKindName(cell.second) + ") was kept in prefs_unreadable");
            }
        if (failing) {
            Log::Info("Preferences: " + std::to_string(pending.size()) + " unsaved change(s) reached " + Where());
            SaveNotice::Clear();
            failing = false;
        }
        pending.clear();
        return true;
    }

    // Inside a transaction: straight to the file, or nothing once a write of it failed.
    void ApplyInTransaction(const PendingChange& op) {
        if (!txError.empty()) return;
        auto touched = Touched(op);
        if (!Write(op)) {
            txError = "could not save " + op.Describe() + " to " + Where() + ": " + lastError;
            Log::Error("Preferences: " + txError + "; the transaction is rolled back");
            return;
        }
        txKept.insert(txKept.end(), touched.begin(), touched.end());
    }

    bool BeginTx(std::string& error) {
        if (mode != Mode::ReadWrite) {
            memoryBefore = memory;
            sessionBefore = sessionOnly;
            inTx = true;
            return true;
        }
        // Earlier changes that wait go first, or the transaction would carry them along.
        if (!pending.empty() && !Flush()) {
            error = std::to_string(pending.size()) + " earlier change(s) still wait to be saved to " + Where() + ": " +
                    lastError;
            Unsaved();
            return false;
        }
        if (!Exec("BEGIN IMMEDIATE")) {
            error = "cannot start a transaction on " + Where() + ": " + lastError;
            return false;
        }
        inTx = true;
        txError.clear();
        txKept.clear();
        return true;
    }

    bool CommitTx(std::string& error) {
        if (mode != Mode::ReadWrite) {
            inTx = false;
            memoryBefore.reset();
            sessionBefore.clear();
            return true;
        }
        if (!Exec("COMMIT")) {
            error = "could not save the transaction to " + Where() + ": " + lastError;
            return false;  // the caller rolls back
        }
        inTx = false;
        for (const auto& cell : txKept) {
            damaged.erase(cell);
            Log::Warning("Preferences: the unreadable stored value of \"" + cell.first + "\" (" +
                         PrefKindName(cell.second) + ") was kept in prefs_unreadable");
        }
        txKept.clear();
        return true;
    }

    void RollbackTx() {
        if (mode != Mode::ReadWrite) {
            if (memoryBefore) memory = std::move(*memoryBefore);
            sessionOnly = std::move(sessionBefore);
            memoryBefore.reset();
            sessionBefore.clear();
        } else if (db && !sqlite3_get_autocommit(db) && !Exec("ROLLBACK")) {
            Log::Error("Preferences: could not roll back the transaction on " + Where() + ": " + lastError);
        }
        inTx = false;
        txError.clear();
        txKept.clear();
    }

    void Apply(PendingChange op) {
        if (inTx) return ApplyInTransaction(op);
        // A plain write is its own transaction; one that keeps a damaged cell first needs one.
        if (pending.empty() && Touched(op).empty()) {
            if (Write(op)) return;
            Log::Error("Preferences: could not save " + op.Describe() + " to " + Where() + ": " + lastError +
                       "; it is kept for this session and saved with the next write that succeeds");
            pending.Add(std::move(op));
            Unsaved();
            return;
        }
        // Earlier changes wait: this one goes after them, never around them.
        std::string what = op.Describe();
        pending.Add(std::move(op));
        if (!Flush()) {
            Log::Error("Preferences: could not save " + what + " to " + Where() + ": " + lastError + "; " +
                       std::to_string(pending.size()) + " change(s) wait for the next write");
            Unsaved();
        }
    }

    void Unsaved() {
        failing = true;
        SaveNotice::Update("Progress is not being saved: " + lastError + " (" + Where() + "); " +
                           std::to_string(pending.size()) + " change(s) wait and are lost if the game ends now");
    }

    std::optional<PrefValue> FileFind(std::string_view key, PrefKind kind) {
        Use use(find.stmt);
        sqlite3_bind_text(find.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(find.stmt, 2, static_cast<int>(kind));
        int rc = sqlite3_step(find.stmt);
        if (rc == SQLITE_ROW) return Read(find.stmt, 0, key, kind);
        if (rc != SQLITE_DONE)
            Log::Error("Preferences: cannot read \"" + std::string(key) + "\" from " + Where() + ": " +
                       sqlite3_errmsg(db));
        return std::nullopt;
    }
};

fs::path SqlitePreferenceStore::DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "zelto";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "zelto";
    return fs::path("zelto-data");
}

SqlitePreferenceStore::SqlitePreferenceStore(const fs::path& folder, std::chrono::milliseconds busyWait,
                                             std::chrono::milliseconds lockWait)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.path = folder / "prefs.db";
    d.busyMs = static_cast<int>(std::max<int64_t>(0, busyWait.count()));
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            d.FallBackToMemory("cannot create the data folder " + folder.string() + ": " +
                               (ec ? ec.message() : std::string("not a folder")));
            return;
        }
    }
    bool fileExists = fs::exists(d.path, ec);
    if (fileExists && !fs::is_regular_file(d.path, ec)) {
        d.FallBackToMemory("the preference file is not a regular file");
        return;
    }
    if (!Writable(folder) || (fileExists && !Writable(d.path))) {
        if (fileExists)
            d.OpenReadOnlySnapshot(Writable(folder) ? "the preference file is read-only" : "the data folder is read-only");
        else
            d.FallBackToMemory("the data folder is read-only");
        return;
    }
    // Two instances on one folder would each trust their own cache and undo the other's progress.
    std::string holder;
    auto waiting = [&](const std::string& who) {
        std::fprintf(stderr, "zelto: waiting for %s, which uses the data folder %s\n", who.c_str(),
                     folder.string().c_str());
    };
    switch (DataFolderLock::Acquire(folder, lockWait, d.lock, holder, waiting)) {
        case DataFolderLock::Result::Held: break;
        case DataFolderLock::Result::Unavailable:
            Log::Warning("Preferences: no lock on the data folder (" + holder + ")");
            break;
        case DataFolderLock::Result::Busy: {
            std::string why = holder + " is using the data folder " + folder.string();
            if (fileExists)
                d.OpenReadOnlySnapshot(why);
            else
                d.FallBackToMemory(why);
            return;
        }
    }
    std::string why;
    switch (d.OpenReadWrite(why)) {
        case Impl::Opened::Ok: return;
        case Impl::Opened::Unusable: d.FallBackToMemory(why); return;
        case Impl::Opened::Newer: d.OpenReadOnlySnapshot(why); return;
        case Impl::Opened::Failed:
            // A file that exists still holds the player's values: read them if at all possible.
            if (fileExists)
                d.OpenReadOnlySnapshot(why);
            else
                d.FallBackToMemory(why);
            return;
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

SqlitePreferenceStore::Mode SqlitePreferenceStore::mode() const { return impl_->mode; }

const fs::path& SqlitePreferenceStore::Path() const { return impl_->path; }

size_t SqlitePreferenceStore::UnsavedCount() const {
    return impl_->mode == Mode::ReadWrite ? impl_->pending.size() : impl_->sessionOnly.size();
}

size_t SqlitePreferenceStore::Sync() {
    Impl& d = *impl_;
    if (d.mode != Mode::ReadWrite) return d.sessionOnly.size();
    if (d.inTx) return d.pending.size();  // the checkpoint waits for the transaction's end
    if (!d.pending.empty() && !d.Flush()) {
        d.Unsaved();
        return d.pending.size();
    }
    // Hand the journal's pages to the file and empty it; a failure only leaves it longer.
    if (sqlite3_wal_checkpoint_v2(d.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        Log::Warning("Preferences: cannot checkpoint " + d.Where() + ": " + sqlite3_errmsg(d.db));
    return 0;
}

void SqlitePreferenceStore::FailWritesForTesting(bool on) { impl_->failWrites = on; }

bool SqlitePreferenceStore::DoBegin(std::string& error) { return impl_->BeginTx(error); }
bool SqlitePreferenceStore::DoCommit(std::string& error) { return impl_->CommitTx(error); }
void SqlitePreferenceStore::DoRollback() { impl_->RollbackTx(); }

void SqlitePreferenceStore::NoteTransactionFailure() {
    if (impl_->inTx && !impl_->txError.empty()) FailTransaction(impl_->txError);
}

std::optional<PrefValue> SqlitePreferenceStore::DoFind(std::string_view key, PrefKind kind) const {
    Impl& d = *impl_;
    if (d.mode != Mode::ReadWrite) return d.memory.Find(key, kind);
    if (!d.pending.empty())
        if (auto p = d.pending.Find(key, kind)) return *p;
    return d.FileFind(key, kind);
}

void SqlitePreferenceStore::DoSet(std::string_view key, const PrefValue& value) {
    Impl& d = *impl_;
    if (d.mode != Mode::ReadWrite) {
        SetValue(d.memory, key, value);
        d.sessionOnly.Add({PendingChange::Op::Set, std::string(key), value});
        if (d.mode == Mode::ReadOnly)
            Log::Error("Preferences: " + d.Where() + " cannot be written; \"" + std::string(key) +
                       "\" is kept for this session only");
        return;
    }
    d.Apply({PendingChange::Op::Set, std::string(key), value});
    NoteTransactionFailure();
}

bool SqlitePreferenceStore::DoHasKey(std::string_view key, std::optional<PrefKind> kind) const {
    Impl& d = *impl_;
    if (d.mode != Mode::ReadWrite) return kind ? d.memory.HasKey(key, *kind) : d.memory.HasKey(key);
    if (!d.pending.empty())
        if (auto p = d.pending.Has(key, kind)) return *p;
    sqlite3_stmt* st = kind ? d.find.stmt : d.hasAny.stmt;
    Use use(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (kind) sqlite3_bind_int(st, 2, static_cast<int>(*kind));
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("Preferences: cannot look up \"" + std::string(key) + "\" in " + d.Where() + ": " +
                   sqlite3_errmsg(d.db));
    return rc == SQLITE_ROW;
}

void SqlitePreferenceStore::DoDeleteKey(std::string_view key) {
    Impl& d = *impl_;
    if (d.mode != Mode::ReadWrite) {
        d.memory.DeleteKey(key);
        d.sessionOnly.Add({PendingChange::Op::Delete, std::string(key), PrefValue()});
        if (d.mode == Mode::ReadOnly)
            Log::Error("Preferences: " + d.Where() + " cannot be written; deleting \"" + std::string(key) +
                       "\" holds for this session only");
        return;
    }
    d.Apply({PendingChange::Op::Delete, std::string(key), PrefValue()});
    NoteTransactionFailure();
}

void SqlitePreferenceStore::DoDeleteAll() {
    Impl& d = *impl_;
    if (d.mode != Mode::ReadWrite) {
        d.memory.DeleteAll();
        d.sessionOnly.Add({PendingChange::Op::DeleteAll, std::string(), PrefValue()});
        if (d.mode == Mode::ReadOnly)
            Log::Error("Preferences: " + d.Where() + " cannot be written; erasing all keys holds for this session only");
        return;
    }
    d.Apply({PendingChange::Op::DeleteAll, std::string(), PrefValue()});
    NoteTransactionFailure();
}

std::vector<PreferenceEntry> SqlitePreferenceStore::DoEntries() const {
    Impl& d = *impl_;
    if (d.mode != Mode::ReadWrite) return d.memory.Entries();
    std::vector<PreferenceEntry> out;
    {
        Use use(d.all.stmt);
        if (!d.Collect(d.all.stmt, out))
            Log::Error("Preferences: cannot list the keys of " + d.Where() + ": " + d.lastError);
    }
    return d.pending.Over(std::move(out));
}

}  // namespace engine
