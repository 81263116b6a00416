#pragma once
// The server directory fetched from the information service at start-up (GET /servers): fills
// GameState::GameServers, draws the menu's server and marks the directory fetched.
#include <string>

namespace zelto {

class ServerDirectory {
public:
    // Starts one directory request (none while one is on its way); its completion applies the
    // answer on the main thread.
    static void Fetch();
    // A directory with at least one usable server has been applied in this process.
    static bool Fetched() { return menuRandomSocketServerFetched; }
    // What the main-menu connection waits for before it connects.
    static inline bool menuRandomSocketServerFetched = false;
    // Limit of one directory request, in seconds.
    static inline double timeoutSeconds = 5.0;
    // Largest directory body read, and most servers taken from it.
    static constexpr size_t kMaxBodyBytes = 256u << 10;
    static constexpr size_t kMaxServers = 64;

    // Applies a directory body as a completed request would (steps after the request).
    static void Apply(const std::string& body);
    static void ResetForTests();

private:
    static inline bool inFlight_ = false;
};

}  // namespace zelto
