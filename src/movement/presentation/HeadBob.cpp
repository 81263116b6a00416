/*
 * Adds a stride offset and a landing dip to the camera's rest position each frame. Start
 * subscribes Land to the controller's GroundEvent, which restarts the dip timer, while LateUpdate
 * advances the stride from the controller's velocity. The offset is added to the stored rest
 * position, not the current one, so it never accumulates.
 */
#include "movement/presentation/HeadBob.h"

#include <cmath>

#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace zelto {
using engine::Vector3;

Vector3 HeadBob::StrideOffset(float p, float a) const {
    const float w = 2.0f * engine::Mathf::PI * p;
    // Two steps per cycle: the height dips at each footfall, the side sways once per cycle.
    return {std::sin(w) * bobSide * a, -std::fabs(std::sin(w)) * bobHeight * a + bobHeight * a * 0.5f, 0};
}

// Half a sine wave: with the defaults it is deepest, -0.07, at 0.11 s and back to zero at 0.22 s.
float HeadBob::DipOffset(float t) const {
    if (t < 0.0f || t >= landingTime || landingTime <= 0.0f) return 0.0f;
    return -landingDip * std::sin(engine::Mathf::PI * t / landingTime);
}

void HeadBob::Land() { dipTime = 0.0f; }

void HeadBob::Start() {
    restPosition = transform().localPosition();
    if (!controller) controller = gameObject().GetComponentInParent<RigidbodyFirstPersonController>();
    if (auto* c = controller.get()) groundId_ = c->GroundEvent.Add([this](engine::Object*) { Land(); });
}

void HeadBob::OnDestroy() {
    if (auto* c = controller.get()) c->GroundEvent.Remove(groundId_);
}

void HeadBob::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    float speed = 0.0f;
    bool grounded = false;
    if (auto* c = controller.get()) {
        Vector3 v = c->Velocity();
        speed = std::sqrt(v.x * v.x + v.z * v.z);
        grounded = c->Grounded();
    }
    // Speed 4 of 8 gives half swing; at 0.5 or below the player counts as standing.
    const float target = grounded && speed > 0.5f ? engine::Mathf::Clamp01(speed / fullSpeed) : 0.0f;
    amount = engine::Mathf::MoveTowards(amount, target, returnRate * dt);
    // Phase follows distance, not time, so steps keep pace with the speed. Wrapping at a whole
    // number of cycles keeps the float precise without a jump in the curve.
    if (grounded && strideLength > 0.0f) phase = std::fmod(phase + speed * dt / strideLength, 1000.0f);
    Vector3 offset = StrideOffset(phase, amount);
    if (dipTime >= 0.0f) {
        offset.y += DipOffset(dipTime);
        dipTime += dt;
        if (dipTime >= landingTime) dipTime = -1.0f;
    }
    transform().localPosition(restPosition + offset);
}

}  // namespace zelto
