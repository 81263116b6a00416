/*
 * Turns the object along the main camera's forward direction rather than towards its position, so
 * billboards stay parallel; without a main camera the rotation is left alone.
 */
#include "level/objects/Billboard.h"

#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"

namespace zelto {

void Billboard::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Transform& c = cam->transform();
    transform().LookAt(transform().position() + c.forward(), c.up());
}

}  // namespace zelto
