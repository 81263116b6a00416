/*
 * Holds the program-wide checkpoint hook and builds checkpoint ids from the object hierarchy.
 */
#include "level/Checkpoints.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace zelto {

CheckpointLinks& Checkpoints() {
    static CheckpointLinks links;
    return links;
}

std::string CheckpointId(const engine::GameObject& go) {
    std::string id = go.name;
    // Walks upward, prepending each parent's name, so the root comes first.
    for (engine::Transform* t = go.transform().parent(); t; t = t->parent()) id = t->gameObject().name + "/" + id;
    return id;
}

}  // namespace zelto
