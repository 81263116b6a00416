#pragma once
// Named properties over the preference cache: `Name()` reads, `Name(value)` writes. The stored
// forms are part of the save format: flags over integer keys are true only for 1, a few are
// inverted or tri-state, booleans over text keys are "True" / "False".
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/QuestType.h"
#include "platform/core/Json.h"
#include "shared/GameEnums.h"

namespace zelto {

class Prefs {
public:
    // --- Flags over integer keys: true only for 1; writing stores 1 or 0 ------------------------
    static bool InGameHintsDisabled();
    // Also restarts the hint counter and clears the hints' shown flag (HintShownReset).
    static void InGameHintsDisabled(bool value);
    static bool IsMinimapDisabled();
    static void IsMinimapDisabled(bool value);
    static bool FreeWheelSpended();
    static void FreeWheelSpended(bool value);
    static bool btn180Enabled();
    static void btn180Enabled(bool value);
    static bool HideGuiEnabled();
    static void HideGuiEnabled(bool value);
    static bool controls160Reset();
    static void controls160Reset(bool value);
    static bool FovChanged();
    static void FovChanged(bool value);

    // Cleared when the hints setting changes; the tutorial hints wire it to their shown flag.
    static inline std::function<void()> HintShownReset;

    // --- Inverted flags ----------------------------------------------------------------------------
    // True while no game scene has started yet (stored 0); writing false stores 1.
    static bool FirstStart();
    static void FirstStart(bool value);
    // Shadows on (stored opt_golge 0).
    static bool Golge();
    static void Golge(bool value);

    // --- Tri-state: 2 = granted, 1 = not granted, 0 = never decided ------------------------------
    static bool BoostCaseGiven();
    static void BoostCaseGiven(bool value);

    // --- Control scheme: mirrored into GameState::ControlTypeCache; the name goes to ControlTypeStr
    static ControlTypes ControlType();
    static void ControlType(ControlTypes value);

    // --- Counters and time stamps ----------------------------------------------------------------
    static int InGameHintsSayac();
    static void InGameHintsSayac(int value);
    static int ExtraCase();
    static void ExtraCase(int value);
    static int ExtraCaseSonGosterilme();
    static void ExtraCaseSonGosterilme(int value);
    static int BoostCaseTimer();
    static void BoostCaseTimer(int value);
    static int LuckyWheelTimer();
    static void LuckyWheelTimer(int value);
    static int BoostCaseCount();
    static void BoostCaseCount(int value);
    static int GamesWon();
    static void GamesWon(int value);
    static int MinuteTotal();
    static void MinuteTotal(int value);
    static int MapEnterTotal();
    static void MapEnterTotal(int value);
    static int TotalSession();
    static void TotalSession(int value);
    static int AdShowTotal();
    static void AdShowTotal(int value);
    static int AdCallbackTotal();
    static void AdCallbackTotal(int value);
    // Avatar index; -1 = none chosen.
    static int SelectedAvatar();
    static void SelectedAvatar(int value);

    // --- Texts -------------------------------------------------------------------------------------
    // The nickname; a missing one is generated ("Player" + 5 digits), stored and mirrored into
    // GameState::ServerNick. Writing ignores an empty text, stores at most 15 characters and
    // mirrors the text uncut.
    static std::string ServerNick();
    static void ServerNick(std::string_view value);
    // The install identifier: Base64 of 16 random bytes, made on first read.
    static std::string Guid();
    // Where those bytes come from: the operating system's entropy, never the seedable game random
    // source (a fixed seed would give every install the same identifier). Tests may set it.
    static inline std::function<std::array<uint8_t, 16>()> GuidBytes;

    // The persistence folder's statics back at process start (GuidBytes, the registration date),
    // for test fixtures. HintShownReset stays: the tutorial's registration wires it once.
    static void ResetForTests();
    static std::string GuidSub();  // its first 12 characters
    static std::string SelectedFlag();
    static void SelectedFlag(std::string_view value);
    static bool ConsoleMode();  // stored text is "True"
    static void ConsoleMode(bool value);
    // Read and written straight against the store; nothing when never written.
    static std::optional<std::string> DailyRewardLastClaimDate();
    static void DailyRewardLastClaimDate(std::string_view value);

    // --- Floats ------------------------------------------------------------------------------------
    static float Sensivity();  // opt_sens
    static void Sensivity(float value);
    static float Fov();  // opt_Fov, degrees
    static void Fov(float value);

    // --- Booleans stored as text -------------------------------------------------------------------
    static bool FirstStartSent();  // the analytics first-launch event was sent
    static void FirstStartSent(bool value);
    static bool TutorialStatus();  // the tutorial offer is not to be shown again
    static void TutorialStatus(bool value);

    // --- Daily quests: today's (UTC) counter of each quest, and whether its reward was paid ------
    static std::string QuestKey(QuestType type);  // "ddMMyyyy" + member name
    // The quest day "ddMMyyyy"; empty: the device's UTC date (the quests set it to the service's).
    static inline std::function<std::string()> QuestDay;
    static int QuestDailyLevelComplete();
    static void QuestDailyLevelComplete(int value);
    static int QuestDailyScore();
    static void QuestDailyScore(int value);
    static int QuestDailyGameCount();
    static void QuestDailyGameCount(int value);
    static int QuestDailyPlayTime();
    static void QuestDailyPlayTime(int value);
    static int QuestDailyLevelComplete_Complete();
    static void QuestDailyLevelComplete_Complete(int value);
    static int QuestDailyScore_Complete();
    static void QuestDailyScore_Complete(int value);
    static int QuestDailyGameCount_Complete();
    static void QuestDailyGameCount_Complete(int value);
    static int QuestDailyPlayTime_Complete();
    static void QuestDailyPlayTime_Complete(int value);
    static int QuestCounter(QuestType type);
    static void QuestCounter(QuestType type, int value);
    static int QuestCompleteFlag(QuestType type);
    static void QuestCompleteFlag(QuestType type, int value);

    // --- Save backup (SaveDocument) and device identity ---------------------------------------
    static engine::OrderedJson GetPrefJson();
    static void SaveDataRestore(const engine::OrderedJson& reply, const std::function<void()>& done);
    // The identifier sent in the save document: the signed-in game-service id when longer than 5
    // characters, else the secure device id, else the engine's device id, else "fail: " + digits.
    static std::string DeviceID();

    // --- Other -------------------------------------------------------------------------------------
    // Stores `installed` under app + "_installed".
    static void SetAppInstalled(std::string_view app, int installed);

    // Erases every stored key and empties the cache; every property reads its default at once.
    static void FullReset();
};

}  // namespace zelto
