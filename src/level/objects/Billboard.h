#pragma once
// Keeps its object facing the same way as the main camera (signs, sprites, name plates).
#include "platform/core/Component.h"

namespace zelto {

class Billboard : public engine::Component {
public:
    ZELTO_CLONEABLE(Billboard)

    // Engine hook, every frame after the camera has turned (LateUpdate).
    void LateUpdate() override;
};

}  // namespace zelto
