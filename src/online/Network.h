#pragma once
// The room client of a game scene. For now only the values the remote configuration sets on it;
// the client itself comes with the online rooms.
namespace zelto {

class Network {
public:
    // Silence (no "servertime") after which the room connection is rebuilt, in seconds.
    static inline float failtime = 6.0f;
    // Stored from the configuration document; nothing reads it.
    static inline bool reset_playerinfosent = false;
};

}  // namespace zelto
