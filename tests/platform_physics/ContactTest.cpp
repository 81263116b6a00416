/*
 * Checks which contact events reach which objects, how often and in what order. ContactLog
 * components on both sides record enters and exits while bodies fall, get moved by hand, fall
 * asleep, are deactivated or are destroyed, and the tests compare the logs with exact lists or
 * counts. Small components act from inside the callbacks or FixedUpdate, to change the scene while
 * contacts are being handled. Most changes need a Step before their events are looked at, but
 * deactivation is expected to report its exits at once.
 */
#include "PhysicsFixture.h"
#include "platform/core/SceneManager.h"

using namespace engine;
using ptest::ContactLog;
using ptest::PhysicsTest;

TEST_F(PhysicsTest, TriggerEnterAndExitOnceOnBothSides) {
    auto* gate = Box("Gate", {0, 5, 0}, {4, 1, 4});
    gate->GetComponent<Collider>()->isTrigger(true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    auto* ball = Sphere("Ball", {0, 8, 0}, 0.25f, true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Step(100);  // falls through the gate and on
    // The gate's underside is at y 4.5, so a ball below 3 has left it and the exit must already be
    // in the logs.
    ASSERT_LT(ball->transform().position().y, 3.0f);
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"TE:Ball", "TX:Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"TE:Gate", "TX:Gate"}));
}

TEST_F(PhysicsTest, TriggerOnAChildColliderAlsoTellsTheBodysObject) {
    auto* gate = Box("Gate", {0, 0, 5}, {4, 4, 1});
    gate->GetComponent<Collider>()->isTrigger(true);
    Physics::gravity({0, 0, 0});
    auto* body = GameObject::Create("Body");
    auto* rb = body->AddComponent<Rigidbody>();
    auto* bodyLog = body->AddComponent<ContactLog>();
    // The collider sits on the child while the Rigidbody and the log sit on the parent, so the
    // event has to travel from the touching collider to the body's object.
    auto* hand = GameObject::Create("Hand", &body->transform());
    hand->transform().localPosition({0, 0, 1});
    hand->AddComponent<SphereCollider>()->radius(0.2f);
    EXPECT_EQ(hand->GetComponent<Collider>()->attachedRigidbody(), rb);
    rb->velocity({0, 0, 5});
    // 40 steps at 5 units per second move the hand from z 1 to z 5, the middle of the gate. It
    // enters once and does not come out again.
    Step(40);
    EXPECT_EQ(bodyLog->Count("TE:Gate"), 1);
}

TEST_F(PhysicsTest, MovingStaticColliderEntersATrigger) {
    auto* gate = Box("Gate", {0, 0, 0}, {2, 2, 2});
    gate->GetComponent<Collider>()->isTrigger(true);
    auto* log = gate->AddComponent<ContactLog>();
    auto* door = Box("Door", {5, 0, 0}, {1, 1, 1});
    Step();
    for (int i = 0; i < 10; ++i) {
        // The door has no Rigidbody and is moved by its transform alone. It goes from x 5 to 0 in
        // steps of 0.5, meets the gate's face at x 1 when its centre reaches 1.5, and ends inside.
        door->transform().position(door->transform().position() - Vector3(0.5f, 0, 0));
        Step();
    }
    EXPECT_EQ(log->Count("TE:Door"), 1) << "triggers fire for any collider entering them";
}

TEST_F(PhysicsTest, CollisionEnterAndExitOnBothSidesWithContacts) {
    auto* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    auto* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, true);
    auto* crateLog = crate->AddComponent<ContactLog>();
    Step(60);
    // The whole list is compared, so a crate that keeps resting on the floor must not produce a
    // second enter.
    ASSERT_EQ(floorLog->events, (std::vector<std::string>{"CE:Crate"}));
    ASSERT_EQ(crateLog->events, (std::vector<std::string>{"CE:Floor"}));
    // This refers into the log's vector, which may reallocate when another enter is recorded, so
    // its checks are finished before the next Step.
    const Collision& onCrate = crateLog->collisions[0];
    EXPECT_EQ(onCrate.collider, floor->GetComponent<Collider>());
    // A Collision describes the other side: the crate is told about the floor, which has no body,
    // while the floor receives the crate's Rigidbody below.
    EXPECT_EQ(onCrate.rigidbody, nullptr);
    ASSERT_GT(onCrate.contactCount(), 0);
    EXPECT_NEAR(onCrate.GetContact(0).normal.y, 1, 1e-3f) << "from the floor towards the crate";
    EXPECT_NEAR(onCrate.GetContact(0).point.y, 0, 0.05f);
    EXPECT_GT(onCrate.relativeVelocity.y, 2.0f) << "the floor approached the falling crate";
    const Collision& onFloor = floorLog->collisions[0];
    EXPECT_EQ(onFloor.rigidbody, crate->GetComponent<Rigidbody>());
    // The floor sees the same contact mirrored, so the normal and the relative velocity change
    // sign.
    EXPECT_NEAR(onFloor.GetContact(0).normal.y, -1, 1e-3f);
    EXPECT_LT(onFloor.relativeVelocity.y, -2.0f);

    // The crate's underside jumps from about 0 to 4.5. The contact ends without any physical
    // separation, and the next step must still report the exit.
    crate->transform().position({0, 5, 0});
    Step();
    EXPECT_EQ(floorLog->events, (std::vector<std::string>{"CE:Crate", "CX:Crate"}));
    EXPECT_EQ(crateLog->events, (std::vector<std::string>{"CE:Floor", "CX:Floor"}));
}

TEST_F(PhysicsTest, StaticAndKinematicGeometryGiveNoCollisionEvents) {
    auto* floor = Floor();
    auto* log = floor->AddComponent<ContactLog>();
    // The wall reaches down to y -0.1 and the floor's top is at 0, so they really overlap by 0.1.
    // The lift below is set just as deep.
    Box("Wall", {0, 0.4f, 0}, {1, 1, 1});  // overlaps the floor, both static
    auto* kin = Box("Lift", {3, 0.4f, 0}, {1, 1, 1}, true);
    kin->GetComponent<Rigidbody>()->isKinematic(true);
    Step(10);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(PhysicsTest, DestroyingAnObjectMidContactEndsItWithoutCrashing) {
    auto* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Step(10);
    ASSERT_EQ(floorLog->Count("CE:Crate"), 1);
    GameObject::Destroy(crate);
    Step(5);
    // The log reads the other object's name inside the exit handler, so the destroyed crate must
    // still be readable when that event is delivered.
    EXPECT_EQ(floorLog->events, (std::vector<std::string>{"CE:Crate", "CX:Crate"}));
    EXPECT_EQ(Physics::bodyCount(), 0);
    // The floor's collider is the one that remains, which shows that the crate's body and collider
    // were both removed from the physics world.
    EXPECT_EQ(Physics::colliderCount(), 1);
}

TEST_F(PhysicsTest, DeactivatingEndsContactsAndReactivatingStartsThem) {
    auto* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<Collider>()->isTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Physics::gravity({0, 0, 0});
    auto* ball = Sphere("Ball", {0, 0, 0}, 0.5f, true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Step(2);
    ball->SetActive(false);
    // No Step lies between the deactivation and this check, so the exit has to be sent from within
    // SetActive.
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TE:Ball", "TX:Ball"})) << "the exit comes at once";
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"TE:Zone"})) << "an inactive object hears nothing";
    Step(2);
    ball->SetActive(true);
    Step(2);
    EXPECT_EQ(zoneLog->Count("TE:Ball"), 2);
    zone->SetActive(false);
    // The ball has two enters but one exit: it was inactive when its first stay ended, and it is
    // active now that the zone goes away.
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"TE:Zone", "TE:Zone", "TX:Zone"}));
}

