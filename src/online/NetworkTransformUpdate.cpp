/*
 * Polls the local player's transform on a repeating timer and hands it to the room client, whose
 * Move() decides whether it changed enough to send. Joining a room takes the other path,
 * MoveForce(), which skips that test. Start() sets the timer going at ten polls a second, and
 * setRate() replaces it later.
 */
#include "online/NetworkTransformUpdate.h"

#include "movement/RigidbodyFirstPersonController.h"
#include "online/Network.h"
#include "online/RoomPayloads.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/Text.h"
#include "shared/GameState.h"

namespace zelto {

using engine::Log;

void NetworkTransformUpdate::Awake() {
    i = this;
    if (!socket) socket = GetComponent<engine::SocketIO>();
}

void NetworkTransformUpdate::Start() {
    if (!txt_rate) {
        if (auto* go = engine::GameObject::Find("txt_rate")) txt_rate = go->GetComponent<engine::Text>();
    }
    setRate(10);
}

void NetworkTransformUpdate::OnDestroy() {
    // Clears the handle only if it still points here, so a newer instance that has taken over
    // stays registered.
    if (i.get() == this) i.reset();
}

engine::Transform* NetworkTransformUpdate::Body() {
    // Looked up on demand and then kept, because the player may register after this component
    // starts.
    if (!player) {
        if (auto* c = GameState::playerRigidBody.get()) player = &c->gameObject();
    }
    auto* go = player.get();
    return go ? &go->transform() : nullptr;
}

void NetworkTransformUpdate::setRate(int perSecond) {
    Log::Info("setRate: " + std::to_string(perSecond));
    // Refused before the division below; a timer already running keeps its rate. A value of 10
    // gives 0.1 seconds.
    if (perSecond <= 0) return;
    rate = 1.0f / static_cast<float>(perSecond);
    if (auto* t = txt_rate.get()) t->text(std::to_string(perSecond));
    // Without this the old timer would go on polling beside the new one.
    CancelInvoke("UpdatePos");
    InvokeRepeating([this] { UpdatePos(); }, 0.0f, rate, "UpdatePos");
}

void NetworkTransformUpdate::UpdatePos() {
    auto* n = Network::i.get();
    engine::Transform* body = Body();
    if (n && body) n->Move(*body);
}

void NetworkTransformUpdate::OnConnectToRoom(const std::string& room) {
    Log::Info("OnConnectToRoom NetworkTransformUpdate: " + room);
    auto* n = Network::i.get();
    engine::Transform* body = Body();
    if (n && body) n->MoveForce(*body);
}

}  // namespace zelto
