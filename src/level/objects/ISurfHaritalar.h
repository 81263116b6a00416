#pragma once
// What a surf portal needs of the Surf mode manager: its map objects, one per Surf map, index =
// Surf map index (GameState::mapIdx, IsımlerSurf). Only one of them is active at a time.
#include <vector>

#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

class ISurfHaritalar {
public:
    virtual ~ISurfHaritalar() = default;
    virtual const std::vector<engine::Handle<engine::GameObject>>& SurfHaritaListesi() const = 0;
};

}  // namespace zelto
