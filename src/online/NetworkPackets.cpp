/*
 * Carries two packets between the game server and the local state: advertising identifiers coming
 * in and the save document going out. An "adsupdate" is read completely into a local record and
 * published to the static fields only if every key was good, so readers never meet a mixture of
 * old and new identifiers.
 */
#include "online/NetworkPackets.h"

#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"

namespace zelto {

bool NetworkPackets::ReadAdsUpdate(const engine::OrderedJson& payload, bool apple, ReklamIds& out, std::string& why) {
    if (!payload.is_object()) {
        why = "not an object";
        return false;
    }
    // Each row holds the Android key, then the iOS key. Row order must match the field order of
    // ReklamIds, because `out` is filled by position: row 1 on Apple reads "iosreward" into
    // `reward`.
    const char* keys[5][2] = {{"andinters", "iosinters"},
                              {"andreward", "iosreward"},
                              {"fb_and_inters", "fb_ios_inters"},
                              {"fb_and_reward", "fb_ios_reward"},
                              {"adnet3_and_gameid", "adnet3_ios_gameid"}};
    // Collected here first, so a bad key in a later row leaves `out` as it was.
    std::string v[5];
    for (int n = 0; n < 5; ++n) {
        const char* key = keys[n][apple ? 1 : 0];
        auto it = payload.find(key);
        if (it == payload.end() || !it->is_string() || it->get_ref<const std::string&>().size() > 256) {
            why = std::string("\"") + key + "\" missing or not a short text";
            return false;
        }
        v[n] = it->get<std::string>();
    }
    out = {v[0], v[1], v[2], v[3], v[4]};
    return true;
}

void NetworkPackets::ResetForTests() {
    reklamIds = {};
    reklamIdsReceived = false;
    startAdvertising = nullptr;
}

bool NetworkPackets::ApplyAdsUpdate(const engine::OrderedJson& payload) {
    ReklamIds ids;
    std::string why;
    if (!ReadAdsUpdate(payload, GameState::iOS(), ids, why)) {
        engine::Log::Error("Network OnAdsUpdate: " + why);
        return false;
    }
    reklamIds = ids;
    reklamIdsReceived = true;
    return true;
}

void NetworkPackets::SendSaveData(engine::SocketIO& socket, const std::string& version) {
    if (!engine::Services::SignIn().IsAuthenticated()) {
        engine::Log::Info("Social.localUser.authenticated save kaydedilmiyor");
        return;
    }
    engine::Log::Info("SendSaveData: " + Prefs::ServerNick());
    engine::OrderedJson doc = Prefs::GetPrefJson();
    // Only an object can take the "version" key; anything else is replaced by an empty document,
    // which is still sent.
    if (!doc.is_object()) doc = engine::OrderedJson::object();
    doc["version"] = version;
    engine::Log::Info("+++ SendSaveData()");
    socket.Emit("savedata", doc);
    engine::Log::Info("--- SendSaveData()");
}

}  // namespace zelto
