#pragma once
// Sits on the strip's animator object: the slide's end event "AnimasyonBitti" is forwarded to the
// case screen registered in the global state.
#include "platform/core/Component.h"
#include "platform/media/Animator.h"

namespace zelto {

class KutuAnimasyonBittiKontrol : public engine::Component, public engine::AnimationEventReceiver {
public:
    ZELTO_CLONEABLE(KutuAnimasyonBittiKontrol)
    static constexpr const char* EventName = "AnimasyonBitti";

    void AnimasyonBitti();
    void OnAnimationEvent(const engine::AnimationEvent& e) override;
};

}  // namespace zelto
