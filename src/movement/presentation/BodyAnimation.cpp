/*
 * Builds four whole-body clips and a controller that picks between them from three bools. Each
 * state is reached by a transition from any state, so a change of pose never has to pass through
 * Idle. The result is built once and shared by all callers, which is why it is handed out as
 * const.
 */
#include "movement/presentation/BodyAnimation.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

namespace zelto {
using namespace engine;

namespace {

using Keys = std::initializer_list<std::pair<float, std::array<float, 3>>>;

// Copies the (time, xyz) pairs into keys in the given order, so callers list times in rising
// order. Every key is smoothed.
AnimTrack BodyTrack(AnimProperty property, Keys keys) {
    AnimTrack t;
    t.property = property;
    for (const auto& [time, v] : keys) {
        AnimKey k;
        k.time = time;
        k.v[0] = v[0];
        k.v[1] = v[1];
        k.v[2] = v[2];
        k.interpolation = AnimInterpolation::Smooth;
        t.keys.push_back(k);
    }
    return t;
}

std::shared_ptr<AnimationClip> BodyClip(const std::string& name, float length, bool loop, Keys position,
                                        Keys euler) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->tracks = {BodyTrack(AnimProperty::Position, position), BodyTrack(AnimProperty::EulerAngles, euler)};
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> BodyController() {
    // The lambda runs on the first call only; later calls return the same controller.
    static const std::shared_ptr<const AnimatorController> shared = [] {
        // The looping clips start and end on equal keys, so there is no jump when they wrap.
        auto idle = BodyClip("Idle", 2.4f, true, {{0.0f, {0, 0, 0}}, {1.2f, {0, -0.012f, 0}}, {2.4f, {0, 0, 0}}},
                             {{0.0f, {0, 0, 0}}, {1.2f, {1.0f, 0, 0}}, {2.4f, {0, 0, 0}}});
        // Two steps per cycle: the body rises at each push-off and rolls toward the planted foot.
        auto run = BodyClip("Run", 0.5f, true,
                            {{0.0f, {0, 0, 0}}, {0.125f, {0, 0.05f, 0}}, {0.25f, {0, 0, 0}}, {0.375f, {0, 0.05f, 0}},
                             {0.5f, {0, 0, 0}}},
                            {{0.0f, {9, 0, 2.5f}}, {0.25f, {9, 0, -2.5f}}, {0.5f, {9, 0, 2.5f}}});
        // Jump and Surf do not loop and end away from the rest pose, so the body stays leaned
        // until another state takes over.
        auto jump = BodyClip("Jump", 0.25f, false, {{0.0f, {0, 0, 0}}, {0.25f, {0, 0.08f, 0}}},
                             {{0.0f, {0, 0, 0}}, {0.25f, {14, 0, 0}}});
        auto surf = BodyClip("Surf", 0.3f, false, {{0.0f, {0, 0, 0}}, {0.3f, {0, -0.05f, 0}}},
                             {{0.0f, {0, 0, 0}}, {0.3f, {-4, 0, 16}}});

        auto c = std::make_shared<AnimatorController>();
        c->name = "TpsBody";
        // Only "isIdle" starts at 1, but no transition reads it or "speed": Idle is chosen by
        // "isJumping" and "isRunning" both being off.
        c->parameters = {{"isSurfMode", AnimParamType::Bool, 0},
                         {"isRunning", AnimParamType::Bool, 0},
                         {"isIdle", AnimParamType::Bool, 1},
                         {"isJumping", AnimParamType::Bool, 0},
                         {"speed", AnimParamType::Float, 0}};
        // Conditions refer to parameters by index, so the lookup has to come after the list is
        // filled.
        const int surfMode = c->FindParameter("isSurfMode"), running = c->FindParameter("isRunning"),
                  jumping = c->FindParameter("isJumping");

        AnimLayer layer;
        layer.name = "Base Layer";
        layer.states = {{"Idle", idle, 1.0f}, {"Run", run, 1.0f}, {"Jump", jump, 1.0f}, {"Surf", surf, 1.0f}};
        // These values index layer.states and must keep the same order as the list above.
        enum { kIdle, kRun, kJump, kSurf };
        // Appends to the layer through a reference, so every call must come before the layer is
        // moved into the controller.
        auto to = [&](int state, std::vector<AnimCondition> conditions) {
            AnimTransition t;
            t.from = -1;
            t.to = state;
            t.duration = 0.12f;
            t.conditions = std::move(conditions);
            layer.transitions.push_back(t);
        };
        // In order: the first that holds wins.
        to(kSurf, {{surfMode, AnimConditionMode::If, 0}, {jumping, AnimConditionMode::If, 0}});
        // The four rules exclude each other and cover every mix of the three bools. Surf mode
        // counts only while jumping is set: with surf mode and running on but jumping off, the
        // body runs.
        to(kJump, {{surfMode, AnimConditionMode::IfNot, 0}, {jumping, AnimConditionMode::If, 0}});
        to(kRun, {{jumping, AnimConditionMode::IfNot, 0}, {running, AnimConditionMode::If, 0}});
        to(kIdle, {{jumping, AnimConditionMode::IfNot, 0}, {running, AnimConditionMode::IfNot, 0}});
        c->layers.push_back(std::move(layer));
        return c;
    }();
    return shared;
}

}  // namespace zelto
