#pragma once
// The third-person body's animator controller, built in code. Its parameters are the ones the
// body's ground check sets (bools "isSurfMode", "isRunning", "isIdle", "isJumping", float "speed");
// the states move the body as a whole, since the body is one baked mesh: Idle (breathing),
// Run (stride bob and forward lean), Jump (tucked lean, held) and Surf (sideways lean, held).
#include <memory>

#include "platform/media/AnimatorController.h"

namespace zelto {

std::shared_ptr<const engine::AnimatorController> BodyController();

}  // namespace zelto
