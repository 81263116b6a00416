/*
 * Drives the Animator through small JSON controllers and checks the state, pose, events and log
 * output that result. Most tests use a fixture whose controller is parsed from one shared document
 * and whose handlers count events. They set parameters or call Play, then move time by hand with
 * Advance, or with Engine::Tick where time scale, enabling or fixed steps matter. Other tests
 * sample tracks directly, build objects from content files, or feed the parser documents it has to
 * refuse. Because engine state and the log capture are global, the tests that use them reset them
 * around their own work.
 */
#include <gtest/gtest.h>

#include "MediaTestUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/media/Animator.h"
#include "platform/media/MediaComponents.h"

using namespace engine;

namespace {

// A case strip: a trigger slides it once (events half-way and at the end, then back to Idle by
// exit time); a float above 0.5 spins it in a loop; a bool opens it from any state.
const char* kStrip = R"({
  "parameters": [ {"name": "oynat", "type": "trigger"}, {"name": "open", "type": "bool"},
                  {"name": "speed", "type": "float"}, {"name": "n", "type": "int", "default": 3} ],
  "clips": {
    "slide": { "length": 2,
      "tracks": [ {"property": "position", "keys": [ {"t": 0, "v": [0,0,0]}, {"t": 2, "v": [10,0,0]} ]} ],
      "events": [ {"t": 1, "function": "Half"}, {"t": 2, "function": "KutuAnimasyonBitti", "string": "done"} ] },
    "spin": { "length": 1, "loop": true,
      "tracks": [ {"property": "eulerAngles", "keys": [ {"t": 0, "v": [0,0,0]}, {"t": 1, "v": [0,360,0]} ]} ],
      "events": [ {"t": 0, "function": "Tick"} ] }
  },
  "default": "Idle",
  "states": [ {"name": "Idle"}, {"name": "Slide", "clip": "slide"}, {"name": "Spin", "clip": "spin"},
              {"name": "Open"}, {"name": "Park", "clip": "slide"} ],
  "transitions": [
    {"from": "Idle", "to": "Slide", "conditions": [ {"param": "oynat", "mode": "trigger"} ]},
    {"from": "Slide", "to": "Idle", "exitTime": 1.0},
    {"from": "any", "to": "Open", "conditions": [ {"param": "open", "mode": "if"} ]},
    {"from": "Open", "to": "Idle", "conditions": [ {"param": "open", "mode": "ifNot"} ]},
    {"from": "Idle", "to": "Spin", "conditions": [ {"param": "speed", "mode": "greater", "value": 0.5} ]}
  ]
})";

// Turns JSON text into a controller under a fixed name and file label. The result is null when the
// document is rejected, so callers assert on it before they use it.
std::shared_ptr<const AnimatorController> Parse(const char* text) {
    return AnimatorController::Parse(Json::parse(text), "test", "test.json");
}

// Holds one object with an Animator running the strip controller, plus counters fed by its
// handlers. In that controller Slide and Park play the same 2 s clip from x = 0 to 10, which is 5
// units per second. Slide returns to Idle by exit time, while Park can be left only through the
// any-state transition to Open, so tests use Park to study a clip on its own.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Log::StartCapture();
        Log::ClearCaptured();
        go = GameObject::Create("Strip");
        anim = go->AddComponent<Animator>();
        auto c = Parse(kStrip);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // animator without its controller.
        ASSERT_TRUE(c);
        anim->controller(c);
        // The handlers capture the fixture and write to its members, so the animator must raise
        // nothing once the fixture is gone. The Reset in TearDown comes before that point.
        anim->AddEventHandler("Half", [this](const AnimationEvent&) { ++half; });
        anim->AddEventHandler("KutuAnimasyonBitti", [this](const AnimationEvent& e) {
            ++finished;
            lastParam = e.stringParameter;
        });
        anim->AddEventHandler("Tick", [this](const AnimationEvent&) { ++ticks; });
        // Records the names of ended states in order, which lets a test check both how many ends
        // were raised and which state raised them.
        anim->OnStateEnd.Add([this](const std::string& s) { ends.push_back(s); });
    }
    void TearDown() override {
        Log::StopCapture();
        Engine::Reset();
    }
    // Advances the animator in equal steps and bypasses the engine clock, so time scale and the
    // enabled flag are not part of these runs.
    void Run(float seconds, float step = 0.1f) {
        // The small slack absorbs rounding in the summed float. Run(1) takes ten steps of 0.1, and
        // without the slack a sum just below 1 would add an eleventh.
        for (float t = 0; t < seconds - 1e-4f; t += step) anim->Advance(step);
    }
    float X() const { return go->transform().localPosition().x; }

    // Both are plain pointers that the fixture never deletes. They are set anew for every test,
    // after the engine reset in SetUp.
    GameObject* go = nullptr;
    Animator* anim = nullptr;
    int half = 0, finished = 0, ticks = 0;
    std::string lastParam;
    std::vector<std::string> ends;
};

