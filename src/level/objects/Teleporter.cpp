/*
 * A collision with a player-tagged object moves that player to the target Awake resolved, then
 * optionally raises the shared end-of-level flag and reports a completion to the room. Both
 * options are independent of the move: without a target an error is logged and they still run.
 */
#include "level/objects/Teleporter.h"

#include "level/objects/LevelObjectLinks.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "shared/GameState.h"

namespace zelto {

void Teleporter::Awake() { ResolveInto(*this, "TeleportTarget", teleportTargetPath, TeleportTarget); }

void Teleporter::OnCollisionEnter(const engine::Collision& c) {
    engine::Log::Warning("Teleporter OnCollisionEnter");
    if (!IsPlayerTagged(c.gameObject)) return;

    engine::GameObject* player = LocalPlayerObject();
    if (!player) player = BodyObject(c.gameObject);
    if (engine::GameObject* target = TeleportTarget.get()) {
        player->transform().SetPositionAndRotation(target->transform().position(), target->transform().rotation());
        engine::Rigidbody* rb = player->GetComponent<engine::Rigidbody>();
        // Clears the speed the player arrived with, which would otherwise carry him on past the
        // target.
        if (rb) rb->velocity(engine::Vector3{});
    } else {
        engine::Log::Error("Teleporter '" + name() + "': no TeleportTarget, the player stays where he is");
    }
    if (DieOnLevelComplete) GameState::DieOnLevelComplete = true;

    if (!SendKing || !RoomConnected()) return;
    // A completion that was not sent ends here, so the log line below appears only after a
    // successful report.
    if (!SendLevelComplete()) return;
    engine::Log::Info("Teleporter SendKing");
}

}  // namespace zelto
