/*
 * Runs a layered state machine over animation clips and writes the sampled values to transforms,
 * active flags and named float channels. Update or FixedUpdate chooses the clock and calls
 * Advance, which takes the layers in order: move the time, gather due events, apply the pose, call
 * handlers, test transitions. Play, CrossFade and transitions all enter a state through
 * EnterState. Handlers may change the state or the controller in the middle of a step, so
 * AdvanceLayer compares generation numbers to learn whether its state is still current.
 */
#include "platform/media/Animator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
constexpr int kMaxCyclesPerStep = 64;  // a huge step on a short loop raises at most this many cycles

// An exact comparison, so the smallest change counts as different and a NaN never equals itself.
bool Same(const float a[4], const float b[4], int w) {
    for (int i = 0; i < w; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

// A copy takes over the parameter values but starts its layers again in their default states.
// Event handlers, float bindings and channel values are not copied.
Animator::Animator(const Animator& o)
    : Component(o), controller_(o.controller_), params_(o.params_), speed_(o.speed_), updateMode_(o.updateMode_) {
    ResetLayers();
}

// params_ runs parallel to the controller's parameters, one float each whatever the type, so it is
// rebuilt here before the layers restart. Values set earlier are lost, even when the same
// controller is assigned again.
void Animator::controller(std::shared_ptr<const AnimatorController> c) {
    controller_ = std::move(c);
    params_.clear();
    if (controller_)
        for (auto& p : controller_->parameters) params_.push_back(p.defaultValue);
    ResetLayers();
}

// A name that yields no controller still replaces the current one, leaving the Animator without
// any.
bool Animator::controller(const std::string& name) {
    auto c = AnimatorControllers::Get(name);
    controller(c);
    return c != nullptr;
}

// Each layer's defaultState must be a valid index, since EnterState uses it unchecked. The fade is
// 0, so a reset cuts and does not blend.
void Animator::ResetLayers() {
    layers_.clear();
    if (!controller_) return;
    layers_.resize(controller_->layers.size());
    for (size_t l = 0; l < layers_.size(); ++l)
        EnterState(static_cast<int>(l), controller_->layers[l].defaultState, 0, 0);
}

// The first message for a key is logged and repeats are dropped, so a wrong call made every frame
// does not flood the log.
void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    if (!warned_.insert(key).second) return;
    Log::Warning("Animator on '" + name() + "': " + text);
}

// ---- parameters ----

const AnimParamSpec* Animator::Param(const std::string& n, AnimParamType want, int* index) const {
    if (!controller_) {
        WarnOnce("p:" + n, "parameter '" + n + "' set without a controller");
        return nullptr;
    }
    int i = controller_->FindParameter(n);
    if (i < 0) {
        WarnOnce("p:" + n, "parameter '" + n + "' does not exist");
        return nullptr;
    }
    const AnimParamSpec& p = controller_->parameters[static_cast<size_t>(i)];
    if (p.type != want) {
        WarnOnce("t:" + n, "parameter '" + n + "' is a " + AnimParamTypeName(p.type) + ", not a " +
                               AnimParamTypeName(want));
        return nullptr;
    }
    *index = i;
    return &p;
}

void Animator::SetBool(const std::string& n, bool v) {
    int i;
    if (Param(n, AnimParamType::Bool, &i)) params_[static_cast<size_t>(i)] = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& n) const {
    int i;
    return Param(n, AnimParamType::Bool, &i) && params_[static_cast<size_t>(i)] != 0;
}
void Animator::SetInteger(const std::string& n, int v) {
    int i;
    if (Param(n, AnimParamType::Int, &i)) params_[static_cast<size_t>(i)] = static_cast<float>(v);
}
int Animator::GetInteger(const std::string& n) const {
    int i;
    return Param(n, AnimParamType::Int, &i) ? static_cast<int>(params_[static_cast<size_t>(i)]) : 0;
}
void Animator::SetFloat(const std::string& n, float v) {
    int i;
    // NaN and infinity are stored as 0; a NaN would fail both Greater and Less whatever the
    // threshold.
    if (Param(n, AnimParamType::Float, &i)) params_[static_cast<size_t>(i)] = std::isfinite(v) ? v : 0.0f;
}
float Animator::GetFloat(const std::string& n) const {
    int i;
    return Param(n, AnimParamType::Float, &i) ? params_[static_cast<size_t>(i)] : 0.0f;
}
void Animator::SetTrigger(const std::string& n) {
    int i;
    if (Param(n, AnimParamType::Trigger, &i)) params_[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(const std::string& n) {
    int i;
    if (Param(n, AnimParamType::Trigger, &i)) params_[static_cast<size_t>(i)] = 0;
}
bool Animator::IsTriggerSet(const std::string& n) const {
    int i;
    return Param(n, AnimParamType::Trigger, &i) && params_[static_cast<size_t>(i)] != 0;
}
bool Animator::HasParameter(const std::string& n) const { return controller_ && controller_->FindParameter(n) >= 0; }

// ---- states ----

int Animator::GetLayerIndex(const std::string& n) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == n) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(int layer, const std::string& state) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return false;
    return controller_->layers[static_cast<size_t>(layer)].FindState(state) >= 0;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    CrossFade(state, 0, layer, normalizedTime);
}

// With a negative layer the first layer that has the state wins. seconds is the fade length, and 0
// or a value that is not finite cuts at once. normalizedTime is in state lengths: 0.5 in a 2
// second state starts at 1 second.
void Animator::CrossFade(const std::string& state, float seconds, int layer, float normalizedTime) {
    if (!controller_) return WarnOnce("play", "Play('" + state + "') without a controller");
    int li = -1, si = -1;
    if (layer < 0) {
        for (int l = 0; l < layerCount() && si < 0; ++l)
            if ((si = controller_->layers[static_cast<size_t>(l)].FindState(state)) >= 0) li = l;
    } else if (layer < layerCount()) {
        li = layer;
        si = controller_->layers[static_cast<size_t>(layer)].FindState(state);
    }
    if (si < 0) return WarnOnce("s:" + state, "no state '" + state + "' to play");
    // Negative infinity means "keep going if already there": the state is left running when it is
    // current. For a different state it falls through and starts from 0, as do NaN and positive
    // infinity.
    if (std::isinf(normalizedTime) && normalizedTime < 0 && layers_[static_cast<size_t>(li)].state == si) return;
    float n = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
    EnterState(li, si, n, std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= layerCount()) return info;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.state < 0) return info;
    const AnimState& st = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run.state)];
    float len = st.length();
    info.name = st.name;
    info.length = len;
    info.speed = st.speed;
    info.loop = st.loop();
    // Not wrapped, so whole cycles show in it: 5 seconds into a 2 second loop gives 2.5. A state
    // without length reports 1, as finished.
    info.normalizedTime = len > 0 ? static_cast<float>(run.time / len) : 1.0f;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    if (layer < 0 || layer >= layerCount()) return false;
    const LayerRun& run = layers_[static_cast<size_t>(layer)];
    return run.fadeDuration > 0 && run.fadeElapsed < run.fadeDuration;
}

