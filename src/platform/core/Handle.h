#pragma once
// Weak references to engine objects. A Handle reads empty once its object is destroyed (deferred
// destroy has run) or its scene is unloaded. Registration slots and every static `i` are handles.
#include <memory>

namespace engine {

// Base of everything a Handle can point at (GameObject, Component).
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::shared_ptr<void>& Life() const { return life_; }

private:
    std::shared_ptr<void> life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // T must derive from Object (or pass the owner's life explicitly, for interfaces).
    template <class U>
    Handle(U* p) : ptr_(p), life_(p ? std::weak_ptr<void>(p->Life()) : std::weak_ptr<void>()) {}
    Handle(T* p, const std::shared_ptr<void>& life) : ptr_(p), life_(life) {}
    template <class U>
    Handle(const Handle<U>& other) : ptr_(other.get()), life_(other.life()) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    const std::weak_ptr<void>& life() const { return life_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
