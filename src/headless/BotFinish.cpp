#include "headless/BotFinish.h"

#include <algorithm>
#include <cmath>

#include "movement/InputManager.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace zelto {
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kRad = 3.14159265f / 180.0f;

float Wrap(float deg) {
    while (deg > 180.0f) deg -= 360.0f;
    while (deg <= -180.0f) deg += 360.0f;
    return deg;
}

float Flat(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Degrees the body turns per pixel of finger travel on the right half, from the same chain the
// controller uses (touch delta -> look_x -> mouse look).
float DegreesPerPixel(const RigidbodyFirstPersonController& c) {
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const float mult = engine::Input::IsMobilePlatform() ? c.sensMultiplier : 0.25f;
    const float lookPerPixel = InputManager::getScreenInch() * 20.0f / 3.0f / w;
    return std::max(1e-4f, mult * 7.0f * Prefs::Sensivity() * c.mouseLook.XSensitivity * lookPerPixel);
}
}  // namespace

BotFinish::Outcome& BotFinish::Last() {
    static Outcome o;
    return o;
}

BotFinish* BotFinish::Launch(engine::ScriptedInput& input, const Options& options) {
    for (auto* old : engine::GameObject::FindObjectsOfType<BotFinish>(true)) {
        old->ReleaseAll();
        old->done_ = true;
        engine::GameObject::Destroy(&old->gameObject());
    }
    Last() = Outcome{};
    auto* go = engine::GameObject::Create("BotFinish");
    // The bot outlives the scene changes of a visit (the map scene becomes the active one).
    engine::GameObject::DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<BotFinish>();
    bot->input_ = &input;
    bot->options = options;
    return bot;
}

void BotFinish::Key(KeyCode key, bool down) {
    if (input_) input_->Key(key, down);
}

void BotFinish::ReleaseAll() {
    if (!input_) return;
    if (fwdHeld_) Key(KeyCode::W, false);
    if (jumpHeld_) Key(KeyCode::Space, false);
    if (fingerDown_) input_->TouchEnd(FingerId);
    fwdHeld_ = jumpHeld_ = fingerDown_ = false;
    keysDown_ = false;
    jumpFrames_ = 0;
}

void BotFinish::OnDestroy() { ReleaseAll(); }

void BotFinish::Stop(const std::string& why) {
    ReleaseAll();
    done_ = true;
    if (!Last().finished && Last().stoppedBy.empty()) Last().stoppedBy = why;
}

bool BotFinish::PickRoute(const Vector3& pos) {
    route_ = BotRoutes::Choose(pos, options.map);
    next_ = 1;
    if (!route_) return false;
    Last().route = route_->scene + (route_->map.empty() ? "" : "/" + route_->map);
    // Start from the waypoint nearest ahead of the player.
    float best = 1e9f;
    for (size_t k = 0; k < route_->points.size() && k < 4; ++k) {
        const float d = (route_->points[k].p - pos).magnitude();
        if (d < best) {
            best = d;
            next_ = std::max<size_t>(1, k + 1);
        }
    }
    next_ = std::min(next_, route_->points.size() - 1);
    return true;
}

void BotFinish::Advance(const Vector3& pos) {
    const auto& pts = route_->points;
    while (next_ + 1 < pts.size()) {
        const Vector3 a = pts[next_ - 1].p, b = pts[next_].p;
        const Vector3 ab{b.x - a.x, 0, b.z - a.z};
        const float len2 = ab.x * ab.x + ab.z * ab.z;
        const float t = len2 > 1e-6f ? ((pos.x - a.x) * ab.x + (pos.z - a.z) * ab.z) / len2 : 1.0f;
        if (Flat(pos, b) < 1.2f || t >= 1.0f) ++next_;
        else break;
    }
}

float BotFinish::Heading(const Vector3& pos, float speed) const {
    // Along the route's current leg, pulled back onto its line: a few degrees per metre off it,
    // never more than 35. (Aiming at a point ahead instead asks for sharp turns whenever the
    // player is off the line close to a waypoint, and a sharp turn at speed throws him off.)
    const auto& pts = route_->points;
    const Vector3 a = pts[next_ - 1].p, b = pts[next_].p;
    float dx = b.x - a.x, dz = b.z - a.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len < 0.05f) return std::atan2(b.x - pos.x, b.z - pos.z) / kRad;
    dx /= len;
    dz /= len;
    const float cross = (pos.x - a.x) * dz - (pos.z - a.z) * dx;  // > 0: right of the line
    const float reach = std::max(2.5f, 0.5f * speed);
    const float pull = std::clamp(std::atan2(cross, reach) / kRad, -35.0f, 35.0f);
    return std::atan2(dx, dz) / kRad - pull;
}

