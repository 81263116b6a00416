#pragma once
// Animator controllers are content: parameters, clips of keyframed tracks and events, and layers
// of states joined by transitions. The format is in docs/media.md. A parsed controller is immutable
// and shared by every Animator that uses it.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace engine {

enum class AnimProperty : uint8_t { Position, Rotation, EulerAngles, Scale, Float, Active };
enum class AnimInterpolation : uint8_t { Linear, Smooth, Step };

const char* AnimPropertyName(AnimProperty p);

struct AnimKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
    AnimInterpolation interpolation = AnimInterpolation::Linear;  // of the segment that starts here
};

// One animated value of one object. `path` is "" for the animator's own object, else a child path
// ("Blade/Tip"). Float tracks carry a channel `name`.
struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::string name;
    std::vector<AnimKey> keys;  // sorted by time, at least one
    int width() const;          // values per key: 3, 4 or 1

    // Value at clip time t (held before the first key and after the last).
    void Sample(float t, float out[4]) const;
};

// A named call at a time in a clip, dispatched to handlers registered under `function`.
struct AnimEventSpec {
    float time = 0;
    std::string function;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; 0 means the clip ends as soon as it starts
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEventSpec> events;  // sorted by time
};

enum class AnimParamType : uint8_t { Bool, Int, Float, Trigger };
const char* AnimParamTypeName(AnimParamType t);

struct AnimParamSpec {
    std::string name;
    AnimParamType type = AnimParamType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

enum class AnimConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
    int param = -1;  // index into the controller's parameters
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0;
};

struct AnimTransition {
    int from = -1;  // state index; -1 = from any state
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;   // normalized time of the source state
    float duration = 0;   // seconds of cross-fade
    float offset = 0;     // normalized start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: an empty state (1 s, no tracks)
    float speed = 1;
    float length() const;  // seconds used for normalized time
    bool loop() const { return clip && clip->loop; }
};

struct AnimLayer {
    std::string name;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int defaultState = 0;
    int FindState(const std::string& n) const;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimParamSpec> parameters;
    std::vector<AnimLayer> layers;

    int FindParameter(const std::string& n) const;
    // One layer: "Idle" until the trigger `trigger` plays `clip` (again on every later trigger).
    static std::shared_ptr<AnimatorController> Triggered(const std::string& name, const std::string& trigger,
                                                         std::shared_ptr<AnimationClip> clip);
    // Parses a controller document; on any error logs every problem (naming `source`) and returns
    // null. Unknown keys are warnings.
    static std::shared_ptr<const AnimatorController> Parse(const Json& doc, const std::string& name,
                                                           const std::string& source);
};

// Controllers by name: content/animators/<name>.json, parsed once.
class AnimatorControllers {
public:
    // Null (error logged) when the name is not a plain name, the file is missing or invalid.
    static std::shared_ptr<const AnimatorController> Get(const std::string& name);
    static void Add(const std::string& name, std::shared_ptr<const AnimatorController> c);
    static void Clear();
};

}  // namespace engine
