/*
 * Disables just the mesh renderer, if there is one; the object itself stays active.
 */
#include "level/objects/HideMeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"

namespace zelto {

void HideMeshRenderer::Start() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->enabled(false);
}

}  // namespace zelto
