// The small helpers: facing the camera, hiding, spinning and following the player.
#include "LevelObjectsFixture.h"
#include "level/objects/Billboard.h"
#include "level/objects/HideMeshRenderer.h"
#include "level/objects/HideThis.h"
#include "level/objects/PlayeraTasi.h"
#include "level/objects/RotateItems.h"
#include "platform/core/Renderer.h"
#include "platform/physics/Physics.h"

namespace lotest {
using namespace engine;

// Builds a small scene for one helper component at a time, lets time pass, and reads back the
// transform, the enabled flags or the active state. Time moves in two ways: Step runs fixed steps
// of 0.02 s, and Frames60 runs frames at 60 per second. Component fields are set right after
// AddComponent and before time first moves, so the component runs with the test's values from its
// first step.
class SmallObjects : public LevelObjectsTest {};

TEST_F(SmallObjects, BillboardFacesTheWayTheCameraLooks) {
    auto* camGo = GameObject::Create("Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>();
    auto* sign = GameObject::Create("Sign");
    sign->transform().position({10, 2, 30});
    sign->AddComponent<zelto::Billboard>();
    // The last pose also rolls the camera by 10 degrees. A sign that copied only the viewing
    // direction would pass the forward check there and fail the up check.
    for (const Vector3& e : {Vector3(0, 0, 0), Vector3(-20, 135, 0), Vector3(35, -60, 10)}) {
        SCOPED_TRACE(testing::Message() << e);
        camGo->transform().rotation(Quaternion::Euler(e));
        Frames60(1);
        const Transform& c = camGo->transform();
        const Transform& s = sign->transform();
        // The directions must be parallel, which differs from the sign pointing at the camera's
        // position: it stands off to the side, so aiming at that position would miss the 0.05
        // degree tolerance.
        EXPECT_NEAR(Vector3::Angle(s.forward(), c.forward()), 0.0f, 0.05f);
        EXPECT_NEAR(Vector3::Angle(s.up(), c.up()), 0.0f, 0.05f);
        EXPECT_EQ(s.position(), Vector3(10, 2, 30));
    }
}

TEST_F(SmallObjects, HideMeshRendererHidesOnlyTheMesh) {
    auto* marker = Box("Marker", {0, 0, 0}, {1, 1, 1});
    auto* mesh = marker->AddComponent<MeshRenderer>();
    marker->AddComponent<zelto::HideMeshRenderer>();
    // Still visible here: the hiding happens in the following step, not inside AddComponent.
    EXPECT_TRUE(mesh->enabled());
    Step();
    EXPECT_FALSE(mesh->enabled());
    EXPECT_TRUE(marker->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(marker->activeSelf());
}

TEST_F(SmallObjects, HideThisHidesItsObjectEachTimeItIsShown) {
    auto* hint = GameObject::Create("Hint");
    auto* h = hint->AddComponent<zelto::HideThis>();
    h->thisTime = 2;
    Step(98);  // 1.96 s
    EXPECT_TRUE(hint->activeSelf());
    // 98 + 4 steps make 2.04 s, so the hiding must fall in the four steps around the 2 s mark.
    Step(4);
    EXPECT_FALSE(hint->activeSelf());
    Step(200);  // stays hidden while nobody shows it
    EXPECT_FALSE(hint->activeSelf());
    hint->SetActive(true);
    Step(98);
    EXPECT_TRUE(hint->activeSelf());
    Step(4);
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(SmallObjects, RotateItemsTurns150DegreesASecondAboutTheVertical) {
    auto* coin = GameObject::Create("Coin");
    const Quaternion start = Quaternion::Euler(30, 10, 0);  // tilted
    coin->transform().rotation(start);
    coin->AddComponent<zelto::RotateItems>();
    Step(50);  // one second of fixed steps
    // Multiplying from the left turns about the world's vertical. With the tilted start, a turn
    // about the coin's own up axis would end elsewhere.
    const Quaternion expected = Quaternion::AngleAxis(150, Vector3::up()) * start;
    EXPECT_LT(Quaternion::Angle(coin->transform().rotation(), expected), 0.1f);
    // The tilt against the vertical is kept.
    EXPECT_NEAR(Vector3::Angle(coin->transform().up(), Vector3::up()),
                Vector3::Angle(start * Vector3::up(), Vector3::up()), 0.05f);
    // Frame rate does not matter: the turn is per fixed step.
    Frames60(60);
    const Quaternion twoSeconds = Quaternion::AngleAxis(300, Vector3::up()) * start;
    // One fixed step turns 150 * 0.02 = 3 degrees, and 60 frames may hold one fixed step more or
    // less than 50.
    EXPECT_LT(Quaternion::Angle(coin->transform().rotation(), twoSeconds), 3.1f);  // within a step
}

TEST_F(SmallObjects, PlayeraTasiFollowsTheRegisteredPlayer) {
    auto* fx = GameObject::Create("Effect");
    fx->transform().position({7, 7, 7});
    fx->AddComponent<zelto::PlayeraTasi>()->offset = {0, -1, 2};
    Frames60(2);
    EXPECT_EQ(fx->transform().position(), Vector3(7, 7, 7));  // no player: stays
    GameObject* player = PlayerBody({0, 0, 0});
    BodyOf(player)->useGravity(false);
    RegisterController(player);
    player->transform().position({3, 4, 5});
    Frames60(1);
    // (3, 4, 5) plus the offset (0, -1, 2). The exact comparison after one frame rules out any
    // smoothing.
    EXPECT_EQ(fx->transform().position(), Vector3(3, 3, 7));
    player->transform().position({-10, 0, 100});
    Frames60(1);
    EXPECT_EQ(fx->transform().position(), Vector3(-10, -1, 102));
}

}  // namespace lotest
