#pragma once
// The lucky wheel screen "wheel", built in code: the wheel with its 12 segment tiles, the
// pointer, the turn and extra-turn buttons, the credit and bonus texts, the prize viewer, and the
// managers wired to each other.
#include <memory>

#include "platform/media/AnimatorController.h"

namespace engine {
class Scene;
}

namespace zelto {

void BuildLuckyWheelScene(engine::Scene& scene);

// Trigger "oynat" plays "Donus": the float "donus" eases out from 0 to 1 over SureSaniye, and the
// clip's end raises "LuckyWheelAnimasyonBitti".
std::shared_ptr<const engine::AnimatorController> LuckyWheelController();
struct LuckyWheelAnimasyon {
    static constexpr float SureSaniye = 5.0f;
};

// Trace fields "wheel.*" (docs/economy.md); idempotent.
void RegisterLuckyWheelTrace();

}  // namespace zelto
