/*
 * Declares the object that owns a transform and a list of components, with templates for looking
 * components up by type. Adding a component passes ownership to Attach and hands back a raw
 * pointer. Lookups test that list with dynamic_cast and walk to children or parents through the
 * transforms, while the static searches start from FindAll. Component's forwarding methods are
 * defined at the end because they need the complete GameObject type.
 */
#pragma once
// A named object in a scene: one Transform, any number of components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // Creates an object in the scene being built, else in the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // Uses the given scene as it is, whereas Create derives one from the parent.
    static GameObject* CreateIn(Scene& scene, std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    // The object's own switch. It can be true while activeInHierarchy is false because an ancestor
    // is off.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Reads the pending mark, so it can be true while the object still exists and handles to it
    // still resolve.
    bool destroyed() const { return destroyPending_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        // Taken before the move, which leaves c null.
        T* raw = c.get();
        Attach(std::move(c));
        // On an active object outside a batch, Attach has already made the awake call, so anything
        // the caller sets through this pointer comes after it. Values needed during awake belong
        // in the constructor arguments.
        return raw;
    }
    // The pointer must not be null, since Attach dereferences it.
    Component* AddComponentInstance(std::unique_ptr<Component> c) {
        Component* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    // Returns the first match in the order of attachment. Derived types match too, and disabled
    // components are not filtered out.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, starting with this object: with children A and B, a match below A wins over one
    // on B.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : transform_.children())
            if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends without clearing, which lets the recursion collect into one vector; results already
    // in out are kept.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto* ch : transform_.children()) ch->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // Starts with this object and climbs to the root, regardless of active state.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    // Includes components already marked as destroyed, so callers must check for that as CloneTree
    // does.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finding. Find* look at active objects only unless includeInactive.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static std::vector<GameObject*> FindAll(bool includeInactive = false);
    // includeInactive lifts two filters at once: inactive objects and disabled components.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (auto* go : FindAll(includeInactive))
            if (auto* t = go->GetComponent<T>())
                if (includeInactive || t->enabled()) return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (auto* go : FindAll(includeInactive))
            for (auto* t : go->GetComponents<T>())
                if (includeInactive || t->enabled()) out.push_back(t);
        return out;
    }

    // Deferred to the end of the frame (or after `delay` seconds of scaled time). Children go too.
    static void Destroy(GameObject* go, float delay = 0.0f);
    static void Destroy(Component* c, float delay = 0.0f);
    // Keeps a root object alive across single scene loads.
    static void DontDestroyOnLoad(GameObject* go);
    // Copies an object with its children and cloneable components.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    static GameObject* Instantiate(const GameObject& original, const Vector3& pos, const Quaternion& rot,
                                   Transform* parent = nullptr);

private:
    friend class Scene;
    friend class Transform;
    friend class EngineCore;
    friend class Component;
    // Private, so outside code has to go through Create or CreateIn, which put the object into a
    // scene's owning list.
    GameObject(std::string n, Scene* scene);
    void Attach(std::unique_ptr<Component> c);
    // Expects the parent's activeInHierarchy, or true for a root.
    void RefreshActive(bool parentActive);
    void MoveToScene(Scene* s);

    // Built from this before the members below are initialised, so Transform's constructor must
    // not read them.
    Transform transform_{this};
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    // Cached result that RefreshActive keeps up to date. It starts true, which fits a root whose
    // own switch is on.
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    // Declared last so that it is destroyed first: component destructors can still reach the
    // owner's transform and name. Keep it below them.
    std::vector<std::unique_ptr<Component>> components_;
};

// These forwards need owner_, which Attach sets, so they must not be called from a component's
// constructor.
inline Transform& Component::transform() const { return owner_->transform(); }
inline const std::string& Component::name() const { return owner_->name; }
inline const std::string& Component::tag() const { return owner_->tag; }
inline bool Component::CompareTag(const std::string& t) const { return owner_->tag == t; }
// Searches the owner's whole list, so the result may be the calling component itself.
template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

}  // namespace engine
