/*
 * Finds scene objects by name or slash-separated path, trying the closest match first: the
 * component's own hierarchy, then an exact match among all objects, then the end of a longer path.
 * ResolveInto adds error reporting on top of that search.
 */
#include "movement/SceneRefs.h"

#include "platform/core/Log.h"

namespace zelto {

namespace {
std::string PathOf(const engine::Transform& t) {
    std::string p = t.gameObject().name;
    for (const engine::Transform* a = t.parent(); a; a = a->parent()) p = a->gameObject().name + "/" + p;
    return p;
}
}  // namespace

engine::GameObject* ResolveObject(const engine::Component& from, const std::string& path) {
    if (path.empty()) return nullptr;
    engine::Transform* root = from.transform().root();
    if (root) {
        if (root->gameObject().name == path) return &root->gameObject();
        if (engine::Transform* t = root->Find(path)) return &t->gameObject();
    }
    // Without a slash the text is compared with bare object names, otherwise with the full path
    // from the root.
    const bool isPath = path.find('/') != std::string::npos;
    for (engine::GameObject* go : engine::GameObject::FindAll(true)) {
        if (go->destroyed()) continue;
        if (isPath ? PathOf(go->transform()) == path : go->name == path) return go;
    }
    if (isPath) {
        // A path relative to some object: match its tail.
        for (engine::GameObject* go : engine::GameObject::FindAll(true)) {
            const std::string full = PathOf(go->transform());
            // The character before the tail must be a slash, so "Canvas/Jump" matches
            // "UI/Canvas/Jump" but not "MyCanvas/Jump". Requiring a longer full path keeps that
            // index in range.
            if (full.size() > path.size() && full.compare(full.size() - path.size(), path.size(), path) == 0 &&
                full[full.size() - path.size() - 1] == '/')
                return go;
        }
    }
    return nullptr;
}

void ResolveInto(const engine::Component& from, const std::string& field, const std::string& path,
                 engine::Handle<engine::GameObject>& out) {
    if (path.empty()) return;
    // On failure `out` keeps its previous value.
    if (engine::GameObject* go = ResolveObject(from, path)) {
        out = go;
        return;
    }
    engine::Log::Error(std::string(from.TypeName()) + " on '" + from.name() + "': " + field + " '" + path +
                       "' not found");
}

}  // namespace zelto
