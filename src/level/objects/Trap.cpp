/*
 * Keeps a trap's animator disabled from Start until Oynat restarts it. The restart is a free
 * function so that TrapTrigger can play its own animation the same way.
 */
#include "level/objects/Trap.h"

#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"

namespace zelto {

void RestartTrapAnimator(engine::Animator* anim, const std::string& owner) {
    if (!anim) {
        engine::Log::Warning(owner + ": no animator to play");
        return;
    }
    anim->enabled(true);
    // Playing the state the animator is already in from time 0 rewinds it, so a repeated
    // activation starts from the beginning again.
    anim->Play(anim->GetCurrentStateInfo(0).name, 0, 0.0f);
}

void Trap::Awake() {
    if (!animPath.empty()) anim = ResolveComponent<engine::Animator>(*this, animPath);
    // Also the fallback when animPath is set but resolves to nothing.
    if (!anim) anim = GetComponent<engine::Animator>();
}

void Trap::Start() {
    if (auto* a = anim.get()) a->enabled(false);
}

void Trap::Oynat() { RestartTrapAnimator(anim.get(), "Trap '" + name() + "'"); }

}  // namespace zelto
