/*
 * Assembles an animator controller from three keyframed clips, with one layer whose states point
 * at them. Triggers made from the model names lead to Draw, a low "randomanim" leads from Idle to
 * Inspect, and both motions fall back to Idle when they end. Transitions name states and
 * parameters by index, so the order in which these are pushed matters.
 */
#include "movement/presentation/ArmsAnimation.h"

#include <initializer_list>

namespace zelto {
using namespace engine;

namespace {

// Turns (time, xyz) pairs into keys in the order given, all with the same interpolation. The
// callers list times in rising order, ending at the clip's length.
AnimTrack Track(AnimProperty property, std::initializer_list<std::pair<float, std::array<float, 3>>> keys,
                AnimInterpolation interp = AnimInterpolation::Smooth) {
    AnimTrack t;
    t.property = property;
    for (const auto& [time, v] : keys) {
        AnimKey k;
        k.time = time;
        k.v[0] = v[0];
        k.v[1] = v[1];
        k.v[2] = v[2];
        k.interpolation = interp;
        t.keys.push_back(k);
    }
    return t;
}

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop, std::vector<AnimTrack> tracks) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->tracks = std::move(tracks);
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> ArmsController(const std::vector<std::string>& modelNames) {
    auto idle = Clip("Idle", 3.0f, true,
                     {Track(AnimProperty::Position, {{0.0f, {0, 0, 0}}, {1.5f, {0, -0.006f, 0.002f}}, {3.0f, {0, 0, 0}}}),
                      Track(AnimProperty::EulerAngles, {{0.0f, {0, 0, 0}}, {1.5f, {0.8f, 0, 0.4f}}, {3.0f, {0, 0, 0}}})});
    // Raised from below the view, with a small roll, when a knife is shown.
    auto draw = Clip("Draw", 0.45f, false,
                     {Track(AnimProperty::Position, {{0.0f, {0, -0.22f, -0.05f}}, {0.3f, {0, 0.01f, 0}}, {0.45f, {0, 0, 0}}}),
                      Track(AnimProperty::EulerAngles, {{0.0f, {28, 0, -18}}, {0.3f, {-3, 0, 2}}, {0.45f, {0, 0, 0}}})});
    // Turns the knife over to look at it, then back.
    auto inspect = Clip("Inspect", 2.2f, false,
                        {Track(AnimProperty::Position, {{0.0f, {0, 0, 0}}, {0.5f, {-0.08f, 0.05f, -0.02f}},
                                                        {1.7f, {-0.08f, 0.05f, -0.02f}}, {2.2f, {0, 0, 0}}}),
                         Track(AnimProperty::EulerAngles, {{0.0f, {0, 0, 0}}, {0.5f, {-10, -25, 55}},
                                                           {1.1f, {-10, -25, -40}}, {1.7f, {-10, -25, 55}},
                                                           {2.2f, {0, 0, 0}}})});

    // Names already added are skipped, so a repeated model name yields one trigger, and
    // "randomanim" is kept free for the integer added below.
    auto c = std::make_shared<AnimatorController>();
    c->name = "FpsArms";
    for (const auto& n : modelNames)
        if (c->FindParameter(n) < 0 && n != "randomanim") c->parameters.push_back({n, AnimParamType::Trigger, 0});
    // Starts at 50, well above kInspectBelow, so a fresh controller does not go straight into
    // Inspect.
    c->parameters.push_back({"randomanim", AnimParamType::Int, 50});
    const int randomanim = c->FindParameter("randomanim");

    AnimLayer layer;
    layer.name = "Base Layer";
    layer.states.push_back({"Idle", idle, 1.0f});
    layer.states.push_back({"Draw", draw, 1.0f});
    layer.states.push_back({"Inspect", inspect, 1.0f});
    // Every trigger gets its own transition to state 1, Draw; the integer is passed over. A from
    // of -1 means any state, and the self transition lets a new knife restart Draw while it is
    // still playing.
    for (int p = 0; p < static_cast<int>(c->parameters.size()); ++p) {
        if (c->parameters[static_cast<size_t>(p)].type != AnimParamType::Trigger) continue;
        AnimTransition t;
        t.from = -1;
        t.to = 1;
        t.canTransitionToSelf = true;
        t.conditions.push_back({p, AnimConditionMode::If, 0});
        layer.transitions.push_back(t);
    }
    AnimTransition toInspect;
    toInspect.from = 0;
    toInspect.to = 2;
    toInspect.duration = 0.15f;
    // Less is strict: with kInspectBelow at 4, a value of 3 starts Inspect and 4 does not.
    toInspect.conditions.push_back({randomanim, AnimConditionMode::Less, static_cast<float>(kInspectBelow)});
    layer.transitions.push_back(toInspect);
    // Draw (1) and Inspect (2) return to Idle (0) without a condition; exit time 1.0 lets the clip
    // play through first.
    for (int from : {1, 2}) {
        AnimTransition back;
        back.from = from;
        back.to = 0;
        back.hasExitTime = true;
        back.exitTime = 1.0f;
        layer.transitions.push_back(back);
    }
    c->layers.push_back(std::move(layer));
    return c;
}

}  // namespace zelto