// Samples one float track at, between and outside its keys. Expected values follow from the
// position within a segment, and the out-of-range rows check that the nearest key is held rather
// than extrapolated.
TEST(AnimTrackTest, InterpolationTable) {
    AnimTrack tr;
    tr.property = AnimProperty::Float;
    tr.name = "v";
    auto key = [](float t, float v, AnimInterpolation i) {
        AnimKey k;
        k.time = t;
        k.v[0] = v;
        k.interpolation = i;
        return k;
    };
    // A key's interpolation governs the segment that starts at it, so the Smooth key at 3 shapes 3
    // to 5 and the Step key at 5 shapes 5 to 6. For t = 3.5 the fraction is 0.25, smoothstep gives
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625, and the value is 10 + 10 * 0.15625 = 11.5625.
    tr.keys = {key(1, 0, AnimInterpolation::Linear), key(3, 10, AnimInterpolation::Smooth),
               key(5, 20, AnimInterpolation::Step), key(6, 30, AnimInterpolation::Linear)};
    struct Case {
        float t, want;
    } cases[] = {
        {0, 0},       // before the first key: held
        {1, 0},       {2, 5},  {2.5f, 7.5f},  // linear segment
        {3, 10},      {3.5f, 10 + 10 * 0.15625f}, {4, 15}, {4.5f, 10 + 10 * 0.84375f},  // smoothstep
        {5, 20},      {5.99f, 20},             // step holds until the next key
        {6, 30},      {100, 30},               // after the last key: held
    };
    for (auto& c : cases) {
        // Sample writes into a buffer of four floats because a rotation needs all of them. A float
        // track is read from the first slot.
        float out[4];
        tr.Sample(c.t, out);
        EXPECT_NEAR(out[0], c.want, 1e-4) << "t=" << c.t;
    }
}

// Contrasts two ways to animate a rotation. Keys of a rotation track are written as three angles
// but sampled as a quaternion, so only the orientation counts. An eulerAngles track blends the
// plain numbers, which is what allows more than one full turn between two keys.
TEST(AnimTrackTest, RotationKeysTakeTheShortWayAndEulerTracksMayTurnSeveralTimes) {
    auto c = Parse(R"({ "states": [ {"name": "S", "clip": { "length": 1, "tracks": [
        {"property": "rotation", "keys": [ {"t": 0, "v": [0, 350, 0]}, {"t": 1, "v": [0, 10, 0]} ]},
        {"path": "Wheel", "property": "eulerAngles", "keys": [ {"t": 0, "v": [0,0,0]}, {"t": 1, "v": [0,0,1440]} ]} ]}} ]})");
    ASSERT_TRUE(c);
    // States given at the top level, without a layers array, end up in layer 0. The reference
    // points into the controller, so c has to stay alive while clip is used.
    const AnimationClip& clip = *c->layers[0].states[0].clip;
    float q[4];
    clip.tracks[0].Sample(0.5f, q);
    EXPECT_LT(Quaternion::Angle(Quaternion{q[0], q[1], q[2], q[3]}, Quaternion::identity()), 0.01f)
        << "350 -> 10 passes 0, not 180";
    float e[4];
    // A quarter of 1440 is 360. As a quaternion, this key pair would be the same orientation at
    // both ends and nothing would turn.
    clip.tracks[1].Sample(0.25f, e);
    EXPECT_NEAR(e[2], 360.0f, 1e-3) << "a quarter of four turns is one full turn";
}

