#pragma once
// Position, rotation and scale of a GameObject, local to its parent. World values are derived.
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void localScale(const Vector3& s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void localEulerAngles(const Vector3& e) { localRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void position(const Vector3& p);
    Quaternion rotation() const;
    void rotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(const Vector3& e) { rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return rotation().inverse() * d; }
    Matrix4 localToWorldMatrix() const;

    void Translate(const Vector3& d, bool worldSpace = false);
    void Rotate(const Vector3& eulerDeg, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::up());

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like re-parenting an object by hand.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    // Child by name, or by a path "a/b/c" below this transform (inactive ones included).
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }  // clamped to the parent's count
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    // Change stamps: physics uses them to notice a transform moved by hand.
    uint64_t stamp() const { return stamp_; }
    uint64_t hierarchyStamp() const;  // newest stamp of this transform and its ancestors
    // Write a pose without bumping the stamp (physics writing back its own result).
    void SetWorldPoseSilently(const Vector3& p, const Quaternion& q);

private:
    friend class GameObject;
    friend class EngineCore;
    void Touch();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint64_t stamp_ = 0;
};

}  // namespace engine
