#pragma once
// Third-person camera follow: the camera rises and comes closer as the view pitches down, and
// drops back as it pitches up, from its local start position.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {
class Camera;
}

namespace zelto {

class TPSCameraHelper : public engine::Component {
public:
    ZELTO_COMPONENT(TPSCameraHelper)

    engine::Handle<engine::Camera> tpsCam;  // empty: the camera on this object
    engine::Vector3 startPos;               // the camera's local start position
    float carpan = 6.8f;                    // forward travel per unit of q.x
    float carpan2 = 6.8f;                   // upward travel per unit of q.x
    float d1 = 0.0f, d2 = 0.0f;             // last q.x and pitch in degrees, for display

    // The camera's local position for local rotation q.
    static engine::Vector3 Follow(const engine::Vector3& start, const engine::Quaternion& q, float carpan,
                                  float carpan2);

    void Start() override;       // remembers the local start position
    void LateUpdate() override;  // after this frame's look turned the camera
};

}  // namespace zelto
