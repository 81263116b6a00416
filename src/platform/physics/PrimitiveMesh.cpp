/*
 * Builds vertex and index lists for the primitive shapes. PrimitiveTriangles empties both lists,
 * halves the size and hands the half extents to the builder for the shape, which places its points
 * around the origin and adds faces through Quad or as single triangles. Indices count from the
 * start of the vertex list, so builders that append need it empty. Triangles wind so that the
 * right-hand normal points outwards, or up for the plane.
 */
#include "platform/physics/PrimitiveMesh.h"

#include <cmath>

namespace engine::physics_detail {
namespace {
// Splits along the a-c diagonal. The corners have to run around the edge in order, as both
// triangles take their winding from it: 4, 7, 6, 5 gives 4, 7, 6 and 4, 6, 5.
void Quad(std::vector<int>& idx, int a, int b, int c, int d) {
    idx.insert(idx.end(), {a, b, c, a, c, d});
}

void Box(const Vector3& h, std::vector<Vector3>& v, std::vector<int>& i) {
    v = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
         {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    Quad(i, 0, 1, 2, 3);  // bottom
    Quad(i, 4, 7, 6, 5);  // top
    Quad(i, 0, 4, 5, 1);  // -z
    Quad(i, 3, 2, 6, 7);  // +z
    Quad(i, 0, 3, 7, 4);  // -x
    Quad(i, 1, 5, 6, 2);  // +x
}

// Full bottom face; height 0 along the -z edge rising to the full height at +z.
void Wedge(const Vector3& h, std::vector<Vector3>& v, std::vector<int>& i) {
    v = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
         {-h.x, h.y, h.z},   {h.x, h.y, h.z}};
    Quad(i, 0, 1, 2, 3);           // bottom
    Quad(i, 3, 2, 5, 4);           // +z wall
    Quad(i, 0, 4, 5, 1);           // slope
    i.insert(i.end(), {0, 3, 4});  // -x side
    i.insert(i.end(), {1, 5, 2});  // +x side
}

void Cylinder(const Vector3& h, int segments, std::vector<Vector3>& v, std::vector<int>& i) {
    for (int k = 0; k < segments; ++k) {
        float a = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(segments);
        float x = std::cos(a) * h.x, z = std::sin(a) * h.z;
        v.push_back({x, -h.y, z});
        v.push_back({x, h.y, z});
    }
    // The loop stored bottom and top points in pairs, 2k and 2k + 1, so with 24 segments the cap
    // centres land at 48 and 49.
    int bottom = static_cast<int>(v.size());
    v.push_back({0, -h.y, 0});
    v.push_back({0, h.y, 0});
    for (int k = 0; k < segments; ++k) {
        int n = (k + 1) % segments;
        Quad(i, 2 * k, 2 * k + 1, 2 * n + 1, 2 * n);
        i.insert(i.end(), {bottom, 2 * k, 2 * n});
        i.insert(i.end(), {bottom + 1, 2 * n + 1, 2 * k + 1});
    }
}

// Ellipsoid (sphere) or a capsule stretched along y when `capsule` is set.
void Round(const Vector3& h, bool capsule, std::vector<Vector3>& v, std::vector<int>& i) {
    const int rings = 8, segs = 16;
    float r = std::fmax(h.x, h.z);
    float straight = capsule ? std::fmax(0.0f, h.y - r) : 0.0f;
    for (int a = 0; a <= rings; ++a) {
        float phi = Mathf::PI * static_cast<float>(a) / rings;  // 0 top .. pi bottom
        float y = std::cos(phi), s = std::sin(phi);
        for (int k = 0; k < segs; ++k) {
            float t = 2.0f * Mathf::PI * static_cast<float>(k) / segs;
            Vector3 p{std::cos(t) * s * h.x, y * (capsule ? r : h.y), std::sin(t) * s * h.z};
            // Moves the halves apart; the middle ring goes with the top, so the band below it
            // becomes the side wall. Half extents 0.5, 1, 0.5 give r = 0.5 and straight = 0.5,
            // which puts the top pole at 0.5 + 0.5 = 1.
            if (capsule) p.y += (a <= rings / 2 ? straight : -straight);
            v.push_back(p);
        }
    }
    for (int a = 0; a < rings; ++a)
        for (int k = 0; k < segs; ++k) {
            int n = (k + 1) % segs;
            // A pole is a ring of 16 points at one spot, so one triangle of each quad there has
            // practically no area.
            Quad(i, a * segs + k, a * segs + n, (a + 1) * segs + n, (a + 1) * segs + k);
        }
}
}  // namespace

bool PrimitiveTriangles(PrimitiveShape shape, const Vector3& size, std::vector<Vector3>& v, std::vector<int>& i) {
    v.clear();
    i.clear();
    Vector3 h = size * 0.5f;
    switch (shape) {
        case PrimitiveShape::Box: Box(h, v, i); return true;
        case PrimitiveShape::Wedge: Wedge(h, v, i); return true;
        case PrimitiveShape::Cylinder: Cylinder(h, 24, v, i); return true;
        case PrimitiveShape::Sphere: Round(h, false, v, i); return true;
        case PrimitiveShape::Capsule: Round(h, true, v, i); return true;
        case PrimitiveShape::Plane:
            v = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
            Quad(i, 0, 3, 2, 1);
            return true;
        case PrimitiveShape::None:
        case PrimitiveShape::Mesh: return false;
    }
    return false;
}

}  // namespace engine::physics_detail