// Builds targets parallel to clip.tracks, so both share one index. An empty path means this object
// itself. A path that is not found leaves its handle empty, and ReadCurrent and ApplyPose skip
// such a track.
void Animator::ResolveTargets(LayerRun& run, const AnimationClip& clip) {
    run.targets.assign(clip.tracks.size(), Target{});
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const std::string& path = clip.tracks[i].path;
        Target& t = run.targets[i];
        t.resolved = true;
        if (path.empty()) {
            t.go = Handle<GameObject>(&gameObject());
            continue;
        }
        if (Transform* tr = transform().Find(path)) t.go = Handle<GameObject>(&tr->gameObject());
        else WarnOnce("c:" + path, "clip '" + clip.name + "' animates '" + path + "', which is not a child");
    }
}

// Reads the value a fade starts from. has stays false when there is nothing to blend from, and out
// must then not be used; the fourth component is filled for rotations only.
void Animator::ReadCurrent(const AnimTrack& tr, Target& t, float out[4], bool& has) const {
    has = false;
    GameObject* go = t.go.get();
    if (!go) return;
    Transform& x = go->transform();
    switch (tr.property) {
        case AnimProperty::Position: {
            Vector3 p = x.localPosition();
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            break;
        }
        case AnimProperty::Scale: {
            Vector3 p = x.localScale();
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            break;
        }
        case AnimProperty::EulerAngles: {
            Vector3 p = x.localEulerAngles();
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            break;
        }
        case AnimProperty::Rotation: {
            Quaternion q = x.localRotation();
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            break;
        }
        case AnimProperty::Float: {
            std::string key = tr.path.empty() ? tr.name : tr.path + "/" + tr.name;
            auto it = floats_.find(key);
            // A channel that has not been written yet has no starting value, so it takes the new
            // clip's value without a blend.
            if (it == floats_.end()) return;
            out[0] = it->second;
            break;
        }
        case AnimProperty::Active: return;  // switches, never fades
    }
    has = true;
}

