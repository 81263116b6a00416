/*
 * Filters trigger entries down to the player and forwards them to the registered PortalManager,
 * which does the actual transfer.
 */
#include "level/objects/Portal.h"

#include "level/objects/LevelObjectLinks.h"
#include "level/objects/PortalManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "shared/GameState.h"

namespace zelto {

void Portal::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerTagged(&other.gameObject())) return;
    engine::Log::Info("Player portal girdi");
    PortalManager* m = GameState::portalManager.get();
    if (!m) {
        engine::Log::Error("Portal '" + name() + "': no PortalManager registered, please report to dravik");
        return;
    }
    // The collider travels in a std::any as engine::Collider*. The manager casts to exactly that
    // type, so another pointer type would be ignored there.
    m->Olay_PortalGirildi(this, &other);
}

}  // namespace zelto
