#pragma once
// The save document mirrored to the game service and the rule that restores from the service's
// copy (Prefs::GetPrefJson / Prefs::SaveDataRestore), with the two markers the daily-reward
// screen reads. docs/persistence.md, "The save document" and "Restoring from the service".
#include <functional>

#include "platform/core/Json.h"

namespace zelto {

// How the last save exchange ended. The daily-reward screen (economy) reads both: its pop-up
// waits for saveDataLoaded, so a restore that could still replace the claim date comes first,
// and a restore sets openPop so that the reloaded menu may offer the pop-up once more.
struct SaveMarkers {
    // The exchange ended without a restore (no copy, no play time in it, or ours not behind).
    static inline bool saveDataLoaded = false;
    // Set again by a restore.
    static inline bool openPop = true;
    static void ResetForTests() { saveDataLoaded = false, openPop = true; }
};

class SaveDocument {
public:
    // The document in its field order, without "version" (the sender adds it). A null value when
    // it could not be built (logged as an error): nothing is to be sent then.
    static engine::OrderedJson Build();
    // Applies the service's reply ({"result": {...}}); `done` runs when it was accepted without a
    // restore. A restore is one store transaction and reloads "mainmenu" (when registered). A copy
    // that is refused (malformed, another device's, not in the stored forms) is logged, changes
    // nothing, sets no marker and does not run `done`.
    static void Restore(const engine::OrderedJson& reply, const std::function<void()>& done);
};

}  // namespace zelto
