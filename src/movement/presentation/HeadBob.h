#pragma once
// A plain head bob for the first-person camera: while the player runs on the ground the camera's
// local position follows a stride curve scaled by the speed, and a short dip plays after each
// landing. Off the ground the camera eases back to its rest position.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace zelto {

class RigidbodyFirstPersonController;

class HeadBob : public engine::Component {
public:
    ZELTO_CLONEABLE(HeadBob)

    engine::Handle<RigidbodyFirstPersonController> controller;  // empty: the one above this object
    float strideLength = 2.4f;     // distance of one full stride cycle (two steps)
    float bobHeight = 0.035f;      // vertical swing at full speed
    float bobSide = 0.02f;         // sideways swing at full speed
    float fullSpeed = 8.0f;        // horizontal speed at which the swing is full
    float landingDip = 0.07f;      // depth of the dip after a landing
    float landingTime = 0.22f;     // its length in seconds
    float returnRate = 10.0f;      // how fast the swing dies away when not running (per second)

    engine::Vector3 restPosition;  // the camera's local position at start
    float phase = 0.0f;            // stride cycles travelled
    float amount = 0.0f;           // current swing scale, 0..1
    float dipTime = -1.0f;         // seconds into the landing dip; < 0 when none plays

    // The stride offset for a phase and swing scale.
    engine::Vector3 StrideOffset(float phase, float amount) const;
    // The landing dip (negative height) t seconds after a landing.
    float DipOffset(float t) const;
    void Land();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    int groundId_ = 0;
};

}  // namespace zelto
