/*
 * Creates, switches, searches, copies and removes scene objects. A scene's object list owns every
 * object made here, and callers get raw pointers. Components come in through Attach, which
 * registers them with EngineCore and either activates them at once or leaves that to the running
 * batch. Active state flows down the transform tree through RefreshActive. Destroy only queues a
 * request with EngineCore, now or after a delay.
 */
#include "platform/core/GameObject.h"

#include <set>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {}

// The body runs before components_ is torn down, so Unregister still gets pointers to live
// components.
GameObject::~GameObject() {
    for (auto& c : components_)
        if (c) EngineCore::I().Unregister(c.get());
}

GameObject* GameObject::CreateIn(Scene& scene, std::string n, Transform* parent) {
    // The constructor is private, so std::make_unique cannot reach it and plain new is needed.
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(n), &scene));
    GameObject* raw = go.get();
    scene.objects_.push_back(std::move(go));
    if (parent) raw->transform_.SetParent(parent, false);
    return raw;
}

GameObject* GameObject::Create(std::string n, Transform* parent) {
    // A child goes into its parent's scene. Without a parent, or with one that has no scene, the
    // scene manager's creation target is used.
    Scene& target = parent && parent->gameObject().scene() ? *parent->gameObject().scene()
                                                            : SceneManager::CreationTarget();
    return CreateIn(target, std::move(n), parent);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before registration and activation, because Component's accessors
    // dereference owner_ without a check.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    auto& core = EngineCore::I();
    core.Register(raw);
    // In a batch nothing is activated here, so a tree that Instantiate is still building gets no
    // awake call from this method.
    if (core.batching()) {
        core.DeferActivation(raw);
        return;
    }
    if (activeInHierarchy_) {
        EngineCore::CallAwake(raw);
        // Both flags are read after CallAwake, so a component disabled or marked for destruction
        // during that call is not enabled.
        if (raw->enabled_ && !raw->destroyPending_) EngineCore::CallOnEnable(raw);
    }
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // A root has no parent to switch it off, so it counts as having an active one.
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

// An object is active only if its own switch and the parent's state are both on. SetActive(true)
// under an inactive parent gives false && true = false, so no callbacks fire until the parent
// comes on.
void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // Stored before the callbacks, so code they run already sees the new state.
        activeInHierarchy_ = now;
        auto& core = EngineCore::I();
        core.StartStateChanged();
        if (!core.batching()) {
            // Counts by index and rereads the size, since a callback may attach components and
            // reallocate the vector, which would invalidate iterators.
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (now) {
                    EngineCore::CallAwake(c);
                    if (c->enabled_) EngineCore::CallOnEnable(c);
                } else {
                    EngineCore::CallOnDisable(c);
                    c->StopAllRoutines();
                }
            }
        }
    }
    // Goes on even if this object's state stayed the same; a child whose result is also unchanged
    // fires nothing.
    for (auto* ch : transform_.children()) ch->gameObject().RefreshActive(activeInHierarchy_);
}

void GameObject::MoveToScene(Scene* s) {
    if (!s || s == scene_) return;
    ++EngineCore::I().cameraEpoch;  // scene order of the cameras may change
    Scene* old = scene_;
    if (old) {
        auto& objs = old->objects_;
        for (auto it = objs.begin(); it != objs.end(); ++it)
            if (it->get() == this) {
                // Ownership moves to the new scene before the slot is erased; erasing first would
                // delete this object in the middle of its own method. The object lands at the end
                // of the new list.
                s->objects_.push_back(std::move(*it));
                objs.erase(it);
                break;
            }
    }
    scene_ = s;
    // A scene's list holds children as entries of their own, so each descendant has to be moved as
    // well.
    for (auto* ch : transform_.children()) ch->gameObject().MoveToScene(s);
}

// Returns a snapshot, loaded scenes first and the persistent scene last. That order decides which
// of several matches Find and FindWithTag return.
std::vector<GameObject*> GameObject::FindAll(bool includeInactive) {
    std::vector<GameObject*> out;
    auto add = [&](Scene* s) {
        for (auto* go : s->Objects())
            if (!go->destroyPending_ && (includeInactive || go->activeInHierarchy_)) out.push_back(go);
    };
    for (Scene* s : SceneManager::LoadedScenes()) add(s);
    add(&SceneManager::DontDestroyScene());
    return out;
}

