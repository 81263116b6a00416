#pragma once
// Sits on the wheel's animator object: the turn's end event "LuckyWheelAnimasyonBitti" is
// forwarded to its wheel screen (`lwm`).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/media/Animator.h"

namespace zelto {

class LuckyWheelManager;

class LuckyWheelAnimasyonBittiKontrol : public engine::Component, public engine::AnimationEventReceiver {
public:
    ZELTO_CLONEABLE(LuckyWheelAnimasyonBittiKontrol)
    static constexpr const char* EventName = "LuckyWheelAnimasyonBitti";

    engine::Handle<LuckyWheelManager> lwm;

    void LuckyWheelAnimasyonBitti();
    void OnAnimationEvent(const engine::AnimationEvent& e) override;
};

}  // namespace zelto