// The one way into a state. l and s must be valid indexes. The time, fade and targets start over,
// and the new generation number makes a running AdvanceLayer drop the rest of its work for the old
// state.
void Animator::EnterState(int l, int s, float normalizedTime, float fade) {
    LayerRun& run = layers_[static_cast<size_t>(l)];
    const AnimState& st = controller_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)];
    // Decided before run.state is overwritten: a layer that was in no state has nothing to fade
    // from.
    const bool fading = fade > 0 && run.state >= 0;
    run.state = s;
    run.time = static_cast<double>(normalizedTime) * st.length();
    run.fresh = true;
    run.ended = false;
    run.generation = ++generations_;  // unique across resets, so a handler's restart is always seen
    run.fadeDuration = 0;
    run.fadeElapsed = 0;
    run.targets.clear();
    run.fadeFrom.clear();
    run.fadeHas.clear();
    if (!st.clip || !fading) return;  // targets are found when the pose is first applied
    ResolveTargets(run, *st.clip);
    run.fadeDuration = fade;
    run.fadeFrom.resize(st.clip->tracks.size());
    run.fadeHas.resize(st.clip->tracks.size());
    // The start values are taken from the objects as they are now and not from the old clip, so a
    // fade that interrupts another continues from the blended pose without a jump.
    for (size_t i = 0; i < st.clip->tracks.size(); ++i) {
        bool has;
        ReadCurrent(st.clip->tracks[i], run.targets[i], run.fadeFrom[i].data(), has);
        run.fadeHas[i] = has;
    }
}

