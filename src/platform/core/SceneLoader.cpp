/*
 * Turns JSON documents into scenes and game objects. Load applies the environment and then passes
 * each object entry to BuildObject, which calls itself for children, InstantiatePrefab for prefab
 * references and ComponentRegistry::Create for components. The component registry, the shorthand
 * handlers and the prefab cache are shared by the whole process, so factories and handlers have to
 * be added before the content that relies on them is built. A bad object or component entry is
 * logged and skipped while its siblings are still built.
 */
#include "platform/core/SceneLoader.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/EngineCore.h"
#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {
// An unset `fields` means the type was registered without a field list, which differs from a list
// that is present but empty.
struct Entry {
    ComponentRegistry::Factory factory;
    std::optional<std::vector<FieldInfo>> fields;
};
// A function-local static is constructed on first use, so static initialisers in other source
// files can register types without depending on initialisation order.
std::map<std::string, Entry>& Reg() {
    static std::map<std::string, Entry> r;
    return r;
}
std::vector<std::function<void(GameObject&, const Json&, const std::string&)>>& Shorthands() {
    static std::vector<std::function<void(GameObject&, const Json&, const std::string&)>> v;
    return v;
}
// Parsed prefab documents by name. Entries are not dropped, so a prefab file edited after its
// first use is not read again in the same process.
std::map<std::string, Json>& PrefabCache() {
    static std::map<std::string, Json> c;
    return c;
}

// Called at the start of each registry lookup rather than at start-up. The flag is set before the
// registrations, so the work is done at most once.
void RegisterBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponent("MeshRenderer", FieldTable<MeshRenderer>()
                                          .add("shape", FieldKind::Choice,
                                               [](Fields& f, const char* k, MeshRenderer& r) {
                                                   std::string shape;
                                                   if (!f.get(k, shape)) return;
                                                   r.shape = ParseShape(shape);
                                                   // An unknown shape is logged but does not stop the
                                                   // build: the component stays, with
                                                   // PrimitiveShape::None.
                                                   if (r.shape == PrimitiveShape::None)
                                                       Log::Error(f.what() + ": unknown shape '" + shape + "'");
                                               })
                                          .add("size", &MeshRenderer::size)
                                          .add("color", &MeshRenderer::color)
                                          .add("material", &MeshRenderer::material)
                                          .add("emission", &MeshRenderer::emission)
                                          .add("castShadows", &MeshRenderer::castShadows)
                                          .add("vertices", FieldKind::Other,
                                               [](Fields& f, const char* k, MeshRenderer& r) {
                                                   if (const Json* v = f.raw(k))
                                                       for (auto& p : *v) {
                                                           // An entry that ReadVector3 rejects is not appended.
                                                           Vector3 q;
                                                           if (ReadVector3(p, q)) r.vertices.push_back(q);
                                                       }
                                               })
                                          .add("indices", &MeshRenderer::indices));
    RegisterComponent("Camera", FieldTable<Camera>()
                                    .add("fieldOfView", &Camera::fieldOfView)
                                    .add("near", &Camera::nearClipPlane)
                                    .add("far", &Camera::farClipPlane)
                                    .add("depth", &Camera::depth)
                                    .add("background", &Camera::backgroundColor));
}
}  // namespace

// Registering a name again replaces the earlier factory and its field list. The nullopt makes
// FieldsOf return nullptr for this type.
void ComponentRegistry::Register(const std::string& type, Factory f) { Reg()[type] = {std::move(f), std::nullopt}; }
void ComponentRegistry::Register(const std::string& type, Factory f, std::vector<FieldInfo> fields) {
    Reg()[type] = {std::move(f), std::move(fields)};
}
bool ComponentRegistry::Has(const std::string& type) {
    RegisterBuiltins();
    return Reg().count(type) > 0;
}
// The pointer leads into the registry entry. Adding other types leaves it valid because std::map
// nodes do not move, but registering the same type again replaces the list behind it.
const std::vector<FieldInfo>* ComponentRegistry::FieldsOf(const std::string& type) {
    RegisterBuiltins();
    auto it = Reg().find(type);
    return it != Reg().end() && it->second.fields ? &*it->second.fields : nullptr;
}
// Names come out in sorted order, as the map keeps them, not in order of registration.
std::vector<std::string> ComponentRegistry::Types() {
    RegisterBuiltins();
    std::vector<std::string> v;
    for (auto& [name, e] : Reg()) v.push_back(name);
    return v;
}

