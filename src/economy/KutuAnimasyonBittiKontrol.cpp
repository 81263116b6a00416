/*
 * Relays the end of the strip's slide from the animator to the registered case screen; events with
 * another name are ignored, and a missing screen is logged.
 */
#include "economy/KutuAnimasyonBittiKontrol.h"

#include "economy/KutuAcManager.h"
#include "platform/core/Log.h"
#include "shared/GameState.h"

namespace zelto {

void KutuAnimasyonBittiKontrol::AnimasyonBitti() {
    if (auto* m = GameState::kutuManager.get())
        m->KutuAcAnimasyonBitti(&gameObject(), nullptr);
    else
        engine::Log::Warning("KutuAnimasyonBittiKontrol: no case screen registered");
}

void KutuAnimasyonBittiKontrol::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.function == EventName) AnimasyonBitti();
}

}  // namespace zelto
