/*
 * Places an animation at the point of its cycle that follows from the last received server time
 * plus the local time passed since.
 */
#include "online/ServerTimeAnimSync.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/media/Animator.h"
#include "shared/GameState.h"

namespace zelto {

double ServerTimeAnimSync::Phase(double seconds, double length) {
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(length > 0) || !std::isfinite(seconds)) return 0.0;
    // fmod keeps the sign: with length 4, second 10 gives 2 and phase 0.5, while second -1 gives
    // -1, which becomes 3 and phase 0.75.
    const double b = std::fmod(seconds, length);
    return (b < 0 ? b + length : b) / length;
}

void ServerTimeAnimSync::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

void ServerTimeAnimSync::Update() {
    serverTime = GameState::ServerTime;
    elapsed = engine::Time::time() - GameState::ServerTimeChecked;
}

void ServerTimeAnimSync::SyncAnim() {
    engine::Animator* a = anim.get();
    if (!a) return;
    elapsed = engine::Time::time() - GameState::ServerTimeChecked;
    const engine::AnimatorStateInfo s = a->GetCurrentStateInfo(0);
    if (s.name.empty() || !(s.length > 0)) return;
    a->Play(s.name, 0, static_cast<float>(Phase(GameState::ServerTime + elapsed, s.length)));
}

void ServerTimeAnimSync::SyncAll() {
    for (auto* s : engine::GameObject::FindObjectsOfType<ServerTimeAnimSync>()) s->SyncAnim();
}

}  // namespace zelto
