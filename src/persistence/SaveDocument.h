#pragma once
// The save document mirrored to the game service and the rule that restores from the service's
// copy (Prefs::GetPrefJson / Prefs::SaveDataRestore), with the two markers the daily-reward
// screen reads.
#include <functional>

#include "platform/core/Json.h"

namespace zelto {

struct SaveMarkers {
    // The exchange ended without a restore; the daily-reward pop-up waits for it.
    static inline bool saveDataLoaded = false;
    // Set again by a restore, so the reloaded menu may open the daily-reward pop-up once more.
    static inline bool openPop = true;
    static void ResetForTests() { saveDataLoaded = false, openPop = true; }
};

class SaveDocument {
public:
    // The document in its field order, without "version" (the sender adds it).
    static engine::OrderedJson Build();
    // Applies the service's reply ({"result": {...}}); `done` runs when it was accepted without a
    // restore.
    static void Restore(const engine::OrderedJson& reply, const std::function<void()>& done);
};

}  // namespace zelto
