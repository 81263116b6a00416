/*
 * Chooses the shape for a mesh collider. Triangles given through SetTriangles win; otherwise
 * Describe reads the MeshRenderer on each call and maps its primitive to an exact shape, a hull or
 * a triangle list. The convex flag matters only on the paths that reach the end of Describe.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/physics/PrimitiveMesh.h"

namespace engine {

void MeshCollider::convex(bool on) {
    if (on == convex_) return;
    convex_ = on;
    ShapeChanged();
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

void MeshCollider::Describe(physics_detail::ShapeDesc& out) const {
    using D = physics_detail::ShapeDesc;
    const std::vector<Vector3>* v = &vertices_;
    const std::vector<int>* idx = &indices_;
    // Only the vertices decide: indices given without vertices are ignored.
    if (vertices_.empty()) {
        const MeshRenderer* r = GetComponent<MeshRenderer>();
        // Clearing drops the triangles of an earlier call, which would otherwise survive a
        // renderer that was removed or changed to another primitive.
        genVertices_.clear();
        genIndices_.clear();
        if (r) {
            Vector3 s{std::fabs(r->size.x), std::fabs(r->size.y), std::fabs(r->size.z)};
            // Primitives with an exact collision shape use it.
            switch (r->shape) {
                case PrimitiveShape::Box:
                    out.kind = D::Box;
                    out.size = s;
                    return;
                case PrimitiveShape::Sphere:
                    out.kind = D::Sphere;
                    // A sphere cannot be stretched, so the largest dimension sets it: size (1, 3,
                    // 2) gives radius 1.5.
                    out.radius = 0.5f * std::fmax(s.x, std::fmax(s.y, s.z));
                    return;
                case PrimitiveShape::Capsule:
                    out.kind = D::Capsule;
                    out.radius = 0.5f * std::fmax(s.x, s.z);
                    out.height = s.y;
                    out.direction = 1;
                    return;
                case PrimitiveShape::Cylinder:
                    out.kind = D::Cylinder;
                    out.size = s;
                    return;
                case PrimitiveShape::Wedge:
                    physics_detail::PrimitiveTriangles(r->shape, s, genVertices_, genIndices_);
                    out.kind = D::ConvexHull;  // a wedge is convex: its hull is exact
                    // The description points into this collider's own vectors, so it must be used
                    // before the next Describe or SetTriangles call and while the collider lives.
                    out.vertices = &genVertices_;
                    out.indices = &genIndices_;
                    return;
                case PrimitiveShape::Plane:
                    physics_detail::PrimitiveTriangles(r->shape, s, genVertices_, genIndices_);
                    // Unlike the wedge, a plane or mesh leaves the switch, so convex_ picks hull
                    // or triangle mesh below.
                    break;
                case PrimitiveShape::Mesh:
                    genVertices_ = r->vertices;
                    genIndices_ = r->indices;
                    break;
                case PrimitiveShape::None: break;
            }
        }
        v = &genVertices_;
        idx = &genIndices_;
    }
    // With no renderer, or with shape None, this still sets a kind and points to empty lists, so
    // whoever reads the description must cope with zero vertices.
    out.kind = convex_ ? D::ConvexHull : D::TriangleMesh;
    out.vertices = v;
    out.indices = idx;
}

}  // namespace engine
