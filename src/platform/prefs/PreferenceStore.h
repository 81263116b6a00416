#pragma once
// The engine's key-value preference store: per key an integer, a float and a text value, each
// independent of the others (an integer and a text under the same key name never meet).
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class PrefKind : uint8_t { Int = 0, Float = 1, String = 2 };

const char* PrefKindName(PrefKind kind);  // "int" | "float" | "string"

// Index order matches PrefKind.
using PrefValue = std::variant<int32_t, float, std::string>;

inline PrefKind KindOf(const PrefValue& v) { return static_cast<PrefKind>(v.index()); }

struct PreferenceEntry {
    std::string key;
    PrefValue value;
    PrefKind kind() const { return KindOf(value); }
    friend bool operator==(const PreferenceEntry&, const PreferenceEntry&) = default;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Reading returns the default when the key has no value of that kind.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::optional<PrefValue> Find(std::string_view key, PrefKind kind) const;

    // Each write is complete when the call returns (durable for stores that persist).
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;  // a value of any kind
    bool HasKey(std::string_view key, PrefKind kind) const;
    void DeleteKey(std::string_view key);  // every kind
    void DeleteAll();

    // Every stored entry, ordered by key, then kind.
    std::vector<PreferenceEntry> Entries() const { return DoEntries(); }

    // Writes since creation (or since ClearWrittenKeys): the headless runner reports them.
    // WrittenKeys includes keys deleted afterwards; WrittenEntries lists those still stored, with
    // their current value, ordered like Entries().
    std::vector<std::pair<std::string, PrefKind>> WrittenKeys() const;
    std::vector<PreferenceEntry> WrittenEntries() const;
    void ClearWrittenKeys() { written_.clear(); }

    // False when writes do not outlive the process (memory store, or a file store that fell back).
    virtual bool Persistent() const { return false; }
    // Changes of this session that have not been stored and would be lost if the process ended
    // now (a full disk, a read-only or locked save). Always 0 for stores that never persist.
    virtual size_t UnsavedCount() const { return 0; }
    // Stores what still waits and tidies the journal; returns what is still unsaved after that.
    virtual size_t Sync() { return UnsavedCount(); }

    // A transaction is open (PreferenceTransaction); at most one at a time.
    bool InTransaction() const { return inTransaction_; }
    // A write of the open transaction failed: it can only be rolled back. Empty otherwise.
    const std::string& TransactionFailure() const { return txFailure_; }
    // Keys written inside the open (or the last) transaction, in order.
    const std::vector<std::string>& TransactionKeys() const { return txKeys_; }

    // Crash tests stop the process at the two moments that decide a balance change: every write
    // of the transaction made, nothing committed; and just after the commit returned. Only the
    // test build's probe program fills it; the game leaves it empty.
    enum class CommitPoint { BeforeCommit, AfterCommit };
    using CommitProbe = void (*)(const PreferenceStore&, CommitPoint);
    static inline CommitProbe commitProbe = nullptr;

protected:
    // Transaction hooks. The defaults keep a copy of every entry and put it back on rollback;
    // stores that can do better override them. DoBegin/DoCommit return false with `error` set.
    virtual bool DoBegin(std::string& error);
    virtual bool DoCommit(std::string& error);
    virtual void DoRollback();
    // A store whose write failed inside the transaction says so; the commit then rolls back.
    void FailTransaction(std::string why) {
        if (txFailure_.empty()) txFailure_ = std::move(why);
    }

    virtual std::optional<PrefValue> DoFind(std::string_view key, PrefKind kind) const = 0;
    virtual void DoSet(std::string_view key, const PrefValue& value) = 0;
    virtual bool DoHasKey(std::string_view key, std::optional<PrefKind> kind) const = 0;
    virtual void DoDeleteKey(std::string_view key) = 0;
    virtual void DoDeleteAll() = 0;
    virtual std::vector<PreferenceEntry> DoEntries() const = 0;

private:
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            int c = std::string_view(a.first).compare(std::string_view(b.first));
            return c < 0 || (c == 0 && a.second < b.second);
        }
    };
    void Record(std::string_view key, PrefKind kind);
    friend class PreferenceTransaction;
    bool Begin(std::string& error);
    bool Commit(std::string& error);
    void Rollback();

    using WrittenSet = std::set<std::pair<std::string, PrefKind>, KeyLess>;
    WrittenSet written_;
    bool inTransaction_ = false;
    std::string txFailure_;
    std::vector<std::string> txKeys_;
    WrittenSet writtenBefore_;               // restored on rollback
    std::vector<PreferenceEntry> snapshot_;  // the default hooks' copy
};

// All or nothing over a store: the writes made while it is open reach the store together at
// Commit(), or not at all. Ending without Commit() (an early return, an exception) rolls back.
// A rollback puts every value back as it was and tells the caches above the store
// (Preferences::Generation()), so nobody keeps serving a value that was taken back.
//
//   PreferenceTransaction tx;
//   if (!tx.ok()) { log tx.error(); return; }
//   ... writes ...
//   if (!tx.Commit()) { log tx.error(); }   // nothing of it was kept
class PreferenceTransaction {
public:
    explicit PreferenceTransaction(PreferenceStore& store);
    PreferenceTransaction();  // over Preferences::Store()
    ~PreferenceTransaction();
    PreferenceTransaction(const PreferenceTransaction&) = delete;
    PreferenceTransaction& operator=(const PreferenceTransaction&) = delete;

    // Open and no write failed so far.
    bool ok() const;
    const std::string& error() const { return error_; }
    // True when every write was kept; false (and rolled back) otherwise.
    bool Commit();
    void Rollback();

private:
    PreferenceStore& store_;
    bool open_ = false;
    std::string error_;
};

// The process-wide store. Until one is installed, an in-memory store serves, so tests and tools
// need no set-up.
class Preferences {
public:
    static PreferenceStore& Store();
    // Installs a store (nullptr installs a fresh in-memory one). Caches above the store notice the
    // change through Generation() and drop what they hold.
    static void Use(std::unique_ptr<PreferenceStore> store);
    static uint64_t Generation();
};

}  // namespace engine