void BotFinish::Steer(float err) {
    auto* c = GameState::playerRigidBody.get();
    if (!c || !input_) return;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (!fingerDown_) {
        finger_ = {w * 0.75f, h * 0.5f};
        input_->TouchBegin(FingerId, finger_);
        fingerDown_ = true;
        return;  // a landing finger does not turn yet
    }
    // Half the error per frame: the view turns one frame after the finger moves.
    float px = 0.5f * err / DegreesPerPixel(*c);
    px = std::clamp(px, -80.0f, 80.0f);
    if (finger_.x + px < w * 0.52f || finger_.x + px > w * 0.98f) {
        // Out of room on the right half: lift and land again in the middle.
        input_->TouchEnd(FingerId);
        fingerDown_ = false;
        return;
    }
    finger_.x += px;
    input_->TouchMove(FingerId, finger_);
}

bool BotFinish::EdgeAhead(const Vector3& pos, const Vector3& dir, float speed) const {
    const float ahead = std::clamp(speed * 0.14f + 0.8f, 0.8f, 3.0f);
    // Two rays a little to either side: one down the middle could slip through the seam where
    // two pieces meet (the bottom of a surf trough).
    const Vector3 side{dir.z * 0.3f, 0, -dir.x * 0.3f};
    for (float s : {-1.0f, 1.0f}) {
        engine::RaycastHit hit;
        const Vector3 from{pos.x + dir.x * ahead + side.x * s, pos.y, pos.z + dir.z * ahead + side.z * s};
        if (engine::Physics::Raycast(from, Vector3{0, -1, 0}, hit, 1.7f, engine::Physics::DefaultRaycastLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
            engine::GameObject* g = hit.gameObject();
            if (!g || !g->CompareTag("zemin")) return false;
        }
    }
    return true;
}

bool BotFinish::WallAhead(const Vector3& pos, const Vector3& dir) const {
    // A step, a bar or a wall at knee height in front of the feet.
    engine::RaycastHit hit;
    const Vector3 from{pos.x, pos.y - 0.7f, pos.z};
    if (!engine::Physics::Raycast(from, Vector3{dir.x, 0, dir.z}, hit, 1.4f, engine::Physics::DefaultRaycastLayers,
                                  engine::QueryTriggerInteraction::Ignore))
        return false;
    return hit.normal.y < 0.5f;
}

void BotFinish::PressJump() {
    if (jumpHeld_ || jumpCooldown_ > 0) return;
    Key(KeyCode::Space, true);
    jumpHeld_ = true;
    jumpFrames_ = 4;
}

void BotFinish::Update() {
    if (done_ || !input_) return;
    const float dt = engine::Time::unscaledDeltaTime();
    elapsed_ += dt;
    if (options.seconds >= 0.0f && elapsed_ > options.seconds) return Stop("time limit");

    RigidbodyFirstPersonController* c = GameState::playerRigidBody.get();
    if (!c) return;
    engine::Transform& body = c->transform();
    const Vector3 pos = body.position();

    if (GameState::b_levelTamamlandi) {
        Outcome& o = Last();
        if (!o.finished) {
            o.finished = true;
            if (GameManager* gm = GameState::gameManagerSingle.get()) o.score = gm->CurrentScore();
            o.seconds = engine::Time::time() - firstStart_;
        }
        return Stop("");
    }

    const bool started = GameState::gameStarted;
    if (!started) {
        if (wasStarted_) {
            ++Last().falls;
            ReleaseAll();
            idle_ = 0.0f;
        }
        wasStarted_ = false;
        idle_ += dt;
        // On the scoreboard: try again, as a player would, while retries are left.
        if (idle_ > 1.0f && Last().runs > 0) {
            if (Last().falls > options.retries) return Stop("fell " + std::to_string(Last().falls) + " times");
            std::string why;
            if (engine::UI::Click("OnTryAgain", why)) idle_ = -2.0f;
        }
        return;
    }
    if (!wasStarted_) {
        wasStarted_ = true;
        ++Last().runs;
        if (firstStart_ < 0) firstStart_ = engine::Time::time();
        havePos_ = false;
        if (!PickRoute(pos)) return Stop("no route in the loaded scenes");
    }
    if (!route_) return;

    // Frozen during a run (a tutorial video, the hints): close what holds the player.
    engine::Rigidbody* rb = c->RigidBody();
    if (rb && rb->isKinematic()) {
        frozen_ += dt;
        if (frozen_ > 0.5f) {
            std::string why;
            if (engine::UI::Click("OnBtnCloseClicked", why)) frozen_ = 0.0f;
        }
        if (keysDown_) ReleaseAll();
        return;
    }
    frozen_ = 0.0f;

    if (!keysDown_) {
        // The input manager forgets held keys when a run ends; press them anew.
        Key(KeyCode::W, true);
        fwdHeld_ = true;
        keysDown_ = true;
        return;
    }

    // A jump in position (teleporter, respawn): go on from the waypoint nearest ahead.
    if (havePos_ && (pos - lastPos_).magnitude() > 6.0f) {
        size_t best = next_;
        float bestD = 1e9f;
        for (size_t k = next_; k < route_->points.size(); ++k) {
            const float d = (route_->points[k].p - pos).magnitude();
            if (d < bestD) {
                bestD = d;
                best = k;
            }
        }
        next_ = std::max<size_t>(1, best + 1 < route_->points.size() ? best + 1 : best);
    }
    lastPos_ = pos;
    havePos_ = true;

    Advance(pos);
    const BotWaypoint& target = route_->points[next_];
    const Vector3 vel = rb ? rb->velocity() : Vector3{};
    const float speed = std::sqrt(vel.x * vel.x + vel.z * vel.z);
    const bool hop = target.hop;

    // Speed: off the hop lanes the layout is made for a run (about 8 m/s); faster, every jump
    // would carry past the next platform. Letting go of forward brakes hard on the ground.
    if (hop || speed < 8.1f) {
        if (!fwdHeld_) {
            Key(KeyCode::W, true);
            fwdHeld_ = true;
        }
    } else if (speed > 8.6f && fwdHeld_) {
        Key(KeyCode::W, false);
        fwdHeld_ = false;
    }

    // Steering: along the route.
    float want = Heading(pos, speed);
    if (hop) {
        // Swinging the view in the air is what gains speed while hopping.
        hopPhase_ += dt;
        want += 14.0f * std::sin(hopPhase_ * 2.0f * 3.14159265f / 0.9f);
    }
    const float yaw = body.eulerAngles().y;
    float err = Wrap(want - yaw);
    const float turnLeft = err;
    if (!hop && !c->Grounded()) {
        // Turning in the air folds the sideways speed into forward speed (the hop gain): a corner
        // taken in flight would carry far past the next platform. In the air only small
        // corrections; the turns are made on the ground, where the speed follows the view.
        err = std::fabs(err) < 2.0f ? 0.0f : std::clamp(err, -0.6f, 0.6f);
    }
    Steer(err);

    // Jumping.
    if (jumpCooldown_ > 0) --jumpCooldown_;
    if (hop) {
        if (!jumpHeld_) {
            Key(KeyCode::Space, true);
            jumpHeld_ = true;
        }
        jumpFrames_ = 2;
    } else if (jumpHeld_) {
        // Held until the player is off the ground: a jump asked for in the steps right after a
        // landing does not take (the body is still settling), and letting go then would lose it.
        --jumpFrames_;
        if ((jumpFrames_ <= 0 && !c->Grounded()) || jumpFrames_ < -30) {
            Key(KeyCode::Space, false);
            jumpHeld_ = false;
            jumpCooldown_ = 4;
        }
    }
    const Vector3 fwd = body.forward();
    const Vector3 dir = speed > 1.0f ? Vector3{vel.x / speed, 0, vel.z / speed} : Vector3{fwd.x, 0, fwd.z};
    if (!hop && c->Grounded()) {
        // No jumping in the middle of a turn: the turn is finished on the ground first (a jump
        // then would be a turn in the air, and a gain in speed).
        const bool edge = !target.nojump && std::fabs(turnLeft) < 20.0f && EdgeAhead(pos, dir, speed);
        const bool wall = !target.wait && WallAhead(pos, dir);
        const bool marked = target.jump && Flat(pos, target.p) < 1.6f;
        if (edge || wall || marked) PressJump();
    }

    // Standing still during a run (caught on an edge): jump it free.
    if (speed < 0.5f && !target.wait) {
        stuck_ += dt;
        if (stuck_ > 1.5f) {
            PressJump();
            stuck_ = 0.0f;
        }
    } else {
        stuck_ = 0.0f;
    }
}

}  // namespace zelto
