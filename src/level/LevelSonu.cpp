#include "level/LevelSonu.h"

#include "level/ScoreCollision.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "session/GameManager.h"
#include "session/GameState.h"
#include "session/IGameManager.h"

namespace zelto {

void LevelSonu::OnCollisionEnter(const engine::Collision& c) { Reached(c.gameObject); }

void LevelSonu::OnTriggerEnter(engine::Collider& other) { Reached(&other.gameObject()); }

void LevelSonu::Reached(engine::GameObject* other) {
    if (!IsPlayerObject(other)) return;
    if (auto* player = GameState::playerRigidBody.get()) player->aktif180Sifirla(this);
    if (IGameManager* gm = GameState::GameManager.get()) gm->Olay_LevelTamamlandi(this, {});
    else engine::Log::Error("LevelSonu '" + name() + "': no mode manager registered, the completion is not counted");
    const auto& send = GameManager::Links().sendLevelComplete;
    if (!send) return;
    GameManager* session = GameState::gameManagerSingle.get();
    const int score = session ? session->CurrentScore() : 0;
    const float seconds = session ? static_cast<float>(session->CurrentSeconds()) : 0.0f;
    send(Prefs::ServerNick(), score, seconds);
}

}  // namespace zelto
