#pragma once
// A remote player's body animation, derived from its synchronised movement and a ground ray: the
// same animator parameters as the local player's ("isSurfMode", "isRunning", "isIdle",
// "isJumping", "speed"). The remote player feeds it every frame after moving the model.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Animator;
}

namespace zelto {

class MpGroundCheck : public engine::Component {
public:
    ZELTO_COMPONENT(MpGroundCheck)

    engine::Handle<engine::Animator> anim;
    float dist = 10.0f;  // ray length
    float dist3 = 1.1f;  // ground distance
    float dist2 = 0.0f;  // last ground distance

    engine::Vector3 localPosition, position;
    engine::Quaternion rotation;
    engine::Vector3 d_localPosition, d_position;
    bool isOnMovingPlatform = false;
    bool isRunning = false, isJumping = false, isIdle = false;
    double mag_deltalocalPos = 0, mag_deltaPos = 0, magmin = 0;
    float a1 = 0.0f, a2 = 0.0f;  // degrees

    void SetLocalPosition(float x, float y, float z);
    void SetPosition(float x, float y, float z);
    void SetRotation(float x, float y, float z, float w);
    void SetIsOnMovingPlatform(bool v);

    // Engine hooks (main thread).
    void Awake() override;
    void Update() override;
};

}  // namespace zelto