TEST_F(AnimatorTest, TriggerStartsTheSlideOnceAndIsConsumed) {
    Run(1);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle");
    anim->SetTrigger("oynat");
    EXPECT_TRUE(anim->IsTriggerSet("oynat"));
    // The step that takes the transition enters Slide at time 0 and does not carry its 0.1 s over.
    // The ten steps that follow therefore put the clip at 1.0 s, where x is 5 and not 5.5.
    anim->Advance(0.1f);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Slide");
    EXPECT_FALSE(anim->IsTriggerSet("oynat")) << "the transition consumes its trigger";
    Run(1.0f);
    EXPECT_NEAR(X(), 5.0f, 1e-3);
    EXPECT_EQ(half, 1);
    EXPECT_EQ(finished, 0);
    // These steps bring the clip to 2 s, where the event at its very end, the end of the state and
    // the exit time all fall due. The event and the end must be raised before the return to Idle
    // can drop them.
    Run(1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(lastParam, "done");
    EXPECT_EQ(ends, std::vector<std::string>{"Slide"});
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle") << "exit time 1 returns to Idle";
    EXPECT_NEAR(X(), 10.0f, 1e-3) << "Idle animates nothing, the end pose stays";
    Run(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle") << "no trigger, no second slide";
}

// Interrupts Slide through the any-state transition. Its source also matches Open itself, so while
// the bool stays true the condition holds on every step and must not re-enter the state.
TEST_F(AnimatorTest, BoolFromAnyStateAndBack) {
    anim->SetTrigger("oynat");
    anim->Advance(0.1f);
    ASSERT_EQ(anim->GetCurrentStateInfo().name, "Slide");
    anim->SetBool("open", true);
    anim->Advance(0.1f);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Open");
    Run(1);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Open") << "an any-state transition does not restart its own state";
    EXPECT_EQ(finished, 0) << "a state left early raises no end";
    EXPECT_TRUE(ends.empty());
    anim->SetBool("open", false);
    anim->Advance(0.1f);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle");
}

// Checks the strict comparison of a greater condition first, then the events, ends and pose of a
// looping clip over several cycles.
TEST_F(AnimatorTest, LoopingStateRaisesItsEventsOncePerCycle) {
    anim->SetFloat("speed", 0.4f);
    anim->Advance(0.1f);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle") << "0.4 is not greater than 0.5";
    anim->SetFloat("speed", 0.6f);
    anim->Advance(0.1f);
    ASSERT_EQ(anim->GetCurrentStateInfo().name, "Spin");
    // This gives 3.5 cycles of the 1 s clip. The event at 0 falls at 0, 1, 2 and 3 s, while only
    // the cycles ending at 1, 2 and 3 s are complete.
    Run(3.5f);
    EXPECT_EQ(ticks, 4) << "the event at 0 fires at the start of each of the 4 cycles begun";
    EXPECT_EQ(ends.size(), 3u) << "one end per completed cycle";
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 3.5f, 1e-3);
    // Normalized time keeps counting whole cycles, but the pose uses only the fraction: 0.5 of 360
    // degrees is 180, which turns forward from z = 1 to z = -1.
    EXPECT_NEAR((go->transform().localRotation() * Vector3::forward()).z, -1.0f, 1e-4) << "half a turn";
}

TEST_F(AnimatorTest, OnceClipParkedAtItsEndRaisesTheEndOnce) {
    anim->Play("Park");
    // Five seconds on a 2 s clip. Normalized time goes on past 1 after the end, so the end has to
    // be raised on crossing it and not whenever the time is beyond it.
    for (int i = 0; i < 100; ++i) anim->Advance(0.05f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Park");
    EXPECT_GT(anim->GetCurrentStateInfo().normalizedTime, 1.0f);
    EXPECT_NEAR(X(), 10.0f, 1e-4);
}

// Follows one clip through a start in the middle, a Play that continues, and a restart. The times
// are fractions of the 2 s length, so 0.5 means 1 s.
TEST_F(AnimatorTest, PlayAtANormalizedTime) {
    anim->Play("Park", -1, 0.5f);
    AnimatorStateInfo info = anim->GetCurrentStateInfo();
    EXPECT_EQ(info.name, "Park");
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-6);
    EXPECT_NEAR(info.length, 2.0f, 1e-6);
    // A step of zero length still applies the pose and raises events lying exactly on the start
    // point. Play itself had only set the state and its time.
    anim->Advance(0);
    EXPECT_NEAR(X(), 5.0f, 1e-4);
    EXPECT_EQ(half, 1) << "an event exactly at the start point fires";
    anim->Advance(0.5f);
    EXPECT_EQ(half, 1);
    // Without a time, playing the current state goes on; an explicit 0 restarts it.
    anim->Play("Park");
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.75f, 1e-5);
    anim->Play("Park", 0, 0.0f);
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.0f, 1e-6);
    // From 0 this single step passes 1 s and 2 s, so both events of the clip fire in it. That
    // takes half from 1 to 2 and finished from 0 to 1.
    anim->Advance(2.5f);
    EXPECT_EQ(half, 2);
    EXPECT_EQ(finished, 1);
    // Unknown states and layers change nothing.
    anim->Play("Nope");
    // Layer 5 does not exist. Had the call been redirected to layer 0, it would have been a valid
    // restart of Park.
    anim->Play("Park", 5, 0.0f);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Park");
    EXPECT_TRUE(Log::Contains("no state 'Nope'"));
}

