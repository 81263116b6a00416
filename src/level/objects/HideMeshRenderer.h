#pragma once
// Hides its own mesh when it starts (markers and helper volumes seen only in the editor); the
// collider, if any, stays.
#include "platform/core/Component.h"

namespace zelto {

class HideMeshRenderer : public engine::Component {
public:
    ZELTO_CLONEABLE(HideMeshRenderer)

    void Start() override;
};

}  // namespace zelto
