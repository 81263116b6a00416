#pragma once
// The desktop mouse feel. The mouse reaches the game as a finger on the right half of the screen,
// so its counts must be turned into finger pixels such that the touch look path (the input
// manager's pixels → look value, then the controller's look factors) turns the view by a fixed
// angle per count: the same for yaw and pitch, scaled by the look sensitivity like any look input.
#include "platform/core/Math.h"

namespace zelto {

// Degrees of yaw (and of pitch) per mouse count at look sensitivity 1.
inline constexpr float kMouseDegreesPerCount = 0.044f;

// Finger pixels per mouse count (x, y) for the current screen, input manager and player.
engine::Vector2 MouseLookPixelsPerCount();

}  // namespace zelto
