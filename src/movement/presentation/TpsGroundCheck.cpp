/*
 * Each frame, derives running, jumping and speed from a downward ray and the player's controller,
 * in steps where later ones override earlier ones, then writes them to the animator. Without a
 * player controller or an animator controller it returns before the writes, so no parameter is set
 * that frame.
 */
#include "movement/presentation/TpsGroundCheck.h"

#include <algorithm>

#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/media/Animator.h"
#include "platform/physics/Physics.h"
#include "shared/GameState.h"

namespace zelto {

void TpsGroundCheck::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

void TpsGroundCheck::OnEnable() { engine::Log::Info("TpsGroundCheck OnEnable"); }

void TpsGroundCheck::Update() {
    isGroundRayCast = isRunning = isJumping = false;
    engine::RaycastHit hit;
    // The ray reaches further than the ground limit: with the defaults, a hit at 3 is found but
    // does not count as ground.
    if (engine::Physics::Raycast(transform().position(), engine::Vector3::down(), hit, dist) && hit.distance < distRayCast)
        isGroundRayCast = true;
    RigidbodyFirstPersonController* c = GameState::playerRigidBody.get();
    if (!c) return;
    if (c->m_Jumping || c->m_Jump || !c->m_IsGrounded) {
        isRunning = false;
        isJumping = true;
    }
    // The ray wins over the controller.
    if (isGroundRayCast) {
        isRunning = true;
        isJumping = false;
    }
    mag = c->mag;
    mag2 = c->mag2;
    // Standing still cancels the run the ray granted; a positive mag2 grants it again unless
    // jumping.
    if (mag < 0.0001f) isRunning = false;
    if (mag2 > 0.0f && !isJumping) isRunning = true;
    engine::Animator* a = anim.get();
    if (!a || !a->controller()) return;
    b_surf = false;
    if (GameState::SurfModeAnim()) {
        b_surf = true;
        // While surfing, the controller's ground flag alone decides the jump, overriding the ray.
        isJumping = !c->m_IsGrounded;
    }
    // The larger term wins: mag 6 and mag2 0.05 give max(0.9, 0.5) = 0.9 by default, and backward
    // input turns it into -0.9.
    speed = std::max(mag * 0.15f, mag2 * mag2mult);
    if (c->input_y < 0.0f) speed = -speed;
    a->SetBool("isSurfMode", b_surf);
    a->SetBool("isRunning", isRunning);
    a->SetBool("isIdle", !isRunning);
    a->SetBool("isJumping", isJumping);
    a->SetFloat("speed", speed);
}

}  // namespace zelto
