/*
 * Funnels two fall signals, a repeating height test and a hit on tagged ground, into Dustu, which
 * tells the mode manager and then resets the controller flag. The height limit is a plain field on
 * the player that LevelResetY overwrites, so the last LevelResetY to start decides.
 */
#include "level/PlayerDownControl.h"

#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"

namespace zelto {

void PlayerDownControl::Start() { InvokeRepeating([this] { Kontrol(); }, 0.0f, 1.0f, "Kontrol"); }

void PlayerDownControl::Kontrol() {
    // Strictly below counts: with ResetY -5, a height of -5 is no fall and -5.1 is. The report
    // repeats at each check while the body stays below.
    if (transform().position().y < ResetY) Dustu();
}

void PlayerDownControl::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject && c.gameObject->CompareTag("zemin")) Dustu();
}

void PlayerDownControl::Dustu() {
    if (IGameManager* gm = GameState::GameManager.get()) gm->Olay_OyuncuDustu(this, {});
    else engine::Log::Error("PlayerDownControl: the player fell but no mode manager is registered");
    if (auto* player = GameState::playerRigidBody.get()) player->aktif180Sifirla(this);
}

void PlayerDownControl::HizSifirla() {
    if (auto* rb = GetComponent<engine::Rigidbody>()) {
        rb->velocity(engine::Vector3{});
        rb->angularVelocity(engine::Vector3{});
    }
}

void LevelResetY::Start() {
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    PlayerDownControl* down = player ? player->GetComponent<PlayerDownControl>() : nullptr;
    if (!down) {
        engine::Log::Warning("LevelResetY: no PlayerDownControl on the player; the map's fall height is not applied");
        return;
    }
    // Copied once; later changes to this component's ResetY do not reach the player.
    down->ResetY = ResetY;
}

}  // namespace zelto
