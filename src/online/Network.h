#pragma once
// The room client of a game scene. For now only the values the remote configuration sets on it;
// the client itself comes with the online rooms.
#include <string>

namespace zelto {

class Network {
public:
    // Silence (no "servertime") after which the room connection is rebuilt, in seconds.
    static inline float failtime = 6.0f;
    // Stored from the configuration document; nothing reads it.
    static inline bool reset_playerinfosent = false;
    // What the server's "please login" becomes in the information boxes.
    static std::string pleaseLoginText() { return "Please login to Google Play Game Services"; }
};

}  // namespace zelto
