/*
 * Keeps consent answers as strings in the preference store, under a prefixed key. Set writes the
 * text from ConsentStateName and Get compares against the same words, so both must change
 * together.
 */
#include "platform/services/Consent.h"

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace engine {

const char* ConsentStateName(ConsentState s) {
    switch (s) {
        case ConsentState::Unset: return "unset";
        case ConsentState::Accepted: return "accepted";
        case ConsentState::Denied: return "denied";
    }
    return "unset";
}

ConsentState PreferenceConsent::Get(const std::string& key) const {
    auto& store = Preferences::Store();
    const std::string k = kPrefix + key;
    // A value stored under this key as another kind also counts as unanswered.
    if (!store.HasKey(k, PrefKind::String)) return ConsentState::Unset;
    std::string v = store.GetString(k);
    if (v == "accepted") return ConsentState::Accepted;
    if (v == "denied") return ConsentState::Denied;
    // The flag covers the whole object, not one key: after one bad answer, a bad one under another
    // key is not logged.
    if (!warned_) Log::Error("consent: stored answer for '" + key + "' is not understood; asking again");
    warned_ = true;
    return ConsentState::Unset;
}

void PreferenceConsent::Set(const std::string& key, ConsentState s) {
    auto& store = Preferences::Store();
    const std::string k = kPrefix + key;
    // Deleting matters: a stored "unset" would be reported by Get as not understood.
    if (s == ConsentState::Unset) store.DeleteKey(k);
    else store.SetString(k, ConsentStateName(s));
}

}  // namespace engine
