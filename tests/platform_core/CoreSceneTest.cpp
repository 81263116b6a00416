/*
 * Checks how registered scenes are loaded, added, unloaded and built from JSON. The fixture
 * registers two small builders, each creating one object with a Recorder, so tests can tell by
 * object name which scene is present. LoadSceneImmediate runs a builder at once, whereas LoadScene
 * and UnloadSceneAsync take effect at the end of a tick and LoadSceneAsync on a later one. Tests
 * that use the deferred calls must therefore tick between the request and the check.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Renderer.h"

using namespace engine;
using test::Calls;
using test::Recorder;

namespace {
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // The registry is cleared separately from the engine reset, so names that one test
        // registers, such as pair or json, are not carried into the next.
        SceneManager::ClearRegistry();
        Calls().clear();
        SceneManager::Register("menu", [](Scene& s) {
            s.environment().sky = "dusk";
            GameObject::Create("MenuThing")->AddComponent<Recorder>()->id = "menu";
        });
        SceneManager::Register("map", [](Scene&) { GameObject::Create("MapThing")->AddComponent<Recorder>()->id = "map"; });
    }
    void TearDown() override {
        Engine::Reset();
        SceneManager::ClearRegistry();
    }
};
}  // namespace

TEST_F(SceneTest, SingleLoadReplacesAndHappensAtFrameEnd) {
    SceneManager::LoadSceneImmediate("menu");
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "menu");
    EXPECT_EQ(SceneManager::GetActiveScene()->environment().sky, "dusk");
    // True means the name is known and the load is queued, not that it has happened.
    EXPECT_TRUE(SceneManager::LoadScene("map"));
    EXPECT_NE(GameObject::Find("MenuThing"), nullptr) << "the load happens at the end of the frame";
    Engine::Tick(0.02f);
    EXPECT_EQ(GameObject::Find("MenuThing"), nullptr);
    EXPECT_NE(GameObject::Find("MapThing"), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    SceneManager::LoadSceneImmediate("menu");
    SceneManager::LoadScene("map", LoadSceneMode::Additive);
    Engine::Tick(0.02f);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "menu");
    ASSERT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("map")));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "map");
    // Unloads the scene that is active at this point, so the remaining one must take over as
    // active.
    SceneManager::UnloadSceneAsync("map");
    Engine::Tick(0.02f);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "menu");
}

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrame) {
    SceneManager::LoadSceneImmediate("menu");
    auto op = SceneManager::LoadSceneAsync("map", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    bool completed = false;
    // The callback writes to a local by reference, which works because the load finishes inside
    // this test's ticks.
    op->completed.Add([&] { completed = true; });
    Engine::Tick(0.02f);
    // The first tick must leave the operation unfinished; the second completes it and raises the
    // event.
    EXPECT_FALSE(op->isDone);
    Engine::Tick(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_NE(SceneManager::GetSceneByName("map"), nullptr);
}

TEST_F(SceneTest, UnknownSceneLogsAndChangesNothing) {
    SceneManager::LoadSceneImmediate("menu");
    Log::ClearCaptured();
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
    // The async form reports an unknown name through an empty operation, so callers must test the
    // result before using it.
    EXPECT_FALSE(SceneManager::LoadSceneAsync("nowhere"));
    Engine::Tick(0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "menu");
    EXPECT_TRUE(Log::Contains("nowhere"));
}

TEST_F(SceneTest, DontDestroyOnLoadSurvivesSingleLoads) {
    SceneManager::LoadSceneImmediate("menu");
    auto* keep = GameObject::Create("Keeper");
    GameObject::DontDestroyOnLoad(keep);
    Handle<GameObject> h(keep);
    SceneManager::LoadScene("map");
    Engine::Tick(0.02f);
    EXPECT_TRUE(h);
    // The handle shows that the object survived, and the pointer comparison that it is the same
    // object and not a rebuilt one.
    EXPECT_EQ(GameObject::Find("Keeper"), keep);
}

TEST_F(SceneTest, ObjectsOfALoadedSceneAllAwakeBeforeAnyEnable) {
    SceneManager::Register("pair", [](Scene&) {
        // The id is set after AddComponent, yet the log below shows x.Awake. Hooks are held back
        // until the builder has returned, unlike AddComponent on an active object outside a load,
        // which wakes it at once.
        GameObject::Create("x")->AddComponent<Recorder>()->id = "x";
        GameObject::Create("y")->AddComponent<Recorder>()->id = "y";
    });
    SceneManager::LoadSceneImmediate("pair");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"x.Awake", "y.Awake", "x.OnEnable", "y.OnEnable"}));
}

TEST_F(SceneTest, JsonSceneBuildsObjectsAndReportsBadEntries) {
    Json doc = Json::parse(R"({
      "environment": {"sky": "night", "fog": true, "fogColor": "#102030"},
      "objects": [
        {"name": "Ground", "tag": "zemin", "position": [0, -1, 0], "shape": "box", "size": [50, 1, 50],
         "color": [0.2, 0.6, 0.2],
         "children": [{"name": "Marker", "position": [1, 0, 0], "rotation": [0, 90, 0]}]},
        {"name": "Broken", "components": [{"type": "NoSuchThing"}]},
        {"name": "Typo", "positon": [1, 2, 3]}
      ]})");
    // The builder captures its own copy of the document, so it does not depend on the local
    // variable.
    SceneManager::Register("json", [doc](Scene& s) { SceneLoader::Load(s, doc, "json-test"); });
    Log::ClearCaptured();
    Scene* s = SceneManager::LoadSceneImmediate("json");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->environment().sky, "night");
    EXPECT_TRUE(s->environment().fog);
    auto* g = GameObject::Find("Ground");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->tag, "zemin");
    // The JSON gives no renderer component; the shape entry alone creates it, and size goes into
    // the renderer.
    auto* mr = g->GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->shape, PrimitiveShape::Box);
    EXPECT_EQ(mr->size, Vector3(50, 1, 50));
    auto* m = GameObject::Find("Ground/Marker");
    ASSERT_NE(m, nullptr);
    // The marker is 1 unit from a ground at x = 0. A result of 1, not 50, shows that the ground's
    // size belongs to its mesh and does not scale children.
    EXPECT_NEAR(m->transform().position().x, 1.0f, 1e-5);
    EXPECT_NEAR(m->transform().forward().x, 1.0f, 1e-5) << "yaw 90 faces +x";
    // An unknown component type is logged, but the object that names it is still created.
    EXPECT_NE(GameObject::Find("Broken"), nullptr);
    EXPECT_TRUE(Log::Contains("unknown component type 'NoSuchThing'"));
    EXPECT_TRUE(Log::Contains("unknown field 'positon'"));
}

// Sibling order decides what is drawn and hit on top: "last" is last among the parent's children,
// whatever the moved transform holds itself.
TEST_F(SceneTest, SiblingOrderMovesAmongTheParentsChildren) {
    auto* root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c", "d"}) {
        // kids keeps the creation order, so kids[0] remains a wherever it moves among its
        // siblings.
        kids.push_back(GameObject::Create(n));
        kids.back()->transform().SetParent(&root->transform());
    }
    // Gives a a child count of 1, which differs from the parent's 4, so using the wrong count for
    // the last position would show.
    GameObject::Create("a-child")->transform().SetParent(&kids[0]->transform());
    auto order = [&] {
        std::string s;
        for (int i = 0; i < root->transform().childCount(); ++i) s += root->transform().GetChild(i)->gameObject().name;
        return s;
    };
    kids[0]->transform().SetAsLastSibling();
    EXPECT_EQ(order(), "bcda");
    kids[3]->transform().SetAsFirstSibling();
    EXPECT_EQ(order(), "dbca");
    // Moves b. Taking it out of dbca leaves dca, and inserting at index 2 gives dcba, so the index
    // is the final position.
    kids[1]->transform().SetSiblingIndex(2);
    EXPECT_EQ(order(), "dcba");
}
