#pragma once
// Turns the body (yaw) and the first-person camera (pitch) from this frame's look input. The turn
// is applied at once to the current rotations: no smoothing, no stored target.
#include "platform/core/Math.h"

namespace engine {
class Transform;
}

namespace zelto {

class MouseLook {
public:
    float mouse_x = 0.0f;  // look input of this frame, written by the controller
    float mouse_y = 0.0f;
    float XSensitivity = 5.0f;
    float YSensitivity = 5.0f;
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;
    float MaximumX = 90.0f;

    // Rotations seen at start (kept for reference; the look works on the current rotations).
    engine::Quaternion m_CharacterStartRot;
    engine::Quaternion m_CameraStartRot;

    void Init(const engine::Transform& character, const engine::Transform& camera);
    void LookRotation(engine::Transform& character, engine::Transform& camera);

    // Clamps a rotation about its x axis to [MinimumX, MaximumX] degrees (w normalised to 1 first).
    engine::Quaternion ClampRotationAroundXAxis(engine::Quaternion q) const;
};

}  // namespace zelto
