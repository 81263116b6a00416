#pragma once
// A networked trap of a deathrun map: its animator stands still until the room relays a "trap"
// event for it (TrapManager::OnNetworkTrap), then plays its current state from the start.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
}

namespace zelto {

class Trap : public engine::Component {
public:
    ZELTO_CLONEABLE(Trap)

    engine::Handle<engine::Animator> anim;  // content: "anim" path; default the own animator
    std::string animPath;

    // Enables the animator and restarts its current state on the base layer.
    void Oynat();

    // Engine hooks: Awake resolves the animator; Start stops it.
    void Awake() override;
    void Start() override;
};

// Shared by Trap and TrapTrigger: enable and restart the current base-layer state.
void RestartTrapAnimator(engine::Animator* anim, const std::string& owner);

}  // namespace zelto
