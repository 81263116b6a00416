#pragma once
// Booster cases: never bought, one per hour of play, one at the very first start, more from the
// daily rewards. BoostCaseManager is the main menu's count and progress bar; the static helpers
// are the store side, shared with the case screen and the run end. Every grant is one store
// transaction, and a stored value in a bad form reads as its default (logged), never as a loss.
#include <string>

#include "persistence/PrefKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zelto {

class BoostCaseManager : public engine::Component {
public:
    ZELTO_COMPONENT(BoostCaseManager)
    static inline engine::Handle<BoostCaseManager> i;
    static inline int BoostCaseTimerTarget = 3600;  // play seconds per booster case

    int timer = 0;  // values last loaded from the store
    int count = 0;
    engine::Handle<engine::Text> txtCount;           // "{count}x"
    engine::Handle<engine::RectTransform> progress;  // horizontal scale: timer / target

    // Grants the starter case when due, reloads both values and redraws.
    void BoostCaseGuiUpdate();
    // One second of menu play time (the quest refresh calls it).
    void BoostCaseUpdate();

    // --- store side ------------------------------------------------------------------------------
    // The stored values, checked: a value in another form that is not a whole number, a negative
    // one or (timer) one past the target reads as 0 (the target), logged once per value.
    static int StoredTimer();
    static int StoredCount();
    // Grants the starter case once per install. False when nothing was due or the store refused.
    static bool GrantStarterCase();
    // Adds play seconds; at the target one case is granted and the timer starts over (the surplus
    // is dropped). Timer and count are written in one transaction.
    static void AddPlaySeconds(int seconds);
    // Adds cases (daily rewards), one transaction.
    static bool AddCases(int n);
    // Forgets which bad values were already logged (tests).
    static void ResetForTests();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Redraw();
};

// Reads an integer key of the booster: the integer value when there is one, else a text value
// that is a whole number; anything else is logged once and reads as `fallback`, with `*bad` set
// (a missing key is not bad).
int BoosterReadInt(PInt key, int fallback, bool* bad = nullptr);
// Logs `line` as a warning the first time it is given for `key` (the checks run every second).
void BoosterWarnOnce(const std::string& key, const std::string& line);

}  // namespace zelto
