#pragma once
// What the level objects reach outside their folder: the local player, and the parts of the game
// that other subsystems own and may not be running (the room client, the room presence manager).
// Those subsystems fill their entries when they register; an empty entry means the part is absent
// and the step that needs it is skipped.
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace zelto {

struct LevelObjectLinks {
    // The room client (Network): present with its socket connected.
    std::function<bool()> roomConnected;
    // The room client's SendTrapActivated(nick, trapIdx).
    std::function<void(const std::string& nick, int trapIdx)> sendTrapActivated;
    // The room presence manager's MapChanged(); empty: its placeholder's log line is written.
    std::function<void()> mapChanged;
    // The session manager (it fills these when it wakes): the run's score and whole seconds, and
    // its Surf skybox choice. Empty, or without a live session manager: 0 and nothing.
    std::function<int()> runScore;
    std::function<int()> runSeconds;
    std::function<void(int mapIdx)> surfSkybox;
};

LevelObjectLinks& LevelLinks();

// The registered player's object (GameState::playerRigidBody), or nullptr.
engine::GameObject* LocalPlayerObject();
// As LocalPlayerObject, else the first active object tagged "Player".
engine::GameObject* FindLocalPlayerObject();
// The rigid body of the registered player, or nullptr.
engine::Rigidbody* LocalPlayerBody();
// `go` is tagged "Player", or is part of a body whose object is.
bool IsPlayerTagged(const engine::GameObject* go);
// The object that carries `go`'s body (itself when it has none).
engine::GameObject* BodyObject(engine::GameObject* go);

bool RoomConnected();
// Reports a completed level to the room client (SessionLinks::sendLevelComplete) with the stored
// nick and the run's score and seconds; false when no room client listens.
bool SendLevelComplete();
// Tells the room presence manager that the map changed.
void NotifyMapChanged();

}  // namespace zelto
