/*
 * Takes a sample of the local player's movement on each fixed step, feeds it to a StrafeAnalysis,
 * and shows the speed and the analysis' verdict on the HUD speedometer. Ensure finds or creates
 * the meter, and Awake publishes it in `i` and sets up the analysis. FixedUpdate does the
 * sampling, while LateUpdate only reads, so the label may be missing without affecting the
 * statistics. Other code gets the collected history and jumps through analysis().
 */
#include "session/StrafeMeter.h"

#include <cmath>
#include <string>

#include "movement/InputData.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "shared/GameState.h"

namespace zelto {

// `i` is set in Awake, so a meter that has not run it yet is not found there; the search through
// the scene's objects catches it and avoids a second one.
StrafeMeter* StrafeMeter::Ensure() {
    if (StrafeMeter* m = i.get()) return m;
    if (auto* m = engine::GameObject::FindObjectOfType<StrafeMeter>(true)) return m;
    return engine::GameObject::Create("StrafeMeter")->AddComponent<StrafeMeter>();
}

// Without the flag each further call would add another listener to sceneLoaded.
void StrafeMeter::Install() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::SceneManager::sceneLoaded().Add([](engine::Scene&, engine::LoadSceneMode) { Ensure(); });
}

void StrafeMeter::Awake() {
    i = this;
    // The step length is read once here; a fixed step changed later would not reach this analysis.
    analysis_ = StrafeAnalysis(static_cast<float>(engine::Time::fixedDeltaTime()));
}

void StrafeMeter::FixedUpdate() {
    RigidbodyFirstPersonController* p = GameState::playerRigidBody.get();
    // A step without a complete player is skipped whole and leaves wasStarted_ untouched, so a run
    // that began meanwhile is still noticed on the first step that has one.
    if (!p || !p->RigidBody() || !p->Capsule()) return;
    // A new run starts a new analysis.
    if (GameState::gameStarted && !wasStarted_) analysis_.Reset();
    // Updated after the comparison, so the reset happens once, on the change from not started to
    // started, and not on each step of the run.
    wasStarted_ = GameState::gameStarted;

    const engine::Rigidbody& rb = *p->RigidBody();
    // The input record is optional: without one, the look, key and last-frame values below fall
    // back to 0 and false.
    const InputData* rec = p->inputData.get();
    StrafeSample s;
    s.grounded = p->m_IsGrounded;
    s.jumping = p->m_Jumping;
    s.speed = p->speed;
    s.yawDeg = p->transform().eulerAngles().y;
    s.step.lookX = rec ? rec->look_x : 0.0f;
    s.step.x = p->input_x;
    s.step.y = p->yy;
    s.step.left = rec && rec->left;
    s.step.right = rec && rec->right;
    s.step.inputLastFrame = rec ? rec->inputLastFrame : 0;
    s.state = *p;
    s.mass = rb.mass();
    s.gravity = rb.useGravity() ? engine::Physics::gravity() : engine::Vector3{};

    // The step's input as the controller read it: the same fields, copied here (its own reader
    // runs the input mapping, which writes game flags).
    StepInput& in = s.input;
    // A reference into the sample, so the assignments below fill s itself. The tuning is copied
    // anew on each step, so values changed during a run are followed.
    MoveTuning& t = in.tuning;
    t.YerdeMaxHiz = p->YerdeMaxHiz;
    t.YerdeHizlanma = p->YerdeHizlanma;
    t.YerdeYavaslama = p->YerdeYavaslama;
    t.HavadaGazKesme = p->HavadaGazKesme;
    t.BunnyArtisHizi = p->BunnyArtisHizi;
    t.BunnysizYavaslamaHizi = p->BunnysizYavaslamaHizi;
    t.BunnyMaxHiz = p->BunnyMaxHiz;
    t.BunnyMaxHizTap = p->BunnyMaxHizTap;
    t.MaxHizY = p->MaxHizY;
    t.SurfMaxHiz = p->SurfMaxHiz;
    t.SurfMaxHizDikey = p->SurfMaxHizDikey;
    t.Don180MaxHiz = p->Don180MaxHiz;
    t.SurfSlideMaxSpeed = p->SurfSlideMaxSpeed;
    t.analog_bunny_mult = p->analog_bunny_mult;
    t.JumpForce = p->movementSettings.JumpForce;
    t.groundCheckDistance = p->advancedSettings.groundCheckDistance;
    t.stickToGroundHelperDistance = p->advancedSettings.stickToGroundHelperDistance;
    t.shellOffset = p->advancedSettings.shellOffset;
    in.velocity = p->vel;  // the step's starting velocity (the body's now holds its result)
    in.position = rb.position();
    in.rotation = p->transform().rotation();
    in.capsuleRadius = p->Capsule()->radius();
    in.capsuleHeight = p->Capsule()->height();
    in.tapMode = GameState::TapMode;
    in.surfMode = GameState::OyunMode == OyunMode::Surf;
    in.surfPhysics = GameState::SurfModeFizik();
    in.surfSliding = GameState::SurfSliding;
    in.maxHizYDisabled = LevelFizik::MaxHizYDisabled;
    in.sensitivity = Prefs::Sensivity();
    in.jumpForceCarpan = GameState::JumpForceCarpan;
    in.time = engine::Time::time();
    analysis_.Feed(s);
}

void StrafeMeter::LateUpdate() {
    if (!speedometer) return;
    RigidbodyFirstPersonController* p = GameState::playerRigidBody.get();
    const float sp = p ? p->speed : 0.0f;
    // lround has no defined result for NaN or infinity, hence the check, which shows 0 instead. A
    // speed of 312.6 reads "313 u/s".
    speedometer->text(std::to_string(std::isfinite(sp) ? std::lround(sp) : 0L) + " u/s");
    // Only the sign counts: above zero is green, below zero red, and zero a slightly faded white.
    const int tone = analysis_.tone();
    speedometer->color(tone > 0   ? engine::Color{0.35f, 1.0f, 0.45f, 1}
                       : tone < 0 ? engine::Color{1.0f, 0.35f, 0.3f, 1}
                                  : engine::Color{1, 1, 1, 0.9f});
}

}  // namespace zelto
