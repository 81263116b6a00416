#pragma once
// A jump pad. The player touching it is launched straight up by the same amount whatever his
// fall speed, the hit is reported to the active mode manager, and a pad may lift the
// controller's vertical speed caps until a score box is hit.
#include "platform/core/Component.h"

namespace zelto {

class JumpForce : public engine::Component {
public:
    ZELTO_CLONEABLE(JumpForce)

    float JumpForcePower = 30.0f;  // upward velocity change, mass ignored
    bool disableMaxHizY = false;   // lift the vertical speed caps on a hit

    // Engine hooks: Start (before the first frame) clears the cap switch for the new scene;
    // OnCollisionEnter (physics step) launches the player.
    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;
};

}  // namespace zelto