// Checks the spec, finds the factory by "type" and lets it add and fill the component. A missing
// type, an unknown type or an exception from the factory is logged and gives nullptr, so the
// caller can go on with the next component.
Component* ComponentRegistry::Create(GameObject& go, const Json& spec, const std::string& where) {
    RegisterBuiltins();
    if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
        Log::Error(where + ": component without a \"type\" on '" + go.name + "'");
        return nullptr;
    }
    std::string type = spec["type"].get<std::string>();
    auto it = Reg().find(type);
    if (it == Reg().end()) {
        Log::Error(where + ": unknown component type '" + type + "' on '" + go.name + "'");
        return nullptr;
    }
    // The label names the source, the type and the object, so messages built from f.what() point
    // to the exact component.
    Fields f(spec, where + ": " + type + " on '" + go.name + "'");
    Component* c = nullptr;
    try {
        c = it->second.factory(go, f);
    } catch (const std::exception& e) {
        Log::Error(f.what() + ": " + e.what());
        return nullptr;
    }
    // "enabled" is handled here for every type, so factories need not read it. It is applied after
    // the factory has returned, and an absent key leaves the component's own state alone.
    if (c) {
        bool en = true;
        if (f.get("enabled", en)) c->enabled(en);
    }
    // Comes last, once the factory and the "enabled" read have taken their keys.
    f.Finish();
    return c;
}

// An environment variable that is set but empty counts as unset, and the compiled-in folder is
// used.
std::string SceneLoader::ContentDir() {
    if (const char* env = std::getenv("ZELTO_CONTENT"); env && *env) return env;
    return ZELTO_CONTENT_DIR;
}
std::string SceneLoader::ContentPath(const std::string& rel) { return ContentDir() + "/" + rel; }

// On failure `error` is filled and `out` keeps its old value, because it is assigned only after a
// successful parse. Binary mode keeps the text byte for byte, so the reported offset matches the
// file.
bool SceneLoader::ReadJsonFile(const std::string& path, Json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // The depth is checked on the raw text, so a document nested too deeply is refused before the
    // parser builds anything from it.
    if (size_t at = 0; JsonTooDeep(text, kMaxJsonDepth, &at)) {
        error = path + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels (at byte " + std::to_string(at) + ")";
        return false;
    }
    // Json::parse throws on malformed text and also on an empty file, so both end up as "invalid
    // JSON".
    try {
        out = Json::parse(text);
    } catch (const std::exception& e) {
        error = path + ": invalid JSON: " + e.what();
        return false;
    }
    return true;
}

void SceneLoader::AddShorthandHandler(std::function<void(GameObject&, const Json&, const std::string&)> h) {
    Shorthands().push_back(std::move(h));
}

void SceneLoader::ReadEnvironment(const Json& j, Scene& scene, const std::string& source) {
    using E = SceneEnvironment;
    // Built on the first call and reused for every later scene. The table holds only member
    // pointers, and the target environment is passed to Read.
    static const FieldTable<E> table = FieldTable<E>()
                                           .add("sky", &E::sky)
                                           .add("skyTop", &E::skyTop)
                                           .add("skyHorizon", &E::skyHorizon)
                                           .add("skyBottom", &E::skyBottom)
                                           .add("ambient", &E::ambient)
                                           .add("sunColor", &E::sunColor)
                                           .add("sunDirection", &E::sunDirection)
                                           .add("sunIntensity", &E::sunIntensity)
                                           .add("fog", &E::fog)
                                           .add("fogColor", &E::fogColor)
                                           .add("fogStart", &E::fogStart)
                                           .add("fogEnd", &E::fogEnd)
                                           .add("snow", &E::snow);
    Fields f(j, source + ": environment");
    table.Read(scene.environment(), f);
    f.Finish();
}

