#pragma once
// Keeps its object at the local player's position plus an offset (effects and volumes that
// follow the player).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zelto {

class PlayeraTasi : public engine::Component {
public:
    ZELTO_CLONEABLE(PlayeraTasi)

    engine::Vector3 offset{};

    // Engine hook (every frame).
    void Update() override;
};

}  // namespace zelto
