#pragma once
// A surf portal: a trigger volume that hands the player entering it to the scene's PortalManager.
#include "platform/core/Component.h"

namespace zelto {

class Portal : public engine::Component {
public:
    ZELTO_CLONEABLE(Portal)

    // Engine hook (physics step).
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace zelto
