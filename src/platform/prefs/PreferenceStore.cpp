/*
 * Puts typed reads and writes, a record of written keys and all-or-nothing transactions on top of
 * the storage hooks a subclass supplies. A setter records the key, then calls the hook; Begin
 * saves that record, and Rollback restores it together with the values. PreferenceTransaction
 * rolls back what its owner leaves open. The installed store sits beside a process-wide generation
 * counter, which goes up when the store is replaced or a transaction is rolled back.
 */
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferenceStore.h"

namespace engine {

namespace {

struct Installed {
    std::unique_ptr<PreferenceStore> store;
    uint64_t generation = 0;
};

Installed& Current() {
    // The log is set up first so that it outlives the store, whose closing may still log.
    static const bool logFirst = (Log::Enabled(), true);
    (void)logFirst;
    static Installed installed;
    return installed;
}

}  // namespace

const char* PrefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int: return "int";
        case PrefKind::Float: return "float";
        case PrefKind::String: return "string";
    }
    return "?";
}

// DoFind must return a value of the kind asked for: std::get throws std::bad_variant_access on
// another one.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto v = DoFind(key, PrefKind::Int);
    return v ? std::get<int32_t>(*v) : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto v = DoFind(key, PrefKind::Float);
    return v ? std::get<float>(*v) : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto v = DoFind(key, PrefKind::String);
    return v ? std::get<std::string>(std::move(*v)) : std::string(defaultValue);
}

std::optional<PrefValue> PreferenceStore::Find(std::string_view key, PrefKind kind) const {
    return DoFind(key, kind);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Record(key, PrefKind::Int);
    DoSet(key, PrefValue(value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Record(key, PrefKind::Float);
    DoSet(key, PrefValue(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Record(key, PrefKind::String);
    DoSet(key, PrefValue(std::string(value)));
}

bool PreferenceStore::HasKey(std::string_view key) const { return DoHasKey(key, std::nullopt); }

bool PreferenceStore::HasKey(std::string_view key, PrefKind kind) const { return DoHasKey(key, kind); }

void PreferenceStore::DeleteKey(std::string_view key) { DoDeleteKey(key); }

void PreferenceStore::DeleteAll() { DoDeleteAll(); }

// The pair of views is looked up as it is, and a string for written_ is built only for a new key
// and kind. txKeys_ takes repeats too: setting the integer "coin" twice in a transaction lists it
// twice there and once in written_.
void PreferenceStore::Record(std::string_view key, PrefKind kind) {
    auto probe = std::make_pair(key, kind);
    if (written_.find(probe) == written_.end()) written_.emplace(std::string(key), kind);
    if (inTransaction_) txKeys_.emplace_back(key);
}

std::vector<std::pair<std::string, PrefKind>> PreferenceStore::WrittenKeys() const {
    return {written_.begin(), written_.end()};
}

std::vector<PreferenceEntry> PreferenceStore::WrittenEntries() const {
    std::vector<PreferenceEntry> out;
    for (const auto& [key, kind] : written_) {
        if (auto v = DoFind(key, kind)) out.push_back({key, std::move(*v)});
    }
    return out;  // written_ is ordered by key, then kind
}

// --- Transactions ------------------------------------------------------------------------------

bool PreferenceStore::DoBegin(std::string&) {
    snapshot_ = DoEntries();
    return true;
}

bool PreferenceStore::DoCommit(std::string&) {
    snapshot_.clear();
    return true;
}

// Calls the hooks rather than the public setters: the transaction still counts as open here, and
// Record would add the restored keys to txKeys_.
void PreferenceStore::DoRollback() {
    DoDeleteAll();
    for (const auto& e : snapshot_) DoSet(e.key, e.value);
    snapshot_.clear();
}

bool PreferenceStore::Begin(std::string& error) {
    if (inTransaction_) {
        error = "a preference transaction is already open";
        return false;
    }
    txFailure_.clear();
    txKeys_.clear();
    writtenBefore_ = written_;
    if (!DoBegin(error)) return false;
    // Set only after the hook succeeded, so a failed start leaves nothing for Rollback to undo.
    inTransaction_ = true;
    return true;
}

bool PreferenceStore::Commit(std::string& error) {
    if (!inTransaction_) {
        error = "no preference transaction is open";
        return false;
    }
    if (!txFailure_.empty()) {
        // Copied before the rollback, which clears txFailure_.
        error = txFailure_;
        Rollback();
        return false;
    }
    if (commitProbe) commitProbe(*this, CommitPoint::BeforeCommit);
    if (!DoCommit(error)) {
        // inTransaction_ is still true here; were it cleared before DoCommit, Rollback would
        // return at once and undo nothing.
        Rollback();
        return false;
    }
    inTransaction_ = false;
    writtenBefore_.clear();
    if (commitProbe) commitProbe(*this, CommitPoint::AfterCommit);
    return true;
}

void PreferenceStore::Rollback() {
    if (!inTransaction_) return;
    DoRollback();
    inTransaction_ = false;
    txFailure_.clear();
    written_ = std::move(writtenBefore_);
    writtenBefore_.clear();
    // Caches above may hold values that were just taken back.
    ++Current().generation;
}

PreferenceTransaction::PreferenceTransaction() : PreferenceTransaction(Preferences::Store()) {}

// open_ is set in the body because it is declared before error_, which has to be constructed
// before Begin can write to it. A second transaction on the same store gets false here, so its
// destructor leaves the first one alone.
PreferenceTransaction::PreferenceTransaction(PreferenceStore& store) : store_(store) { open_ = store_.Begin(error_); }

PreferenceTransaction::~PreferenceTransaction() {
    if (!open_) return;
    try {
        store_.Rollback();
    } catch (...) {
        // A destructor must not throw; the store has logged what went wrong.
    }
}

bool PreferenceTransaction::ok() const { return open_ && store_.TransactionFailure().empty(); }

bool PreferenceTransaction::Commit() {
    if (!open_) {
        if (error_.empty()) error_ = "the transaction is no longer open";
        return false;
    }
    // Cleared first: whether the store commits or rolls back by itself, the destructor has nothing
    // left to undo.
    open_ = false;
    return store_.Commit(error_);
}

void PreferenceTransaction::Rollback() {
    if (!open_) return;
    open_ = false;
    store_.Rollback();
}

PreferenceStore& Preferences::Store() {
    auto& cur = Current();
    if (!cur.store) cur.store = std::make_unique<MemoryPreferenceStore>();
    return *cur.store;
}

// Replacing the store destroys the old one, so references from Store() end here. No
// PreferenceTransaction on it may still be open, as its destructor would call into a destroyed
// store.
void Preferences::Use(std::unique_ptr<PreferenceStore> store) {
    auto& cur = Current();
    cur.store = store ? std::move(store) : std::make_unique<MemoryPreferenceStore>();
    ++cur.generation;
}

uint64_t Preferences::Generation() { return Current().generation; }

}  // namespace engine
