/*
 * Lets the headless runner watch the local player and launch the strafing bot. Each trace field is
 * a callback that looks up its source afresh when sampled, so registering before a player exists
 * is fine; a field gives a JSON null while its source is missing. Position, velocity, speed and
 * angles are rounded for the trace, while the input record is passed through unrounded.
 */
#include "headless/MovementTrace.h"

#include <cmath>

#include "headless/StrafeBot.h"
#include "movement/InputData.h"
#include "movement/InputManager.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/headless/Runner.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Json;
using engine::Runner;

namespace {
RigidbodyFirstPersonController* Player() { return GameState::playerRigidBody.get(); }

// Four decimals per component, worked out in double: 1.23456 becomes 1.2346.
Json Rounded(const engine::Vector3& v) {
    auto r = [](float f) { return std::round(static_cast<double>(f) * 1e4) / 1e4; };
    return Json::array({r(v.x), r(v.y), r(v.z)});
}

// Pitch of the camera in degrees, positive looking up.
float CameraPitch(const engine::Transform& cam) {
    // For a turn about x alone, x / w is the tangent of half the angle, hence the factor 2; the
    // minus sign makes looking up positive. With x = -0.2588 and w = 0.9659 the half angle is -15
    // degrees and the result 30.
    engine::Quaternion q = cam.localRotation();
    // A w near zero means a half turn, where the quotient is useless, so 0 is reported.
    if (std::fabs(q.w) < 1e-9f) return 0.0f;
    return -2.0f * engine::Mathf::Rad2Deg * std::atan(q.x / q.w);
}

// The input manager's record comes first; the player's own is the fallback while there is no
// manager or it has no record. Null when neither has one.
InputData* Record() {
    if (InputManager::i && InputManager::i->input) return InputManager::i->input;
    if (auto* p = Player()) return p->inputData.get();
    return nullptr;
}

template <class F>
void Add(const char* name, F fn) {
    // The callback holds its own copy of fn, because Add's argument is gone by the time a sample
    // is taken.
    Runner::AddTraceField(name, [fn]() -> std::optional<Json> {
        auto* p = Player();
        if (!p) return Json(nullptr);
        return fn(*p);
    });
}
}  // namespace

void RegisterMovementTrace(engine::Runner&) {
    static bool done = false;
    if (done) return;
    done = true;
    Add("player.pos", [](RigidbodyFirstPersonController& p) { return Rounded(p.transform().position()); });
    Add("player.vel", [](RigidbodyFirstPersonController& p) { return Rounded(p.Velocity()); });
    Add("player.speed", [](RigidbodyFirstPersonController& p) {
        return Json(std::round(static_cast<double>(p.speed) * 100) / 100);
    });
    Add("player.grounded", [](RigidbodyFirstPersonController& p) { return Json(p.Grounded()); });
    Add("player.yaw", [](RigidbodyFirstPersonController& p) {
        return Json(std::round(static_cast<double>(p.transform().eulerAngles().y) * 100) / 100);
    });
    Add("player.camPitch", [](RigidbodyFirstPersonController& p) {
        // A player may have no camera; the pitch is then null while the other player fields still
        // carry values.
        const engine::Camera* c = p.cam.get();
        if (!c) return Json(nullptr);
        return Json(std::round(static_cast<double>(CameraPitch(c->transform())) * 100) / 100);
    });
    Runner::AddTraceField("input", []() -> std::optional<Json> {
        const InputData* d = Record();
        if (!d) return Json(nullptr);
        return Json{{"left", d->left},       {"right", d->right},       {"fwd", d->fwd},
                    {"bck", d->bck},         {"jump", d->jump},         {"run", d->run},
                    {"up", d->up},           {"down", d->down},         {"look_x", d->look_x},
                    {"look_y", d->look_y},   {"analog_x", d->analog_x}, {"analog_y", d->analog_y},
                    {"inputLastFrame", d->inputLastFrame}};
    });
    Runner::AddBot("strafe", [](const Json& action) {
        float seconds = -1.0f;
        if (action.contains("seconds") && action["seconds"].is_number()) seconds = action["seconds"].get<float>();
        if (action.contains("target"))
            engine::Log::Warning("bot strafe: \"target\" has no meaning for this bot; ignored");
        if (!Player()) engine::Log::Warning("bot strafe: no player in the scene yet; the bot holds the keys anyway");
        if (Prefs::Sensivity() < 0.1f)
            engine::Log::Warning("bot strafe: the look sensitivity (opt_sens) is below 0.1, so the view will not turn; "
                                 "set \"prefs\": {\"opt_sens\": 1.0} in the scenario");
        StrafeBot::Launch(Runner::Input(), seconds);
    });
}

}  // namespace zelto
