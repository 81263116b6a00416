/*
 * Keeps preferences in a map from key to one slot per value kind, so a key can hold values of
 * several kinds side by side. A transaction is a full copy of the map: DoBegin takes it, DoCommit
 * drops it and DoRollback puts it back.
 */
#include "platform/prefs/MemoryPreferenceStore.h"

namespace engine {

MemoryPreferenceStore::MemoryPreferenceStore(const std::vector<PreferenceEntry>& entries) {
    for (const auto& e : entries) DoSet(e.key, e.value);
}

std::optional<PrefValue> MemoryPreferenceStore::DoFind(std::string_view key, PrefKind kind) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second[static_cast<size_t>(kind)];
}

void MemoryPreferenceStore::DoSet(std::string_view key, const PrefValue& value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Slots{}).first;
    // The variant's index picks the slot that DoFind looks up by PrefKind, so the two orders must
    // match. Slots of other kinds under the key keep their values.
    it->second[value.index()] = value;
}

bool MemoryPreferenceStore::DoHasKey(std::string_view key, std::optional<PrefKind> kind) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (kind) return it->second[static_cast<size_t>(*kind)].has_value();
    for (const auto& slot : it->second)
        if (slot) return true;
    return false;
}

void MemoryPreferenceStore::DoDeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DoDeleteAll() { values_.clear(); }

// A key appears once for each kind it holds.
std::vector<PreferenceEntry> MemoryPreferenceStore::DoEntries() const {
    std::vector<PreferenceEntry> out;
    for (const auto& [key, slots] : values_)
        for (const auto& slot : slots)
            if (slot) out.push_back({key, *slot});
    return out;
}

bool MemoryPreferenceStore::DoBegin(std::string&) {
    before_ = values_;
    return true;
}

bool MemoryPreferenceStore::DoCommit(std::string&) {
    before_.reset();
    return true;
}

void MemoryPreferenceStore::DoRollback() {
    // Without a snapshot from DoBegin the current values stay.
    if (before_) values_ = std::move(*before_);
    before_.reset();
}

}  // namespace engine
