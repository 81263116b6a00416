/*
 * Checks that physics settings written as JSON content become the right components. Build sends a
 * text through the scene loader, and the tests then read the resulting colliders and bodies back,
 * or probe them with rays and steps. They cover the short forms "collider" and "rigidbody",
 * explicit component lists, faulty content, and the copying of a built object.
 */
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

using namespace engine;
using ptest::PhysicsTest;

namespace {
// The object is built by the real loader into the running scene, so rays and steps can reach it as
// soon as this returns.
GameObject* Build(const char* json) {
    return SceneLoader::BuildObject(Json::parse(json), nullptr, "test");
}
}  // namespace

TEST_F(PhysicsTest, ColliderShorthandFitsTheRenderedShape) {
    auto* box = Build(R"({"name":"B","shape":"box","size":[2,1,3],"collider":"solid","friction":0.25})");
    auto* bc = box->GetComponent<BoxCollider>();
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->size(), Vector3(2, 1, 3));
    EXPECT_FLOAT_EQ(bc->friction(), 0.25f);
    EXPECT_FALSE(bc->isTrigger());

    // There is no wedge collider to choose, so the drawn wedge becomes a MeshCollider, which must
    // be convex here.
    auto* ramp = Build(R"({"name":"R","shape":"wedge","size":[4,2,2],"collider":"trigger"})");
    auto* mc = ramp->GetComponent<MeshCollider>();
    ASSERT_NE(mc, nullptr);
    EXPECT_TRUE(mc->convex());
    EXPECT_TRUE(mc->isTrigger());

    auto* ball = Build(R"({"name":"S","shape":"sphere","size":[3,3,3],"collider":true})");
    ASSERT_NE(ball->GetComponent<SphereCollider>(), nullptr);
    // The size gives the full width, so a sphere 3 across gets a radius of 1.5.
    EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->radius(), 1.5f);

    // An object without a "shape" key still takes its form from the drawn capsule: height 2 from
    // the y size and radius 0.5 from the width of 1.
    auto* pill = Build(R"({"name":"C","shape":"capsule","size":[1,2,1],"collider":{"trigger":false,"bounciness":0.5}})");
    ASSERT_NE(pill->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_FLOAT_EQ(pill->GetComponent<CapsuleCollider>()->height(), 2.0f);
    EXPECT_FLOAT_EQ(pill->GetComponent<CapsuleCollider>()->radius(), 0.5f);

    // A "shape" inside the collider overrides the drawn one, so this box gets a sphere and no
    // fitting takes place.
    auto* custom = Build(R"({"name":"X","shape":"box","collider":{"shape":"sphere","radius":2,"center":[0,1,0]}})");
    ASSERT_NE(custom->GetComponent<SphereCollider>(), nullptr);
    EXPECT_FLOAT_EQ(custom->GetComponent<SphereCollider>()->radius(), 2.0f);
    EXPECT_EQ(custom->GetComponent<SphereCollider>()->center(), Vector3(0, 1, 0));

    RaycastHit hit;
    // The objects built above share the origin. The custom sphere reaches 1 + 2 = 3, higher than
    // the ball's 1.5 or the pill's 1, so the ray meets it first.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 100, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), custom) << "the sphere of radius 2 on top, centred at y 1";
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, RigidbodyShorthandAndFactories) {
    auto* go = Build(R"({"name":"P","shape":"capsule","collider":"solid",
        "rigidbody":{"mass":3,"drag":0.5,"freezeRotation":true,"useGravity":false,"collisionDetection":"continuous"},
        "components":[{"type":"BoxCollider","center":[0,1,0],"size":[1,2,1],"isTrigger":true,"friction":0.1},
                      {"type":"MeshCollider","convex":true,"vertices":[[0,0,0],[1,0,0],[0,1,0],[0,0,1]],
                       "indices":[0,1,2,0,2,3]}]})");
    auto* rb = go->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 3);
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    // The short form made a capsule, so looking up a BoxCollider finds the one from the component
    // list, with its own trigger flag and centre.
    auto* box = go->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->center(), Vector3(0, 1, 0));
    auto* mesh = go->GetComponent<MeshCollider>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices().size(), 4u);
    EXPECT_EQ(mesh->indices().size(), 6u);
    Step(3);
    // Three colliders on one object still share a single body.
    EXPECT_EQ(Physics::bodyCount(), 1);
}

TEST_F(PhysicsTest, BadPhysicsContentIsReportedAndChangesNothing) {
    Log::StartCapture();
    // Earlier messages are dropped, so the Contains checks below can be met only by what this test
    // causes.
    Log::ClearCaptured();
    auto* a = Build(R"({"name":"A","shape":"box","collider":"jelly"})");
    EXPECT_EQ(a->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(Log::Contains("unknown collider 'jelly'"));
    auto* b = Build(R"({"name":"B","shape":"box","collider":{"trigger":true,"wobble":3}})");
    // An unknown key is reported by name, but the rest of the collider still applies.
    EXPECT_NE(b->GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(Log::Contains("wobble"));
    auto* c = Build(R"({"name":"C","rigidbody":{"mass":-1}})");
    ASSERT_NE(c->GetComponent<Rigidbody>(), nullptr);
    // The rejected mass leaves the body in place with its default of 1.
    EXPECT_FLOAT_EQ(c->GetComponent<Rigidbody>()->mass(), 1.0f);
    EXPECT_TRUE(Log::Contains("'mass' must be positive"));
    auto* d = Build(R"({"name":"D","shape":"mesh","collider":"mesh","components":[
        {"type":"MeshCollider","vertices":[[0,0,0],[1,0,0],[0,1,0]],"indices":[0,1,7]}]})");
    // Three vertices allow the indices 0 to 2, so 7 is invalid. The message is looked for after a
    // step, so it may come from loading or from the building of the shape.
    Step();
    EXPECT_TRUE(Log::Contains("out of range"));
    (void)d;
    Log::StopCapture();
}

TEST_F(PhysicsTest, CloningAnObjectCopiesItsPhysicsSettings) {
    auto* go = Build(R"({"name":"P","shape":"box","collider":{"friction":0.2},"rigidbody":{"mass":4}})");
    go->GetComponent<Rigidbody>()->velocity({1, 0, 0});
    // The copy is placed 5 units away, so the two boxes do not touch and push each other.
    auto* copy = GameObject::Instantiate(*go, {5, 0, 0}, Quaternion::identity());
    ASSERT_NE(copy->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->mass(), 4);
    EXPECT_FLOAT_EQ(copy->GetComponent<BoxCollider>()->friction(), 0.2f);
    Step();
    // Two bodies show that the copy got one of its own and does not share the source's.
    EXPECT_EQ(Physics::bodyCount(), 2);
}
