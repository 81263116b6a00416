#pragma once
// What sets a trap off: anything touching it sends the "trap" event for its trap to the room,
// at most once per 10 seconds. Nothing plays here: the trap and this trigger's own animation
// play when the room relays the event back (TrapManager::OnNetworkTrap), so every player in the
// room sees the same trap at the same moment. Offline the trap never fires.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
}

namespace zelto {

class Trap;

class TrapTrigger : public engine::Component {
public:
    ZELTO_CLONEABLE(TrapTrigger)

    static constexpr float KorumaSuresi = 10.0f;  // seconds between two activations

    engine::Handle<engine::Animator> anim;  // default the own animator
    engine::Handle<Trap> trap;
    std::string animPath, trapPath;  // content paths, resolved when it wakes
    int TrapIdx = -1;                // position of `trap` in TrapManager::ListTraps; -1 absent
    bool aktiflesetirmeKoruma = false;  // re-trigger guard

    // Guard, then the "trap" event to the room (or the offline warning).
    void ActivateTrapTrigger();
    // Enables the animator and restarts its current state (the relayed event).
    void Oynat();

    // Engine hooks: Awake resolves references; Start stops the animator and finds TrapIdx;
    // OnTriggerEnter / OnCollisionEnter (physics step) activate.
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;
};

}  // namespace zelto
