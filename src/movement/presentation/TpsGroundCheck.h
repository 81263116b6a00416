#pragma once
// The local player's third-person body animation: turns the controller's state and a ground ray
// into the animator parameters "isSurfMode", "isRunning", "isIdle", "isJumping" and "speed".
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
}

namespace zelto {

class TpsGroundCheck : public engine::Component {
public:
    ZELTO_COMPONENT(TpsGroundCheck)

    engine::Handle<engine::Animator> anim;
    float dist = 10.0f;         // ray length
    float distRayCast = 1.1f;   // ground distance
    float mag2mult = 10.0f;

    bool isGroundRayCast = false, isRunning = false, isJumping = false, b_surf = false;
    float mag = 0.0f, mag2 = 0.0f, speed = 0.0f;

    // Engine hooks (main thread).
    void Awake() override;     // takes the animator on its object when none is set
    void OnEnable() override;  // logs "TpsGroundCheck OnEnable"
    void Update() override;
};

}  // namespace zelto
