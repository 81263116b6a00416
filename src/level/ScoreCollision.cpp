/*
 * Computes landing rewards and decides which contacts score. The hook compares its box with the
 * static LastTrigger shared by all boxes: a contact with none recorded, or a repeat on the same
 * box, scores nothing. Each contact, by the player or not, then becomes the new LastTrigger and
 * clears MaxHizYDisabled. The hook only raises the score event; it does not call the reward
 * formula itself.
 */
#include "level/ScoreCollision.h"

#include "level/Checkpoints.h"

#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"

namespace zelto {

SkorOdulu SkorOdulHesapla(float kutuCarpani, float speed, float skorCarpan, float zpCarpan, float activeBoost,
                          float r) {
    // Speed loses its fraction first, so 12.9 pays like 12. With kutuCarpani 2 and skorCarpan 1.5,
    // m is 36; activeBoost 2 gives puan 72, and zpCarpan 1 with r 1 gives coin 12.
    const int v = static_cast<int>(speed);
    const float m = kutuCarpani * static_cast<float>(v) * skorCarpan;
    SkorOdulu o;
    // The inner cut comes before the booster: m 10.8 with activeBoost 2 gives 20, not 21.
    o.puan = static_cast<int>(activeBoost * static_cast<float>(static_cast<int>(m)));
    o.coin = static_cast<int>(zpCarpan * static_cast<float>(static_cast<int>(m / 3.0f * r)));
    return o;
}

bool IsPlayerObject(const engine::GameObject* go) {
    if (!go) return false;
    if (go->CompareTag("Player")) return true;
    // A collider on a child of the player's body still belongs to the player.
    if (auto* rb = go->GetComponentInParent<engine::Rigidbody>()) return rb->gameObject().CompareTag("Player");
    return false;
}

void ScoreCollision::OnCollisionEnter(const engine::Collision& c) {
    LastPlane = name();
    // Read before LastTrigger is overwritten below; after that the box would compare equal to
    // itself and never score.
    ScoreCollision* last = LastTrigger.get();
    if (last && last != this && IsPlayerObject(c.gameObject)) {
        GameState::LastPlane = name();
        if (auto* player = GameState::playerRigidBody.get()) player->aktif180Sifirla(this);
        if (IGameManager* gm = GameState::GameManager.get()) gm->Olay_CarpismaSkorKutusu(this, {});
        else engine::Log::Error("ScoreCollision '" + name() + "': no mode manager registered, the landing is not scored");
        const bool slide = CompareTag("surfslide");
        // Written for both outcomes, so scoring on an ordinary box also ends sliding.
        GameState::SurfSliding = slide;
        if (slide) engine::Log::Warning("++ +surfslide");
        if (Checkpoints().reached) Checkpoints().reached(CheckpointId(gameObject()), name(), false);
    }
    LastTrigger = this;
    LevelFizik::MaxHizYDisabled = false;
}

}  // namespace zelto
