#pragma once
// Builds objects from content JSON (map scenes, prefabs). Component types are created through a
// registry, so platform and game code register their own; see docs/content-format.md.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;

class ComponentRegistry {
public:
    // A factory adds the component to `go` and reads its fields from `fields`.
    using Factory = std::function<Component*(GameObject& go, Fields& fields)>;
    static void Register(const std::string& type, Factory f);
    // With the fields the factory reads (a FieldTable's Info; RegisterComponent passes it).
    static void Register(const std::string& type, Factory f, std::vector<FieldInfo> fields);
    static bool Has(const std::string& type);
    // The declared fields of `type`; nullptr when it is unknown or its factory declares none.
    static const std::vector<FieldInfo>* FieldsOf(const std::string& type);
    static std::vector<std::string> Types();
    // Logs an error naming the type when it is unknown; returns nullptr then.
    static Component* Create(GameObject& go, const Json& spec, const std::string& where);
};

class SceneLoader {
public:
    // Content root: $ZELTO_CONTENT, else the source tree's content/ folder.
    static std::string ContentDir();
    static std::string ContentPath(const std::string& relative);
    static bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

    // Whole scene document: {"environment": {...}, "objects": [...]}. Errors are logged; objects
    // that are valid are still built.
    static bool Load(Scene& scene, const Json& doc, const std::string& source);
    static bool LoadFile(Scene& scene, const std::string& path);
    // "scenes/<name>.json" exists under the content root.
    static bool HasSceneFile(const std::string& name);

    static GameObject* BuildObject(const Json& spec, Transform* parent, const std::string& source);
    // content/prefabs/<name>.json, instantiated under `parent` (or at the root).
    static GameObject* InstantiatePrefab(const std::string& name, Transform* parent = nullptr);
    static void ReadEnvironment(const Json& j, Scene& scene, const std::string& source);

    // Hook run on every built object after its components (e.g. shorthand colliders).
    static void AddShorthandHandler(std::function<void(GameObject&, const Json&, const std::string&)> h);
};

}  // namespace engine
