/*
 * Gives level objects one place to reach the local player and optional subsystems. Player lookups
 * start from the handle in GameState, and the body helpers climb from a collider's object to the
 * rigid body that carries it. Calls to other subsystems go through std::function entries that are
 * tested before use, because calling an empty one throws.
 */
#include "level/objects/LevelObjectLinks.h"

#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"

namespace zelto {

LevelObjectLinks& LevelLinks() {
    static LevelObjectLinks links;
    return links;
}

engine::GameObject* LocalPlayerObject() {
    RigidbodyFirstPersonController* p = GameState::playerRigidBody.get();
    return p ? &p->gameObject() : nullptr;
}

// The tag search is only the fallback, so a registered player wins over other objects tagged
// "Player".
engine::GameObject* FindLocalPlayerObject() {
    if (engine::GameObject* go = LocalPlayerObject()) return go;
    return engine::GameObject::FindWithTag("Player");
}

// Asks the controller for its body first, then looks for the component. There is no tag search
// here, so without a registered player the result is nullptr.
engine::Rigidbody* LocalPlayerBody() {
    RigidbodyFirstPersonController* p = GameState::playerRigidBody.get();
    if (!p) return nullptr;
    if (engine::Rigidbody* rb = p->RigidBody()) return rb;
    return p->GetComponent<engine::Rigidbody>();
}

bool IsPlayerTagged(const engine::GameObject* go) {
    if (!go) return false;
    if (go->CompareTag("Player")) return true;
    // A collider on a child of the player's body belongs to the player.
    auto* rb = go->GetComponentInParent<engine::Rigidbody>();
    return rb && rb->gameObject().CompareTag("Player");
}

// Moving a child collider's object would leave the body behind, so callers that move something
// need the object found here.
engine::GameObject* BodyObject(engine::GameObject* go) {
    if (!go) return nullptr;
    auto* rb = go->GetComponentInParent<engine::Rigidbody>();
    return rb ? &rb->gameObject() : go;
}

bool RoomConnected() {
    const auto& f = LevelLinks().roomConnected;
    return f && f();
}

void NotifyMapChanged() {
    if (const auto& f = LevelLinks().mapChanged) {
        f();
        return;
    }
    engine::Log::Info("ServerMapIsim: " + GameState::ServerMapIsim());
}

// True means the callback was called, not that the room received the report. Missing score or time
// sources count as 0.
bool SendLevelComplete() {
    const auto& send = SessionHooks().sendLevelComplete;
    if (!send) return false;
    const LevelObjectLinks& links = LevelLinks();
    const int score = links.runScore ? links.runScore() : 0;
    const float seconds = links.runSeconds ? static_cast<float>(links.runSeconds()) : 0.0f;
    send(Prefs::ServerNick(), score, seconds);
    return true;
}

}  // namespace zelto
