#pragma once
// Unit meshes of the primitive shapes (positions and normals, triangle lists), centred on the
// origin inside the unit box, as MeshRenderer defines them.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Renderer.h"

namespace engine::gl {

struct ShapeMesh {
    std::vector<float> data;  // x y z nx ny nz per vertex
    int vertexCount() const { return static_cast<int>(data.size() / 6); }
};

ShapeMesh BuildShape(PrimitiveShape shape);
// A mesh renderer's own triangles, flat-shaded.
ShapeMesh BuildTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices);

}  // namespace engine::gl
