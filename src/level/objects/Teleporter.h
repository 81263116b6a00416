#pragma once
// Moves the player to a target object, standing still. A teleporter may end the level for the
// room (DieOnLevelComplete) and report a completion to the room, which makes the player king.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

class Teleporter : public engine::Component {
public:
    ZELTO_CLONEABLE(Teleporter)

    engine::Handle<engine::GameObject> TeleportTarget;
    std::string teleportTargetPath;  // content: the target by path, resolved when it wakes
    bool DieOnLevelComplete = false;
    bool SendKing = false;  // report a level completion to the room

    // Engine hooks: Awake resolves the target; OnCollisionEnter (physics step) teleports.
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;
};

}  // namespace zelto