TEST_F(AnimatorTest, ParameterMisuseWarnsOnceAndChangesNothing) {
    anim->SetBool("speed", true);
    // The repeated call is deliberate: the count below expects one warning for the two mistakes,
    // since misuse in a per-frame call would otherwise flood the log.
    anim->SetBool("speed", true);
    anim->SetTrigger("missing");
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0.0f);
    EXPECT_EQ(anim->GetInteger("n"), 3) << "declared default";
    anim->SetInteger("n", 7);
    EXPECT_EQ(anim->GetInteger("n"), 7);
    int typeWarnings = 0;
    for (auto& e : Log::Captured()) typeWarnings += e.text.find("'speed' is a float") != std::string::npos;
    EXPECT_EQ(typeWarnings, 1);
    EXPECT_TRUE(Log::Contains("'missing' does not exist"));
}

// Runs two animators with the same clip side by side under Engine::Tick. Only their update mode
// differs, so any difference in progress comes from the clock each one reads.
TEST_F(AnimatorTest, EngineTimeScaleStopsNormalAnimatorsButNotUnscaledOnes) {
    auto* other = GameObject::Create("Menu");
    auto* menuAnim = other->AddComponent<Animator>();
    menuAnim->controller(Parse(kStrip));
    menuAnim->updateMode(Animator::UpdateMode::UnscaledTime);
    int menuFinished = 0;
    menuAnim->AddEventHandler("KutuAnimasyonBitti", [&](const AnimationEvent&) { ++menuFinished; });
    menuAnim->AddEventHandler("Half", [](const AnimationEvent&) {});
    anim->Play("Park");
    menuAnim->Play("Park");
    Time::timeScale(0);
    for (int i = 0; i < 150; ++i) Engine::Tick(1.0f / 60);
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.0f, 1e-6);
    EXPECT_EQ(menuFinished, 1) << "2.5 s of real frame time ran the unscaled clip to its end";
    Time::timeScale(2);
    // 61 ticks at scale 2 give 61 / 60 * 2 = 2.03 s, just over the 2 s clip. The one tick beyond a
    // second keeps rounding from stopping short of the end.
    for (int i = 0; i < 61; ++i) Engine::Tick(1.0f / 60);
    EXPECT_EQ(finished, 1) << "1 s at time scale 2 covers the 2 s clip";
    Time::timeScale(1);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPoseAndResumes) {
    anim->Play("Park");
    Engine::Tick(0.5f);
    // The position is read back instead of being computed, so the later checks compare against
    // whatever the first tick produced.
    float x = X();
    EXPECT_GT(x, 0.0f);
    anim->enabled(false);
    for (int i = 0; i < 10; ++i) Engine::Tick(0.1f);
    EXPECT_FLOAT_EQ(X(), x);
    anim->enabled(true);
    Engine::Tick(0.25f);
    // The clip moves 5 units per second, so 0.25 s adds 1.25. The full second spent disabled must
    // not be caught up here.
    EXPECT_NEAR(X(), x + 1.25f, 1e-3);
}

