#pragma once
// The main menu's camera turns slowly about the vertical, 1 degree per second, ten seconds one
// way and ten seconds back.
#include "platform/core/Component.h"

namespace zelto {

class RotateMenuCamera : public engine::Component {
public:
    ZELTO_CLONEABLE(RotateMenuCamera)

    float counter = 0.0f;  // seconds into the 20-second cycle

    void Update() override;
};

}  // namespace zelto
