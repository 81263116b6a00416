#pragma once
// Advertising unit identifiers delivered by the game server ("adsupdate"), kept here for the ads
// pacing to read. The menu connection fills them now; the room client will too.
#include <functional>
#include <string>

#include "platform/core/Json.h"

namespace engine {
class SocketIO;
}

namespace zelto {

struct ReklamIds {
    std::string inters, reward;                // primary network, this platform
    std::string second_inters, second_reward;  // second network, this platform
    std::string third_gameid;                  // third network's game identifier, this platform
};

class NetworkPackets {
public:
    static inline ReklamIds reklamIds;
    // Set by every accepted "adsupdate".
    static inline bool reklamIdsReceived = false;
    // Starts advertising through the consent screen; the ads pacing sets it. Empty: nothing.
    static inline std::function<void()> startAdvertising;

    // Reads a payload into `out`: the Android values, or the iOS ones on an Apple device. False
    // (and `why`) when a key is missing or not text; `out` is then untouched.
    static bool ReadAdsUpdate(const engine::OrderedJson& payload, bool apple, ReklamIds& out, std::string& why);
    // "adsupdate" on either connection: the identifiers of this platform kept; false (logged as
    // "Network OnAdsUpdate: " + why) when the payload is refused.
    static bool ApplyAdsUpdate(const engine::OrderedJson& payload);
    // The save document (with "version") on `socket`, only while the platform sign-in holds.
    static void SendSaveData(engine::SocketIO& socket, const std::string& version);
    static void ResetForTests();
};

}  // namespace zelto
