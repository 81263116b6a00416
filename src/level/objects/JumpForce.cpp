#include "level/objects/JumpForce.h"

#include "level/objects/LevelObjectLinks.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shared/GameState.h"
#include "shared/IGameManager.h"

namespace zelto {

void JumpForce::Start() { LevelFizik::MaxHizYDisabled = false; }

void JumpForce::OnCollisionEnter(const engine::Collision& c) {
    if (!IsPlayerTagged(c.gameObject)) return;
    engine::Log::Info("jumpforce.");
    engine::Rigidbody* rb = c.rigidbody ? c.rigidbody : c.gameObject->GetComponentInParent<engine::Rigidbody>();
    engine::Transform& t = rb ? rb->transform() : c.gameObject->transform();
    // Lifted off the pad first, so the launch does not start inside the contact.
    t.position(t.position() + t.up() * 0.05f);
    if (rb) {
        // The fall speed is dropped before the push: every hit climbs the same.
        const engine::Vector3 v = rb->velocity();
        rb->velocity({v.x, 0.2f, v.z});
        rb->AddForce(engine::Vector3::up() * JumpForcePower, engine::ForceMode::VelocityChange);
    }
    if (auto* player = GameState::playerRigidBody.get()) player->aktif180Sifirla(this);
    if (IGameManager* gm = GameState::GameManager.get()) gm->Olay_CarpismaZiplamaKutusu(this, {});
    else engine::Log::Warning("JumpForce '" + name() + "': no mode manager registered, the hit is not reported");
    if (disableMaxHizY) LevelFizik::MaxHizYDisabled = true;
}

}  // namespace zelto
