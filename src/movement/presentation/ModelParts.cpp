#include "movement/presentation/ModelParts.h"

#include <cmath>

#include "platform/core/Time.h"

namespace zelto {
using engine::GameObject;
using engine::PrimitiveShape;
using engine::Quaternion;
using engine::Vector3;

void SpinPart::Update() {
    transform().localRotation(transform().localRotation() *
                              Quaternion::AngleAxis(degreesPerSecond * engine::Time::deltaTime(), axis));
}

engine::MeshRenderer* PartBuilder::Add(const std::string& name, PrimitiveShape shape, Vector3 pos, Vector3 size,
                                       Quaternion rot, int slot, engine::Color color, float emission) {
    GameObject* go = GameObject::Create(name, parent_);
    go->transform().localPosition(pos);
    go->transform().localRotation(rot);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->size = size;
    r->color = color;
    r->emission = emission;
    r->castShadows = shadows_;
    if (model_) model_->AddPart(r, slot);
    return r;
}

engine::MeshRenderer* PartBuilder::Between(const std::string& name, PrimitiveShape shape, Vector3 a, Vector3 b,
                                           float w, float h, int slot, engine::Color color, float emission) {
    Vector3 d = b - a;
    float len = d.magnitude();
    bool alongY = shape == PrimitiveShape::Cylinder || shape == PrimitiveShape::Capsule;
    Quaternion rot = len < 1e-6f ? Quaternion::identity()
                     : alongY    ? Quaternion::FromToRotation(Vector3::up(), d / len)
                                 : Quaternion::LookRotation(d / len, std::fabs(d.y) > 0.99f * len ? Vector3::forward()
                                                                                                  : Vector3::up());
    Vector3 size = alongY ? Vector3{w, len, h} : Vector3{w, h, len};
    return Add(name, shape, (a + b) * 0.5f, size, rot, slot, color, emission);
}

PartBuilder PartBuilder::Group(const std::string& name, Vector3 pos, Quaternion rot) const {
    GameObject* go = GameObject::Create(name, parent_);
    go->transform().localPosition(pos);
    go->transform().localRotation(rot);
    return PartBuilder(&go->transform(), model_, shadows_);
}

ModelRenderer* NewModel(const std::string& name, engine::Transform* parent, Vector3 pos, Quaternion rot) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition(pos);
    go->transform().localRotation(rot);
    return go->AddComponent<ModelRenderer>();
}

}  // namespace zelto
