/*
 * Builds the save document from the preference cache and device services, and decides whether the
 * service's copy replaces the local progress. Restore goes from the cheapest test to the dearest:
 * shape of the reply, device, play time, then the full check by savecopy::Read. Only a copy that
 * passes them all reaches WriteCopy, which does its writes in one transaction. The result is left
 * in SaveMarkers, and a successful restore reloads the menu if that scene exists.
 */
#include "persistence/SaveDocument.h"

#include <exception>

#include "persistence/CachedPrefs.h"
#include "persistence/DeviceIdentity.h"
#include "persistence/Prefs.h"
#include "persistence/SaveCopy.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"
#include "shared/TextUtils.h"

namespace zelto {

namespace {

constexpr const char* kMenuScene = "mainmenu";
// Same limit as the ServerNick property applies to the stored text.
constexpr size_t kNickMax = 15;

// Returns void so that Restore can log and leave in one statement; neither marker is touched on
// this way out.
void Refused(const std::string& why) {
    engine::Log::Warning("Savedata not restored: " + why + "; nothing was changed");
}

// Every write of a restore, in the order of the rule, inside one transaction.
bool WriteCopy(const savecopy::Copy& c, std::string& error) {
    // Opened before the first setter, so that every write below falls inside it.
    engine::PreferenceTransaction tx;
    if (!tx.ok()) {
        error = tx.error();
        return false;
    }
    CachedPrefs::SetInt(PInt::toplam_sure, c.toplam_sure);
    CachedPrefs::SetInt(PInt::coin, c.coin);
    CachedPrefs::SetString(PString::inventory, c.inventory);
    CachedPrefs::SetString(PString::kayittarihi, c.kayittarihi);
    // Through the property: an empty nick keeps ours, a long one is cut. The global gets the cut
    // text too, as the service's text may be anything.
    Prefs::ServerNick(CharacterCount(c.ServerNick) > kNickMax ? CutToCharacters(c.ServerNick, kNickMax) : c.ServerNick);
    CachedPrefs::SetInt(PInt::toplam_puan, c.toplam_puan);
    CachedPrefs::SetInt(PInt::toplam_oyun, c.toplam_oyun);
    // Not taken from the copy: whoever gets a save back is not offered the tutorial again.
    Prefs::TutorialStatus(true);
    CachedPrefs::SetBool(PBool::FirstCaseUsed, c.firstCase);
    Prefs::DailyRewardLastClaimDate(c.rewardClaimDate);
    // The flag and avatar are written only when the copy has them, so an older choice on this
    // device survives a copy without them. The claim date above is always written, even when
    // empty.
    if (c.selectedFlag) Prefs::SelectedFlag(*c.selectedFlag);
    if (c.selectedAvatar) Prefs::SelectedAvatar(*c.selectedAvatar);
    if (!tx.Commit()) {
        error = tx.error();
        return false;
    }
    return true;
}

}  // namespace

engine::OrderedJson SaveDocument::Build() {
    try {
        // Resolved once and used for both "deviceid" and "secret", so the two belong to the same
        // identity.
        DeviceIdentity who = DeviceIdentity::Resolve();
        auto& device = engine::Services::DeviceInfo();
        engine::OrderedJson d = engine::OrderedJson::object();
        d["deviceid"] = who.id;
        d["nick"] = Prefs::ServerNick();  // first: it stores a generated nick when there is none
        int coin = CachedPrefs::GetInt(PInt::coin, 0);
        d["coin"] = coin;
        d["inventory"] = CachedPrefs::GetString(PString::inventory, "");
        d["kayittarihi"] = CachedPrefs::GetString(PString::kayittarihi, "");
        // Read straight from the cache, so it relies on the property call above; placed before
        // that call, a new install would send an empty text.
        d["ServerNick"] = CachedPrefs::GetString(PString::ServerNick, "");
        d["toplam_puan"] = CachedPrefs::GetInt(PInt::toplam_puan, 0);
        d["toplam_oyun"] = CachedPrefs::GetInt(PInt::toplam_oyun, 0);
        int sure = CachedPrefs::GetInt(PInt::toplam_sure, 0);
        d["toplam_sure"] = sure;
        d["os"] = device.OperatingSystem();
        d["installerName"] = GameState::installerName;
        d["sid"] = engine::Services::SignIn().UserId();
        // Has to be a text: savecopy::Read refuses a JSON boolean in this field.
        d["FirstCase"] = std::string(CachedPrefs::BoolText(CachedPrefs::GetBool(PBool::FirstCaseUsed, false)));
        // A date never written goes out as an empty text, which the claim date check accepts on
        // the way back.
        d["rewardClaimDate"] = Prefs::DailyRewardLastClaimDate().value_or("");
        d["SelectedFlag"] = Prefs::SelectedFlag();
        d["SelectedAvatar"] = Prefs::SelectedAvatar();
        d["secret"] = who.Secret();
        engine::Log::Warning("SendSaveData coin: " + std::to_string(coin));
        engine::Log::Warning("SendSaveData toplam_sure: " + std::to_string(sure));
        return d;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SendSaveData: the save document could not be built: ") + e.what());
        return engine::OrderedJson();
    }
}

void SaveDocument::Restore(const engine::OrderedJson& reply, const std::function<void()>& done) {
    try {
        if (!reply.is_object() || !reply.contains("result")) {
            if (!reply.is_object())
                engine::Log::Warning("Savedata: the reply is not a JSON object; nothing to restore");
            // A reply without a copy ends the exchange, so the marker is set, but `done` is not
            // run.
            SaveMarkers::saveDataLoaded = true;
            return;
        }
        const auto& result = reply["result"];
        if (!result.is_object())
            return Refused("\"result\" is not an object (" + std::string(result.type_name()) + ")");
        // Without a play time there is nothing to compare, so this ends like a reply without a
        // copy.
        if (!result.contains("toplam_sure")) {
            engine::Log::Warning("toplam_sure yok");
            SaveMarkers::saveDataLoaded = true;
            return;
        }
        // A copy that has no "deviceid" passes this check. The is_string test must stay first,
        // since get<std::string> throws on another type.
        const std::string deviceId = Prefs::DeviceID();
        // Another device's copy is never ours to restore, nor its userid to keep.
        if (result.contains("deviceid") &&
            (!result["deviceid"].is_string() || result["deviceid"].get<std::string>() != deviceId))
            return Refused("the copy names another device");
        std::string why;
        // Play time decides which side is ahead. With 3600 stored here, a copy of 3600.7 is cut to
        // 3600 and not restored, while 3601 goes on to the full check.
        auto theirs = savecopy::PlayTime(result["toplam_sure"], why);
        if (!theirs) return Refused(why);

        // Whole seconds on both sides: a fractional total would otherwise win again after every
        // restore, and each restore reloads the menu.
        if (*theirs <= CachedPrefs::GetInt(PInt::toplam_sure, 0)) {
            // Ours is not behind, so the userid is the one value taken from the reply. A missing
            // or unfit one only logs a warning and does not refuse the reply.
            engine::Log::Warning("OnSaveData tslocal < ts degil restore yapilmayacak. deviceid: " + deviceId);
            if (!result.contains("userid"))
                engine::Log::Warning("Savedata: the reply has no \"userid\"; the stored one is kept");
            else if (!savecopy::UseridOk(result["userid"], why))
                engine::Log::Warning("Savedata: " + why + "; the stored userid is kept");
            else CachedPrefs::SetString(PString::userid, result["userid"].get<std::string>());
            // Runs before the marker is set; if `done` throws a standard exception, the catch
            // below logs it and the marker stays as it was.
            if (done) done();
            SaveMarkers::saveDataLoaded = true;
            return;
        }

        // The other fields are checked only now, so a fault in a copy that would not be restored
        // anyway does not matter.
        auto copy = savecopy::Read(result, why);
        if (!copy) return Refused(why);
        std::string error;
        if (!WriteCopy(*copy, error)) {
            engine::Log::Error("Savedata not restored: the store refused it (" + error + "); nothing was changed");
            return;
        }
        engine::Log::Warning("Savedata RESTORED!  " + deviceId + " " + Prefs::ServerNick() + " " +
                             std::to_string(copy->coin) + " " + copy->inventory);
        // Set before the scene is loaded, so the reloaded menu finds it. saveDataLoaded is left as
        // it was.
        SaveMarkers::openPop = true;
        if (engine::SceneManager::Exists(kMenuScene)) engine::SceneManager::LoadScene(kMenuScene);
        else
            engine::Log::Warning(
                "Savedata: no scene \"mainmenu\" to reload; the restored values show where they are read next");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Savedata: the reply could not be applied: ") + e.what());
    }
}

// These two Prefs members only forward, and are defined here next to the rule they expose.
engine::OrderedJson Prefs::GetPrefJson() { return SaveDocument::Build(); }

void Prefs::SaveDataRestore(const engine::OrderedJson& reply, const std::function<void()>& done) {
    SaveDocument::Restore(reply, done);
}

}  // namespace zelto
