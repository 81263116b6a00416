#pragma once
// One fixed step of the movement controller, apart from the engine: the player's state and the
// step's input in, the new velocity and the pushes out. Everything the step asks of the world (the
// ground probe) and tells it (events, movement sound) goes through IMoveWorld, so a test can run
// the step against a fake world. The controller fills the input once per step (docs/movement.md).
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
enum class ForceMode;
}

namespace zelto {

// The runtime state the step reads and writes; the controller is one (names as in the controller).
struct MoveState {
    bool m_IsGrounded = false;
    bool m_PreviouslyGrounded = false;
    bool m_Jumping = false;
    engine::Vector3 m_GroundContactNormal = engine::Vector3::up();
    bool active180 = false;
    engine::Vector3 vel, velLocal, velXZ;
    float speed = 0.0f;  // |velXZ| x 51
    float ag = 0.0f;
    float mag = 0.0f;
    float mag2 = 0.0f;
    float inputDataX = 0.0f;
    float xvel = 0.0f;
    float _bmax = 0.0f;
    float m_bunnyCarpan = 0.0f;
    int lastBunnyFrame = -1;
    float _lastjump = 0.0f;

    // Run statistics (reset by the session at game start).
    float max_speed = 0.0f, max_carpan = 0.0f, max_carpan1 = 0.0f, max_carpan2 = 0.0f, max_yfactor = 0.0f;
    float total_force = 0.0f, total_speed = 0.0f, total_frame = 0.0f, total_carpan = 0.0f, total_frame_carpan = 0.0f;
};

// The tuning the step uses, copied from the controller each step (defaults: the controller's).
struct MoveTuning {
    float YerdeMaxHiz = 8.0f;
    float YerdeHizlanma = 0.1f;
    float YerdeYavaslama = 0.1f;
    float HavadaGazKesme = 0.99f;
    float BunnyArtisHizi = 0.0f;
    float BunnysizYavaslamaHizi = 0.0f;
    float BunnyMaxHiz = 15.0f;
    float BunnyMaxHizTap = 20.0f;
    float MaxHizY = 15.0f;
    float SurfMaxHiz = 25.0f;
    float SurfMaxHizDikey = 5.0f;
    float Don180MaxHiz = 10.0f;
    float SurfSlideMaxSpeed = 0.0f;
    float analog_bunny_mult = 1.5f;
    float JumpForce = 30.0f;
    float groundCheckDistance = 0.01f;
    float stickToGroundHelperDistance = 0.5f;
    float shellOffset = 0.0f;
};

struct StepInput {
    MoveTuning tuning;

    // The body as the step starts (its yaw is the only rotation).
    engine::Vector3 velocity;
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity();
    bool kinematic = false;
    float capsuleRadius = 0.5f;
    float capsuleHeight = 2.0f;

    // The step's controls: the input mapping's (x, y), the record's nudge buttons, look and frame.
    float x = 0.0f, y = 0.0f;
    bool left = false, right = false;
    float lookX = 0.0f;
    int inputLastFrame = 0;
    bool jump = false;  // the frame step's m_Jump

    // The game's flags and settings.
    bool tapMode = false;          // GameState::TapMode
    bool surfMode = false;         // OyunMode is Surf
    bool surfPhysics = false;      // GameState::SurfModeFizik()
    bool surfSliding = false;      // GameState::SurfSliding
    bool maxHizYDisabled = false;  // LevelFizik::MaxHizYDisabled
    float sensitivity = 1.0f;      // Prefs::Sensivity()
    float jumpForceCarpan = 1.0f;  // GameState::JumpForceCarpan
    float time = 0.0f;             // game time, for _lastjump
};

struct MovePush {
    engine::Vector3 force;
    engine::ForceMode mode;
};

// What the body is to do, in this order: the rest write and sleep, the nudge, the velocity write,
// and the pushes (dropped when the body was put to sleep).
struct StepOutput {
    bool sleep = false;
    engine::Vector3 sleepVelocity;
    engine::Vector3 nudge;  // added to the body's position when non-zero
    engine::Vector3 velocity;
    std::vector<MovePush> pushes;
};

struct GroundHit {
    engine::Vector3 normal;
    std::string name;  // of the hit object
};

class IMoveWorld {
public:
    virtual ~IMoveWorld() = default;
    // A sphere swept straight down from `origin` against all layers, triggers ignored.
    virtual bool SphereCastDown(const engine::Vector3& origin, float radius, float length, GroundHit& hit) = 0;
    virtual void Landed() = 0;            // GroundEvent
    virtual void Airborne() = 0;          // AirEvent, every airborne step
    virtual void Jumped() = 0;            // JumpEvent
    virtual void MoveSound(bool up) = 0;  // every grounded step
};

// The whole fixed step: ground check, the grounded or airborne branch, caps, fold and nudge.
StepOutput RunFixedStep(MoveState& s, const StepInput& in, IMoveWorld& world);

}  // namespace zelto
