#pragma once
// The level end of a map. The player touching it completes the run: the active mode manager hears
// it, and the room is told the nickname, score and time.
#include "platform/core/Component.h"

namespace engine {
class GameObject;
}

namespace zelto {

class LevelSonu : public engine::Component {
public:
    ZELTO_COMPONENT(LevelSonu)

    // The part of the current score already added to the lifetime total; 0 at every run start.
    static inline int KaydedilenPuan = 0;

    // Engine hooks (physics step): a solid or a trigger level end.
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The completion itself, for `other` touching the level end.
    void Reached(engine::GameObject* other);
};

}  // namespace zelto
