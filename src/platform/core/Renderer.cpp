#include "platform/core/Renderer.h"

#include "platform/core/GameObject.h"

namespace engine {

const char* ShapeName(PrimitiveShape s) {
    switch (s) {
        case PrimitiveShape::None: return "none";
        case PrimitiveShape::Box: return "box";
        case PrimitiveShape::Wedge: return "wedge";
        case PrimitiveShape::Cylinder: return "cylinder";
        case PrimitiveShape::Sphere: return "sphere";
        case PrimitiveShape::Capsule: return "capsule";
        case PrimitiveShape::Plane: return "plane";
        case PrimitiveShape::Mesh: return "mesh";
    }
    return "none";
}

PrimitiveShape ParseShape(const std::string& s) {
    for (auto k : {PrimitiveShape::Box, PrimitiveShape::Wedge, PrimitiveShape::Cylinder, PrimitiveShape::Sphere,
                   PrimitiveShape::Capsule, PrimitiveShape::Plane, PrimitiveShape::Mesh})
        if (s == ShapeName(k)) return k;
    if (s == "ramp") return PrimitiveShape::Wedge;
    return PrimitiveShape::None;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (auto* c : GameObject::FindObjectsOfType<Camera>(false)) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

}  // namespace engine
