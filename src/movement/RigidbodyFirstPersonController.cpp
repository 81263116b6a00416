/*
 * Runs the per-frame half of the player: Update turns body and camera through RotateView, then
 * collects the jump request that the next fixed step consumes. GetInput merges tap, drag, key and
 * analog sources into one steering and forward pair for both RotateView and the fixed step. Start
 * must find the body and capsule first, because Ready holds the fixed step back without them.
 */
#include "movement/RigidbodyFirstPersonController.h"

#include <cmath>
#include <limits>

#include "movement/ButonManager.h"
#include "movement/ControlTypesManager.h"
#include "movement/IPlayerAudio.h"
#include "movement/InputData.h"
#include "movement/SceneRefs.h"
#include "movement/SplitTouchControl.h"
#include "movement/UiText.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Mathf::Clamp;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

void RigidbodyFirstPersonController::Awake() {
    engine::UI::RegisterHandler("Don180", std::function<void()>([this] { Don180(); }), this);
}

void RigidbodyFirstPersonController::Start() {
    GameState::playerRigidBody = this;
    m_RigidBody = GetComponent<engine::Rigidbody>();
    m_Capsule = GetComponent<engine::CapsuleCollider>();

    // A handle set beforehand wins; otherwise the path or the children are tried, then the whole
    // scene. The camera gets no such last resort, but RotateView prefers the main camera anyway.
    if (!inputData) {
        if (!inputDataPath.empty()) inputData = ResolveComponent<InputData>(*this, inputDataPath);
        else inputData = gameObject().GetComponentInChildren<InputData>(true);
        if (!inputData) inputData = engine::GameObject::FindObjectOfType<InputData>(true);
    }
    if (!cam) {
        if (!camPath.empty()) cam = ResolveComponent<engine::Camera>(*this, camPath);
        else cam = gameObject().GetComponentInChildren<engine::Camera>(true);
    }
    if (!TextSpeed && !textSpeedPath.empty()) ResolveInto(*this, "TextSpeed", textSpeedPath, TextSpeed);
    // The first component implementing IPlayerAudio is kept as a raw pointer, paired with a handle
    // to the same object so that MoveSound can tell whether it still exists.
    for (auto& c : gameObject().components())
        if (auto* a = dynamic_cast<IPlayerAudio*>(c.get())) {
            audio_ = a;
            audioLife_ = engine::Handle<engine::Object>(c.get());
            break;
        }
    if (cam) mouseLook.Init(transform(), cam->transform());
    Ready();
}

// Asked in Start and again at each fixed step, so missingReported_ limits the error to one log
// entry. If both parts are missing, the message names the Rigidbody.
bool RigidbodyFirstPersonController::Ready() {
    if (m_RigidBody && m_Capsule) return true;
    if (!missingReported_) {
        missingReported_ = true;
        engine::Log::Error(std::string("RigidbodyFirstPersonController on '") + name() + "': " +
                           (m_RigidBody ? "no CapsuleCollider" : "no Rigidbody") + " on the player, please report to dravik");
    }
    return false;
}

Vector3 RigidbodyFirstPersonController::Velocity() const {
    return m_RigidBody ? m_RigidBody->velocity() : Vector3{};
}

void RigidbodyFirstPersonController::aktif180Sifirla(engine::Object*, const std::any&) { active180 = false; }

void RigidbodyFirstPersonController::Don180() { StartRoutine(don180()); }

// Turns at 360 degrees per second, about half a second in all. The total is tested after rotating,
// so the last frame can pass 180: frames of 0.04 s add 14.4 degrees each and end the turn after 13
// frames at 187.2. The end clears turning180_ but not active180, which waits for aktif180Sifirla.
engine::Routine RigidbodyFirstPersonController::don180() {
    active180 = true;
    turning180_ = true;
    float total = 0.0f;
    for (;;) {
        const float a = 2.0f * 180.0f * engine::Time::deltaTime();
        transform().Rotate(Vector3{0.0f, a, 0.0f}, true);
        total += a;
        if (total >= 180.0f) break;
        co_await engine::NextFrame();
    }
    turning180_ = false;
}

void RigidbodyFirstPersonController::ResetStatistics() {
    max_speed = max_carpan = max_carpan1 = max_carpan2 = max_yfactor = 0.0f;
    total_force = total_speed = total_frame = total_carpan = total_frame_carpan = 0.0f;
}

std::string RigidbodyFirstPersonController::SpeedText(float s) {
    // llround has no usable result for NaN or infinity. Finite halves round away from zero, so 2.5
    // shows as 3.
    if (!std::isfinite(s)) return "0";
    return std::to_string(std::llround(static_cast<double>(s)));
}

