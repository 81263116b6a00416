/*
 * Builds triangle lists as flat float arrays, six floats a vertex, for the primitive shapes and
 * for a mesh's own triangles. BuildShape picks one builder, and the builders append by two routes:
 * Tri and Quad give a whole triangle one face normal, while Smooth takes a normal per vertex for
 * curved sides. Nothing here calls OpenGL or keeps state, so each call returns a fresh mesh.
 */
#include "platform/desktop/GlShapes.h"

#include <cmath>

namespace engine::gl {
namespace {

void Tri(ShapeMesh& m, Vector3 a, Vector3 b, Vector3 c) {
    // The corner order decides the normal: for a = (0,0,0), b = (1,0,0), c = (0,1,0) it points to
    // +z. The shape builders list corners so that it faces outwards; swapping two of them turns
    // both lighting and winding around.
    Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    for (const Vector3& p : {a, b, c}) m.data.insert(m.data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}
void Quad(ShapeMesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    Tri(m, a, b, c);
    Tri(m, a, c, d);
}
void Smooth(ShapeMesh& m, Vector3 p, Vector3 n) { m.data.insert(m.data.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

ShapeMesh Box() {
    ShapeMesh m;
    const float h = 0.5f;
    Vector3 v[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}};
    Quad(m, v[0], v[3], v[2], v[1]);  // -z
    Quad(m, v[4], v[5], v[6], v[7]);  // +z
    Quad(m, v[0], v[4], v[7], v[3]);  // -x
    Quad(m, v[1], v[2], v[6], v[5]);  // +x
    Quad(m, v[3], v[7], v[6], v[2]);  // +y
    Quad(m, v[0], v[1], v[5], v[4]);  // -y
    return m;
}

// Height 0 at -z rising to full height at +z.
ShapeMesh Wedge() {
    ShapeMesh m;
    const float h = 0.5f;
    Vector3 a{-h, -h, -h}, b{h, -h, -h}, c{h, -h, h}, d{-h, -h, h}, e{h, h, h}, f{-h, h, h};
    Quad(m, a, b, c, d);  // bottom
    Quad(m, d, c, e, f);  // back wall at +z
    Quad(m, a, f, e, b);  // slope
    Tri(m, a, d, f);      // -x side
    Tri(m, b, e, c);      // +x side
    return m;
}

ShapeMesh Cylinder(int seg = 24) {
    ShapeMesh m;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * Mathf::PI * i / seg, a1 = 2 * Mathf::PI * (i + 1) / seg;
        Vector3 p0{r * std::cos(a0), 0, r * std::sin(a0)}, p1{r * std::cos(a1), 0, r * std::sin(a1)};
        Vector3 n0 = p0.normalized(), n1 = p1.normalized();
        Vector3 b0 = p0 + Vector3{0, -h, 0}, b1 = p1 + Vector3{0, -h, 0}, t0 = p0 + Vector3{0, h, 0}, t1 = p1 + Vector3{0, h, 0};
        // The side uses radial normals so neighbouring segments shade as one curve, while the caps
        // go through Tri and keep a hard edge.
        Smooth(m, b0, n0), Smooth(m, t1, n1), Smooth(m, b1, n1);
        Smooth(m, b0, n0), Smooth(m, t0, n0), Smooth(m, t1, n1);
        Tri(m, {0, h, 0}, t1, t0);
        Tri(m, {0, -h, 0}, b0, b1);
    }
    return m;
}

ShapeMesh Sphere(int rings = 12, int seg = 24) {
    ShapeMesh m;
    auto P = [&](int r, int s) {
        float th = Mathf::PI * r / rings, ph = 2 * Mathf::PI * s / seg;
        return Vector3{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
            // At the poles two corners coincide (a and d at r = 0, b and c in the last ring), so
            // one triangle of the pair has no area. Its normals still hold, because Smooth takes
            // them from the unit position and not from the corners.
            Vector3 a = P(r, s), b = P(r + 1, s), c = P(r + 1, s + 1), d = P(r, s + 1);
            for (const Vector3& p : {a, c, b, a, d, c}) Smooth(m, p * 0.5f, p);
        }
    return m;
}

ShapeMesh Plane() {
    ShapeMesh m;
    const float h = 0.5f;
    Quad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    return m;
}

}  // namespace

ShapeMesh BuildShape(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box: return Box();
        case PrimitiveShape::Wedge: return Wedge();
        case PrimitiveShape::Cylinder: return Cylinder();
        case PrimitiveShape::Sphere: return Sphere();
        case PrimitiveShape::Capsule: return Sphere();  // drawn as cylinder + caps by the renderer
        case PrimitiveShape::Plane: return Plane();
        default: return {};
    }
}

ShapeMesh BuildTriangles(const std::vector<Vector3>& v, const std::vector<int>& idx) {
    ShapeMesh m;
    // An index outside the vertex list becomes a default Vector3 instead of a read past the end.
    auto at = [&](int i) { return (i >= 0 && static_cast<size_t>(i) < v.size()) ? v[static_cast<size_t>(i)] : Vector3{}; };
    // Without indices, three vertices in a row form a triangle. Either way one or two entries left
    // over are dropped, so 7 give 2 triangles.
    if (idx.empty())
        for (size_t i = 0; i + 2 < v.size(); i += 3) Tri(m, v[i], v[i + 1], v[i + 2]);
    else
        for (size_t i = 0; i + 2 < idx.size(); i += 3) Tri(m, at(idx[i]), at(idx[i + 1]), at(idx[i + 2]));
    return m;
}

}  // namespace engine::gl
