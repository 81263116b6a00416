#pragma once
// Spins its object about the world vertical at 150 degrees per second of game time (pick-ups,
// decorations), keeping its tilt.
#include "platform/core/Component.h"

namespace zelto {

class RotateItems : public engine::Component {
public:
    ZELTO_CLONEABLE(RotateItems)

    static constexpr float DereceSaniye = 150.0f;

    // Engine hook (each fixed step).
    void FixedUpdate() override;
};

}  // namespace zelto