// A handler may change state while the animator is still raising events for the step. The counter
// from SetUp still rises, so a second handler for the same function is added to the first and does
// not replace it.
TEST_F(AnimatorTest, HandlerThatPlaysAnotherStateCancelsTheRestOfTheOldOnesEvents) {
    anim->AddEventHandler("Half", [this](const AnimationEvent&) { anim->Play("Idle", 0, 0.0f); });
    anim->Play("Park", 0, 0.0f);
    anim->Advance(2.5f);  // both events lie in this step
    EXPECT_EQ(half, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle");
}

// Idle has no clip, so the pose to blend from is the position set by hand. The fade lasts 1 s, and
// the target clip runs from its start during the fade.
TEST_F(AnimatorTest, CrossFadeBlendsFromTheCurrentPose) {
    go->transform().localPosition({20, 0, 0});
    anim->CrossFade("Park", 1.0f, 0, 0.0f);
    EXPECT_TRUE(anim->IsInTransition());
    anim->Advance(0.5f);  // clip at x=2.5, halfway from 20
    EXPECT_NEAR(X(), 11.25f, 1e-3);
    // At the end of the fade the weight is 1 and the clip is at 1 s. The result is the clip's own
    // x = 5, with nothing left of the starting 20.
    anim->Advance(0.5f);
    EXPECT_NEAR(X(), 5.0f, 1e-3);
    EXPECT_FALSE(anim->IsInTransition());
}

TEST_F(AnimatorTest, PhysicsModeAdvancesWithTheFixedSteps) {
    anim->updateMode(Animator::UpdateMode::AnimatePhysics);
    anim->Play("Park");
    // Two steps make 0.04 s, which is 0.02 of the 2 s clip and x = 0.2. The remaining 0.01 s is
    // not played yet; using the frame time instead would give 0.025.
    Engine::Tick(0.05f);  // two fixed steps of 0.02 s
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.02f, 1e-5);
    EXPECT_NEAR(X(), 0.2f, 1e-4);
}

// Gives each of two layers its own property, position on the base and scale on the second, so that
// progress on one can be told apart from the other.
TEST(AnimatorLayersTest, LayersPlayIndependentlyAndPlayFindsTheStatesLayer) {
    Engine::Reset();
    auto c = Parse(R"({
      "parameters": [ {"name": "pulse", "type": "trigger"} ],
      "layers": [
        { "name": "Base", "states": [ {"name": "Move", "clip": {"length": 1, "loop": true,
            "tracks": [ {"property": "position", "keys": [ {"t": 0, "v": [0,0,0]}, {"t": 1, "v": [1,0,0]} ]} ]}} ] },
        { "name": "Fx", "default": "Rest", "states": [ {"name": "Rest"}, {"name": "Pulse", "clip": {"length": 0.5,
            "tracks": [ {"property": "scale", "keys": [ {"t": 0, "v": [1,1,1]}, {"t": 0.5, "v": [3,3,3]} ]} ]}} ],
          "transitions": [ {"from": "Rest", "to": "Pulse", "conditions": [ {"param": "pulse"} ]},
                           {"from": "Pulse", "to": "Rest", "exitTime": 1} ] } ] })");
    ASSERT_TRUE(c);
    auto* go = GameObject::Create("Pad");
    auto* a = go->AddComponent<Animator>();
    a->controller(c);
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_EQ(a->GetLayerIndex("Fx"), 1);
    a->Advance(0.25f);
    a->SetTrigger("pulse");
    // The base layer reaches 0.5 s in this step, while Fx spends it on the transition and enters
    // Pulse at 0.
    a->Advance(0.25f);
    EXPECT_EQ(a->GetCurrentStateInfo(1).name, "Pulse");
    // Move is now at 0.75 s, so x is 0.75. Pulse is at 0.25 s of 0.5, halfway from scale 1 to 3,
    // which gives 2.
    a->Advance(0.25f);
    EXPECT_NEAR(go->transform().localPosition().x, 0.75f, 1e-4);
    EXPECT_NEAR(go->transform().localScale().x, 2.0f, 1e-4);
    a->Play("Pulse", -1, 0.0f);  // found on layer 1; the base layer goes on
    EXPECT_EQ(a->GetCurrentStateInfo(0).name, "Move");
    EXPECT_NEAR(a->GetCurrentStateInfo(1).normalizedTime, 0.0f, 1e-6);
    EXPECT_TRUE(a->HasState(1, "Rest"));
    EXPECT_FALSE(a->HasState(0, "Rest"));
    Engine::Reset();
}