// Creates the object, or instantiates its prefab, then applies transform, shorthands, components,
// children and finally the active flag. Returns nullptr when the entry is not an object or its
// prefab cannot be made; the entry's children are then not built either.
GameObject* SceneLoader::BuildObject(const Json& spec, Transform* parent, const std::string& source) {
    if (!spec.is_object()) {
        Log::Error(source + ": an object entry is not a JSON object");
        return nullptr;
    }
    std::string name = spec.value("name", std::string("GameObject"));
    std::string where = source + ": object '" + name + "'";
    GameObject* go = nullptr;
    if (spec.contains("prefab")) {
        if (!spec["prefab"].is_string()) {
            Log::Error(where + ": \"prefab\" must be a name");
            return nullptr;
        }
        // The prefab is built completely first, and the fields of this entry are applied on top.
        // With {"prefab": "Crate", "position": [1, 0, 2]} the object keeps the name from the
        // prefab document and only its position is replaced; an explicit "name" would override
        // that too.
        go = InstantiatePrefab(spec["prefab"].get<std::string>(), parent);
        if (!go) return nullptr;
        if (spec.contains("name")) go->name = name;
    } else {
        go = GameObject::Create(name, parent);
    }
    Fields f(spec, where);
    // Both keys were consumed above straight from `spec`, so they are marked here as dealt with.
    f.ignore("name");
    f.ignore("prefab");
    std::string tag;
    if (f.get("tag", tag)) go->tag = tag;
    f.get("layer", go->layer);
    // `v` serves both position and scale; each setter runs only if its own key was read, so a
    // position never ends up as the scale.
    Vector3 v;
    if (f.get("position", v)) go->transform().localPosition(v);
    Quaternion q;
    if (f.get("rotation", q)) go->transform().localRotation(q);
    if (f.get("scale", v)) go->transform().localScale(v);
    // Shorthand: "shape"/"size"/"color"/"material" make a MeshRenderer; "collider" is handled by
    // the physics module's shorthand handler.
    if (spec.contains("shape")) {
        // Rebuilds the shorthand keys as an ordinary component spec, so {"shape": s, "color": c}
        // becomes {"type": "MeshRenderer", "shape": s, "color": c} and takes the same path through
        // Create as a listed component. The keys are marked as ignored only when "shape" is
        // present, because without it nothing uses them.
        Json r = {{"type", "MeshRenderer"}};
        for (const char* k : {"shape", "size", "color", "material", "emission"}) {
            f.ignore(k);
            if (spec.contains(k)) r[k] = spec[k];
        }
        ComponentRegistry::Create(*go, r, source);
    }
    // These keys are left to the shorthand handlers, which get the raw `spec` rather than `f`.
    f.ignore("collider");
    f.ignore("friction");
    f.ignore("rigidbody");
    // Handlers run before the "components" array is built, so they can rely on the shorthand
    // MeshRenderer but not on listed components. For a prefab reference they run twice on the same
    // object: first with the prefab's document, then with this entry.
    for (auto& h : Shorthands()) h(*go, spec, where);
    if (const Json* comps = f.raw("components")) {
        if (!comps->is_array()) Log::Error(where + ": \"components\" must be an array");
        else
            for (auto& c : *comps) ComponentRegistry::Create(*go, c, source);
    }
    // Children are parented to this object's transform. A child that fails returns nullptr, which
    // is ignored, so the remaining children are still built.
    if (const Json* kids = f.raw("children")) {
        if (!kids->is_array()) Log::Error(where + ": \"children\" must be an array");
        else
            for (auto& k : *kids) BuildObject(k, &go->transform(), source);
    }
    // Done last, so components and children exist before the object is switched off. Only false
    // has an effect.
    bool active = true;
    if (f.get("active", active) && !active) go->SetActive(false);
    f.Finish();
    return go;
}

// Builds a new object from the cached document on each call, reading the file only the first time.
// A failed read is not cached, so a later call tries the file again.
GameObject* SceneLoader::InstantiatePrefab(const std::string& name, Transform* parent) {
    auto& cache = PrefabCache();
    auto it = cache.find(name);
    if (it == cache.end()) {
        // The name becomes part of a file path, so separators and ".." are refused. Checking on a
        // cache miss is enough, since only names that passed can be in the cache.
        if (name.find("..") != std::string::npos || name.find('/') != std::string::npos) {
            Log::Error("prefab name '" + name + "' is not a plain name");
            return nullptr;
        }
        Json doc;
        std::string err;
        if (!ReadJsonFile(ContentPath("prefabs/" + name + ".json"), doc, err)) {
            Log::Error("prefab '" + name + "': " + err);
            return nullptr;
        }
        // The build below may instantiate other prefabs and so add to this cache while it->second
        // is still being read. That works because inserting into a std::map keeps existing
        // iterators and references valid; another container might not.
        it = cache.emplace(name, std::move(doc)).first;
    }
    auto& core = EngineCore::I();
    // The batch covers the whole object tree. Nested prefabs and scene loads open their own
    // batches around or inside this one, so each Begin needs its matching End.
    core.BeginBatch();
    GameObject* go = BuildObject(it->second, parent, "prefab " + name);
    core.EndBatch();
    return go;
}

// Returns false only when the document is not an object or "objects" is not an array; bad entries
// inside the array do not change the result. The environment is applied first, so it has already
// changed when "objects" turns out to be unusable.
bool SceneLoader::Load(Scene& scene, const Json& doc, const std::string& source) {
    if (!doc.is_object()) {
        Log::Error(source + ": a scene document must be a JSON object");
        return false;
    }
    Fields f(doc, source);
    if (const Json* env = f.raw("environment")) ReadEnvironment(*env, scene, source);
    // Accepted in a scene document but not used by the loader.
    f.ignore("name");
    f.ignore("description");
    f.ignore("route");
    f.ignore("meta");
    if (const Json* objs = f.raw("objects")) {
        if (!objs->is_array()) {
            Log::Error(source + ": \"objects\" must be an array");
            return false;
        }
        for (auto& o : *objs) BuildObject(o, nullptr, source);
    }
    f.Finish();
    return true;
}

// Tells only whether the file can be opened, not whether its JSON is valid. The name follows the
// same rule as prefab names, and an empty one is refused as well.
bool SceneLoader::HasSceneFile(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
    std::ifstream in(ContentPath("scenes/" + name + ".json"));
    return static_cast<bool>(in);
}

// The path doubles as the source label in messages from Load.
bool SceneLoader::LoadFile(Scene& scene, const std::string& path) {
    Json doc;
    std::string err;
    if (!ReadJsonFile(path, doc, err)) {
        Log::Error(err);
        return false;
    }
    return Load(scene, doc, path);
}

}  // namespace engine