namespace {
// Destroys the other object and itself on the first contact.
class Bomb : public Component {
public:
    // Both objects are destroyed while the contact is still being dispatched, so other contacts of
    // the same step may refer to an object already marked for destruction.
    void OnCollisionEnter(const Collision& c) override {
        GameObject::Destroy(c.gameObject);
        GameObject::Destroy(&gameObject());
    }
};
// Deactivates the other object inside the event.
class Switcher : public Component {
public:
    void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
};
}  // namespace

TEST_F(PhysicsTest, HandlersThatDestroyOrDeactivateDuringDispatchAreSafe) {
    auto* floor = Floor();
    floor->AddComponent<Bomb>();
    // The three crates start at the same height, 0.1 above the floor, so they land together and
    // several floor contacts are waiting when the first one destroys the floor.
    for (int i = 0; i < 3; ++i) Box("Crate" + std::to_string(i), {static_cast<float>(i) * 2, 0.6f, 0}, {1, 1, 1}, true);
    auto* zone = Box("Zone", {20, 0, 0}, {4, 4, 4});
    zone->GetComponent<Collider>()->isTrigger(true);
    zone->AddComponent<Switcher>();
    // Both balls start inside the zone, which spans x 18 to 22. Their enters fall due together,
    // and the first handler call already changes the scene.
    auto* a = Sphere("A", {20, 0, 0}, 0.3f, true);
    auto* aLog = a->AddComponent<ContactLog>();
    auto* b = Sphere("B", {20.5f, 0, 0}, 0.3f, true);
    auto* bLog = b->AddComponent<ContactLog>();
    Step(10);
    EXPECT_EQ(GameObject::Find("Floor"), nullptr);
    EXPECT_EQ(GameObject::Find("Crate0"), nullptr);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // Either result is accepted, because it depends on which side is told first: the zone's
    // handler may deactivate the ball before the ball hears of its own enter.
    EXPECT_TRUE(aLog->events.empty() || aLog->events == std::vector<std::string>{"TE:Zone"});
    (void)bLog;
}

