#pragma once
// The server directory fetched from the information service at start-up (GET /servers): fills
// GameState::GameServers, draws the menu's server and marks the directory fetched.
namespace zelto {

class ServerDirectory {
public:
    // Starts one directory request; its completion applies the answer on the main thread.
    static void Fetch();
    // A directory with at least one server has been applied in this process.
    static bool Fetched();
    static void ResetForTests();
};

}  // namespace zelto
