#pragma once
// A menu camera's slow sway: it eases toward its start rotation turned left by rotateAngle about
// the vertical, then right, and back, reversing whenever it has come within targetAngleDiff.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zelto {

class CamAnim : public engine::Component {
public:
    ZELTO_CLONEABLE(CamAnim)

    engine::Quaternion startRot;
    bool rotatingLeft = true;
    float rotateAngle = 20.0f;     // degrees each way
    float targetAngleDiff = 2.0f;  // degrees from the target at which the sway reverses
    float rotateSpeed = 10.0f;     // blend per second, in hundredths
    float targetAngle = 0.0f;      // the current target's turn (-rotateAngle or +rotateAngle)
    float angleDiff = 0.0f;        // last angle to the target

    void Start() override;   // remembers the rotation
    void Update() override;
};

}  // namespace zelto
