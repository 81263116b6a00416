#pragma once
// A collider from triangles: given ones, or else the primitive shape of the MeshRenderer on the
// same object (box, wedge, cylinder, sphere, capsule, plane, or its triangle list).
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    ZELTO_CLONEABLE(MeshCollider)
    MeshCollider() = default;
    MeshCollider(const MeshCollider&) = default;

    // Convex: the hull of the vertices (needed on a dynamic body; a non-convex mesh on a dynamic
    // body is simulated as its hull, with a warning). Otherwise an exact triangle mesh.
    bool convex() const { return convex_; }
    void convex(bool on);

    // Local-space triangles (3 indices each). Empty vertices = take the shape from the MeshRenderer.
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // Re-read the MeshRenderer (after its shape or size changed).
    void Refresh() { ShapeChanged(); }

protected:
    void Describe(physics_detail::ShapeDesc& out) const override;

private:
    bool convex_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    // Triangles generated from the renderer's primitive when Describe runs.
    mutable std::vector<Vector3> genVertices_;
    mutable std::vector<int> genIndices_;
};

}  // namespace engine
