/*
 * Builds animator controllers from JSON, samples their keyframe tracks and keeps loaded
 * controllers by name. A lookup goes to the registry first; on a miss the file is read and handed
 * to a parser, which fills a new controller and gathers error lines as it goes, so that one load
 * can report several mistakes. A single error rejects the whole controller. Order matters while
 * parsing: parameters and clips come before the layers, and a layer's states before its
 * transitions, because names are turned into indices or shared pointers on the spot. The registry
 * is one static object without a lock.
 */
#include "platform/media/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/media/ContentName.h"

namespace engine {

const char* AnimPropertyName(AnimProperty p) {
    switch (p) {
        case AnimProperty::Position: return "position";
        case AnimProperty::Rotation: return "rotation";
        case AnimProperty::EulerAngles: return "eulerAngles";
        case AnimProperty::Scale: return "scale";
        case AnimProperty::Float: return "float";
        case AnimProperty::Active: return "active";
    }
    // Reached only for a value outside the enum. With no default case above, a compiler that
    // checks switches can point out an enumerator added later.
    return "?";
}

const char* AnimParamTypeName(AnimParamType t) {
    switch (t) {
        case AnimParamType::Bool: return "bool";
        case AnimParamType::Int: return "int";
        case AnimParamType::Float: return "float";
        case AnimParamType::Trigger: return "trigger";
    }
    return "?";
}

// Number of components of a key's value that carry data: a quaternion has 4, a scalar 1, and
// position, Euler angles and scale have 3. ParseKeyValue picks the JSON shape by it and Sample
// blends that many components.
int AnimTrack::width() const {
    switch (property) {
        case AnimProperty::Rotation: return 4;
        case AnimProperty::Float:
        case AnimProperty::Active: return 1;
        default: return 3;
    }
}

// Expects keys sorted by time, as ParseTrack leaves them, and fills all four outputs. Times
// outside the keys hold the first or last key. With linear keys 10 at t=1 and 20 at t=3, t=2 gives
// u=0.5 and the value 15, while t=0 gives 10 and t=5 gives 20.
void AnimTrack::Sample(float t, float out[4]) const {
    const int w = width();
    auto copy = [&](const AnimKey& k) {
        for (int i = 0; i < 4; ++i) out[i] = k.v[i];
    };
    // Must come first, since front() and back() below need at least one key.
    if (keys.empty()) {
        for (int i = 0; i < 4; ++i) out[i] = 0;
        return;
    }
    if (t <= keys.front().time || keys.size() == 1) return copy(keys.front());
    if (t >= keys.back().time) return copy(keys.back());
    // After the two range checks a numeric t lies strictly between the first and last key times,
    // so the search finds neither begin() nor end() and both it - 1 and it can be read. Of several
    // keys with the same time, the last becomes a.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.time; });
    const AnimKey& a = *(it - 1);
    const AnimKey& b = *it;
    float span = b.time - a.time;
    // Here a.time <= t < b.time, so the span is positive for sorted keys; the test keeps the
    // division defined in other cases.
    float u = span > 0 ? (t - a.time) / span : 1.0f;
    // The key at the start of a segment decides how the segment is blended, so the last key's
    // interpolation has no effect. Smooth flattens both ends: u=0.25 becomes 0.0625 * 2.5 =
    // 0.15625.
    switch (a.interpolation) {
        case AnimInterpolation::Step: return copy(a);
        case AnimInterpolation::Smooth: u = u * u * (3 - 2 * u); break;
        case AnimInterpolation::Linear: break;
    }
    // Quaternions are blended along the arc, because a blend per component would not keep unit
    // length.
    if (property == AnimProperty::Rotation) {
        Quaternion q = Quaternion::Slerp({a.v[0], a.v[1], a.v[2], a.v[3]}, {b.v[0], b.v[1], b.v[2], b.v[3]}, u);
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return;
    }
    // Euler angles come through here as plain numbers, so a blend from 350 to 10 runs down through
    // 180 and not across 0. Rotation tracks avoid that long way round.
    for (int i = 0; i < w; ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * u;
    for (int i = w; i < 4; ++i) out[i] = 0;
}

// A state without a clip counts as one second long. A clip of length 0 is allowed when it doesn't
// loop and gives 0 here, so code that divides by this value has to check for it.
float AnimState::length() const { return clip ? clip->length : 1.0f; }

// The first match wins. The result is a position in states, and transitions store it as such, so
// reordering the states afterwards would redirect them.
int AnimLayer::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Makes a controller in code, without the parser's checks: a clipless "Idle" state and one that
// plays the clip, entered from any state when the trigger is set. As the transition may also lead
// to its own state, setting the trigger again can restart the clip. There is no transition back to
// "Idle". The clip must not be null, as its name is read.
std::shared_ptr<AnimatorController> AnimatorController::Triggered(const std::string& name, const std::string& trigger,
                                                                  std::shared_ptr<AnimationClip> clip) {
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    c->parameters.push_back({trigger, AnimParamType::Trigger, 0});
    AnimLayer layer;
    layer.name = "Base";
    // Copied out before clip is moved into the state below.
    const std::string state = clip->name;
    layer.states.push_back({"Idle", nullptr, 1});
    layer.states.push_back({state, std::move(clip), 1});
    AnimTransition t;
    // The numbers depend on the order of the pushes above: -1 stands for any state, 1 is the
    // clip's state, and the 0 that opens the condition is the index of the only parameter.
    t.from = -1;
    t.to = 1;
    t.conditions.push_back({0, AnimConditionMode::If, 0});
    t.canTransitionToSelf = true;
    layer.transitions.push_back(t);
    c->layers.push_back(layer);
    return c;
}

// Conditions keep the index returned here instead of the name, so the order of parameters must
// stay fixed once conditions exist. -1 means not declared.
int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Working state for one document. The Parse methods log what is wrong and also return false or
// null, then go on with the next element where they can. That leaves out partly filled after a
// failure, and AnimatorController::Parse drops it. The field out must be set before ParseDocument
// runs.
struct Parser {
    std::string source;
    std::vector<std::string> errors;
    // Clips declared at document level, by name. States that name the same clip share one object.
    // A clip written inside a state is not entered here, so other states can't refer to it.
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
    AnimatorController* out = nullptr;

    void Error(const std::string& where, const std::string& what) { errors.push_back(source + ": " + where + ": " + what); }

    // Reads an optional field of type T; a present field of the wrong type is an error.
    template <class T>
    bool Opt(Fields& f, const char* key, T& v, const std::string& where) {
        // True is returned only when v was written. A missing field and one of the wrong type both
        // give false and normally leave v at its default, but only the second logs an error. A
        // caller that needs the field therefore adds its own message.
        if (!f.has(key)) {
            f.ignore(key);
            return false;
        }
        const Json* j = f.raw(key);
        try {
            v = j->get<T>();
            return true;
        } catch (const std::exception&) {
            Error(where, std::string("field '") + key + "' has the wrong type");
            return false;
        }
    }

    // Leaves the result untouched for an unknown word, so the caller's default survives.
    bool ParseInterpolation(const std::string& s, AnimInterpolation& out, const std::string& where) {
        if (s == "linear") out = AnimInterpolation::Linear;
        else if (s == "smooth") out = AnimInterpolation::Smooth;
        else if (s == "step" || s == "constant") out = AnimInterpolation::Step;
        else {
            Error(where, "unknown interpolation '" + s + "' (linear, smooth, step)");
            return false;
        }
        return true;
    }

    // The accepted shape follows from the track's property, which must be set before this call.
    // Scalar tracks take a number or a bool, with true stored as 1; the others take arrays.
    bool ParseKeyValue(const Json& v, AnimTrack& tr, AnimKey& k, const std::string& where) {
        const int w = tr.width();
        if (w == 1) {
            if (v.is_boolean()) k.v[0] = v.get<bool>() ? 1.0f : 0.0f;
            else if (v.is_number()) k.v[0] = v.get<float>();
            else return Error(where, "key value must be a number"), false;
            return true;
        }
        if (!v.is_array()) return Error(where, "key value must be an array"), false;
        for (auto& e : v)
            if (!e.is_number()) return Error(where, "key value must hold numbers"), false;
        if (tr.property == AnimProperty::Rotation) {
            // Three numbers are Euler angles and are turned into a quaternion at once, so that
            // rotation keys have one form when sampled.
            if (v.size() == 3) {
                Quaternion q = Quaternion::Euler(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
                k.v[0] = q.x, k.v[1] = q.y, k.v[2] = q.z, k.v[3] = q.w;
                return true;
            }
            if (v.size() != 4) return Error(where, "rotation keys are [x,y,z,w] or Euler [x,y,z]"), false;
            Quaternion q = Quaternion{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
            // Quaternions are scaled to unit length: [0,3,0,4] has length 5 and is stored as
            // [0,0.6,0,0.8]. The negated comparison below rejects a length near zero and NaN
            // alike, before the division.
            float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            if (!(m > 1e-6f)) return Error(where, "rotation key is not a rotation"), false;
            k.v[0] = q.x / m, k.v[1] = q.y / m, k.v[2] = q.z / m, k.v[3] = q.w / m;
            return true;
        }
        if (v.size() != 3) return Error(where, "key value must be [x,y,z]"), false;
        for (int i = 0; i < 3; ++i) k.v[i] = v[i].get<float>();
        return true;
    }

    // Returns true only if each key was accepted, so a track that passes has at least one key, and
    // ParseClip relies on that. A bad key doesn't end the loop, which lets the later ones be
    // checked too.
    bool ParseTrack(const Json& j, AnimTrack& tr, const std::string& where) {
        if (!j.is_object()) return Error(where, "a track must be an object"), false;
        Fields f(j, source + ": " + where);
        Opt(f, "path", tr.path, where);
        std::string prop;
        if (!Opt(f, "property", prop, where)) return Error(where, "track without a 'property'"), false;
        static const std::map<std::string, AnimProperty> props = {
            {"position", AnimProperty::Position}, {"localPosition", AnimProperty::Position},
            {"rotation", AnimProperty::Rotation}, {"localRotation", AnimProperty::Rotation},
            {"eulerAngles", AnimProperty::EulerAngles}, {"localEulerAngles", AnimProperty::EulerAngles},
            {"scale", AnimProperty::Scale}, {"localScale", AnimProperty::Scale},
            {"float", AnimProperty::Float}, {"active", AnimProperty::Active}};
        auto pit = props.find(prop);
        if (pit == props.end()) return Error(where, "unknown property '" + prop + "'"), false;
        tr.property = pit->second;
        Opt(f, "name", tr.name, where);
        if (tr.property == AnimProperty::Float && tr.name.empty())
            return Error(where, "a float track needs a 'name'"), false;
        // The active flag steps by default, so that it doesn't pass through fractions between 0
        // and 1. The track's own "interpolation" replaces this default, and a key's replaces the
        // track's for that key.
        AnimInterpolation def = tr.property == AnimProperty::Active ? AnimInterpolation::Step : AnimInterpolation::Linear;
        std::string interp;
        if (Opt(f, "interpolation", interp, where) && !ParseInterpolation(interp, def, where)) return false;
        const Json* keys = f.raw("keys");
        f.Finish();
        if (!keys || !keys->is_array() || keys->empty()) return Error(where, "a track needs a non-empty 'keys' array"), false;
        bool ok = true;
        for (size_t i = 0; i < keys->size(); ++i) {
            const Json& kj = (*keys)[i];
            std::string kw = where + " key " + std::to_string(i);
            if (!kj.is_object() || !kj.contains("t") || !kj["t"].is_number() || !kj.contains("v")) {
                Error(kw, "a key is {\"t\": seconds, \"v\": value}");
                ok = false;
                continue;
            }
            Fields kf(kj, source + ": " + kw);
            AnimKey k;
            k.time = kf.raw("t")->get<float>();
            k.interpolation = def;
            // Written as a negation so that NaN fails too; a NaN time would also break the
            // ordering the sort needs.
            if (!(k.time >= 0) || !std::isfinite(k.time)) {
                Error(kw, "key time must be a finite number >= 0");
                ok = false;
                continue;
            }
            if (!ParseKeyValue(*kf.raw("v"), tr, k, kw)) {
                ok = false;
                continue;
            }
            std::string ki;
            if (Opt(kf, "interpolation", ki, kw) && !ParseInterpolation(ki, k.interpolation, kw)) ok = false;
            kf.Finish();
            tr.keys.push_back(k);
        }
        // Sample searches by time, so keys may stand in the file in a different order. Stability
        // keeps equal times in file order, which allows a jump: with values 5 and 9 both at t=2
        // between other keys, the blend runs up to 5 and t=2 itself gives 9.
        std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
        return ok;
    }

    // Returns null if a part of the clip failed, after logging it. Without "length" the clip ends
    // at its latest key or event: keys up to 1.2 and an event at 1.5 give 1.5.
    std::shared_ptr<const AnimationClip> ParseClip(const Json& j, const std::string& name, const std::string& where) {
        if (!j.is_object()) return Error(where, "a clip must be an object"), nullptr;
        auto clip = std::make_shared<AnimationClip>();
        clip->name = name;
        Fields f(j, source + ": " + where);
        f.ignore("name");
        float length = -1;
        bool hasLength = Opt(f, "length", length, where);
        Opt(f, "loop", clip->loop, where);
        bool ok = true;
        float lastTime = 0;
        if (const Json* tracks = f.raw("tracks")) {
            if (!tracks->is_array()) Error(where, "'tracks' must be an array"), ok = false;
            else
                for (size_t i = 0; i < tracks->size(); ++i) {
                    AnimTrack tr;
                    if (!ParseTrack((*tracks)[i], tr, where + " track " + std::to_string(i))) {
                        ok = false;
                        continue;
                    }
                    // The keys are sorted and not empty here, so back() is the track's latest
                    // time.
                    lastTime = std::max(lastTime, tr.keys.back().time);
                    clip->tracks.push_back(std::move(tr));
                }
        }
        if (const Json* events = f.raw("events")) {
            if (!events->is_array()) Error(where, "'events' must be an array"), ok = false;
            else
                for (size_t i = 0; i < events->size(); ++i) {
                    std::string ew = where + " event " + std::to_string(i);
                    const Json& ej = (*events)[i];
                    if (!ej.is_object()) {
                        Error(ew, "an event must be an object");
                        ok = false;
                        continue;
                    }
                    Fields ef(ej, source + ": " + ew);
                    AnimEventSpec ev;
                    // Each fault of an event is reported separately, and the event is still added;
                    // ok is false by then, so the clip is not returned.
                    if (!Opt(ef, "t", ev.time, ew) || !(ev.time >= 0) || !std::isfinite(ev.time)) {
                        Error(ew, "an event needs a time 't' >= 0");
                        ok = false;
                    }
                    if (!Opt(ef, "function", ev.function, ew) || ev.function.empty()) {
                        Error(ew, "an event needs a 'function' name");
                        ok = false;
                    }
                    Opt(ef, "string", ev.stringParameter, ew);
                    Opt(ef, "float", ev.floatParameter, ew);
                    Opt(ef, "int", ev.intParameter, ew);
                    ef.Finish();
                    lastTime = std::max(lastTime, ev.time);
                    clip->events.push_back(std::move(ev));
                }
        }
        f.Finish();
        if (hasLength) {
            if (!(length >= 0) || !std::isfinite(length)) Error(where, "'length' must be >= 0"), ok = false;
            else {
                // With a given length, an event beyond it is an error, apart from a tiny slack for
                // rounding. Keys are not held to this rule: a track may have keys past the clip's
                // end.
                for (auto& ev : clip->events)
                    if (ev.time > length + 1e-6f) {
                        Error(where, "event '" + ev.function + "' lies after the clip's length");
                        ok = false;
                    }
                clip->length = length;
            }
        } else {
            clip->length = lastTime;
        }
        // Checked once the length is settled in either way. A loop of length 0 would have no
        // period to wrap time by.
        if (clip->loop && clip->length <= 0) Error(where, "a looping clip needs a length > 0"), ok = false;
        // Events at the same time keep their order from the file.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimEventSpec& a, const AnimEventSpec& b) { return a.time < b.time; });
        return ok ? clip : nullptr;
    }

    // Runs before the layers, as conditions look their parameters up in the list filled here.
    bool ParseParameters(const Json& arr) {
        if (!arr.is_array()) return Error("parameters", "must be an array"), false;
        bool ok = true;
        for (size_t i = 0; i < arr.size(); ++i) {
            std::string w = "parameter " + std::to_string(i);
            const Json& j = arr[i];
            if (!j.is_object()) {
                Error(w, "must be an object");
                ok = false;
                continue;
            }
            Fields f(j, source + ": " + w);
            AnimParamSpec p;
            std::string type;
            if (!Opt(f, "name", p.name, w) || p.name.empty()) Error(w, "needs a 'name'"), ok = false;
            Opt(f, "type", type, w);
            if (type == "bool") p.type = AnimParamType::Bool;
            else if (type == "int" || type == "integer") p.type = AnimParamType::Int;
            else if (type == "float") p.type = AnimParamType::Float;
            else if (type == "trigger") p.type = AnimParamType::Trigger;
            else Error(w, "type must be bool, int, float or trigger"), ok = false;
            // Defaults are kept as floats for all types: true becomes 1, and an int's default is
            // rounded, so 2.6 becomes 3. The type has to be known by now for that rounding.
            if (f.has("default")) {
                const Json& d = *f.raw("default");
                if (d.is_boolean()) p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                else if (d.is_number()) p.defaultValue = d.get<float>();
                else Error(w, "'default' must be a number or a bool"), ok = false;
                if (p.type == AnimParamType::Int) p.defaultValue = std::round(p.defaultValue);
            }
            f.Finish();
            // Looked up before the push below, or the parameter would find itself.
            if (out->FindParameter(p.name) >= 0) Error(w, "duplicate parameter '" + p.name + "'"), ok = false;
            out->parameters.push_back(std::move(p));
        }
        return ok;
    }

    // Turns the parameter's name into its index and checks that the mode suits the parameter's
    // type, so a condition that passes needs no such check later.
    bool ParseCondition(const Json& j, AnimCondition& c, const std::string& w) {
        if (!j.is_object()) return Error(w, "a condition must be an object"), false;
        Fields f(j, source + ": " + w);
        std::string param, mode;
        Opt(f, "param", param, w);
        Opt(f, "mode", mode, w);
        bool hasValue = f.has("value");
        if (hasValue) {
            const Json& v = *f.raw("value");
            if (!v.is_number()) return Error(w, "'value' must be a number"), false;
            c.threshold = v.get<float>();
        }
        f.Finish();
        c.param = out->FindParameter(param);
        if (c.param < 0) return Error(w, "condition on undeclared parameter '" + param + "'"), false;
        AnimParamType t = out->parameters[static_cast<size_t>(c.param)].type;
        static const std::map<std::string, AnimConditionMode> modes = {
            {"if", AnimConditionMode::If},           {"trigger", AnimConditionMode::If},
            {"ifNot", AnimConditionMode::IfNot},     {"greater", AnimConditionMode::Greater},
            {"less", AnimConditionMode::Less},       {"equals", AnimConditionMode::Equals},
            {"notEqual", AnimConditionMode::NotEqual}};
        // A missing mode means "if", which suits bools and triggers. For an int or float parameter
        // it then fails the type check below, so those must name their comparison.
        if (mode.empty()) mode = "if";
        auto it = modes.find(mode);
        if (it == modes.end()) return Error(w, "unknown condition mode '" + mode + "'"), false;
        c.mode = it->second;
        bool fits = false;
        // Floats get only greater and less, not equality. Ints are defined by exclusion, so a mode
        // added to the enum and the table would be accepted for ints without a change here.
        switch (t) {
            case AnimParamType::Trigger: fits = c.mode == AnimConditionMode::If; break;
            case AnimParamType::Bool: fits = c.mode == AnimConditionMode::If || c.mode == AnimConditionMode::IfNot; break;
            case AnimParamType::Float: fits = c.mode == AnimConditionMode::Greater || c.mode == AnimConditionMode::Less; break;
            case AnimParamType::Int:
                fits = c.mode != AnimConditionMode::If && c.mode != AnimConditionMode::IfNot;
                break;
        }
        if (!fits)
            return Error(w, "mode '" + mode + "' does not apply to " + AnimParamTypeName(t) + " parameter '" + param + "'"),
                   false;
        // Without this check the comparison would silently run against the default threshold. A
        // value given for a bool or trigger is stored without complaint.
        if ((t == AnimParamType::Float || t == AnimParamType::Int) && !hasValue)
            return Error(w, "a comparison needs a 'value'"), false;
        return true;
    }

    // `whole`: the layer is the document itself (shorthand); the document's reader reports its keys.
    bool ParseLayer(const Json& j, AnimLayer& layer, const std::string& w, bool whole = false) {
        if (!j.is_object()) return Error(w, "a layer must be an object"), false;
        Fields f(j, source + ": " + w);
        if (!whole) Opt(f, "name", layer.name, w);
        std::string def;
        Opt(f, "default", def, w);
        const Json* states = f.raw("states");
        const Json* transitions = f.raw("transitions");
        if (!whole) f.Finish();
        if (!states || !states->is_array() || states->empty()) return Error(w, "needs a non-empty 'states' array"), false;
        bool ok = true;
        // States are all read before the transitions, so a transition may name a state listed
        // further down.
        for (size_t i = 0; i < states->size(); ++i) {
            std::string sw = w + " state " + std::to_string(i);
            const Json& sj = (*states)[i];
            if (!sj.is_object()) {
                Error(sw, "a state must be an object");
                ok = false;
                continue;
            }
            Fields sf(sj, source + ": " + sw);
            AnimState st;
            if (!Opt(sf, "name", st.name, sw) || st.name.empty()) Error(sw, "needs a 'name'"), ok = false;
            Opt(sf, "speed", st.speed, sw);
            if (!(st.speed >= 0) || !std::isfinite(st.speed)) Error(sw, "'speed' must be >= 0"), ok = false;
            // A string picks a clip from the document's list, while an object is a clip of its own
            // that takes the state's name. A state without the field has no clip and lasts one
            // second by AnimState::length.
            if (const Json* cj = sf.raw("clip")) {
                if (cj->is_string()) {
                    auto it = clips.find(cj->get<std::string>());
                    if (it == clips.end()) Error(sw, "unknown clip '" + cj->get<std::string>() + "'"), ok = false;
                    else st.clip = it->second;
                } else if (cj->is_object()) {
                    st.clip = ParseClip(*cj, st.name, sw + " clip");
                    if (!st.clip) ok = false;
                } else {
                    Error(sw, "'clip' must be a clip name or a clip object");
                    ok = false;
                }
            }
            sf.Finish();
            // Names must be unique within the layer, since transitions and the default state find
            // states by name. The check precedes the push, so the state can't match itself.
            if (layer.FindState(st.name) >= 0) Error(sw, "duplicate state '" + st.name + "'"), ok = false;
            layer.states.push_back(std::move(st));
        }
        // Without "default" the first state is used. An unknown name is an error, and the index
        // goes back to 0 so that it isn't left at -1.
        layer.defaultState = def.empty() ? 0 : layer.FindState(def);
        if (layer.defaultState < 0) Error(w, "default state '" + def + "' does not exist"), ok = false, layer.defaultState = 0;
        if (transitions) {
            if (!transitions->is_array()) return Error(w, "'transitions' must be an array"), false;
            for (size_t i = 0; i < transitions->size(); ++i)
                if (!ParseTransition((*transitions)[i], layer, w + " transition " + std::to_string(i))) ok = false;
        }
        return ok;
    }

    // Needs the layer's states in place and stores their indices. A faulty transition is still
    // appended, but the false result rejects the document.
    bool ParseTransition(const Json& j, AnimLayer& layer, const std::string& w) {
        if (!j.is_object()) return Error(w, "a transition must be an object"), false;
        Fields f(j, source + ": " + w);
        AnimTransition t;
        std::string from, to;
        Opt(f, "from", from, w);
        Opt(f, "to", to, w);
        // Presence of the field decides, not its value: an exit time of 0 counts as an exit time,
        // while leaving it out means there is none.
        t.hasExitTime = Opt(f, "exitTime", t.exitTime, w);
        Opt(f, "duration", t.duration, w);
        Opt(f, "offset", t.offset, w);
        Opt(f, "canTransitionToSelf", t.canTransitionToSelf, w);
        const Json* conds = f.raw("conditions");
        f.Finish();
        bool ok = true;
        // A missing "from" and the word "any" both mean any state, so a state that is itself named
        // "any" can't be given as a source. An unknown name also yields -1, and ok = false keeps
        // it from passing as any state.
        if (from.empty() || from == "any") t.from = -1;
        else if ((t.from = layer.FindState(from)) < 0) Error(w, "unknown state '" + from + "'"), ok = false;
        if ((t.to = layer.FindState(to)) < 0) Error(w, "unknown state '" + to + "'"), ok = false;
        if (!(t.duration >= 0) || !(t.offset >= 0) || !(t.exitTime >= 0)) Error(w, "negative time"), ok = false;
        if (conds) {
            if (!conds->is_array()) Error(w, "'conditions' must be an array"), ok = false;
            else
                for (size_t i = 0; i < conds->size(); ++i) {
                    AnimCondition c;
                    if (ParseCondition((*conds)[i], c, w + " condition " + std::to_string(i))) t.conditions.push_back(c);
                    else ok = false;
                }
        }
        // Nothing would hold such a transition back. Testing ok first avoids a misleading second
        // message when conditions were given but failed to parse.
        if (ok && t.conditions.empty() && !t.hasExitTime)
            Error(w, "a transition needs conditions or an exit time"), ok = false;
        // An exit time alone is not enough here, because the transition would then apply to
        // whichever state is playing.
        if (ok && t.from < 0 && t.conditions.empty()) Error(w, "a transition from any state needs conditions"), ok = false;
        layer.transitions.push_back(t);
        return ok;
    }

    // Accepts two forms: a "layers" array, or states, transitions and default at the top level as
    // a single layer.
    bool ParseDocument(const Json& doc) {
        if (!doc.is_object()) return Error("document", "an animator controller must be a JSON object"), false;
        Fields f(doc, source);
        f.ignore("name");
        bool ok = true;
        // The call stands left of && so that it runs even when ok is already false; the other way
        // round, an earlier failure would hide later errors. The single-layer branch below does
        // the same.
        if (const Json* p = f.raw("parameters")) ok = ParseParameters(*p) && ok;
        if (const Json* c = f.raw("clips")) {
            auto add = [&](const std::string& name, const Json& cj) {
                if (name.empty()) return Error("clips", "a clip needs a name"), void(ok = false);
                // Keeps the first clip of that name. In the array form two entries can carry the
                // same name.
                if (clips.count(name)) return Error("clips", "duplicate clip '" + name + "'"), void(ok = false);
                auto clip = ParseClip(cj, name, "clip '" + name + "'");
                if (!clip) ok = false;
                else clips[name] = clip;
            };
            // In the object form the key is the clip's name, and a "name" inside the clip is
            // passed over. In the array form each clip brings its own "name".
            if (c->is_object())
                for (auto it = c->begin(); it != c->end(); ++it) add(it.key(), it.value());
            else if (c->is_array())
                for (auto& cj : *c) add(cj.is_object() ? cj.value("name", std::string()) : std::string(), cj);
            else
                Error("clips", "must be an object or an array"), ok = false;
        }
        if (const Json* layers = f.raw("layers")) {
            if (!layers->is_array() || layers->empty()) return Error("layers", "must be a non-empty array"), false;
            for (size_t i = 0; i < layers->size(); ++i) {
                AnimLayer layer;
                if (!ParseLayer((*layers)[i], layer, "layer " + std::to_string(i))) ok = false;
                // A nameless layer is named by its position: the first becomes "Base Layer", the
                // second "Layer 1".
                if (layer.name.empty()) layer.name = i == 0 ? "Base Layer" : "Layer " + std::to_string(i);
                out->layers.push_back(std::move(layer));
            }
            // Mixing both forms is reported, since the top-level states would otherwise be dropped
            // without a word.
            for (const char* k : {"states", "transitions", "default"})
                if (f.has(k)) f.ignore(k), Error("document", std::string("'") + k + "' belongs inside a layer when 'layers' is given"), ok = false;
        } else {
            AnimLayer layer;
            layer.name = "Base Layer";
            // ParseLayer reads these keys through a reader of its own over the same document, so
            // this reader is told to pass over them before Finish.
            for (const char* k : {"states", "transitions", "default"}) f.ignore(k);
            ok = ParseLayer(doc, layer, "layer 0", true) && ok;
            layer.name = "Base Layer";
            out->layers.push_back(std::move(layer));
        }
        f.Finish();
        return ok;
    }
};

struct Registry {
    std::map<std::string, std::shared_ptr<const AnimatorController>> byName;
    std::map<std::string, bool> failed;  // names that failed once: logged once
};
// Created on the first call, so it also works when called while other static objects are being set
// up.
Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

// Logs the collected errors and returns null on failure. The result is not entered in the
// registry; Get does that for files, and Add for controllers made in code.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const Json& doc, const std::string& name,
                                                                    const std::string& source) {
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    Parser p;
    p.source = source;
    p.out = c.get();
    bool ok = p.ParseDocument(doc);
    // Both tests are needed: a wrongly typed optional field, such as a "loop" holding a string,
    // adds an error while the parse methods still return true.
    if (!ok || !p.errors.empty()) {
        for (auto& e : p.errors) Log::Error(e);
        Log::Error(source + ": animator controller '" + name + "' rejected");
        return nullptr;
    }
    return c;
}

// Reads a file at most once per name until Clear or Add. A failure is remembered as well, so a
// file corrected on disk is not picked up before then, and repeated calls return null without
// logging again.
std::shared_ptr<const AnimatorController> AnimatorControllers::Get(const std::string& name) {
    auto& r = R();
    if (auto it = r.byName.find(name); it != r.byName.end()) return it->second;
    if (r.failed.count(name)) return nullptr;
    // Set before the attempt, so that each early return below leaves the name marked; only success
    // takes the mark away.
    r.failed[name] = true;
    // The name becomes part of a file path, so this has to come before the path is built.
    if (!IsPlainContentName(name)) {
        Log::Error("animator controller name '" + name + "' is not a plain name");
        return nullptr;
    }
    std::string path = SceneLoader::ContentPath("animators/" + name + ".json");
    Json doc;
    std::string error;
    if (!SceneLoader::ReadJsonFile(path, doc, error)) {
        Log::Error("animator controller '" + name + "': " + error);
        return nullptr;
    }
    auto c = AnimatorController::Parse(doc, name, path);
    if (!c) return nullptr;
    r.failed.erase(name);
    r.byName[name] = c;
    return c;
}

// Replaces an entry of the same name, and Get then returns it without looking for a file.
// Animators that hold the earlier controller keep it through their own shared pointer.
void AnimatorControllers::Add(const std::string& name, std::shared_ptr<const AnimatorController> c) {
    R().failed.erase(name);
    R().byName[name] = std::move(c);
}

// Forgets the failures too, so the next Get reads the file again. Controllers still in use live on
// with their other owners.
void AnimatorControllers::Clear() {
    R().byName.clear();
    R().failed.clear();
}

}  // namespace engine
