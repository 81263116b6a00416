#pragma once
// Changes of the file store that have not reached the file yet (a write failed: disk full, a lock
// held by another process). Reads consult them first, so the session sees its own writes; the
// store saves them, oldest first, with the next write that gets through.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

namespace engine {

struct PendingChange {
    enum class Op { Set, Delete, DeleteAll } op;
    std::string key;
    PrefValue value;

    std::string Describe() const;  // for log lines: "\"coin\"", "the deletion of \"coin\"", ...
};

class PendingChanges {
public:
    bool empty() const { return list_.empty(); }
    size_t size() const { return list_.size(); }
    const std::vector<PendingChange>& list() const { return list_; }
    void clear() { list_.clear(); }

    // Appends a change; earlier changes it makes pointless are dropped, so the list never holds
    // more than one entry per value.
    void Add(PendingChange change);

    // What the changes say about one value: nothing when they do not touch it, else the value
    // (or its absence) they leave.
    std::optional<std::optional<PrefValue>> Find(std::string_view key, PrefKind kind) const;
    // Likewise for the existence of a key (of one kind, or of any kind).
    std::optional<bool> Has(std::string_view key, std::optional<PrefKind> kind) const;
    // The entries of `base` with the changes applied, ordered like PreferenceStore::Entries().
    std::vector<PreferenceEntry> Over(std::vector<PreferenceEntry> base) const;

private:
    std::vector<PendingChange> list_;
};

// Writes `value` into `store` by its kind.
void SetValue(PreferenceStore& store, std::string_view key, const PrefValue& value);

}  // namespace engine
