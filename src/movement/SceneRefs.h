#pragma once
// References between objects in content: a component names another object by path ("Canvas/Jump")
// and resolves it when it wakes. The path is looked up under the component's own root first (so a
// prefab finds its own parts), then among every loaded object, inactive ones included.
#include <string>

#include "platform/core/Handle.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace zelto {

engine::GameObject* ResolveObject(const engine::Component& from, const std::string& path);

// Resolves `path` into `out` unless it is empty; logs an error naming `field` when nothing matches.
void ResolveInto(const engine::Component& from, const std::string& field, const std::string& path,
                 engine::Handle<engine::GameObject>& out);

template <class T>
T* ResolveComponent(const engine::Component& from, const std::string& path);

}  // namespace zelto

#include "platform/core/GameObject.h"

namespace zelto {
template <class T>
T* ResolveComponent(const engine::Component& from, const std::string& path) {
    engine::GameObject* go = ResolveObject(from, path);
    return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace zelto
