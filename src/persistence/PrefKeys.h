#pragma once
// The preference key enumerations. The stored key is the member's name, exactly as spelled here
// (case matters); the numeric values only order the members. Reordering is harmless, renaming a
// member loses the stored value.
#include "shared/EnumNames.h"

namespace zelto {

#define ZELTO_PSTRING(X)                                                                             \
    X(ControlTypeStr) X(inventory) X(kayittarihi) X(ServerNick) X(userid) X(Guid) X(Pref_SelectedFlag) \
    X(voted) X(b_music) X(b_fx) X(GameLang) X(ConsoleMode) X(DailyRewardLastClaimDate)
ZELTO_NAMED_ENUM(PString, ZELTO_PSTRING)

#define ZELTO_PINT(X)                                                                                   \
    X(InGameHintsDisabled) X(IsMinimapDisabled) X(FreeWheelSpended) X(FirstStart) X(InGameHintsSayac)   \
    X(ControlType) X(btn180Enabled) X(HideGuiEnabled) X(controls160Reset) X(FovChanged) X(ExtraCase)    \
    X(ExtraCaseSonGosterilme) X(coin) X(toplam_puan) X(toplam_oyun) X(toplam_sure) X(BoostCaseTimer)   \
    X(LuckyWheelTimer) X(BoostCaseCount) X(BoostCaseGiven) X(GamesWon) X(MinuteTotal) X(MapEnterTotal) \
    X(TotalSession) X(AdShowTotal) X(AdCallbackTotal) X(VoteShown) X(wheelcredit)                      \
    X(WheelCreditSonEklenme) X(WheelCreditBonusSonEklenme) X(aktifbicak) X(aktifeldiven) X(aktifCape)  \
    X(aktifPlayerEffect) X(aktifbicakinvindex) X(aktifeldiveninvindex) X(aktifCapeSiraIdx)              \
    X(aktifPlayerEffectSiraIdx) X(opt_aa) X(OperationTamamlandiSafeBounce) X(hiTime) X(hiScore)         \
    X(NubrelInstalled) X(GameLangId) X(version) X(opt_golge) X(RewardedReklamSonIzlenme)                \
    X(BoosterSonGosterilme) X(SelectedAvatar)
ZELTO_NAMED_ENUM(PInt, ZELTO_PINT)

#define ZELTO_PFLOAT(X) X(opt_sens) X(opt_Fov)
ZELTO_NAMED_ENUM(PFloat, ZELTO_PFLOAT)

// Stored as the texts "True" / "False". PBool::FirstStart (text) and PInt::FirstStart (integer)
// share a key name but are separate values in the store.
#define ZELTO_PBOOL(X) X(FirstStart) X(TutorialStatus) X(FirstCaseUsed)
ZELTO_NAMED_ENUM(PBool, ZELTO_PBOOL)

}  // namespace zelto
