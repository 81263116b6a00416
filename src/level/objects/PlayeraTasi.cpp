/*
 * Each frame moves its object to the registered player's position plus an unrotated offset;
 * without a registered player it stays put.
 */
#include "level/objects/PlayeraTasi.h"

#include "level/objects/LevelObjectLinks.h"
#include "platform/core/GameObject.h"

namespace zelto {

void PlayeraTasi::Update() {
    if (engine::GameObject* p = LocalPlayerObject()) transform().position(p->transform().position() + offset);
}

}  // namespace zelto
