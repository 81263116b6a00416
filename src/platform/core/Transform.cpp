/*
 * Keeps each object's pose relative to its parent and derives world values by walking up the
 * parent chain on every call, with no cache. World setters convert into the parent's frame and
 * store local values. Changes to the pose or parent take a new number from one shared counter,
 * which lets a reader detect movement by comparing stamps. Parent and child links are raw pointers
 * that have to be updated on both sides together.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "platform/core/GameObject.h"

namespace engine {
namespace {
// The first stamp is 1, so 0 stays the mark of a transform never touched.
uint64_t NextStamp() {
    static uint64_t s = 0;
    return ++s;
}
// Divides per axis. An axis scaled to nearly zero yields 0 instead of infinity or NaN, which would
// otherwise spread into stored positions.
Vector3 SafeDiv(const Vector3& a, const Vector3& s) {
    auto d = [](float v, float k) { return std::fabs(k) > 1e-12f ? v / k : 0.0f; };
    return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}
}  // namespace

void Transform::Touch() { stamp_ = NextStamp(); }

void Transform::localPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::localRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    Touch();
}
void Transform::localScale(const Vector3& s) {
    localScale_ = s;
    Touch();
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::position(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::rotation(const Quaternion& q) {
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    Touch();
}

// Multiplies scales axis by axis and ignores rotations in between, so it is only approximate when
// a rotated child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    position(p);
    rotation(q);
}

void Transform::SetWorldPoseSilently(const Vector3& p, const Quaternion& q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
}

// Scale, then rotate, then move, then repeat in the parent. With scale 2, position (1,0,0) and no
// rotation, (3,0,0) becomes (7,0,0).
Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 local = localRotation_ * Vector3::Scale(p, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes the outermost ancestor first, then this transform's steps in reverse: (7,0,0) goes back
// to (7-1)/2 = 3 on x.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    return SafeDiv(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = Matrix4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::Translate(const Vector3& d, bool worldSpace) {
    position(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const Vector3& e, bool worldSpace) {
    Quaternion q = Quaternion::Euler(e);
    // Multiplying on the left turns about world axes, on the right about the object's own axes.
    if (worldSpace) rotation(q * rotation());
    else localRotation(localRotation_ * q);
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - position();
    // A target at the same point has no direction, so the rotation is left as it was.
    if (d.sqrMagnitude() > 1e-12f) rotation(Quaternion::LookRotation(d, up));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* np, bool worldPositionStays) {
    if (np == parent_ || np == this) return;
    // Refuse cycles: a transform cannot become a child of its own descendant.
    for (Transform* t = np; t; t = t->parent_)
        if (t == this) return;
    // The world pose must be read before the links change, because it is derived through the old
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = np;
    // A child has to live in its parent's scene. Detaching to no parent leaves the scene
    // unchanged.
    if (np) {
        np->children_.push_back(this);
        if (np->owner_->scene() != owner_->scene()) owner_->MoveToScene(np->owner_->scene());
    }
    if (worldPositionStays) {
        localPosition_ = np ? np->InverseTransformPoint(wp) : wp;
        localRotation_ = (np ? np->rotation().inverse() * wr : wr).normalized();
        localScale_ = np ? SafeDiv(ws, np->lossyScale()) : ws;
    }
    Touch();
    // A transform without a parent counts as having an active one.
    owner_->RefreshActive(np ? np->owner_->activeInHierarchy() : true);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name == head) {
            if (slash == std::string_view::npos) return c;
            // When siblings share a name, a branch that lacks the rest of the path is passed over
            // and the next is tried.
            if (Transform* r = c->Find(path.substr(slash + 1))) return r;
        }
    }
    return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Taken out first, so the index refers to the list without it: moving A to 1 in A, B, C gives
    // B, A, C.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Stamps come from one increasing counter, so the maximum rises whenever this transform or an
// ancestor is touched.
uint64_t Transform::hierarchyStamp() const {
    uint64_t m = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_) m = std::max(m, t->stamp_);
    return m;
}

}  // namespace engine
