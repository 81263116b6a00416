#pragma once
// Plays an animator controller on its object: named parameters drive transitions between states,
// each state plays a clip of keyframed local position/rotation/scale, float channels and the
// active flag of the object or its children, and raises the clip's named events.
// Main thread only. A disabled animator holds its pose and state (it resumes where it stopped).
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/media/AnimatorController.h"

namespace engine {

// What a clip event hands to its handlers.
struct AnimationEvent {
    std::string function;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
    float time = 0;     // clip time of the event
    std::string state;  // state that played it
    int layer = 0;
};

// A component on the animator's object that wants every clip event (the way a level object hears
// "AnimasyonBitti" without code wiring) implements this.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // grows past 1: the whole part counts completed loops
    float length = 0;          // seconds
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime, AnimatePhysics };
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() = default;
    Animator(const Animator& o);  // settings and parameter values; playback restarts, no handlers
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Animator>(*this); }
    const char* TypeName() const override { return "Animator"; }

    // Replacing the controller resets parameters to their defaults and every layer to its default state.
    void controller(std::shared_ptr<const AnimatorController> c);
    bool controller(const std::string& name);  // content/animators/<name>.json; false when not loaded
    const AnimatorController* controller() const { return controller_.get(); }

    float speed() const { return speed_; }
    void speed(float v) { speed_ = (v >= 0 && std::isfinite(v)) ? v : 0.0f; }
    UpdateMode updateMode() const { return updateMode_; }
    void updateMode(UpdateMode m) { updateMode_ = m; }

    // Parameters. Unknown names and type mismatches warn once per name and change nothing.
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Starts `state` at `normalizedTime` (0..1 of its clip). layer -1: the first layer that has the
    // state. With kKeepTime a state that is already playing goes on; another starts from 0.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    // Like Play with a cross-fade of `seconds` from the current pose.
    void CrossFade(const std::string& state, float seconds, int layer = -1, float normalizedTime = kKeepTime);

    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    bool HasState(int layer, const std::string& state) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(const std::string& name) const;

    // Advances by `dt` seconds of animation time (already scaled), as Update does each frame.
    void Advance(float dt);

    // Handlers for clip events by function name; several per name, called in order of adding.
    int AddEventHandler(const std::string& function, std::function<void(const AnimationEvent&)> fn);
    void RemoveEventHandler(int id);
    // Float channels: the latest value by channel key ("name", or "path/name" for a child), and
    // bindings called whenever the value is written.
    float GetAnimatedFloat(const std::string& key, float def = 0) const;
    int BindFloat(const std::string& key, std::function<void(float)> fn);
    void UnbindFloat(int id);

    // Raised when a state's clip reaches its end: once for a clip that plays once, once per cycle
    // for a looping one. Not raised for a state left before its end, nor for a state without a clip.
    Event<const std::string&> OnStateEnd;

    void Update() override;
    void FixedUpdate() override;

private:
    struct Target {
        Handle<GameObject> go;
        bool resolved = false;
        bool written = false;
        float last[4] = {0, 0, 0, 0};
    };
    struct LayerRun {
        int state = -1;
        double time = 0;      // seconds into the state (unwrapped)
        bool fresh = true;    // events at exactly `time` still due
        bool ended = false;   // once-clip end raised
        uint64_t generation = 0;
        std::vector<Target> targets;  // per track of the state's clip
        // cross-fade
        float fadeDuration = 0, fadeElapsed = 0;
        std::vector<std::array<float, 4>> fadeFrom;
        std::vector<bool> fadeHas;
    };

    void EnterState(int layer, int state, float normalizedTime, float fade);
    void AdvanceLayer(int layer, float dt);
    bool TryTransitions(int layer, double prevNorm, double curNorm);
    bool ConditionsHold(const AnimTransition& t) const;
    void ApplyPose(int layer);
    void ResolveTargets(LayerRun& run, const AnimationClip& clip);
    void Dispatch(const AnimationEvent& e);
    const AnimParamSpec* Param(const std::string& name, AnimParamType want, int* index) const;
    void WarnOnce(const std::string& key, const std::string& text) const;
    void ResetLayers();
    void ReadCurrent(const AnimTrack& tr, Target& t, float out[4], bool& has) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> params_;
    std::vector<LayerRun> layers_;
    float speed_ = 1;
    UpdateMode updateMode_ = UpdateMode::Normal;
    std::multimap<std::string, std::pair<int, std::function<void(const AnimationEvent&)>>> handlers_;
    std::map<std::string, float> floats_;
    std::multimap<std::string, std::pair<int, std::function<void(float)>>> floatBindings_;
    int nextId_ = 0;
    bool advancing_ = false;
    uint64_t generations_ = 0;
    mutable std::set<std::string> warned_;
};

}  // namespace engine
