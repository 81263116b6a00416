// Content JSON: component factories of the physics types and the object shorthands
// "collider", "friction" and "rigidbody" (docs/physics.md).
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/Physics.h"

namespace engine {
namespace {

// Turns JSON into colliders and rigid bodies, both as named components and through short keys on
// an object. The field tables, each built once on first use, map keys to setters or small reader
// functions and serve both routes. For the short form, ColliderShorthand has AddFittingCollider
// pick and add a collider, then reads an object's remaining fields with the table of the type it
// got; RigidbodyShorthand does the same with a single type. The readers here log a bad value and
// leave the component's setting as it was.
const FieldTable<Collider>& MaterialFields() {
    static const FieldTable<Collider> t = FieldTable<Collider>()
                                              .set("isTrigger", &Collider::isTrigger)
                                              .set("trigger", &Collider::isTrigger)
                                              .set("friction", &Collider::friction)
                                              .set("dynamicFriction", &Collider::dynamicFriction)
                                              .set("staticFriction", &Collider::staticFriction)
                                              .set("bounciness", &Collider::bounciness);
    return t;
}

// Accepts the axis as a number or a letter, which is why it is a reader of its own and not a plain
// setter. A missing key returns quietly and keeps the current direction; other input, such as 3,
// 1.0 or "X", is logged.
void ReadDirection(Fields& f, const char* k, CapsuleCollider& c) {
    const Json* j = f.raw(k);
    if (!j) return;
    if (j->is_number_integer() && j->get<int>() >= 0 && j->get<int>() <= 2) {
        c.direction(j->get<int>());
        return;
    }
    if (j->is_string()) {
        std::string s = j->get<std::string>();
        if (s == "x" || s == "y" || s == "z") {
            // The three letters follow each other in the character set, so "x", "y" and "z" become
            // 0, 1 and 2.
            c.direction(s[0] - 'x');
            return;
        }
    }
    Log::Error(f.what() + ": field '" + k + "' must be 0, 1, 2 or \"x\", \"y\", \"z\"");
}

// Each collider's table starts with the material fields.
const FieldTable<BoxCollider>& BoxFields() {
    static const FieldTable<BoxCollider> t = FieldTable<BoxCollider>()
                                                 .include(MaterialFields())
                                                 .set("center", &BoxCollider::center)
                                                 .set("size", &BoxCollider::size);
    return t;
}
const FieldTable<SphereCollider>& SphereFields() {
    static const FieldTable<SphereCollider> t = FieldTable<SphereCollider>()
                                                    .include(MaterialFields())
                                                    .set("center", &SphereCollider::center)
                                                    .set("radius", &SphereCollider::radius);
    return t;
}
const FieldTable<CapsuleCollider>& CapsuleFields() {
    static const FieldTable<CapsuleCollider> t = FieldTable<CapsuleCollider>()
                                                     .include(MaterialFields())
                                                     .set("center", &CapsuleCollider::center)
                                                     .set("radius", &CapsuleCollider::radius)
                                                     .set("height", &CapsuleCollider::height)
                                                     .add("direction", FieldKind::Other, ReadDirection);
    return t;
}

// "vertices" sets the triangles with no indices; "indices" then completes them.
void ReadVertices(Fields& f, const char* k, MeshCollider& c) {
    const Json* v = f.raw(k);
    if (!v) return;
    std::vector<Vector3> verts;
    bool ok = v->is_array();
    if (ok)
        for (auto& p : *v) {
            // A bad entry still takes its place in the list, but ok is then false and the whole
            // list is dropped below. Skipping just that entry would shift the later vertices and
            // make the indices point at the wrong ones.
            Vector3 q;
            if (!ReadVector3(p, q)) ok = false;
            verts.push_back(q);
        }
    if (!ok) {
        Log::Error(f.what() + ": field '" + k + "' must be a list of [x, y, z]");
        return;
    }
    // An empty list is not an error; it leaves the collider's triangles as they are.
    if (!verts.empty()) c.SetTriangles(std::move(verts), {});
}
void ReadIndices(Fields& f, const char* k, MeshCollider& c) {
    std::vector<int> idx;
    f.get(k, idx);
    // Indices mean nothing without vertices, so they are dropped without a message when
    // ReadVertices has not set some on this collider before.
    if (c.vertices().empty()) return;
    // This check just reports and the list is passed on whole. Seven indices, for example, make
    // two triangles with one index left over.
    if (idx.size() % 3 != 0) Log::Error(f.what() + ": '" + k + "' is not a multiple of 3; the rest is ignored");
    c.SetTriangles(c.vertices(), std::move(idx));
}
const FieldTable<MeshCollider>& MeshFields() {
    static const FieldTable<MeshCollider> t = FieldTable<MeshCollider>()
                                                  .include(MaterialFields())
                                                  .set("convex", &MeshCollider::convex)
                                                  .add("vertices", FieldKind::Other, ReadVertices)
                                                  .add("indices", FieldKind::Ints, ReadIndices);
    return t;
}

const FieldTable<Rigidbody>& RigidbodyFields() {
    using R = Rigidbody;
    static const FieldTable<R> t =
        FieldTable<R>()
            .add("mass", FieldKind::Float,
                 [](Fields& f, const char* k, R& rb) {
                     // Mass has to be above zero because ApplyPushes divides forces and impulses
                     // by it, and Bullet treats a mass of 0 as immovable. A rejected value leaves
                     // the mass unchanged.
                     float v = 0;
                     if (!f.get(k, v)) return;
                     if (v > 0) rb.mass(v);
                     else Log::Error(f.what() + ": '" + k + "' must be positive");
                 })
            .set("drag", &R::drag)
            .set("angularDrag", &R::angularDrag)
            .set("useGravity", &R::useGravity)
            .set("isKinematic", &R::isKinematic)
            .set("kinematic", &R::isKinematic)
            .set("freezeRotation", &R::freezeRotation)
            .add("collisionDetection", FieldKind::Choice, [](Fields& f, const char* k, R& rb) {
                // The two names are matched exactly, in lower case; another string is logged and
                // the mode stays as it was.
                std::string mode;
                if (!f.get(k, mode)) return;
                if (mode == "continuous") rb.collisionDetectionMode(CollisionDetectionMode::Continuous);
                else if (mode == "discrete") rb.collisionDetectionMode(CollisionDetectionMode::Discrete);
                else Log::Error(f.what() + ": '" + k + "' must be \"discrete\" or \"continuous\"");
            });
    return t;
}

// The collider that fits the object's MeshRenderer primitive (a unit box without one).
Collider* AddFittingCollider(GameObject& go, const std::string& shape) {
    const MeshRenderer* r = go.GetComponent<MeshRenderer>();
    PrimitiveShape ps = r ? r->shape : PrimitiveShape::Box;
    // A renderer size may be negative, as for a mirrored object, but a collider's dimensions must
    // not be, so the signs are dropped.
    Vector3 size = r ? Vector3{std::fabs(r->size.x), std::fabs(r->size.y), std::fabs(r->size.z)} : Vector3::one();
    // A shape named here overrides the renderer's primitive. Names not in this chain, such as
    // "auto", "solid" and "trigger", keep the renderer's choice, or the box when there is no
    // renderer.
    if (shape == "box") ps = PrimitiveShape::Box;
    else if (shape == "sphere") ps = PrimitiveShape::Sphere;
    else if (shape == "capsule") ps = PrimitiveShape::Capsule;
    else if (shape == "mesh") ps = PrimitiveShape::Mesh;
    // Handled ahead of the switch because convex is a setting of MeshCollider and has no
    // PrimitiveShape value to select.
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
            // A sphere has one radius, so the largest side decides and the sphere reaches the
            // box's faces on that axis: size (1, 2, 3) gives 1.5.
            c->radius(0.5f * std::fmax(size.x, std::fmax(size.y, size.z)));
            return c;
        }
        case PrimitiveShape::Capsule: {
            auto* c = go.AddComponent<CapsuleCollider>();
            // The capsule stands along y here: the wider of x and z gives the radius and y the
            // full height. Size (1, 2, 0.5) gives radius 0.5 and height 2.
            c->radius(0.5f * std::fmax(size.x, size.z));
            c->height(size.y);
            return c;
        }
        case PrimitiveShape::Wedge:
        case PrimitiveShape::Cylinder: {
            // Wedges and cylinders have no collider type of their own here, so a convex mesh takes
            // their place.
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
        // true works like "auto". With false, c stays null, so no collider is added and a
        // "friction" key is skipped without a warning.
        if (j.get<bool>()) c = AddFittingCollider(go, "auto");
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "none") return;
        // Names are checked before AddFittingCollider runs, because it would take an unknown one
        // as "auto" and add a collider for a typing error.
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
        // The shape is read first, since the collider must exist before the table for its type can
        // be chosen.
        f.get("shape", shape);
        c = AddFittingCollider(go, shape);
        // The casts find out which type was added, as "auto" leaves that to the renderer. Each
        // table has setters for one collider class, so a radius is known for a sphere but not for
        // a box.
        if (auto* b = dynamic_cast<BoxCollider*>(c)) BoxFields().Read(*b, f);
        else if (auto* s = dynamic_cast<SphereCollider*>(c)) SphereFields().Read(*s, f);
        else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) CapsuleFields().Read(*k, f);
        else if (auto* m = dynamic_cast<MeshCollider*>(c)) MeshFields().Read(*m, f);
        else if (c) MaterialFields().Read(*c, f);
        f.Finish();
    } else {
        Log::Error(where + ": 'collider' must be true/false, a name or an object");
        return;
    }
    // Applied last, so an object's own "friction" key wins over one given inside the "collider"
    // object. The type is tested first because converting a string to float would throw.
    if (c && spec.contains("friction")) {
        if (spec["friction"].is_number()) c->friction(spec["friction"].get<float>());
        else Log::Error(where + ": 'friction' must be a number");
    }
}

void RigidbodyShorthand(GameObject& go, const Json& spec, const std::string& where) {
    if (!spec.contains("rigidbody")) return;
    const Json& j = spec["rigidbody"];
    // true adds a Rigidbody with its default settings, and false adds nothing.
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
    RigidbodyFields().Read(*rb, f);
    f.Finish();
}

}  // namespace

void Physics::RegisterContent() {
    // Makes repeated calls harmless: a second run would add the shorthand handler again.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponent("Rigidbody", RigidbodyFields());
    RegisterComponent("BoxCollider", BoxFields());
    RegisterComponent("SphereCollider", SphereFields());
    RegisterComponent("CapsuleCollider", CapsuleFields());
    RegisterComponent("MeshCollider", MeshFields());
    // One handler covers both short forms, with the collider added before the rigid body. Either
    // key may be absent, as each function checks for its own.
    SceneLoader::AddShorthandHandler([](GameObject& go, const Json& spec, const std::string& where) {
        ColliderShorthand(go, spec, where);
        RigidbodyShorthand(go, spec, where);
    });
}

}  // namespace engine
