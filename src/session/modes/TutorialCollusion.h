#pragma once
// A checkpoint of the tutorial course: the player touching it opens section TutorialIdx (its
// video), or finishes the tutorial (-1). A checkpoint fires once until another one is touched or
// the player falls (LastTrigger). Works as a trigger volume or as a solid contact.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace zelto {

class TutorialCollusion : public engine::Component {
public:
    ZELTO_CLONEABLE(TutorialCollusion)

    int TutorialIdx = 0;  // the section it opens; -1: the finish
    static inline engine::Handle<TutorialCollusion> LastTrigger;  // touched last by the player

    // What a contact of `other` does (the physics hooks below call it).
    void Temas(engine::GameObject* other);

    // Engine hooks, from the physics step (main thread).
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;
};

}  // namespace zelto
