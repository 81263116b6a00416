/*
 * Turns a solid or a trigger contact into one completion path: both hooks hand the touching object
 * to Reached, which drops anything but the player. The order from there is controller flag, mode
 * manager, checkpoint listener, then SendLevelComplete.
 */
#include "level/LevelSonu.h"

#include "level/Checkpoints.h"
#include "level/ScoreCollision.h"
#include "level/objects/LevelObjectLinks.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"

namespace zelto {

void LevelSonu::OnCollisionEnter(const engine::Collision& c) { Reached(c.gameObject); }

void LevelSonu::OnTriggerEnter(engine::Collider& other) { Reached(&other.gameObject()); }

void LevelSonu::Reached(engine::GameObject* other) {
    if (!IsPlayerObject(other)) return;
    if (auto* player = GameState::playerRigidBody.get()) player->aktif180Sifirla(this);
    // Without a manager the completion is logged as an error, yet the listener and
    // SendLevelComplete below still run.
    if (IGameManager* gm = GameState::GameManager.get()) gm->Olay_LevelTamamlandi(this, {});
    else engine::Log::Error("LevelSonu '" + name() + "': no mode manager registered, the completion is not counted");
    // After the completion: the timer has stopped on the run's length.
    if (Checkpoints().reached) Checkpoints().reached(CheckpointId(gameObject()), name(), true);
    SendLevelComplete();
}

}  // namespace zelto
