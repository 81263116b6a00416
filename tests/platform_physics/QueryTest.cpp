/*
 * Checks what raycasts, sphere casts and overlap tests find and what they report about it. The
 * tests place simple shapes at known distances, so that the expected points, normals and order can
 * be worked out by hand, and vary the layer mask, the range and the handling of triggers. Many
 * queries run without a Step beforehand, because new colliders must be visible at once. The last
 * test follows one scene through moves and switches, to fix when each change becomes visible.
 */
#include "PhysicsFixture.h"

using namespace engine;
using ptest::PhysicsTest;

TEST_F(PhysicsTest, RaycastReportsPointNormalDistanceAndCollider) {
    auto* floor = Floor();
    RaycastHit hit;
    // The direction has length 2, yet the distance is expected to be 5, so it is measured in world
    // units and not in multiples of the direction. The ray starts off centre so that x and z are
    // checked against values other than zero.
    ASSERT_TRUE(Physics::Raycast({1, 5, 2}, {0, -2, 0}, hit));
    EXPECT_NEAR(hit.point.x, 1, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    EXPECT_NEAR(hit.point.z, 2, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, &floor->transform());
    EXPECT_EQ(hit.gameObject(), floor);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_FALSE(Physics::Raycast({1, 5, 2}, Vector3::down(), 4.9f)) << "beyond maxDistance";
    EXPECT_FALSE(Physics::Raycast({1, 5, 2}, Vector3::up()));
}

TEST_F(PhysicsTest, RaycastOnASlopeGivesItsNormalAndTheBody) {
    auto* wedge = GameObject::Create("Ramp");
    auto* mr = wedge->AddComponent<MeshRenderer>();
    mr->shape = PrimitiveShape::Wedge;
    mr->size = {4, 2, 2};
    wedge->AddComponent<MeshCollider>();  // non-convex: exact triangles
    wedge->AddComponent<Rigidbody>()->isKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 0, 5e-3f) << "hull surfaces stay where they are drawn";
    // The wedge rises 2 over a depth of 2, so its slope is at 45 degrees and faces up and towards
    // -z. It passes through y 0 above the centre.
    Vector3 n = Vector3(0, 1, -1).normalized();
    // A dot product above 0.999 allows an error of about 2.5 degrees.
    EXPECT_GT(Vector3::Dot(hit.normal, n), 0.999f);
    EXPECT_EQ(hit.rigidbody, wedge->GetComponent<Rigidbody>());

    // A static ramp turned 90 degrees: the slope faces -x.
    auto* mesh = GameObject::Create("MeshRamp");
    // Placed 20 units away, this ramp is not in the way of the first one's ray, nor the first one
    // in its way.
    mesh->transform().position({20, 0, 0});
    mesh->transform().rotation(Quaternion::Euler(0, 90, 0));
    auto* mr2 = mesh->AddComponent<MeshRenderer>();
    mr2->shape = PrimitiveShape::Wedge;
    mr2->size = {2, 2, 2};
    mesh->AddComponent<MeshCollider>();
    ASSERT_TRUE(Physics::Raycast({20, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject(), mesh);
    EXPECT_NEAR(hit.point.y, 0, 5e-3f);
    EXPECT_GT(Vector3::Dot(hit.normal, Vector3(-1, 1, 0).normalized()), 0.999f);
}

TEST_F(PhysicsTest, RaycastAllIsNearestFirstAndRespectsTheMask) {
    auto* a = Box("A", {0, 0, 5}, {1, 1, 1});
    auto* b = Box("B", {0, 0, 10}, {1, 1, 1});
    auto* c = Box("C", {0, 0, 15}, {1, 1, 1});
    b->layer = 8;
    auto all = Physics::RaycastAll({0, 0, 0}, Vector3::forward());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject(), a);
    EXPECT_EQ(all[1].gameObject(), b);
    EXPECT_EQ(all[2].gameObject(), c);
    // The distance runs to the near face: 10 - 0.5 = 9.5.
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
    // The inverted mask keeps all layers but 8, so the middle box drops out and the third moves up
    // to index 1.
    auto masked = Physics::RaycastAll({0, 0, 0}, Vector3::forward(), Physics::Infinity, ~(1 << 8));
    ASSERT_EQ(masked.size(), 2u);
    EXPECT_EQ(masked[1].gameObject(), c);
    RaycastHit hit;
    // With only bit 8 set the ray passes through the nearer box on another layer instead of being
    // stopped by it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, 1 << 8));
    EXPECT_EQ(hit.gameObject(), b);
}

TEST_F(PhysicsTest, IgnoreRaycastLayerIsOutOfTheDefaultMask) {
    auto* a = Box("A", {0, 0, 5}, {1, 1, 1});
    a->layer = LayerMask::NameToLayer("Ignore Raycast");
    EXPECT_EQ(a->layer, 2);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
    // The same ray hits once the mask is given in full, so the layer is left out by the default
    // mask and not by the query itself.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, Physics::AllLayers));
    LayerMask::SetLayerName(9, "Level");
    // A name that is not known adds no bit: the result is 1 + 512 = 513.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Level", "nope"}), (1 << 0) | (1 << 9));
    EXPECT_EQ(LayerMask::LayerToName(9), "Level");
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
}

namespace {
struct CastCase {
    const char* name;
    int mask;
    QueryTriggerInteraction q;
    // Counts only where q is UseGlobal. The first two cases set it against their explicit choice,
    // to show that the explicit one wins.
    bool globalTriggers;
    float maxDistance;
    const char* expectHit;  // nullptr: miss
};
class SphereCastTest : public PhysicsTest, public ::testing::WithParamInterface<CastCase> {};
}  // namespace

// Floor (layer 0, top at y 0); a trigger slab (top at y 3) above it; a ledge (layer 8) off to the side.
TEST_P(SphereCastTest, HitsAndMisses) {
    const CastCase& k = GetParam();
    Floor();
    auto* slab = Box("Slab", {0, 2.5f, 0}, {4, 1, 4});
    slab->GetComponent<Collider>()->isTrigger(true);
    // The ledge spans y 0.9 to 1.1, straight below the slab and above the floor, so leaving out
    // one surface uncovers the next.
    auto* ledge = Box("Ledge", {0, 1, 0}, {4, 0.2f, 4});
    ledge->layer = 8;
    Physics::queriesHitTriggers(k.globalTriggers);
    RaycastHit hit;
    bool got = Physics::SphereCast({0, 6, 0}, 0.5f, Vector3::down(), hit, k.maxDistance, k.mask, k.q);
    // A miss has no hit to examine, so the checks on its contents are skipped.
    if (!k.expectHit) {
        EXPECT_FALSE(got) << k.name;
        return;
    }
    ASSERT_TRUE(got) << k.name;
    EXPECT_EQ(hit.gameObject()->name, k.expectHit) << k.name;
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f) << k.name;
    float top = hit.point.y;
    // The distance is that of the sphere's centre: 2.5 to the slab (top 3), 4.4 to the ledge (top
    // 1.1) and 5.5 to the floor. That is why a range of 3 misses the ledge in the "too short"
    // case.
    EXPECT_NEAR(hit.distance, 6 - 0.5f - top, 0.02f) << k.name << ": the centre stops one radius above the surface";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SphereCastTest,
    ::testing::Values(CastCase{"triggers ignored: the ledge", Physics::AllLayers, QueryTriggerInteraction::Ignore, true, 100, "Ledge"},
                      CastCase{"triggers collide: the slab", Physics::AllLayers, QueryTriggerInteraction::Collide, false, 100, "Slab"},
                      CastCase{"global on", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, 100, "Slab"},
                      CastCase{"global off", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, false, 100, "Ledge"},
                      CastCase{"ledge masked out", ~(1 << 8), QueryTriggerInteraction::Ignore, true, 100, "Floor"},
                      CastCase{"too short", Physics::AllLayers, QueryTriggerInteraction::Ignore, true, 3.0f, nullptr},
                      CastCase{"nothing in the mask", 1 << 12, QueryTriggerInteraction::Collide, true, 100, nullptr}),
    [](const ::testing::TestParamInfo<CastCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(PhysicsTest, SphereCastFromInsideTheOwnCapsuleFindsTheGround) {
    // The movement controller's ground check: a sphere inside the player's capsule, cast down.
    Floor();
    // The capsule's underside is at 1.05 - 1 = 0.05, so the player hovers just above the floor and
    // does not touch it.
    auto* player = GameObject::Create("Player");
    player->transform().position({0, 1.05f, 0});
    auto* cap = player->AddComponent<CapsuleCollider>();
    cap->radius(0.5f);
    cap->height(2.0f);
    player->AddComponent<Rigidbody>()->freezeRotation(true);
    RaycastHit hit;
    // Half the height less the radius, plus a margin: 0.5 + 0.1 = 0.6. The sphere of radius 0.45
    // starts with its underside at 1.05 - 0.45 = 0.6, so it reaches the floor.
    float len = (2.0f / 2 - 0.5f) + 0.1f;
    ASSERT_TRUE(Physics::SphereCast({0, 1.05f, 0}, 0.5f * 0.9f, Vector3::down(), hit, len, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore));
    // The sphere starts inside the player's own capsule, which lies on a layer in the mask and
    // must still not be returned as the hit.
    EXPECT_EQ(hit.gameObject()->name, "Floor");
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    // With a range of 0.4 the sphere stops 0.2 above the floor.
    EXPECT_FALSE(Physics::SphereCast({0, 1.05f, 0}, 0.45f, Vector3::down(), hit, 0.4f, Physics::AllLayers,
                                     QueryTriggerInteraction::Ignore))
        << "the floor is farther than the probe";
}

TEST_F(PhysicsTest, OverlapSphereListsTouchingCollidersInCreationOrder) {
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1});
    auto* t = Box("T", {1, 0, 0}, {1, 1, 1});
    t->GetComponent<Collider>()->isTrigger(true);
    auto* far = Box("Far", {10, 0, 0}, {1, 1, 1});
    auto* b = Sphere("B", {0, 0, 1.2f}, 0.5f, true);
    // The centre lies on the edges of the first two boxes. The ball's centre is about 0.86 away,
    // less than 0.8 + 0.5, so it is touched too, while the far box is 9 units off.
    auto found = Physics::OverlapSphere({0.5f, 0, 0.5f}, 0.8f);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(&found[0]->gameObject(), a);
    EXPECT_EQ(&found[1]->gameObject(), t);
    // The ball was created after the far box, so order follows creation among the colliders found.
    EXPECT_EQ(&found[2]->gameObject(), b);
    auto noTriggers = Physics::OverlapSphere({0.5f, 0, 0.5f}, 0.8f, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(noTriggers.size(), 2u);
    // The sphere covers x 4 to 6, between the trigger's end at 1.5 and the far box's start at 9.5.
    EXPECT_FALSE(Physics::CheckSphere({5, 0, 0}, 1.0f));
    (void)far;
}

TEST_F(PhysicsTest, QueriesSeeBodiesMovingGeometryAndNewColliders) {
    auto* box = Box("A", {0, 0, 5}, {1, 1, 1});
    auto* ball = Sphere("Ball", {3, 0, 5}, 0.5f, true);
    // Without gravity the ball stays at y 0, on the line of the rays cast below.
    ball->GetComponent<Rigidbody>()->useGravity(false);
    Step();
    RaycastHit hit;
    // A body moved by hand is where its transform says at once.
    ball->transform().position({3, 0, 9});
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, Vector3::forward(), hit));
    // The ball's near side is at 9 - 0.5 = 8.5. No step or sync was made after the move.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    // Static geometry moving for the first time is seen after SyncTransforms (or the next step)...
    box->transform().position({0, 0, 20});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    // ...and from then on at once.
    box->transform().position({0, 0, 30});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
    // Enabling, disabling and new colliders count at once.
    box->GetComponent<Collider>()->enabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
    box->GetComponent<Collider>()->enabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
    // Deactivating the object must hide its collider from queries just as disabling the collider
    // did.
    box->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
    Box("New", {0, 0, 7}, {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject()->name, "New");
}
