// The frame's per-phase lists (a component stays only in the phases its type overrides, order
// kept), pending starts that settle while nothing changes, and the cached camera look-up.
#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/SceneManager.h"

using namespace engine;
using test::Calls;
using test::Recorder;

namespace {
// Objects, time and the call log are shared global state, so the engine is reset both before and
// after each test; nothing a test created can then appear in the next one's lists.
class FrameLists : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Cleared after the reset, so hooks that might be logged while old objects are torn down
        // do not count.
        Calls().clear();
    }
    void TearDown() override { Engine::Reset(); }
};

struct UpdateOnly : Component {
    ZELTO_COMPONENT(UpdateOnly)
    std::string id;
    void Update() override { Calls().push_back(id + ".Update"); }
};
struct LateOnly : Component {
    ZELTO_COMPONENT(LateOnly)
    std::string id;
    void LateUpdate() override { Calls().push_back(id + ".LateUpdate"); }
};
// Overrides no frame hook, so it is expected to drop out of all three phase lists once it has run.
struct Quiet : Component {
    ZELTO_COMPONENT(Quiet)
};

// A phase list can hold null slots. They are skipped here, so a comparison checks which components
// survive and in what order, not whether the list has been compacted.
std::vector<Component*> Live(int phase) {
    std::vector<Component*> out;
    for (Component* c : EngineCore::I().phases[phase])
        if (c) out.push_back(c);
    return out;
}

// The id is set after AddComponent returns, so a hook that runs inside AddComponent still sees the
// default id. Each call creates an object of its own.
template <class T>
T* Add(const char* name, const std::string& id) {
    auto* c = GameObject::Create(name)->AddComponent<T>();
    c->id = id;
    return c;
}
}  // namespace

// The first tick is what narrows the lists: components are listed until a frame has shown which
// hooks their type leaves alone. u1, q, l1, r, u2 in the update phase thus becomes u1, r, u2.
TEST_F(FrameLists, ComponentsLeaveThePhasesTheyDoNotOverrideAndKeepTheirOrder) {
    auto* u1 = Add<UpdateOnly>("a", "u1");
    auto* q = GameObject::Create("q")->AddComponent<Quiet>();
    auto* l1 = Add<LateOnly>("b", "l1");
    auto* r = Add<Recorder>("c", "r");
    auto* u2 = Add<UpdateOnly>("d", "u2");
    // Never run (inactive), but of a type already seen to have no work: it leaves with the rest.
    auto* asleep = GameObject::Create("asleep");
    // Deactivated before the component is added, so none of its hooks run during the tick; it can
    // leave the lists only through what is known of its type.
    asleep->SetActive(false);
    asleep->AddComponent<Quiet>();
    Engine::Tick(0.02f);
    Calls().clear();
    EXPECT_EQ(Live(EngineCore::kFixedPhase), (std::vector<Component*>{r}));
    EXPECT_EQ(Live(EngineCore::kUpdatePhase), (std::vector<Component*>{u1, r, u2}));
    EXPECT_EQ(Live(EngineCore::kLatePhase), (std::vector<Component*>{l1, r}));
    (void)q;
    // A later component joins behind the survivors; a known idle type does not join at all.
    auto* u3 = Add<UpdateOnly>("e", "u3");
    // Checked before another tick: u3 is listed as soon as it is added, while the second Quiet is
    // absent although it has not had a frame.
    GameObject::Create("q2")->AddComponent<Quiet>();
    EXPECT_EQ(Live(EngineCore::kUpdatePhase), (std::vector<Component*>{u1, r, u2, u3}));
    Engine::Tick(0.02f);
    Calls().clear();
    // 0.02 s gives one fixed step, so r.FixedUpdate appears once, then the update list in order,
    // then the late list.
    Engine::Tick(0.02f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.FixedUpdate", "u1.Update", "r.Update", "u2.Update", "u3.Update",
                                                 "l1.LateUpdate", "r.LateUpdate"}));
}

TEST_F(FrameLists, ComponentsNotYetRunStayListedUntilTheyAre) {
    // Inactive or disabled components never reached their base hooks: activated later, they run
    // in creation order ahead of newer ones.
    auto* parent = GameObject::Create("p");
    auto* early = GameObject::Create("early", &parent->transform())->AddComponent<UpdateOnly>();
    early->id = "early";
    auto* off = Add<UpdateOnly>("off", "off");
    off->enabled(false);
    // Makes early inactive through its parent, while off is active but disabled, so both ways of
    // not running are covered.
    parent->SetActive(false);
    Add<UpdateOnly>("late", "late");
    // Several frames let late run and the lists settle; early and off must keep their places ahead
    // of it although they did nothing in that time.
    for (int i = 0; i < 3; ++i) Engine::Tick(0.02f);
    parent->SetActive(true);
    off->enabled(true);
    Calls().clear();
    Engine::Tick(0.02f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"early.Update", "off.Update", "late.Update"}));
}