// Stands for a script on the animated object: it is reached through the receiver interface,
// without registering a handler by function name. Each entry joins function and state, so a test
// can also check which state raised the event.
class Listener : public Component, public AnimationEventReceiver {
public:
    std::vector<std::string> heard;
    void OnAnimationEvent(const AnimationEvent& e) override { heard.push_back(e.function + ":" + e.state); }
};

// Takes the whole route from a controller file and an object description to moving children. It
// covers tracks addressed by child path, bound floats, the active flag, event receivers, an inline
// controller, cloning and names that cannot be loaded.
TEST(AnimatorContentTest, ChildrenFloatsActiveFlagAndReceiversFromContent) {
    Engine::Reset();
    Log::StartCapture();
    Log::ClearCaptured();
    mediatest::ScratchDir dir;
    mediatest::ContentRoot root(dir.path());
    // Controllers looked up by name are held in a static store. Clearing it before and after keeps
    // this test from seeing earlier entries and from leaving its own behind.
    AnimatorControllers::Clear();
    dir.Write("animators/wall.json", R"({
      "states": [ {"name": "Open", "clip": { "length": 1, "tracks": [
          {"path": "Door", "property": "scale", "interpolation": "smooth",
           "keys": [ {"t": 0, "v": [1,1,1]}, {"t": 1, "v": [1,0,1]} ]},
          {"path": "Door/Glow", "property": "float", "name": "alpha", "keys": [ {"t": 0, "v": 0}, {"t": 1, "v": 1} ]},
          {"path": "Door/Glow", "property": "active", "keys": [ {"t": 0, "v": true}, {"t": 0.5, "v": false} ]}
        ], "events": [ {"t": 1, "function": "AnimasyonBitti"} ] }} ]
    })");
    RegisterMediaComponents();
    Json spec = Json::parse(R"({ "name": "Wall",
        "components": [ {"type": "Animator", "controller": "wall", "speed": 2, "extra": 1} ],
        "children": [ {"name": "Door", "children": [ {"name": "Glow"} ]} ] })");
    GameObject* wall = SceneLoader::BuildObject(spec, nullptr, "test");
    ASSERT_TRUE(wall);
    auto* a = wall->GetComponent<Animator>();
    ASSERT_TRUE(a && a->controller());
    EXPECT_FLOAT_EQ(a->speed(), 2.0f);
    EXPECT_TRUE(Log::Contains("unknown field 'extra'"));
    auto* listener = wall->AddComponent<Listener>();
    std::vector<float> alphas;
    // The key is the track's path followed by its float name. The handler writes to a local
    // vector, so the animator must not advance after this test returns.
    a->BindFloat("Door/Glow/alpha", [&](float v) { alphas.push_back(v); });
    GameObject* door = &wall->transform().Find("Door")->gameObject();
    GameObject* glow = &wall->transform().Find("Door/Glow")->gameObject();
    a->Advance(0.125f);  // speed 2: clip time 0.25
    EXPECT_NEAR(door->transform().localScale().y, 1 - 0.15625f, 1e-4);
    EXPECT_TRUE(glow->activeSelf());
    // The step adds 0.5 s of clip time. The active key at 0.5 has switched Glow off, yet its float
    // track goes on and reads 0.75.
    a->Advance(0.25f);  // 0.75
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_NEAR(a->GetAnimatedFloat("Door/Glow/alpha"), 0.75f, 1e-4);
    // Clip time would be 1.25, past the end. The event at 1 fires once and the float is held at
    // its last key.
    a->Advance(0.25f);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"AnimasyonBitti:Open"});
    ASSERT_FALSE(alphas.empty());
    EXPECT_FLOAT_EQ(alphas.back(), 1.0f);
    // The same controller is shared, and an inline controller works as well.
    Json inlineSpec = Json::parse(R"({ "name": "Pad", "components": [ {"type": "Animator", "controller": {
        "states": [ {"name": "Bob", "clip": {"length": 1, "loop": true,
            "tracks": [ {"property": "position", "keys": [ {"t": 0, "v": [0,0,0]}, {"t": 1, "v": [0,2,0]} ]} ]}} ] } } ] })");
    GameObject* pad = SceneLoader::BuildObject(inlineSpec, nullptr, "test");
    ASSERT_TRUE(pad && pad->GetComponent<Animator>()->controller());
    EXPECT_EQ(pad->GetComponent<Animator>()->GetCurrentStateInfo().name, "Bob");
    // A clone plays on its own copy of the hierarchy.
    GameObject* copy = GameObject::Instantiate(*wall);
    auto* ca = copy->GetComponent<Animator>();
    ASSERT_TRUE(ca);
    EXPECT_EQ(ca->controller(), a->controller());
    EXPECT_NEAR(ca->GetCurrentStateInfo().normalizedTime, 0.0f, 1e-6);
    // The clone starts at 0 although the original is past its end. The copied speed of 2 brings it
    // to 0.5 s, where smoothstep is exactly 0.5 and the door's height is 1 - 0.5.
    ca->Advance(0.25f);
    EXPECT_NEAR(copy->transform().Find("Door")->localScale().y, 0.5f, 1e-4);
    EXPECT_NEAR(door->transform().localScale().y, 0.0f, 1e-4) << "the original is untouched";
    // A missing or unsafe controller name leaves the animator without one.
    Animator* bad = GameObject::Create("Bad")->AddComponent<Animator>();
    EXPECT_FALSE(bad->controller("missing"));
    EXPECT_FALSE(bad->controller("../wall"));
    EXPECT_EQ(bad->controller(), nullptr);
    EXPECT_TRUE(Log::Contains("not a plain name"));
    AnimatorControllers::Clear();
    Log::StopCapture();
    Engine::Reset();
}

