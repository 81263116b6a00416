// Content JSON: component factories of the physics types and the object shorthands
// "collider", "friction" and "rigidbody" (docs/physics.md).
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/Physics.h"

namespace engine {
namespace {

void ReadMaterial(Collider& c, Fields& f) {
    bool trig = false;
    if (f.get("isTrigger", trig)) c.isTrigger(trig);
    if (f.get("trigger", trig)) c.isTrigger(trig);
    float v = 0;
    if (f.get("friction", v)) c.friction(v);
    if (f.get("dynamicFriction", v)) c.dynamicFriction(v);
    if (f.get("staticFriction", v)) c.staticFriction(v);
    if (f.get("bounciness", v)) c.bounciness(v);
}

bool ReadDirection(Fields& f, int& out) {
    const Json* j = f.raw("direction");
    if (!j) return false;
    if (j->is_number_integer() && j->get<int>() >= 0 && j->get<int>() <= 2) {
        out = j->get<int>();
        return true;
    }
    if (j->is_string()) {
        std::string s = j->get<std::string>();
        if (s == "x" || s == "y" || s == "z") {
            out = s[0] - 'x';
            return true;
        }
    }
    Log::Error(f.what() + ": field 'direction' must be 0, 1, 2 or \"x\", \"y\", \"z\"");
    return false;
}

void ReadBox(BoxCollider& c, Fields& f) {
    Vector3 v;
    if (f.get("center", v)) c.center(v);
    if (f.get("size", v)) c.size(v);
}
void ReadSphere(SphereCollider& c, Fields& f) {
    Vector3 v;
    float r = 0;
    if (f.get("center", v)) c.center(v);
    if (f.get("radius", r)) c.radius(r);
}
void ReadCapsule(CapsuleCollider& c, Fields& f) {
    Vector3 v;
    float x = 0;
    int d = 1;
    if (f.get("center", v)) c.center(v);
    if (f.get("radius", x)) c.radius(x);
    if (f.get("height", x)) c.height(x);
    if (ReadDirection(f, d)) c.direction(d);
}
void ReadMesh(MeshCollider& c, Fields& f) {
    bool convex = false;
    if (f.get("convex", convex)) c.convex(convex);
    std::vector<Vector3> verts;
    std::vector<int> idx;
    if (const Json* v = f.raw("vertices")) {
        bool ok = v->is_array();
        if (ok)
            for (auto& p : *v) {
                Vector3 q;
                if (!ReadVector3(p, q)) ok = false;
                verts.push_back(q);
            }
        if (!ok) {
            Log::Error(f.what() + ": field 'vertices' must be a list of [x, y, z]");
            verts.clear();
        }
    }
    f.get("indices", idx);
    if (!verts.empty()) {
        if (idx.size() % 3 != 0) Log::Error(f.what() + ": 'indices' is not a multiple of 3; the rest is ignored");
        c.SetTriangles(std::move(verts), std::move(idx));
    }
}

void ReadRigidbody(Rigidbody& rb, Fields& f) {
    float v = 0;
    bool b = false;
    if (f.get("mass", v)) {
        if (v > 0) rb.mass(v);
        else Log::Error(f.what() + ": 'mass' must be positive");
    }
    if (f.get("drag", v)) rb.drag(v);
    if (f.get("angularDrag", v)) rb.angularDrag(v);
    if (f.get("useGravity", b)) rb.useGravity(b);
    if (f.get("isKinematic", b)) rb.isKinematic(b);
    if (f.get("kinematic", b)) rb.isKinematic(b);
    if (f.get("freezeRotation", b)) rb.freezeRotation(b);
    std::string mode;
    if (f.get("collisionDetection", mode)) {
        if (mode == "continuous") rb.collisionDetectionMode(CollisionDetectionMode::Continuous);
        else if (mode == "discrete") rb.collisionDetectionMode(CollisionDetectionMode::Discrete);
        else Log::Error(f.what() + ": 'collisionDetection' must be \"discrete\" or \"continuous\"");
    }
}

// The collider that fits the object's MeshRenderer primitive (a unit box without one).
Collider* AddFittingCollider(GameObject& go, const std::string& shape) {
    const MeshRenderer* r = go.GetComponent<MeshRenderer>();
    PrimitiveShape ps = r ? r->shape : PrimitiveShape::Box;
    Vector3 size = r ? Vector3{std::fabs(r->size.x), std::fabs(r->size.y), std::fabs(r->size.z)} : Vector3::one();
    if (shape == "box") ps = PrimitiveShape::Box;
    else if (shape == "sphere") ps = PrimitiveShape::Sphere;
    else if (shape == "capsule") ps = PrimitiveShape::Capsule;
    else if (shape == "mesh") ps = PrimitiveShape::Mesh;
    if (shape == "convex") {
        auto* c = go.AddComponent<MeshCollider>();
        c->convex(true);
        return c;
    }
    switch (ps) {
        case PrimitiveShape::Box:
        case PrimitiveShape::None: {
            auto* c = go.AddComponent<BoxCollider>();
            c->size(size);
            return c;
        }
        case PrimitiveShape::Sphere: {
            auto* c = go.AddComponent<SphereCollider>();
            c->radius(0.5f * std::fmax(size.x, std::fmax(size.y, size.z)));
            return c;
        }
        case PrimitiveShape::Capsule: {
            auto* c = go.AddComponent<CapsuleCollider>();
            c->radius(0.5f * std::fmax(size.x, size.z));
            c->height(size.y);
            return c;
        }
        case PrimitiveShape::Wedge:
        case PrimitiveShape::Cylinder: {
            auto* c = go.AddComponent<MeshCollider>();
            c->convex(true);
            return c;
        }
        case PrimitiveShape::Plane:
        case PrimitiveShape::Mesh: {
            return go.AddComponent<MeshCollider>();
        }
    }
    return nullptr;
}

void ColliderShorthand(GameObject& go, const Json& spec, const std::string& where) {
    const bool hasCollider = spec.contains("collider");
    if (!hasCollider) {
        if (spec.contains("friction")) Log::Warning(where + ": 'friction' without a 'collider' is ignored");
        return;
    }
    const Json& j = spec["collider"];
    Collider* c = nullptr;
    if (j.is_boolean()) {
        if (j.get<bool>()) c = AddFittingCollider(go, "auto");
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "none") return;
        if (s != "solid" && s != "trigger" && s != "auto" && s != "box" && s != "sphere" && s != "capsule" &&
            s != "mesh" && s != "convex") {
            Log::Error(where + ": unknown collider '" + s + "'");
            return;
        }
        c = AddFittingCollider(go, s);
        if (c && s == "trigger") c->isTrigger(true);
    } else if (j.is_object()) {
        Fields f(j, where + ": collider");
        std::string shape = "auto";
        f.get("shape", shape);
        c = AddFittingCollider(go, shape);
        if (c) {
            ReadMaterial(*c, f);
            if (auto* b = dynamic_cast<BoxCollider*>(c)) ReadBox(*b, f);
            else if (auto* s = dynamic_cast<SphereCollider*>(c)) ReadSphere(*s, f);
            else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) ReadCapsule(*k, f);
            else if (auto* m = dynamic_cast<MeshCollider*>(c)) ReadMesh(*m, f);
        }
        f.Finish();
    } else {
        Log::Error(where + ": 'collider' must be true/false, a name or an object");
        return;
    }
    if (c && spec.contains("friction")) {
        if (spec["friction"].is_number()) c->friction(spec["friction"].get<float>());
        else Log::Error(where + ": 'friction' must be a number");
    }
}

