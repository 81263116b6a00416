#pragma once
// The arms' animator controller, built in code: a trigger per knife model name (the draw motion
// when a knife is shown), the integer "randomanim" (a low value now and then plays the inspect
// motion), and a looping idle sway.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AnimatorController.h"

namespace zelto {

std::shared_ptr<const engine::AnimatorController> ArmsController(const std::vector<std::string>& modelNames);

// "randomanim" below this starts the inspect motion from idle.
inline constexpr int kInspectBelow = 4;

}  // namespace zelto