// Each document is small and breaks one rule, so the logged reason can be matched to that rule.
// The parser has to return null and log both the reason and the rejection.
TEST(AnimatorControllerTest, MalformedDocumentsAreRejectedWithAReason) {
    Log::StartCapture();
    struct Case {
        const char* doc;
        const char* reason;
    } cases[] = {
        {R"([1,2])", "must be a JSON object"},
        {R"({"states": []})", "non-empty 'states'"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "duplicate state 'A'"},
        {R"({"default": "B", "states": [{"name": "A"}]})", "default state 'B' does not exist"},
        {R"({"states": [{"name": "A", "clip": "nope"}]})", "unknown clip 'nope'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]})", "unknown state 'Z'"},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "needs conditions or an exit time"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "x"}]}]})",
         "undeclared parameter 'x'"},
        {R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "t", "mode": "greater", "value": 1}]}]})",
         "does not apply to trigger"},
        {R"({"parameters": [{"name": "f", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "f", "mode": "less"}]}]})",
         "needs a 'value'"},
        {R"({"parameters": [{"name": "p", "type": "colour"}], "states": [{"name": "A"}]})", "type must be bool"},
        {R"({"states": [{"name": "A", "clip": {"loop": true, "tracks": []}}]})", "looping clip needs a length"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "wobble", "keys": [{"t": 0, "v": 1}]}]}}]})",
         "unknown property 'wobble'"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position", "keys": [{"t": 0, "v": [1, 2]}]}]}}]})",
         "must be [x,y,z]"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "float", "keys": [{"t": 0, "v": 1}]}]}}]})",
         "needs a 'name'"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position", "keys": [{"t": -1, "v": [0,0,0]}]}]}}]})",
         ">= 0"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"t": 2, "function": "F"}]}}]})",
         "after the clip's length"},
        {R"({"states": [{"name": "A", "speed": -1}]})", "'speed' must be >= 0"},
    };
    for (auto& c : cases) {
        // Without clearing, a message left by an earlier document could satisfy the check for a
        // later one.
        Log::ClearCaptured();
        EXPECT_EQ(AnimatorController::Parse(Json::parse(c.doc), "bad", "bad.json"), nullptr) << c.doc;
        EXPECT_TRUE(Log::Contains(c.reason)) << c.doc << " should say: " << c.reason;
        EXPECT_TRUE(Log::Contains("rejected")) << c.doc;
    }
    Log::StopCapture();
}

}  // namespace