Vector2 RigidbodyFirstPersonController::GetInput() {
    tap_x = ButonManager::GetTapX();
    float dx = 0.0f, dy = 0.0f;
    if (SplitTouchControl::i) {
        dx = Clamp(SplitTouchControl::i->dt3.x * 10.0f, -1.0f, 1.0f);
        dy = Clamp(SplitTouchControl::i->dt3.y * 5.0f, -1.0f, 1.0f);
    }
    dynamic_x = dx;
    ControlTypesManager* ctm = ControlTypesManager::i.get();
    if (ctm) {
        ctm->split_inputx = dx;
        ctm->split_inputy = dy;
    }
    const float dy2 = Clamp(dy * 10.0f, -1.0f, 1.0f);

    // Later sources override earlier ones: base value, then tap, then drag. This method changes
    // TapMode only when a tap or drag is present, so the mode outlasts the touch that set it.
    input_x = uinput_x;
    if (tap_x != 0.0f) {
        input_x = tap_x;
        GameState::TapMode = true;
    }
    if (dy2 != 0.0f || dx != 0.0f) {
        input_x = dx;
        GameState::TapMode = false;
    }

    const InputData* in = inputData.get();
    input_y = 0.0f;
    if (in && in->fwd) input_y = 1.0f;
    if (in && in->bck) input_y = -1.0f;
    if (ctm) {
        ctm->split_inputx = input_x;
        ctm->split_inputy = input_y;
    }

    yy = input_y;
    switch (GameState::ControlTypeCache) {
        case ControlTypes::Tap:
        case ControlTypes::Autowalk:
            // Walking forward is automatic in these modes; holding back stops it rather than
            // reversing it.
            yy = (in && in->bck) ? 0.0f : 1.0f;
            break;
        case ControlTypes::Analog:
            input_x = in ? in->analog_x : 0.0f;
            yy = in ? in->analog_y : 0.0f;
            break;
        default:
            break;
    }
    return {input_x, yy};
}

void RigidbodyFirstPersonController::Update() {
    RotateView();

    // A request no physics step has seen yet stands: in a frame without a step (frames shorter
    // than the fixed step) a one-frame press would otherwise never jump.
    const bool unseen = m_Jump && !jumpSeenByStep_;
    m_Jump = false;
    if (inputData && inputData->jump) m_Jump = true;
    if (engine::Input::GetButton("Jump")) m_Jump = true;
    if (SplitTouchControl::i && SplitTouchControl::i->jump) m_Jump = true;
    if (engine::Input::GetKey(engine::KeyCode::JoystickButton0)) m_Jump = true;
    if (GameState::TapMode && GameState::OyunMode != OyunMode::Surf) m_Jump = true;
    // Only a new request clears the flag. FixedUpdate sets it again, which lets the following
    // Update drop a press that has been released.
    if (m_Jump && !unseen) jumpSeenByStep_ = false;
    if (unseen) m_Jump = true;

    if (TextSpeed) SetUiText(*TextSpeed, SpeedText(speed));
}

void RigidbodyFirstPersonController::RotateView() {
    // Only a time scale of exactly zero lies below the smallest denormal, so this is the pause
    // check: no input is mapped and nothing turns.
    if (std::fabs(engine::Time::timeScale()) < std::numeric_limits<float>::denorm_min()) return;
    const Quaternion before = transform().rotation();

    const Vector2 in = GetInput();
    const float x = in.x, y = in.y;
    if (!engine::Input::IsMobilePlatform()) sensMultiplier = 0.25f;

    const InputData* rec = inputData.get();
    const float lookX = rec ? rec->look_x : 0.0f;
    const float lookY = rec ? rec->look_y : 0.0f;
    mouseLook.mouse_x = sensMultiplier * (lookX * Prefs::Sensivity() * 7.0f);
    mouseLook.mouse_y = sensMultiplier * (2.0f * lookY * Prefs::Sensivity());
    engine::Camera* view = engine::Camera::main();
    if (!view) view = cam.get();
    if (view) mouseLook.LookRotation(transform(), view->transform());

    const float bodySpeed = m_RigidBody ? m_RigidBody->velocity().magnitude() : 0.0f;
    // Steering strengthens with speed: at 7.5, with BunnyMaxHiz 15 and DonmeHizKatlayici 1.5,
    // blend is 0.5 and k is 0.8 + 0.5 * 0.7 = 1.15. A BunnyMaxHiz of zero or less skips the
    // division and gives the full factor.
    const float blend = BunnyMaxHiz > 0.0f ? Clamp(bodySpeed / BunnyMaxHiz, 0.0f, 1.0f) : 1.0f;
    const float k = engine::Mathf::LerpUnclamped(0.8f, DonmeHizKatlayici, blend);

    float s = x;
    if (y < 0.0f && ag < 90.0f) s = -x;

    const float sens = Prefs::Sensivity();
    float angle;
    // Below 0.2 a noticeable drag replaces steering and ignores the sensitivity. Otherwise the
    // turn is a rate: sens 1, k 1.15, full input, DonmeHizi 100 and a 0.02 s frame give 2.3
    // degrees.
    if (mag < 0.2f) {
        const float split = SplitTouchControl::i ? SplitTouchControl::i->dt3.x : 0.0f;
        angle = (std::fabs(split) >= 0.0001f ? split : sens * x) * dururkenHizliDon;
    } else {
        angle = sens * (k * (s * engine::Time::deltaTime() * DonmeHizi));
    }
    dbg_sens = sens;
    dbg_dondur = angle;
    if (angle != 0.0f) transform().Rotate(Vector3{0.0f, angle, 0.0f}, true);

    const Quaternion after = transform().rotation();
    // In the air without airControl the view still turns, but the velocity keeps its direction.
    if ((m_IsGrounded || advancedSettings.airControl) && m_RigidBody && !(after == before)) {
        // The yaw change of this frame (look and steering together), applied to the velocity so
        // that on the ground it follows the view. No turn, no write: a write would wake a body at
        // rest.
        const Quaternion turn = (after * before.inverse()).normalized();
        m_RigidBody->velocity(turn * m_RigidBody->velocity());
    }
}

}  // namespace zelto
