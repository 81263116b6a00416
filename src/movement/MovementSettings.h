#pragma once
// The controller's own setting records. Only JumpForce of the movement settings takes part in
// movement; the walking speeds, run key and slope curve are carried for the scene data.
#include <string>
#include <vector>

namespace zelto {

struct MovementSettings {
    float ForwardSpeed = 8.0f;
    float BackwardSpeed = 4.0f;
    float StrafeSpeed = 4.0f;
    float RunMultiplier = 2.0f;
    std::string RunKey = "LeftShift";
    float JumpForce = 30.0f;  // upward impulse of a jump
    // Slope curve (angle in degrees -> speed factor), as keyframes.
    std::vector<std::pair<float, float>> SlopeCurveModifier{{-90.0f, 1.0f}, {0.0f, 1.0f}, {90.0f, 0.0f}};
};

struct AdvancedSettings {
    float groundCheckDistance = 0.01f;
    float stickToGroundHelperDistance = 0.5f;
    bool airControl = false;  // turn the velocity with the view while airborne
    float shellOffset = 0.0f;  // how much thinner the ground-probe sphere is than the capsule
};

}  // namespace zelto
