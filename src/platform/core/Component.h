#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the hooks on the main thread:
//   Awake       once, when the object is first active (at AddComponent if it already is)
//   OnEnable    each time the component becomes enabled and its object active
//   Start       once, before the component's first Update
//   FixedUpdate each fixed step (0.02 s of scaled time), before that step's physics
//   Update      once per frame;  LateUpdate  after every Update and the due routines
//   OnDisable   when disabled or deactivated;  OnDestroy  when destroyed (end of frame)
//   OnCollisionEnter/Exit, OnTriggerEnter/Exit  from the physics step (object must be active)
// Components are called in creation order, so runs are reproducible.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    // Copying (for cloning) gives a fresh, unattached component with the same settings.
    Component(const Component& o);
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void enabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions have no work: the first call takes the component out of that phase's
    // frame list, so a frame visits only components that override the hook.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // A copy of this component with the same settings, for cloning objects. Components that
    // hold state override it (ZELTO_CLONEABLE); the others are skipped with a warning.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    virtual const char* TypeName() const { return "Component"; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed calls in scaled time; they stop with the component.
    void Invoke(std::function<void()> fn, float delay, std::string name = {});
    void InvokeRepeating(std::function<void()> fn, float first, float period, std::string name = {});
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

    bool destroyed() const { return destroyPending_; }

private:
    friend class GameObject;
    friend class EngineCore;
    friend class EngineTickAccess;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable called and OnDisable not yet
    bool destroyPending_ = false;
    uint64_t order_ = 0;
    size_t slot_ = SIZE_MAX;
    size_t phaseSlot_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};  // in EngineCore::phases
    bool camera_ = false;  // counted in EngineCore's camera list (a Camera at registration)
};

#define ZELTO_CLONEABLE(Type)                                                     \
    std::unique_ptr<::engine::Component> Clone() const override {                 \
        return std::make_unique<Type>(*this);                                     \
    }                                                                             \
    const char* TypeName() const override { return #Type; }

#define ZELTO_COMPONENT(Type) \
    const char* TypeName() const override { return #Type; }

}  // namespace engine
