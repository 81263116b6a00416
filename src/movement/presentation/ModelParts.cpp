/*
 * Turns primitive shapes into triangle lists and gathers them into shared meshes, so that many
 * small parts need few renderers. Add and Between settle a part's size and place, MeshOf finds or
 * makes the mesh of its slot, and BakePrimitive builds the shape in a unit box, then scales, turns
 * and moves it into that mesh. Builders made by Group share one slot table, while a Child starts
 * its own table on a new object but reports to the same model.
 */
#include "movement/presentation/ModelParts.h"

#include <cmath>

#include "platform/core/Time.h"

namespace zelto {
using engine::GameObject;
using engine::PrimitiveShape;
using engine::Quaternion;
using engine::Vector3;

// The step is multiplied on the right, so it turns about the object's own axis. At 90 degrees per
// second a frame of 0.02 s adds 1.8 degrees.
void SpinPart::Update() {
    transform().localRotation(transform().localRotation() *
                              Quaternion::AngleAxis(degreesPerSecond * engine::Time::deltaTime(), axis));
}

namespace {

// Unit-box primitives, one triangle at a time; each is turned to face away from `centre`.
struct Mesher {
    std::vector<Vector3> tris;
    void Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 centre = {}) {
        Vector3 n = Vector3::Cross(b - a, c - a);
        // A normal pointing towards `centre` means the corners run the wrong way round, and
        // swapping two of them reverses it. `centre` must lie strictly inside the solid: in the
        // triangle's own plane the dot product is 0 and the order stays as given.
        if (Vector3::Dot(n, (a + b + c) / 3.0f - centre) < 0) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 centre = {}) {
        Tri(a, b, c, centre);
        Tri(a, c, d, centre);
    }
};

void Box(Mesher& m) {
    const float h = 0.5f;
    Vector3 v[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}};
    m.Quad(v[0], v[3], v[2], v[1]);
    m.Quad(v[4], v[5], v[6], v[7]);
    m.Quad(v[0], v[4], v[7], v[3]);
    m.Quad(v[1], v[2], v[6], v[5]);
    m.Quad(v[3], v[7], v[6], v[2]);
    m.Quad(v[0], v[1], v[5], v[4]);
}

// Height 0 at -z rising to the full height at +z, like the renderer's wedge.
void Wedge(Mesher& m) {
    const float h = 0.5f;
    Vector3 a{-h, -h, -h}, b{h, -h, -h}, c{h, -h, h}, d{-h, -h, h}, e{h, h, h}, f{-h, h, h};
    // The slope is the plane y = z, which passes through the origin, so the default centre would
    // give Tri a dot product of 0 there. At z = 0.2 the slope is at y = 0.2 and this point lies
    // below it.
    const Vector3 inside{0, -0.2f, 0.2f};
    m.Quad(a, b, c, d, inside);
    m.Quad(d, c, e, f, inside);
    m.Quad(a, f, e, b, inside);
    m.Tri(a, d, f, inside);
    m.Tri(b, e, c, inside);
}

void Cylinder(Mesher& m, float y0 = -0.5f, float y1 = 0.5f, bool caps = true, int seg = 12) {
    const float r = 0.5f;
    const Vector3 mid{0, (y0 + y1) / 2, 0};
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * engine::Mathf::PI * i / seg, a1 = 2 * engine::Mathf::PI * (i + 1) / seg;
        Vector3 p0{r * std::cos(a0), 0, r * std::sin(a0)}, p1{r * std::cos(a1), 0, r * std::sin(a1)};
        Vector3 b0 = p0 + Vector3{0, y0, 0}, b1 = p1 + Vector3{0, y0, 0}, t0 = p0 + Vector3{0, y1, 0},
                t1 = p1 + Vector3{0, y1, 0};
        m.Quad(b0, b1, t1, t0, mid);
        if (!caps) continue;
        m.Tri({0, y1, 0}, t0, t1, mid);
        m.Tri({0, y0, 0}, b1, b0, mid);
    }
}

// A sphere of diameter 1 at `centre`, squeezed by `scale` before it is placed; `half` +1 or -1
// keeps only the upper or lower half.
void Sphere(Mesher& m, Vector3 centre = {}, Vector3 scale = {1, 1, 1}, int half = 0, int rings = 6, int seg = 10) {
    auto P = [&](int r, int s) {
        float th = engine::Mathf::PI * r / rings, ph = 2 * engine::Mathf::PI * s / seg;
        Vector3 u{std::sin(th) * std::cos(ph) * 0.5f, std::cos(th) * 0.5f, std::sin(th) * std::sin(ph) * 0.5f};
        return centre + Vector3::Scale(u, scale);
    };
    // Ring 0 starts at the top pole, so with 6 rings the upper half takes rings 0 to 2 and the
    // lower half 3 to 5, meeting at the equator. An odd count would cut elsewhere: 5 / 2 = 2 is 72
    // degrees from the pole.
    const int from = half < 0 ? rings / 2 : 0, to = half > 0 ? rings / 2 : rings;
    for (int r = from; r < to; ++r)
        for (int s = 0; s < seg; ++s) {
            Vector3 a = P(r, s), b = P(r + 1, s), c = P(r + 1, s + 1), d = P(r, s + 1);
            // At a pole two corners of the patch coincide, a and d at the top, b and c at the
            // bottom. These conditions drop the triangle that would have no area.
            if (r > 0) m.Tri(a, b, d, centre);
            if (r < rings - 1) m.Tri(b, c, d, centre);
        }
}

}  // namespace

