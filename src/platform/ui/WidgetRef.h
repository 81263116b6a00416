#pragma once
// A reference from a widget to another component (a dropdown's caption, a scroll view's content).
// It is clone-aware: when the widget is copied with its object (templates), a target inside the
// copied hierarchy is re-found in the copy by child position, so a copied list cell points at its
// own label, not the template's. Content sets a path, resolved on first use below the owner
// first, then anywhere.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"

namespace engine {

namespace uidetail {
bool Assembling();  // a scene, prefab or copy is being put together
}

template <class T>
class WidgetRef {
public:
    WidgetRef() = default;
    WidgetRef(const WidgetRef& o) : path_(o.path_), childPath_(o.childPath_), pending_(o.pending_) {
        T* t = o.target_.get();
        GameObject* base = o.base_.get();
        if (!t) {
            if (!o.pending_) pending_ = false;
            return;
        }
        // Inside the copied hierarchy: remember where, re-find it in the copy.
        std::vector<int> idx;
        GameObject* go = &t->gameObject();
        const Transform* tr = &go->transform();
        while (base && tr && tr != &base->transform()) {
            idx.insert(idx.begin(), tr->GetSiblingIndex());
            tr = tr->parent();
        }
        if (base && tr == &base->transform()) {
            childPath_ = std::move(idx);
            path_.clear();
            pending_ = true;
        } else {
            target_ = o.target_;  // outside the copy: the same object, as a hand-made link would be
            pending_ = false;
        }
    }
    WidgetRef& operator=(const WidgetRef&) = delete;

    void Set(T* target, const Component& owner) {
        target_ = Handle<T>(target);
        base_ = Handle<GameObject>(&owner.gameObject());
        path_.clear();
        childPath_.clear();
        pending_ = false;
    }
    void Clear() {
        target_.reset();
        path_.clear();
        childPath_.clear();
        pending_ = false;
    }
    // Content: "Viewport/Content" below the owner, else a path anywhere.
    void SetPath(std::string path) {
        Clear();
        path_ = std::move(path);
        pending_ = !path_.empty();
    }
    const std::string& path() const { return path_; }

    T* Get(const Component& owner) const {
        if (pending_) Resolve(owner);
        return target_.get();
    }

private:
    // While objects are being assembled (a scene, a prefab, a copy) the target may not exist yet.
    // A path that finds nothing stays pending, so a later use after the object appears succeeds.
    void Resolve(const Component& owner) const {
        if (uidetail::Assembling()) return;
        GameObject& self = owner.gameObject();
        GameObject* go = nullptr;
        if (!path_.empty()) {
            if (Transform* t = self.transform().Find(path_)) go = &t->gameObject();
            else go = GameObject::Find(path_);
            if (!go) {
                if (!warned_)
                    Log::Warning(std::string("UI: ") + owner.TypeName() + " on '" + self.name + "': no object '" +
                                 path_ + "'");
                warned_ = true;
                return;
            }
        } else {
            const Transform* t = &self.transform();
            for (int i : childPath_) {
                if (i < 0 || i >= t->childCount()) {
                    pending_ = false;
                    return;
                }
                t = t->GetChild(i);
            }
            go = &t->gameObject();
        }
        pending_ = false;
        T* c = go->GetComponent<T>();
        if (!c && !path_.empty())
            Log::Warning(std::string("UI: ") + owner.TypeName() + " on '" + self.name + "': '" + path_ +
                         "' lacks the component it needs");
        target_ = Handle<T>(c);
        base_ = Handle<GameObject>(&self);
    }

    mutable Handle<T> target_;
    mutable Handle<GameObject> base_;  // the object the target was linked from
    std::string path_;
    std::vector<int> childPath_;
    mutable bool pending_ = false;
    mutable bool warned_ = false;
};

// Per-instance state that a copy of the widget starts afresh (focus, a press in progress).
template <class T>
struct Fresh {
    T value{};
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const T& v) {
        value = v;
        return *this;
    }
    operator const T&() const { return value; }
};

}  // namespace engine