void RigidbodyShorthand(GameObject& go, const Json& spec, const std::string& where) {
    if (!spec.contains("rigidbody")) return;
    const Json& j = spec["rigidbody"];
    if (j.is_boolean()) {
        if (j.get<bool>()) go.AddComponent<Rigidbody>();
        return;
    }
    if (!j.is_object()) {
        Log::Error(where + ": 'rigidbody' must be true/false or an object");
        return;
    }
    auto* rb = go.AddComponent<Rigidbody>();
    Fields f(j, where + ": rigidbody");
    ReadRigidbody(*rb, f);
    f.Finish();
}

template <class T, class R>
void RegisterCollider(const char* name, R read) {
    ComponentRegistry::Register(name, [read](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<T>();
        ReadMaterial(*c, f);
        read(*c, f);
        return c;
    });
}
}  // namespace

void Physics::RegisterContent() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register("Rigidbody", [](GameObject& go, Fields& f) -> Component* {
        auto* rb = go.AddComponent<Rigidbody>();
        ReadRigidbody(*rb, f);
        return rb;
    });
    RegisterCollider<BoxCollider>("BoxCollider", ReadBox);
    RegisterCollider<SphereCollider>("SphereCollider", ReadSphere);
    RegisterCollider<CapsuleCollider>("CapsuleCollider", ReadCapsule);
    RegisterCollider<MeshCollider>("MeshCollider", ReadMesh);
    SceneLoader::AddShorthandHandler([](GameObject& go, const Json& spec, const std::string& where) {
        ColliderShorthand(go, spec, where);
        RigidbodyShorthand(go, spec, where);
    });
}

}  // namespace engine