bool BakePrimitive(PrimitiveShape shape, const Vector3& size, const Quaternion& rot, const Vector3& pos,
                   std::vector<Vector3>& vertices, std::vector<int>& indices) {
    Mesher m;
    Vector3 scale = size;
    switch (shape) {
        case PrimitiveShape::Box: Box(m); break;
        case PrimitiveShape::Wedge: Wedge(m); break;
        case PrimitiveShape::Cylinder: Cylinder(m); break;
        case PrimitiveShape::Sphere: Sphere(m); break;
        case PrimitiveShape::Capsule: {
            // A cylinder between two half-spheres of the capsule's diameter, made at full size.
            const float d = std::max(size.x, size.z), h = std::max(size.y, d), body = (h - d) / h;
            Cylinder(m, -body / 2, body / 2, false);
            Sphere(m, {0, -body / 2, 0}, {1, d / h, 1}, -1);
            Sphere(m, {0, body / 2, 0}, {1, d / h, 1}, +1);
            break;
        }
        default: return false;
    }
    for (const Vector3& v : m.tris) {
        // The index is taken before the push, so it names the vertex about to be added, after
        // those of earlier parts. Corners are not shared between triangles: a box adds 36
        // vertices.
        indices.push_back(static_cast<int>(vertices.size()));
        vertices.push_back(pos + rot * Vector3::Scale(v, scale));
    }
    return true;
}

PartBuilder::PartBuilder(engine::Transform* target, ModelRenderer* model, bool castShadows)
    : target_(target), model_(model), shadows_(castShadows), meshes_(std::make_shared<SlotMeshes>()) {}

engine::MeshRenderer* PartBuilder::MeshOf(int slot, const engine::Color& color, float emission) {
    auto it = meshes_->find(slot);
    if (it != meshes_->end()) return it->second;
    auto* r = target_->gameObject().AddComponent<engine::MeshRenderer>();
    r->shape = PrimitiveShape::Mesh;
    r->color = color;
    r->emission = emission;
    r->castShadows = shadows_;
    (*meshes_)[slot] = r;
    // The colour must be set before this call, because AddPart reads it for a new slot. For a slot
    // the model already has, as when a Child reuses a number, AddPart replaces it with the slot's
    // material.
    if (model_) model_->AddPart(r, slot);
    return r;
}

void PartBuilder::Add(const std::string&, PrimitiveShape shape, Vector3 pos, Vector3 size, Quaternion rot, int slot,
                      engine::Color color, float emission) {
    engine::MeshRenderer* r = MeshOf(slot, color, emission);
    BakePrimitive(shape, size, rot_ * rot, pos_ + rot_ * pos, r->vertices, r->indices);
}

void PartBuilder::Between(const std::string& name, PrimitiveShape shape, Vector3 a, Vector3 b, float w, float h,
                          int slot, engine::Color color, float emission) {
    Vector3 d = b - a;
    float len = d.magnitude();
    bool alongY = shape == PrimitiveShape::Cylinder || shape == PrimitiveShape::Capsule;
    // A span of almost no length has no direction to divide out, so it stays unturned. A nearly
    // vertical one needs another up vector, as up would be parallel to it: from (0, 0, 0) to (0,
    // 2, 0), 2 > 0.99 * 2 selects forward.
    Quaternion rot = len < 1e-6f ? Quaternion::identity()
                     : alongY    ? Quaternion::FromToRotation(Vector3::up(), d / len)
                                 : Quaternion::LookRotation(d / len, std::fabs(d.y) > 0.99f * len ? Vector3::forward()
                                                                                                  : Vector3::up());
    Vector3 size = alongY ? Vector3{w, len, h} : Vector3{w, h, len};
    Add(name, shape, (a + b) * 0.5f, size, rot, slot, color, emission);
}

PartBuilder PartBuilder::Group(Vector3 pos, Quaternion rot) const {
    PartBuilder g = *this;
    g.pos_ = pos_ + rot_ * pos;
    g.rot_ = rot_ * rot;
    return g;
}

GameObject* PartBuilder::Anchor(const std::string& name, Vector3 pos, Quaternion rot) const {
    GameObject* go = GameObject::Create(name, target_);
    go->transform().localPosition(pos_ + rot_ * pos);
    go->transform().localRotation(rot_ * rot);
    return go;
}

PartBuilder PartBuilder::Child(const std::string& name, Vector3 pos, Quaternion rot) const {
    // The anchor's transform already carries this builder's frame, so the new builder starts with
    // the default one; passing the frame on would apply it twice.
    return PartBuilder(&Anchor(name, pos, rot)->transform(), model_, shadows_);
}

ModelRenderer* NewModel(const std::string& name, engine::Transform* parent, Vector3 pos, Quaternion rot) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition(pos);
    go->transform().localRotation(rot);
    return go->AddComponent<ModelRenderer>();
}

}  // namespace zelto
