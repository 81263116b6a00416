/*
 * Adds each frame's time to a counter whose value picks the yaw direction, then restarts it from
 * zero, dropping any overshoot.
 */
#include "movement/presentation/RotateMenuCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace zelto {

void RotateMenuCamera::Update() {
    const float dt = engine::Time::deltaTime();
    counter += dt;
    transform().Rotate({0, counter < 10.0f ? dt : -dt, 0}, true);
    if (counter >= 20.0f) counter = 0.0f;
}

}  // namespace zelto
