#include "level/objects/RotateItems.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace zelto {

void RotateItems::FixedUpdate() {
    // A turn about the world vertical applied last: the yaw grows, the other angles stay.
    const float a = engine::Time::fixedDeltaTime() * DereceSaniye;
    engine::Transform& t = transform();
    t.rotation((engine::Quaternion::AngleAxis(a, engine::Vector3::up()) * t.rotation()).normalized());
}

}  // namespace zelto
