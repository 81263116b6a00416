#pragma once
// The local player's movement controller. It turns the input record into the velocity of the
// player's rigid body: ground running up to a capped speed, jumping, bunny-hop gain driven by
// turning in the air, a throttle cut without forward input, speed caps, a 180 degree turn, a
// sideways nudge, and the forward fold that turns sideways velocity into forward velocity every
// fixed step. It also turns the view (body yaw, camera pitch) and shows the speed.
//
// The body only ever turns about the world vertical; "local" means the body's frame.
#include <any>
#include <string>

#include "movement/MouseLook.h"
#include "movement/MovementStep.h"
#include "movement/MovementSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
class CapsuleCollider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace zelto {

class InputData;
class IPlayerAudio;

class RigidbodyFirstPersonController : public engine::Component, public MoveState, private IMoveWorld {
public:
    ZELTO_COMPONENT(RigidbodyFirstPersonController)

    // --- Tuning (the level's physics configuration overwrites most of these every frame) -------
    float DonmeHizi = 100.0f;            // steering turn rate, degrees per second at full input
    float DonmeHizKatlayici = 1.5f;      // steering factor reached at BunnyMaxHiz (0.8 at rest)
    float dururkenHizliDon = 5.0f;       // quick-turn factor while (almost) standing
    float BunnyArtisHizi = 0.0f;         // bunny-hop force per unit of turning input
    float BunnysizYavaslamaHizi = 0.0f;  // air brake without turning input
    float YerdeMaxHiz = 8.0f;            // ground speed limit
    float BunnyMaxHiz = 15.0f;           // no bunny gain at or above this horizontal speed
    float BunnyMaxHizTap = 20.0f;        // the same while tap mode is on
    float MaxHizY = 15.0f;               // upward speed cap (0 or below: off)
    float SurfMaxHiz = 25.0f;            // cap on local forward speed
    float SurfMaxHizDikey = 5.0f;        // vertical cap under surf physics
    float Don180MaxHiz = 10.0f;          // forward cap while the 180 flag is set
    float SurfSlideMaxSpeed = 0.0f;      // forward cap while surf sliding
    float YerdeHizlanma = 0.1f;          // ground acceleration per step; nudge ramp
    float YerdeYavaslama = 0.1f;         // push-back per step above the ground limit
    float HavadaGazKesme = 0.99f;        // airborne throttle cut per step without forward input
    static inline float analog_bunny_mult = 1.5f;  // weight of steering input in the bunny gain
    float sensMultiplier = 1.0f;         // 0.25 off mobile
    float uinput_x = 0.0f;               // base steering value

    // --- Companions ------------------------------------------------------------------------------
    engine::Handle<InputData> inputData;
    engine::Handle<engine::Camera> cam;
    engine::Handle<engine::GameObject> TextSpeed;
    // Content names the companions by path; empty: found below the player (record, camera).
    std::string inputDataPath, camPath, textSpeedPath;
    MovementSettings movementSettings;
    AdvancedSettings advancedSettings;
    MouseLook mouseLook;

    // --- Runtime state (the fixed step's is in MoveState) --------------------------------------
    bool m_Jump = false;
    float tap_x = 0.0f, dynamic_x = 0.0f, input_x = 0.0f, input_y = 0.0f, yy = 0.0f;
    float dbg_sens = 0.0f, dbg_dondur = 0.0f;

    // Sender is the controller.
    engine::Event<engine::Object*> JumpEvent;    // a jump started
    engine::Event<engine::Object*> GroundEvent;  // landed (not on "slide" objects)
    engine::Event<engine::Object*> AirEvent;     // every airborne fixed step

    // --- Interface -------------------------------------------------------------------------------
    engine::Vector3 Velocity() const;
    bool Grounded() const { return m_IsGrounded; }
    bool Jumping() const { return m_Jumping; }
    bool Running() const { return false; }
    engine::Rigidbody* RigidBody() const { return m_RigidBody.get(); }
    engine::CapsuleCollider* Capsule() const { return m_Capsule.get(); }
    // Clears the 180 degree flag (jump pads, score boxes, level end, fall reset).
    void aktif180Sifirla(engine::Object* gonderen = nullptr, const std::any& veri = {});
    // Starts the 180 degree turn.
    void Don180();
    // Whether a 180 degree turn is under way (the key starts no second one meanwhile).
    bool Turning180() const { return turning180_; }
    // (steering x, forward y), each in [-1, 1].
    engine::Vector2 GetInput();
    void ResetStatistics();

    // Engine hooks (main thread).
    void Awake() override;        // offers "Don180" to an on-screen control
    void Start() override;        // registers in GameState.playerRigidBody, finds its parts
    void Update() override;       // view step, jump request, speed text
    void FixedUpdate() override;  // ground check and the physics step

    // The view step, public for tests and the presentation.
    void RotateView();
    static std::string SpeedText(float speed);

private:
    // The fixed step's input, read once at the start of the step.
    StepInput ReadStepInput();
    bool Ready();
    engine::Routine don180();
    // IMoveWorld with the engine's physics and this controller's events.
    bool SphereCastDown(const engine::Vector3& origin, float radius, float length, GroundHit& hit) override;
    void Landed() override;
    void Airborne() override;
    void Jumped() override;
    void MoveSound(bool up) override;
    void Apply(const StepOutput& out);

    bool turning180_ = false;
    bool jumpSeenByStep_ = true;  // a physics step ran since the jump request was made

    engine::Handle<engine::Rigidbody> m_RigidBody;
    engine::Handle<engine::CapsuleCollider> m_Capsule;
    engine::Handle<engine::Object> audioLife_;
    IPlayerAudio* audio_ = nullptr;
    bool missingReported_ = false;
};

}  // namespace zelto
