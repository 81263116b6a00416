#pragma once
// The ghost option's button (in both options panels): shows and flips whether the personal
// best's ghost races along (a preference, default on).
#include "platform/core/Math.h"

namespace engine {
class Transform;
}

namespace zelto {

void AddGhostToggle(engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size);

}  // namespace zelto
