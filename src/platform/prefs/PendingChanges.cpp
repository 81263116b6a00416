/*
 * Keeps an ordered list of changes that still wait to be stored and answers reads as if they had
 * been applied. Add prunes and then appends, so order in the list is order in time. Lookups walk
 * it from the newest end and stop at the first change that decides, while Over replays it from the
 * oldest.
 */
#include "platform/prefs/PendingChanges.h"

#include "platform/prefs/MemoryPreferenceStore.h"

namespace engine {

std::string PendingChange::Describe() const {
    switch (op) {
        case Op::Set: return "\"" + key + "\"";
        case Op::Delete: return "the deletion of \"" + key + "\"";
        case Op::DeleteAll: return "the erasure of all keys";
    }
    return {};
}

// An erasure empties the list first, so one can only sit at the front. A Set keeps an earlier
// Delete of its key, because that still removes the other kinds: Delete "coin", then Set "coin" to
// the integer 5 leaves both entries, and Find for the text kind passes the Set and ends at the
// Delete.
void PendingChanges::Add(PendingChange change) {
    using Op = PendingChange::Op;
    if (change.op == Op::DeleteAll) {
        list_.clear();
    } else {
        std::erase_if(list_, [&](const PendingChange& p) {
            if (p.op == Op::DeleteAll || p.key != change.key) return false;
            if (change.op == Op::Delete) return true;
            return p.op == Op::Set && p.value.index() == change.value.index();
        });
    }
    list_.push_back(std::move(change));
}

std::optional<std::optional<PrefValue>> PendingChanges::Find(std::string_view key, PrefKind kind) const {
    for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
        switch (it->op) {
            case PendingChange::Op::DeleteAll: return std::optional<PrefValue>();
            case PendingChange::Op::Delete:
                if (it->key == key) return std::optional<PrefValue>();
                break;
            case PendingChange::Op::Set:
                if (it->key == key && KindOf(it->value) == kind) return std::optional<PrefValue>(it->value);
                break;
        }
    }
    return std::nullopt;
}

std::optional<bool> PendingChanges::Has(std::string_view key, std::optional<PrefKind> kind) const {
    for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
        switch (it->op) {
            case PendingChange::Op::DeleteAll: return false;
            case PendingChange::Op::Delete:
                if (it->key == key) return false;
                break;
            case PendingChange::Op::Set:
                // A Set of another kind decides nothing, so the walk goes on and may end without
                // an answer.
                if (it->key == key && (!kind || KindOf(it->value) == *kind)) return true;
                break;
        }
    }
    return std::nullopt;
}

std::vector<PreferenceEntry> PendingChanges::Over(std::vector<PreferenceEntry> base) const {
    if (list_.empty()) return base;
    MemoryPreferenceStore merged(base);
    for (const auto& c : list_) {
        switch (c.op) {
            case PendingChange::Op::Set: SetValue(merged, c.key, c.value); break;
            case PendingChange::Op::Delete: merged.DeleteKey(c.key); break;
            case PendingChange::Op::DeleteAll: merged.DeleteAll(); break;
        }
    }
    return merged.Entries();
}

// Goes through the public setters, so the key also enters the store's written keys.
void SetValue(PreferenceStore& store, std::string_view key, const PrefValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) store.SetInt(key, v);
            else if constexpr (std::is_same_v<T, float>) store.SetFloat(key, v);
            else store.SetString(key, v);
        },
        value);
}

}  // namespace engine
