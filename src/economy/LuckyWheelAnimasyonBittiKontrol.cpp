/*
 * Passes the end of the wheel's turn from the animator to the linked wheel screen; other events
 * are ignored and a missing screen is logged.
 */
#include "economy/LuckyWheelAnimasyonBittiKontrol.h"

#include "economy/LuckyWheelManager.h"
#include "platform/core/Log.h"

namespace zelto {

void LuckyWheelAnimasyonBittiKontrol::LuckyWheelAnimasyonBitti() {
    if (auto* m = lwm.get()) m->LuckyWheelAnimasyonBitti();
    else engine::Log::Warning("LuckyWheelAnimasyonBittiKontrol: no wheel screen");
}

void LuckyWheelAnimasyonBittiKontrol::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.function == EventName) LuckyWheelAnimasyonBitti();
}

}  // namespace zelto