TEST_F(FrameLists, DestroyedAndDisabledDuringAPassAreSkippedThatPass) {
    struct Killer : Component {
        ZELTO_COMPONENT(Killer)
        std::function<void()> act;
        void Update() override {
            Calls().push_back("k.Update");
            if (act) act();
            // Dropped after the call, so act runs in one frame and later frames log k.Update
            // alone.
            act = nullptr;
        }
    };
    // Created first, so it updates before the others; what it does to them in its Update must take
    // effect later in the same pass.
    auto* k = GameObject::Create("k")->AddComponent<Killer>();
    auto* victim = Add<UpdateOnly>("v", "v");
    auto* sleeper = Add<UpdateOnly>("s", "s");
    Add<UpdateOnly>("w", "w");
    Engine::Tick(0.02f);
    k->act = [&] {
        // The object itself goes at the end of the frame, but its component must already be
        // skipped in the running pass.
        GameObject::Destroy(&victim->gameObject());
        sleeper->enabled(false);
        Add<UpdateOnly>("new", "new");  // waits for the next frame
    };
    Calls().clear();
    Engine::Tick(0.02f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"k.Update", "w.Update"}));
    Calls().clear();
    // The sleeper kept its slot, so it comes back between k and w, and the component added during
    // the pass runs last.
    sleeper->enabled(true);
    Engine::Tick(0.02f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"k.Update", "s.Update", "w.Update", "new.Update"}));
}

TEST_F(FrameLists, AWaitingComponentStartsOnTheFrameAfterAnyWayOfBecomingReady) {
    // hold puts the component in a state where it cannot start, and release makes it ready again
    // by the route under test.
    struct Case {
        const char* name;
        std::function<void(GameObject&parent, GameObject&self, Recorder&r)> hold, release;
    };
    const std::vector<Case> cases = {
        {"component enabled", [](GameObject&, GameObject&, Recorder& r) { r.enabled(false); },
         [](GameObject&, GameObject&, Recorder& r) { r.enabled(true); }},
        {"object activated", [](GameObject&, GameObject& o, Recorder&) { o.SetActive(false); },
         [](GameObject&, GameObject& o, Recorder&) { o.SetActive(true); }},
        {"parent activated", [](GameObject& p, GameObject&, Recorder&) { p.SetActive(false); },
         [](GameObject& p, GameObject&, Recorder&) { p.SetActive(true); }},
        {"reparented under an active object", [](GameObject& p, GameObject&, Recorder&) { p.SetActive(false); },
         [](GameObject&, GameObject& o, Recorder&) { o.transform().SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        auto* parent = GameObject::Create("p");
        auto* self = GameObject::Create("o", &parent->transform());
        auto* r = self->AddComponent<Recorder>();
        r->logFrames = false;
        // Held after AddComponent on an active object but before any tick, so the component is
        // awake with its Start still pending.
        c.hold(*parent, *self, *r);
        for (int i = 0; i < 4; ++i) Engine::Tick(0.02f);  // settled: nothing changes
        c.release(*parent, *self, *r);
        Calls().clear();
        Engine::Tick(0.02f);
        EXPECT_NE(std::find(Calls().begin(), Calls().end(), "r.Start"), Calls().end());
        // Exactly one update shows that none ran in the four held frames and that Start and the
        // first Update share a frame.
        EXPECT_EQ(r->updateCount, 1);
    }
}

// Each step changes one thing the cached answer depends on (tag, enabled flag, active state,
// scene, destruction, a new camera) and looks up again at once, so a stale cache shows up as the
// wrong camera.
TEST_F(FrameLists, MainCameraFollowsTagsStatesAndSceneOrder) {
    auto* a = GameObject::Create("a")->AddComponent<Camera>();
    auto* b = GameObject::Create("b")->AddComponent<Camera>();
    a->gameObject().tag = "MainCamera";
    b->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a);
    a->enabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->enabled(true);
    a->gameObject().tag = "Untagged";
    EXPECT_EQ(Camera::main(), b);
    // Leaves no usable tagged camera, as a lost its tag above, so the look-up falls back to the
    // untagged a.
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a) << "no tagged camera: the deepest enabled one";
    b->gameObject().SetActive(true);
    a->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a);
    // Kept-alive objects come after the loaded scenes in a search.
    GameObject::DontDestroyOnLoad(&a->gameObject());
    EXPECT_EQ(Camera::main(), b);
    GameObject::Destroy(&b->gameObject());
    // Destroy is deferred, so a frame must end before b is really gone.
    Engine::Tick(0.01f);
    EXPECT_EQ(Camera::main(), a);
    auto* c = GameObject::Create("c")->AddComponent<Camera>();
    c->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), c);
    a->gameObject().AddComponent<Camera>();  // a second camera on a kept object: still after c
    EXPECT_EQ(Camera::main(), c);
}

// No camera is tagged here, so depth decides. It is a plain field written directly, with nothing
// to announce the change, so the look-up has to compare depths anew on each call.
TEST_F(FrameLists, MainCameraByDepthReadsDepthEachCall) {
    auto* a = GameObject::Create("a")->AddComponent<Camera>();
    auto* b = GameObject::Create("b")->AddComponent<Camera>();
    a->depth = 1;
    EXPECT_EQ(Camera::main(), a);
    b->depth = 2;
    EXPECT_EQ(Camera::main(), b);
    b->depth = 1;
    EXPECT_EQ(Camera::main(), a) << "equal depth: the first one found";
    // Destroys the camera component, not its object; the object a lives on without one.
    GameObject::Destroy(a);
    Engine::Tick(0.01f);
    EXPECT_EQ(Camera::main(), b);
}
