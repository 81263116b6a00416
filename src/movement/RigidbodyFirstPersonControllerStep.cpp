// The fixed-step half of the controller on the engine's side: it reads the step's input once,
// runs the step (MovementStep.cpp) with itself as the world, and hands the result to the body.
#include <cmath>

#include "movement/IPlayerAudio.h"
#include "movement/InputData.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Vector3;

StepInput RigidbodyFirstPersonController::ReadStepInput() {
    StepInput in;
    MoveTuning& t = in.tuning;
    t.YerdeMaxHiz = YerdeMaxHiz;
    t.YerdeHizlanma = YerdeHizlanma;
    t.YerdeYavaslama = YerdeYavaslama;
    t.HavadaGazKesme = HavadaGazKesme;
    t.BunnyArtisHizi = BunnyArtisHizi;
    t.BunnysizYavaslamaHizi = BunnysizYavaslamaHizi;
    t.BunnyMaxHiz = BunnyMaxHiz;
    t.BunnyMaxHizTap = BunnyMaxHizTap;
    t.MaxHizY = MaxHizY;
    t.SurfMaxHiz = SurfMaxHiz;
    t.SurfMaxHizDikey = SurfMaxHizDikey;
    t.Don180MaxHiz = Don180MaxHiz;
    t.SurfSlideMaxSpeed = SurfSlideMaxSpeed;
    t.analog_bunny_mult = analog_bunny_mult;
    t.JumpForce = movementSettings.JumpForce;
    t.groundCheckDistance = advancedSettings.groundCheckDistance;
    t.stickToGroundHelperDistance = advancedSettings.stickToGroundHelperDistance;
    t.shellOffset = advancedSettings.shellOffset;

    const engine::Rigidbody& rb = *m_RigidBody;
    in.velocity = rb.velocity();
    in.position = rb.position();
    in.rotation = transform().rotation();
    in.kinematic = rb.isKinematic();
    in.capsuleRadius = m_Capsule->radius();
    in.capsuleHeight = m_Capsule->height();

    // The input mapping sets the tap mode, so the flag is read after it.
    const engine::Vector2 xy = GetInput();
    in.x = xy.x;
    in.y = xy.y;
    const InputData* rec = inputData.get();
    in.left = rec && rec->left;
    in.right = rec && rec->right;
    in.lookX = rec ? rec->look_x : 0.0f;
    in.inputLastFrame = rec ? rec->inputLastFrame : 0;
    in.jump = m_Jump;

    in.tapMode = GameState::TapMode;
    in.surfMode = GameState::OyunMode == OyunMode::Surf;
    in.surfPhysics = GameState::SurfModeFizik();
    in.surfSliding = GameState::SurfSliding;
    in.maxHizYDisabled = LevelFizik::MaxHizYDisabled;
    in.sensitivity = Prefs::Sensivity();
    in.jumpForceCarpan = GameState::JumpForceCarpan;
    in.time = engine::Time::time();
    return in;
}

bool RigidbodyFirstPersonController::SphereCastDown(const Vector3& origin, float radius, float length, GroundHit& out) {
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(origin, radius, Vector3::down(), hit, length, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Ignore))
        return false;
    out.normal = hit.normal;
    engine::GameObject* go = hit.gameObject();
    out.name = go ? go->name : std::string();
    return true;
}

void RigidbodyFirstPersonController::Landed() { GroundEvent.Invoke(this); }
void RigidbodyFirstPersonController::Airborne() { AirEvent.Invoke(this); }
void RigidbodyFirstPersonController::Jumped() { JumpEvent.Invoke(this); }

void RigidbodyFirstPersonController::MoveSound(bool up) {
    if (!audio_ || !audioLife_) return;
    if (up) audio_->SesiAc();
    else audio_->SesiKis();
}

void RigidbodyFirstPersonController::FixedUpdate() {
    if (!Ready()) return;
    jumpSeenByStep_ = true;
    const StepInput in = ReadStepInput();
    Apply(RunFixedStep(*this, in, *this));
}

void RigidbodyFirstPersonController::Apply(const StepOutput& out) {
    engine::Rigidbody& rb = *m_RigidBody;
    // Zero pushes, unchanged velocities and zero nudges are not handed over: any write wakes a
    // resting body.
    if (out.sleep) {
        if (!(out.sleepVelocity == rb.velocity())) rb.velocity(out.sleepVelocity);
        rb.Sleep();
    }
    if (mag2 > 0.0f) rb.MovePosition(rb.position() + out.nudge);
    if (!(out.velocity == rb.velocity())) rb.velocity(out.velocity);
    // Putting the body to rest also drops what this step asked of it (the brake that brought it
    // to a stop would otherwise wake it again at once); see docs/movement.md.
    if (!out.sleep)
        for (const auto& p : out.pushes) rb.AddForce(p.force, p.mode);
}

}  // namespace zelto
