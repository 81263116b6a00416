/*
 * Hands out lists of raw pointers copied from the scene's own storage, so adding or removing
 * objects later does not change a list already returned.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace engine {

// Defined here because destroying objects_ needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->destroyed()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

}  // namespace engine
