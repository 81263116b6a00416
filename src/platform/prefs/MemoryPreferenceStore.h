#pragma once
// Preference store that lives in memory only: the default store for tests and tools, and the
// fallback when the preference file cannot be used.
#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/prefs/PreferenceStore.h"

namespace engine {

class MemoryPreferenceStore : public PreferenceStore {
public:
    MemoryPreferenceStore() = default;
    explicit MemoryPreferenceStore(const std::vector<PreferenceEntry>& entries);

protected:
    std::optional<PrefValue> DoFind(std::string_view key, PrefKind kind) const override;
    void DoSet(std::string_view key, const PrefValue& value) override;
    bool DoHasKey(std::string_view key, std::optional<PrefKind> kind) const override;
    void DoDeleteKey(std::string_view key) override;
    void DoDeleteAll() override;
    std::vector<PreferenceEntry> DoEntries() const override;
    // A copy of the values, put back on rollback.
    bool DoBegin(std::string& error) override;
    bool DoCommit(std::string& error) override;
    void DoRollback() override;

private:
    // One slot per kind, indexed by PrefKind.
    using Slots = std::array<std::optional<PrefValue>, 3>;
    using Values = std::map<std::string, Slots, std::less<>>;
    Values values_;
    std::optional<Values> before_;
};

}  // namespace engine