TEST_F(PhysicsTest, DestroyingATriggerWithABodyInsideTellsTheBody) {
    auto* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<Collider>()->isTrigger(true);
    Physics::gravity({0, 0, 0});
    auto* ball = Sphere("Ball", {0, 0, 0}, 0.5f, true);
    auto* log = ball->AddComponent<ContactLog>();
    Step(2);
    GameObject::Destroy(zone);
    Step(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"TE:Zone", "TX:Zone"}));
}

TEST_F(PhysicsTest, UnloadingAMapEndsContactsWithObjectsThatStay) {
    // The floor belongs to the "map" scene because that scene's callback creates it. Unloading the
    // map therefore removes the floor but leaves the player.
    SceneManager::Register("map", [](Scene&) { Box("MapFloor", {0, -0.5f, 0}, {20, 1, 20}); });
    auto* player = Box("Player", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* log = player->AddComponent<ContactLog>();
    // Additive loading keeps the current scene, and the player in it, alive next to the map.
    SceneManager::LoadScene("map", LoadSceneMode::Additive);
    Step(10);
    ASSERT_EQ(log->Count("CE:MapFloor"), 1);
    SceneManager::UnloadSceneAsync("map");
    // These steps must cover both the unloading and a fall of more than 0.5, from the resting
    // height to below 0.
    Step(30);
    EXPECT_EQ(log->Count("CX:MapFloor"), 1);
    EXPECT_LT(player->transform().position().y, 0.0f) << "the floor is gone; the player falls";
}

TEST_F(PhysicsTest, ABodyWithSeveralCollidersReportsTheOneThatTouched) {
    auto* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    auto* body = GameObject::Create("Body");
    body->transform().position({0, 3, 0});
    // With its rotation frozen the body stays upright. If it tipped over, the head could touch the
    // floor and spoil the count of zero below.
    body->AddComponent<Rigidbody>()->freezeRotation(true);
    auto* head = GameObject::Create("Head", &body->transform());
    head->transform().localPosition({0, 1, 0});
    head->AddComponent<SphereCollider>()->radius(0.4f);
    auto* feet = GameObject::Create("Feet", &body->transform());
    feet->transform().localPosition({0, -1, 0});
    feet->AddComponent<BoxCollider>()->size({1, 0.5f, 1});
    auto* sensor = GameObject::Create("Sensor", &body->transform());
    auto* sc = sensor->AddComponent<SphereCollider>();
    // The sensor reaches 1.6 below the body's centre and the feet only 1.25, so at rest it dips
    // 0.35 into the floor.
    sc->radius(1.6f);
    sc->isTrigger(true);
    RaycastHit hit;
    // Ignoring triggers matters here: the sensor's top at 3 + 1.6 = 4.6 is above the head's top at
    // 3 + 1.4 = 4.4 and would be hit first.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), head);
    EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
    Step(80);
    // The feet are centred 1 below the body and are 0.5 high, so their underside is at -1.25 and
    // the body rests at y 1.25.
    EXPECT_NEAR(body->transform().position().y, 1.25f, 0.05f) << "rests on its feet";
    EXPECT_EQ(floorLog->Count("CE:Feet"), 1);
    EXPECT_EQ(floorLog->Count("CE:Head"), 0);
    EXPECT_EQ(floorLog->Count("TE:Sensor"), 1) << "a trigger riding on a body meets static geometry";
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 100, Physics::AllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject(), sensor) << "the sensor moved with the body";
}

namespace {
// Puts its body to sleep as soon as it is within a hair of the floor, as the player controller
// does when it lands without input.
class SleepOnLanding : public Component {
public:
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        // A crate 1 unit high rests at y 0.5, so 0.51 is reached with up to 0.01 of air left,
        // possibly before a contact exists.
        if (rb && transform().position().y < 0.51f && !rb->IsSleeping()) rb->Sleep();
    }
};
}  // namespace

TEST_F(PhysicsTest, ABodyPutToSleepAsItLandsStillReportsTheContact) {
    auto* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    // The crate starts 0.1 above the floor, so it has to fall before it can be put to sleep and
    // the enter belongs to a real landing.
    auto* crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1}, true);
    auto* crateLog = crate->AddComponent<ContactLog>();
    crate->AddComponent<SleepOnLanding>();
    Step(30);
    EXPECT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(crateLog->events, (std::vector<std::string>{"CE:Floor"}));
    EXPECT_EQ(floorLog->events, (std::vector<std::string>{"CE:Crate"}));
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.06f) << "held still, not sunk";
}
