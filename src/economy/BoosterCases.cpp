/*
 * Counts play time towards booster cases and keeps the timer and the case count in the preference
 * store. Values are corrected as they are read, and a payout writes both numbers in one
 * transaction. The component holds copies of the two for display: BoostCaseUpdate advances the
 * timer copy by one per call and pays a case at the target, while BoostCaseGuiUpdate reloads both
 * copies from the store.
 */
#include "economy/BoosterCases.h"

#include <charconv>
#include <set>

#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "shared/Counters.h"
#include "shared/EnumNames.h"

namespace zelto {

namespace {

std::set<std::string>& Warned() {
    static std::set<std::string> w;
    return w;
}

// Writes the run of `fn` as one transaction; false (and nothing kept) when the store refused.
template <class F>
bool InOneTransaction(const char* what, F&& fn) {
    engine::PreferenceTransaction tx;
    if (!tx.ok()) {
        engine::Log::Error(std::string("booster: ") + what + " not stored: " + tx.error());
        return false;
    }
    fn();
    if (!tx.Commit()) {
        engine::Log::Error(std::string("booster: ") + what + " not stored: " + tx.error());
        return false;
    }
    return true;
}

}  // namespace

void BoosterWarnOnce(const std::string& key, const std::string& line) {
    // The key decides, not the text: a second line under the same key is dropped even if its
    // numbers differ.
    if (Warned().insert(key).second) engine::Log::Warning(line);
}

int BoosterReadInt(PInt key, int fallback, bool* bad) {
    if (bad) *bad = false;
    const std::string name(EnumName(key));
    engine::PreferenceStore& store = engine::Preferences::Store();
    if (store.HasKey(name, engine::PrefKind::Int)) return CachedPrefs::GetInt(key, fallback);
    // An absent key is a normal state, so the fallback is returned without a warning and bad stays
    // false.
    if (!store.HasKey(name)) return fallback;
    // Written in another form (a hand edit, an old tool): a whole number in a text still counts.
    std::string text = store.GetString(name);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must fill the whole text: "42" gives 42, while "12.5" stops at the point and
    // "99999999999" overflows int, so both end in the fallback.
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return v;
    if (bad) *bad = true;
    BoosterWarnOnce(name + ":form", "booster: stored " + name + " is not a whole number ('" + text + "'); using " +
                                        std::to_string(fallback));
    return fallback;
}

int BoostCaseManager::StoredTimer() {
    int t = BoosterReadInt(PInt::BoostCaseTimer, 0);
    if (t < 0) {
        BoosterWarnOnce("BoostCaseTimer:neg",
                        "booster: BoostCaseTimer is negative (" + std::to_string(t) + "); using 0");
        return 0;
    }
    // Past the target (a lost write between the timer and the count): the case is still owed.
    if (t > BoostCaseTimerTarget) {
        BoosterWarnOnce("BoostCaseTimer:big", "booster: BoostCaseTimer " + std::to_string(t) +
                                                  " is past the target; using " + std::to_string(BoostCaseTimerTarget));
        // Held at the target so that the next second counted pays the case: with a target of 3600,
        // a stored 5000 reads as 3600, and one more passes the check.
        return BoostCaseTimerTarget;
    }
    return t;
}

int BoostCaseManager::StoredCount() {
    int c = BoosterReadInt(PInt::BoostCaseCount, 0);
    if (c < 0) {
        BoosterWarnOnce("BoostCaseCount:neg",
                        "booster: BoostCaseCount is negative (" + std::to_string(c) + "); using 0");
        return 0;
    }
    return c;
}

bool BoostCaseManager::GrantStarterCase() {
    if (Prefs::BoostCaseGiven()) return false;
    // The starter case is added to what is there (a restored save may already hold some).
    const int have = StoredCount();
    // Count and flag are stored together: the flag alone would lose the case, and the count alone
    // would let it be granted again.
    return InOneTransaction("the starter booster case", [have] {
        Prefs::BoostCaseCount(SaturatingAdd(have, 1));
        Prefs::BoostCaseGiven(true);
    });
}

void BoostCaseManager::AddPlaySeconds(int seconds) {
    if (seconds <= 0) return;
    int t = SaturatingAdd(StoredTimer(), seconds);
    int c = StoredCount();
    // One call pays at most one case and carries no remainder: with a target of 3600, 3500 stored
    // plus 200 played is 3700, which gives one case and a timer of 0.
    if (t >= BoostCaseTimerTarget) {
        t = 0;
        c = SaturatingAdd(c, 1);
    }
    InOneTransaction("the booster-case play time", [t, c] {
        Prefs::BoostCaseTimer(t);
        Prefs::BoostCaseCount(c);
    });
}

bool BoostCaseManager::AddCases(int n) {
    if (n <= 0) return false;
    // Changes the store and not the copy on display, which follows at the next BoostCaseGuiUpdate
    // or payout.
    const int c = SaturatingAdd(StoredCount(), n);
    return InOneTransaction("the booster cases", [c] { Prefs::BoostCaseCount(c); });
}

void BoostCaseManager::ResetForTests() {
    Warned().clear();
    BoostCaseTimerTarget = 3600;
    i.reset();
}

void BoostCaseManager::Awake() { i = this; }

void BoostCaseManager::Start() {
    i = this;
    BoostCaseGuiUpdate();
}

void BoostCaseManager::OnDestroy() {
    // Another instance may have taken over i since, and its registration must stay.
    if (i.get() == this) i.reset();
}

void BoostCaseManager::BoostCaseGuiUpdate() {
    // Comes before the count is read, so a newly granted case shows at once.
    GrantStarterCase();
    // Replaces the running timer, so counts since the last stored tenth are dropped: 3597 in hand
    // goes back to a stored 3590.
    timer = StoredTimer();
    count = StoredCount();
    Redraw();
}

void BoostCaseManager::Redraw() {
    if (auto* t = txtCount.get()) t->text(std::to_string(count) + "x");
    if (auto* bar = progress.get()) {
        engine::Vector3 s = bar->transform().localScale();
        // The bar's x scale is the share of the target reached: 900 of 3600 gives 0.25.
        s.x = static_cast<float>(timer) / static_cast<float>(BoostCaseTimerTarget);
        bar->transform().localScale(s);
    }
}

void BoostCaseManager::BoostCaseUpdate() {
    timer = SaturatingAdd(timer, 1);
    if (timer >= BoostCaseTimerTarget) {
        timer = 0;
        // Starts from the store, not from the copy, since AddCases may have raised the stored
        // count after the last load and those cases would be overwritten.
        count = SaturatingAdd(StoredCount(), 1);
        const int t = timer, c = count;
        InOneTransaction("the booster case", [t, c] {
            Prefs::BoostCaseTimer(t);
            Prefs::BoostCaseCount(c);
        });
    } else if (timer % 10 == 0) {
        Prefs::BoostCaseTimer(timer);
        engine::Log::Info("timer kaydedildi: " + std::to_string(timer));
    }
    // Redrawn from the values in hand: reloading here would drop the seconds not yet stored
    // (they are stored every tenth), and the timer would never move.
    Redraw();
}

}  // namespace zelto
