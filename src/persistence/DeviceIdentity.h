#pragma once
// Where the identifier that names this player towards the game service comes from, and the
// secret that goes with it in the save document. Prefs::DeviceID and Util::DeviceID are the two
// fall-back chains over the platform's sources; neither caches, so a later sign-in changes them.
#include <string>

namespace zelto {

struct DeviceIdentity {
    enum class Source {
        Account,       // the signed-in game-service player (longer than 5 characters)
        SecureDevice,  // the platform's secure per-device identifier
        EngineDevice,  // the engine's own device identifier
        Fail,          // none of them: "fail: " + five random digits
    };
    std::string id;
    Source source = Source::Fail;

    // Prefs::DeviceID's chain, with its log lines. Each call asks the sources again.
    static DeviceIdentity Resolve();
    // The secret of the same source: the account's when the id is the account's, else the
    // device's; "" when the source has none. Never log it.
    std::string Secret() const;
    // The last resort of both chains: "fail: " and a whole number in [10000, 99999), drawn from
    // the operating system's entropy (not the seedable game random: a fixed seed would give
    // every failing device the same id, and the draw would shift the game's own sequence).
    static std::string FailId();
};

}  // namespace zelto
