/*
 * Turns a touch, whether trigger or solid collision, into one send that names the trap by its
 * number. Awake resolves the animator and the trap, Start looks the trap up in the TrapManager,
 * and ActivateTrapTrigger sends the number with the player's nick. Oynat is the return path,
 * called by the TrapManager and not by the touch.
 */
#include "level/objects/TrapTrigger.h"

#include "level/objects/LevelObjectLinks.h"
#include "level/objects/Trap.h"
#include "level/objects/TrapManager.h"
#include "movement/SceneRefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"

namespace zelto {

void TrapTrigger::Awake() {
    if (!animPath.empty()) anim = ResolveComponent<engine::Animator>(*this, animPath);
    if (!anim) anim = GetComponent<engine::Animator>();
    if (!trapPath.empty()) {
        trap = ResolveComponent<Trap>(*this, trapPath);
        if (!trap) engine::Log::Error("TrapTrigger '" + name() + "': trap '" + trapPath + "' not found");
    }
}

void TrapTrigger::Start() {
    if (auto* a = anim.get()) a->enabled(false);
    TrapManager* m = TrapManager::i.get();
    // The lookup waits for Start because the manager fills its list in Awake. Without a manager or
    // a resolved trap the result is -1, which later blocks the send.
    TrapIdx = m ? m->IndexOfTrap(trap.get()) : -1;
}

void TrapTrigger::OnTriggerEnter(engine::Collider&) {
    engine::Log::Info("TrapTrigger OnTriggerEnter");
    ActivateTrapTrigger();
}

void TrapTrigger::OnCollisionEnter(const engine::Collision&) {
    engine::Log::Info("TrapTrigger OnCollisionEnter");
    ActivateTrapTrigger();
}

void TrapTrigger::ActivateTrapTrigger() {
    if (aktiflesetirmeKoruma) return;
    // Set before the checks below, so an attempt that fails offline uses up the guard too: after a
    // touch at 0 s, further touches are ignored until the timer clears the flag at about 10 s.
    aktiflesetirmeKoruma = true;
    Invoke([this] { aktiflesetirmeKoruma = false; }, KorumaSuresi, "koruma");
    engine::Log::Info("TrapTrigger ActivateTrapTrigger");
    const auto& send = LevelLinks().sendTrapActivated;
    if (!RoomConnected() || !send) {
        engine::Log::Warning("TrapTrigger Network Sorunu, Trap aktifleştirilmiyor");
        return;
    }
    if (TrapIdx < 0) {
        // Every player in the room would be sent a trap number nobody has.
        engine::Log::Error("TrapTrigger '" + name() + "': its trap is not in the TrapManager's list, nothing sent");
        return;
    }
    send(Prefs::ServerNick(), TrapIdx);
}

void TrapTrigger::Oynat() { RestartTrapAnimator(anim.get(), "TrapTrigger '" + name() + "'"); }

}  // namespace zelto