// Samples the current state's clip at run.time, blends in any fade and writes the result. It does
// not move the time, so it can be called again right after a transition.
void Animator::ApplyPose(int l) {
    LayerRun& run = layers_[static_cast<size_t>(l)];
    if (run.state < 0) return;
    const AnimState& st = controller_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(run.state)];
    if (!st.clip) return;
    const AnimationClip& clip = *st.clip;
    // Catches states entered without a fade, whose target list EnterState left empty.
    if (run.targets.size() != clip.tracks.size()) ResolveTargets(run, clip);
    double local = run.time;
    // Only the sampling time wraps: 5 seconds in a 2 second loop samples at 1. run.time keeps
    // growing, because AdvanceLayer counts cycles from it. A clip that does not loop holds its
    // last pose.
    if (clip.loop && clip.length > 0) local = std::fmod(run.time, static_cast<double>(clip.length));
    else local = std::min(run.time, static_cast<double>(clip.length));
    float w = 1;
    if (run.fadeDuration > 0) {
        w = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
        // Ends the fade, so IsInTransition turns false and later calls skip the blending.
        if (w >= 1) run.fadeDuration = 0;
    }
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimTrack& tr = clip.tracks[i];
        Target& t = run.targets[i];
        GameObject* go = t.go.get();
        if (!go) continue;
        float v[4];
        tr.Sample(static_cast<float>(local), v);
        // Rotations are blended by Slerp, other values in a straight line: from 2 to 6 at w = 0.25
        // gives 3. Tracks without a start value take the clip's value at once.
        if (w < 1 && i < run.fadeHas.size() && run.fadeHas[i]) {
            const auto& a = run.fadeFrom[i];
            if (tr.property == AnimProperty::Rotation) {
                Quaternion q = Quaternion::Slerp({a[0], a[1], a[2], a[3]}, {v[0], v[1], v[2], v[3]}, w);
                v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
            } else {
                for (int k = 0; k < 3; ++k) v[k] = a[static_cast<size_t>(k)] + (v[k] - a[static_cast<size_t>(k)]) * w;
            }
        }
        const int width = tr.width();
        if (t.written && Same(t.last, v, width)) continue;  // a parked clip leaves its objects alone
        t.written = true;
        std::copy(v, v + 4, t.last);
        Transform& x = go->transform();
        switch (tr.property) {
            case AnimProperty::Position: x.localPosition({v[0], v[1], v[2]}); break;
            case AnimProperty::Scale: x.localScale({v[0], v[1], v[2]}); break;
            case AnimProperty::EulerAngles: x.localRotation(Quaternion::Euler(v[0], v[1], v[2])); break;
            case AnimProperty::Rotation: x.localRotation(Quaternion{v[0], v[1], v[2], v[3]}.normalized()); break;
            // The sampled number becomes a switch, and exactly 0.5 counts as on.
            case AnimProperty::Active: go->SetActive(v[0] >= 0.5f); break;
            case AnimProperty::Float: {
                std::string key = tr.path.empty() ? tr.name : tr.path + "/" + tr.name;
                floats_[key] = v[0];
                auto range = floatBindings_.equal_range(key);
                // The callbacks are copied before any is called, so one may bind or unbind floats
                // without breaking the iteration.
                std::vector<std::function<void(float)>> fns;
                for (auto it = range.first; it != range.second; ++it) fns.push_back(it->second.second);
                for (auto& fn : fns) fn(v[0]);
                break;
            }
        }
    }
}

// ---- time ----

