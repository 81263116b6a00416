#pragma once
// Internal: triangles of the renderer's primitive shapes, inside their size box centred on the
// object's origin (the same geometry the renderer draws).
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Renderer.h"

namespace engine::physics_detail {

// False for shapes that have no triangles of their own (None, Mesh).
bool PrimitiveTriangles(PrimitiveShape shape, const Vector3& size, std::vector<Vector3>& vertices,
                        std::vector<int>& indices);

}  // namespace engine::physics_detail
