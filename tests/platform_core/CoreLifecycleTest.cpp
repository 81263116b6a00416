/*
 * Checks when component hooks run between creation and destruction, and the handles, searches and
 * copies that depend on object lifetime. The tests build objects, advance frames with Engine::Tick
 * and compare the shared Calls() log, where a Recorder writes its id and the hook's name. On an
 * active object Awake and OnEnable run inside AddComponent, while Start waits for the next tick
 * and destruction for the end of the frame. Many tests therefore clear the log between steps, to
 * see just what the next step causes.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

using namespace engine;
using test::Calls;
using test::Recorder;

namespace {
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Calls().clear();
    }
    void TearDown() override { Engine::Reset(); }
};
// Copies the log minus the entries that contain the given text; the match is on any part of the
// entry, and the log itself is left as it was.
std::vector<std::string> Without(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& c : Calls())
        if (c.find(hook) == std::string::npos) out.push_back(c);
    return out;
}
}  // namespace

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Calls().clear();
    // 0.02 s: one fixed step in the first frame; Start comes before it.
    Engine::Tick(0.02f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    Calls().clear();
    GameObject::Destroy(go);
    EXPECT_TRUE(Calls().empty()) << "destroy is deferred to the end of the frame";
    Engine::Tick(0.01f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentsRunInCreationOrder) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    b->AddComponent<Recorder>()->id = "b1";
    a->AddComponent<Recorder>()->id = "a1";
    b->AddComponent<Recorder>()->id = "b2";
    // Awake and OnEnable were logged before the ids were set, so those entries are dropped.
    Calls().clear();
    Engine::Tick(0.01f);
    std::vector<std::string> updates;
    for (auto& c : Calls())
        if (c.ends_with(".Update")) updates.push_back(c);
    // Order follows the creation of the components, not of their objects: a's component runs
    // between the two on b.
    EXPECT_EQ(updates, (std::vector<std::string>{"b1.Update", "a1.Update", "b2.Update"}));
}

TEST_F(Lifecycle, InactiveObjectsDeferAwakeAndSkipUpdates) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    // The parent is switched off before the component exists, so the child is inactive through its
    // parent and Awake has to wait.
    parent->SetActive(false);
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(Calls().empty());
    Engine::Tick(0.02f);
    EXPECT_EQ(r->updateCount, 0);
    parent->SetActive(true);
    // Both hooks run inside SetActive, without a tick in between.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Engine::Tick(0.02f);
    EXPECT_EQ(r->updateCount, 1);
    Calls().clear();
    parent->SetActive(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoStartUntilEnabled) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->enabled(false);
    Calls().clear();
    Engine::Tick(0.02f);
    EXPECT_TRUE(Without("OnDisable").empty());
    r->enabled(true);
    Engine::Tick(0.02f);
    // Entry 0 is the OnEnable logged when the component was switched on; Start follows in the next
    // frame.
    EXPECT_EQ(Calls().at(1), "r.Start");
}

TEST_F(Lifecycle, HandlesReadEmptyAfterDestroyAndUnload) {
    SceneManager::Register("s1", [](Scene&) { GameObject::Create("inside")->AddComponent<Recorder>(); });
    SceneManager::Register("s2", [](Scene&) {});
    SceneManager::LoadSceneImmediate("s1");
    // The handles are taken while s1 is loaded and are not touched again; unloading the scene
    // alone must empty them.
    Handle<GameObject> obj(GameObject::Find("inside"));
    Handle<Recorder> comp(obj->GetComponent<Recorder>());
    ASSERT_TRUE(obj);
    ASSERT_TRUE(comp);

    auto* loose = GameObject::Create("loose");
    Handle<GameObject> looseH(loose);
    GameObject::Destroy(loose);
    EXPECT_TRUE(looseH) << "still there until the frame ends";
    Engine::Tick(0.01f);
    EXPECT_FALSE(looseH);

    // A single load replaces s1 at the end of the next frame, which destroys the object and its
    // component.
    SceneManager::LoadScene("s2");
    Engine::Tick(0.01f);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
}

TEST_F(Lifecycle, ExceptionInHookIsLoggedAndFrameContinues) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    auto* go = GameObject::Create("a");
    // Added before the Recorder so that it throws first; the Recorder's update in the same frame
    // shows that the exception ended one hook and not the pass.
    go->AddComponent<Thrower>();
    auto* r = go->AddComponent<Recorder>();
    Log::ClearCaptured();
    Engine::Tick(0.01f);
    EXPECT_EQ(r->updateCount, 1);
    EXPECT_TRUE(Log::Contains("boom"));
}

TEST_F(Lifecycle, InstantiateCopiesCloneableComponentsAndChildren) {
    auto* src = GameObject::Create("tmpl");
    src->tag = "kutular";
    auto* r = src->AddComponent<Recorder>();
    r->id = "orig";
    auto* kid = GameObject::Create("kid", &src->transform());
    // A local offset: with the template at (10, 0, 0), the copied child must stand at (11, 2, 3)
    // in the world, which shows that the copy keeps both the root's position and the child's
    // offset.
    kid->transform().localPosition({1, 2, 3});
    src->transform().position({10, 0, 0});
    Calls().clear();
    GameObject* copy = GameObject::Instantiate(*src);
    EXPECT_EQ(copy->name, "tmpl(Clone)");
    EXPECT_EQ(copy->tag, "kutular");
    ASSERT_NE(copy->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Recorder>()->id, "orig");
    ASSERT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(copy->transform().GetChild(0)->position(), Vector3(11, 2, 3));
    // The log reads orig.Awake and not r.Awake, so the fields are copied before the clone wakes.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"orig.Awake", "orig.OnEnable"}));
}

TEST_F(Lifecycle, FindByNameTagTypeAndInactive) {
    auto* a = GameObject::Create("Alpha");
    a->tag = "Player";
    auto* b = GameObject::Create("Beta", &a->transform());
    b->AddComponent<Recorder>();
    auto* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Recorder>()->id = "h";
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::Find("Alpha"), a);
    EXPECT_EQ(GameObject::Find("Alpha/Beta"), b);
    // The leading slash ties the search to root objects, and Beta is a child of Alpha.
    EXPECT_EQ(GameObject::Find("/Beta"), nullptr) << "rooted path needs a root";
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    // Without the flag just Beta's Recorder is found; passing true adds the one on the inactive
    // object.
    EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), b->GetComponent<Recorder>());
    EXPECT_EQ(a->transform().Find("Beta"), &b->transform());
}

namespace {
// Queued destroys meet objects that go another way first (scene unload, parent destroyed).
TEST_F(Lifecycle, QueuedDestroysOfObjectsAlreadyGoneAreDropped) {
    SceneManager::Register("q", [](Scene&) {});
    SceneManager::LoadSceneImmediate("q");
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->transform());
    auto* other = GameObject::Create("other");
    auto* rec = other->AddComponent<Recorder>();
    Handle<GameObject> hc(child);
    GameObject::Destroy(child);
    GameObject::Destroy(parent);  // takes the queued child with it
    // Queues the component and then its owner, so whichever goes first, the other entry must not
    // be used afterwards.
    GameObject::Destroy(rec);
    GameObject::Destroy(other);
    Engine::Tick(1.0f / 60);
    EXPECT_FALSE(hc);
    auto* again = GameObject::Create("again");
    GameObject::Destroy(again);
    Engine::Reset();  // the scene goes before the queue is flushed
    // Nothing is left to compare; the test passes by getting through the reset with a destroy
    // still queued.
    SUCCEED();
}
}  // namespace