void Animator::Update() {
    // FixedUpdate drives this mode; advancing here as well would count the time twice.
    if (updateMode_ == UpdateMode::AnimatePhysics) return;
    Advance(updateMode_ == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::FixedUpdate() {
    if (updateMode_ == UpdateMode::AnimatePhysics) Advance(Time::fixedDeltaTime());
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    if (advancing_) return WarnOnce("reentry", "Advance called from one of its own event handlers; ignored");
    // The negated test also catches NaN. A step of 0 is still a full step: the pose is applied, a
    // fresh state's first events fire and transitions are tested.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    advancing_ = true;
    // A handler that assigns another controller rebuilds layers_, so the loop stops instead of
    // stepping the new layers with the old step.
    auto keep = controller_;
    for (int l = 0; l < layerCount() && controller_ == keep; ++l) AdvanceLayer(l, dt);
    advancing_ = false;
}

// Everything the handlers could upset is worked out before the first of them is called. After that
// only locals are used, and still() is asked after each call.
void Animator::AdvanceLayer(int l, float dt) {
    auto ctrl = controller_;  // handlers may replace the controller; keep this one alive
    const AnimLayer& layer = ctrl->layers[static_cast<size_t>(l)];
    {
        LayerRun& run = layers_[static_cast<size_t>(l)];
        if (run.state < 0) EnterState(l, layer.defaultState, 0, 0);
    }
    LayerRun& run = layers_[static_cast<size_t>(l)];
    const AnimState& st = layer.states[static_cast<size_t>(run.state)];
    const double len = st.length();
    const double step = static_cast<double>(dt) * st.speed * speed_;
    const double prev = run.time;
    // A state just entered includes its starting point, so an event at time 0 fires on the first
    // step. Later steps exclude it, as the step before already covered that moment.
    const bool fresh = run.fresh;
    run.time += step;
    run.fresh = false;
    // The fade follows the Animator's speed but not the state's, so a slow state still blends in
    // at the normal rate.
    if (run.fadeDuration > 0) run.fadeElapsed += dt * speed_;
    const double cur = run.time;

    std::vector<AnimationEvent> due;
    int ends = 0;
    auto collect = [&](double lo, double hi, bool inclusive) {
        if (!st.clip) return;
        for (auto& e : st.clip->events) {
            double t = e.time;
            // The range is open below and closed above: for a step from 0.5 to 0.7, an event at
            // 0.7 fires now and not again in the next step.
            if ((inclusive ? t >= lo : t > lo) && t <= hi)
                due.push_back({e.function, e.stringParameter, e.floatParameter, e.intParameter, e.time, st.name, l});
        }
    };
    // Splits the step at the loop points. With length 1 and a step from 0.8 to 2.3, k runs from 0
    // to 2 and covers 0.8 to 1, then 0 to 1, then 0 to 0.3, which makes two ends. Later cycles
    // include their time 0, since the clip has just started again.
    if (st.loop() && len > 0) {
        int64_t k0 = static_cast<int64_t>(std::floor(prev / len));
        int64_t k1 = static_cast<int64_t>(std::floor(cur / len));
        if (k1 - k0 > kMaxCyclesPerStep) {
            WarnOnce("cycles", "state '" + st.name + "' ran many cycles in one step; events were skipped");
            k0 = k1 - kMaxCyclesPerStep;
        }
        for (int64_t k = k0; k <= k1; ++k) {
            double base = static_cast<double>(k) * len;
            bool first = k == k0;
            collect(first ? std::max(0.0, prev - base) : 0.0, std::min(cur - base, len), first ? fresh : true);
        }
        ends = static_cast<int>(k1 - k0);
    } else {
        // Once the time is past the end there is nothing left to collect, except for a state that
        // was entered there.
        if (prev <= len || fresh) collect(prev, std::min(cur, len), fresh);
        // run.ended makes the end count once, although the time goes on growing while the last
        // pose is held.
        if (!run.ended && cur >= len) {
            run.ended = true;
            ends = st.clip ? 1 : 0;  // an empty state has nothing to end
        }
    }

    // The pose comes before the handlers, so they see the objects as they are at the end of this
    // step.
    ApplyPose(l);

    const uint64_t gen = run.generation;
    const std::string stateName = st.name;
    // The controller is compared first because l may not exist in a new controller's layers. The
    // generation catches a restart of the same state, which the state index would not show.
    auto still = [&] { return controller_ == ctrl && layers_[static_cast<size_t>(l)].generation == gen; };
    for (auto& e : due) {
        Dispatch(e);
        if (!still()) return;  // a handler moved this layer on; the old state's other events are void
    }
    for (int i = 0; i < ends; ++i) {
        OnStateEnd.Invoke(stateName);
        if (!still()) return;
    }
    // A state without length counts as complete, so an exit time up to 1 is met on its first step.
    double prevNorm = len > 0 ? prev / len : (fresh ? 0.0 : 1.0);
    double curNorm = len > 0 ? cur / len : 1.0;
    TryTransitions(l, prevNorm, curNorm);
}

// All conditions must hold, and an empty list does. Each c.param must be a valid index into
// params_. Greater and Less are strict, so a value equal to the threshold meets neither; Equals
// and NotEqual round the threshold first, so 2.6 compares as 3.
bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (auto& c : t.conditions) {
        float v = params_[static_cast<size_t>(c.param)];
        bool ok = false;
        switch (c.mode) {
            case AnimConditionMode::If: ok = v != 0; break;
            case AnimConditionMode::IfNot: ok = v == 0; break;
            case AnimConditionMode::Greater: ok = v > c.threshold; break;
            case AnimConditionMode::Less: ok = v < c.threshold; break;
            case AnimConditionMode::Equals: ok = v == std::round(c.threshold); break;
            case AnimConditionMode::NotEqual: ok = v != std::round(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition per call. The first pass tries those from any state (from is -1),
// the second those from the current state; within a pass the first match in list order wins.
bool Animator::TryTransitions(int l, double prevNorm, double curNorm) {
    const AnimLayer& layer = controller_->layers[static_cast<size_t>(l)];
    const int cur = layers_[static_cast<size_t>(l)].state;
    const bool loop = layer.states[static_cast<size_t>(cur)].loop();
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& t : layer.transitions) {
            if (pass == 0 ? t.from != -1 : t.from != cur) continue;
            // Without this check, a transition from any state whose condition stays true would
            // restart its own target on every step.
            if (t.from == -1 && t.to == cur && !t.canTransitionToSelf) continue;
            if (t.hasExitTime) {
                bool reached;
                // True in the step where the cycle passes the exit time. With exitTime 0.75, going
                // from 0.6 to 0.8 moves the floor from -1 to 0; going on from 0.8 to 0.9 leaves it
                // at 0. An exit time of 1 or more is compared with the total cycles played
                // instead.
                if (loop && t.exitTime < 1)  // checked once per cycle, as the cycle passes it
                    reached = std::floor(curNorm - t.exitTime) > std::floor(prevNorm - t.exitTime);
                else
                    reached = curNorm >= t.exitTime;
                if (!reached) continue;
            }
            if (!ConditionsHold(t)) continue;
            // Triggers are used up only by the transition that is taken, so one whose other
            // conditions fail leaves them set for a later step.
            for (auto& c : t.conditions)
                if (controller_->parameters[static_cast<size_t>(c.param)].type == AnimParamType::Trigger)
                    params_[static_cast<size_t>(c.param)] = 0;
            EnterState(l, t.to, t.offset, t.duration);
            // Shows the new state in this same step. With a fade the weight is still 0, so the
            // objects stay where they were.
            ApplyPose(l);
            return true;
        }
    }
    return false;
}

// ---- events and channels ----

int Animator::AddEventHandler(const std::string& function, std::function<void(const AnimationEvent&)> fn) {
    // Handler and float binding ids come from one counter, so no number is given out twice, but
    // each remove function searches only its own map.
    handlers_.emplace(function, std::make_pair(++nextId_, std::move(fn)));
    return nextId_;
}

void Animator::RemoveEventHandler(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
        if (it->second.first == id) {
            handlers_.erase(it);
            return;
        }
}

void Animator::Dispatch(const AnimationEvent& e) {
    // Copied first, so a handler may add or remove handlers, itself included, while the event is
    // being delivered.
    std::vector<std::function<void(const AnimationEvent&)>> fns;
    auto range = handlers_.equal_range(e.function);
    for (auto it = range.first; it != range.second; ++it) fns.push_back(it->second.second);
    std::vector<AnimationEventReceiver*> receivers;
    for (auto& c : gameObject().components())
        if (!c->destroyed())
            if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.push_back(r);
    if (fns.empty() && receivers.empty())
        return WarnOnce("e:" + e.function, "animation event '" + e.function + "' has no handler");
    for (auto& fn : fns) fn(e);
    for (auto* r : receivers) r->OnAnimationEvent(e);
}

// key is the track's name, or its path and name joined by a slash, such as "Arm/Glow". def is
// returned until a pose has written that channel.
float Animator::GetAnimatedFloat(const std::string& key, float def) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? def : it->second;
}

// fn is not called with the present value on binding; it runs when ApplyPose next writes the
// channel, which it skips while the value stays the same.
int Animator::BindFloat(const std::string& key, std::function<void(float)> fn) {
    floatBindings_.emplace(key, std::make_pair(++nextId_, std::move(fn)));
    return nextId_;
}

void Animator::UnbindFloat(int id) {
    for (auto it = floatBindings_.begin(); it != floatBindings_.end(); ++it)
        if (it->second.first == id) {
            floatBindings_.erase(it);
            return;
        }
}

}  // namespace engine