GameObject* GameObject::Find(std::string_view path) {
    bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (auto* go : FindAll(false))
            if (go->name == path && (!rooted || !go->transform_.parent())) return go;
        return nullptr;
    }
    // A path: match the last name, then walk up comparing parents.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t e = path.find('/', start);
        // For the last part e is npos, so the count is larger than what remains and substr clamps
        // it. "a/b" gives "a", then "b".
        parts.push_back(path.substr(start, e - start));
        if (e == std::string_view::npos) break;
        start = e + 1;
    }
    for (auto* go : FindAll(false)) {
        const Transform* t = &go->transform_;
        bool ok = true;
        // Counts down to 0 without unsigned underflow. For "A/B" the object itself is compared
        // with B, then its parent with A.
        for (size_t i = parts.size(); i-- > 0;) {
            if (!t || t->gameObject().name != parts[i]) {
                ok = false;
                break;
            }
            t = t->parent();
        }
        // t is now the parent of the first named object. A leading slash demands that there is
        // none; without the slash, "A/B" also matches under some other object X.
        if (ok && (!rooted || !t)) return go;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (auto* go : FindAll(false))
        if (go->tag == t) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (auto* go : FindAll(false))
        if (go->tag == t) out.push_back(go);
    return out;
}

void GameObject::Destroy(GameObject* go, float delay) {
    if (!go) return;
    if (delay > 0) {
        auto& core = EngineCore::I();
        EngineCore::Delayed d;
        d.life = go->Life();
        d.owner = nullptr;
        // The handle reads empty if the object is gone before the delay ends, so the callback then
        // queues nothing.
        Handle<GameObject> h(go);
        d.fn = [h] {
            if (auto* g = h.get()) EngineCore::I().QueueDestroy(g);
        };
        // Measured on the engine's clock: at time 10 a delay of 2 is due at 12.
        d.due = core.time + delay;
        core.delayed.push_back(std::move(d));
        return;
    }
    EngineCore::I().QueueDestroy(go);
}

void GameObject::Destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0) {
        auto& core = EngineCore::I();
        EngineCore::Delayed d;
        d.life = c->Life();
        // Guards against the component going away earlier, for instance together with its object.
        Handle<Component> h(c);
        d.fn = [h] {
            if (auto* k = h.get()) EngineCore::I().QueueDestroy(k);
        };
        d.due = core.time + delay;
        core.delayed.push_back(std::move(d));
        return;
    }
    EngineCore::I().QueueDestroy(c);
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    Transform* root = go->transform_.root();
    if (root != &go->transform_) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects: '" + go->name + "'");
        // The whole tree moves, so the object passed in is still kept, along with its root.
        go = &root->gameObject();
    }
    go->MoveToScene(&SceneManager::DontDestroyScene());
}

namespace {
// Copies depth first, parent before children. The caller must have opened a batch, so that
// components attached here wait until the tree is complete.
GameObject* CloneTree(const GameObject& src, Transform* parent, std::set<std::string>& warned) {
    GameObject* copy = GameObject::Create(src.name, nullptr);
    if (parent) copy->transform().SetParent(parent, false);
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->transform().localPosition(src.transform().localPosition());
    copy->transform().localRotation(src.transform().localRotation());
    copy->transform().localScale(src.transform().localScale());
    if (!src.activeSelf()) copy->SetActive(false);
    for (auto& c : src.components()) {
        if (c->destroyed()) continue;
        auto cl = c->Clone();
        if (!cl) {
            // insert reports true only for a new name, so each component type is warned about once
            // per Instantiate call, however many objects carry it.
            if (warned.insert(c->TypeName()).second)
                Log::Warning(std::string("Instantiate: component ") + c->TypeName() + " cannot be copied; skipped");
            continue;
        }
        copy->AddComponentInstance(std::move(cl));
    }
    for (auto* ch : src.transform().children()) CloneTree(ch->gameObject(), &copy->transform(), warned);
    return copy;
}
}  // namespace

GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent) {
    auto& core = EngineCore::I();
    core.BeginBatch();
    std::set<std::string> warned;
    GameObject* copy = CloneTree(original, parent, warned);
    copy->name = original.name + "(Clone)";
    // CloneTree copied local values, which mean something else without the original's parent. An
    // original at local (1,0,0) under an unrotated, unscaled parent at (10,0,0) stands at
    // (11,0,0), and the copy is put there too. Scale stays the local one.
    if (!parent) {
        copy->transform().position(original.transform().position());
        copy->transform().rotation(original.transform().rotation());
    }
    // Closed only after name and pose are final, so activation deferred by this batch does not see
    // half-set values.
    core.EndBatch();
    return copy;
}

GameObject* GameObject::Instantiate(const GameObject& original, const Vector3& pos, const Quaternion& rot,
                                    Transform* parent) {
    auto& core = EngineCore::I();
    core.BeginBatch();
    std::set<std::string> warned;
    GameObject* copy = CloneTree(original, parent, warned);
    copy->name = original.name + "(Clone)";
    // Set after parenting, so the requested pose replaces the one copied from the original.
    copy->transform().position(pos);
    copy->transform().rotation(rot);
    core.EndBatch();
    return copy;
}

}  // namespace engine
