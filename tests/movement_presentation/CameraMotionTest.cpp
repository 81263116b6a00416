// Camera motions: the menu camera sway and turn, the head bob, and the blurred background.
#include <algorithm>
#include <cmath>

#include "PresentationFixture.h"
#include "movement/presentation/CamAnim.h"
#include "movement/presentation/GameCamera.h"
#include "movement/presentation/HeadBob.h"
#include "movement/presentation/RotateMenuCamera.h"
#include "platform/core/Event.h"
#include "platform/core/Renderer.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Rigidbody.h"

using namespace prestest;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Signed yaw of a rotation relative to `from`, in degrees (-180..180).
float YawFrom(const Quaternion& from, const Quaternion& q) {
    // Both forward vectors are flattened onto the horizontal plane before they are compared, so
    // pitch does not affect the result. A rotation looking straight up or down would leave no
    // heading to measure.
    Vector3 a = from * Vector3::forward(), b = q * Vector3::forward();
    return Vector3::SignedAngle({a.x, 0, a.z}, {b.x, 0, b.z}, Vector3::up());
}
}  // namespace

// Each blend covers a fraction of the way that is left, so the camera nears 20 degrees but does
// not arrive. The component therefore has to reverse once it is within targetAngleDiff of the
// target, and the test accepts turning points between 17 and 20 degrees.
TEST_F(PresentationFixture, CamAnimSwaysBetweenTheTwoTargetsAboutTheVertical) {
    GameObject* cam = GameObject::Create("MenuCam");
    const Quaternion start = Quaternion::Euler(15, 40, 0);  // pitched: the sway is still about the vertical
    cam->transform().localRotation(start);
    auto* sway = cam->AddComponent<zelto::CamAnim>();
    Frames(1, 1.0f / 60);
    float lo = 0, hi = 0;
    int reversals = 0;
    bool left = sway->rotatingLeft;
    EXPECT_TRUE(left);
    // 240 s of frames, long enough for a slow blend to reach both ends. The two reversals asked
    // for below prove that it turned back from each side.
    for (int k = 0; k < 60 * 240; ++k) {
        Frames(1, 1.0f / 60);
        const float yaw = YawFrom(start, cam->transform().localRotation());
        lo = std::min(lo, yaw);
        hi = std::max(hi, yaw);
        if (sway->rotatingLeft != left) {
            ++reversals;
            left = sway->rotatingLeft;
            EXPECT_LT(sway->angleDiff, sway->targetAngleDiff);
        }
        // The pitch of the start is kept: only the heading changes.
        Vector3 f = cam->transform().localRotation() * Vector3::forward();
        // A positive pitch looks down, so the forward vector has y = -sin(pitch); asin(-f.y)
        // recovers the 15 degrees. A sway about the camera's own tilted axis would change this
        // value.
        EXPECT_NEAR(std::asin(-f.y) * engine::Mathf::Rad2Deg, 15.0f, 0.01f);
    }
    EXPECT_GE(reversals, 2);
    EXPECT_LT(lo, -17.0f) << "turns left first, close to -20";
    EXPECT_GT(lo, -20.01f);
    EXPECT_GT(hi, 17.0f);
    EXPECT_LT(hi, 20.01f);
}

TEST_F(PresentationFixture, CamAnimBlendsATenthOfAPercentPerFrameFromTheAngleBeforeTheBlend) {
    // rotateSpeed 10 / 100 x frame time of the way to the target each frame, left (-20) first;
    // the reversal looks at the angle before that frame's blend.
    GameObject* cam = GameObject::Create("MenuCam");
    const Quaternion start = cam->transform().localRotation();
    auto* sway = cam->AddComponent<zelto::CamAnim>();
    const float dt = 1.0f / 60;
    Frames(1, dt);
    for (int k = 0; k < 120; ++k) {
        // Both values are read before the frame runs, because the component blends and may flip
        // rotatingLeft during it. Read afterwards, they could belong to the opposite target.
        const Quaternion before = cam->transform().localRotation();
        const bool left = sway->rotatingLeft;
        Frames(1, dt);
        const Quaternion target = Quaternion::AngleAxis(left ? -20.0f : 20.0f, Vector3::up()) * start;
        EXPECT_NEAR(sway->angleDiff, Quaternion::Angle(before, target), 1e-3f);
    }
    const float t = dt * 10.0f / 100.0f;
    // The remaining way shrinks by the factor 1 - t each frame, which gives this closed form. Here
    // t = 1/600, and 121 frames leave about 0.817 of the way, so the heading is about -3.66
    // degrees. That is still far from -20, so no reversal disturbs the formula.
    const float want = -20.0f * (1.0f - std::pow(1.0f - t, 121.0f));  // the first frame and 120 more
    EXPECT_NEAR(YawFrom(start, cam->transform().localRotation()), want, 0.01f);
}

TEST_F(PresentationFixture, TheMenuCameraTurnsTenSecondsEachWayAtOneDegreePerSecond) {
    GameObject* cam = GameObject::Create("MenuCam");
    auto* rot = cam->AddComponent<zelto::RotateMenuCamera>();
    const float dt = 0.05f;
    const Quaternion start = cam->transform().rotation();
    float peak = 0;
    // 400 frames of 0.05 s make 20 s: ten seconds out and ten back.
    for (int k = 0; k < 400; ++k) {
        Frames(1, dt);
        peak = std::max(peak, YawFrom(start, cam->transform().rotation()));
    }
    // At one degree per second a frame turns 0.05 degrees, so the tolerance is one frame of
    // movement.
    EXPECT_NEAR(peak, 10.0f, dt + 1e-3f);
    // Back after 20 s, give or take the frame on which the counter crosses its marks.
    EXPECT_NEAR(YawFrom(start, cam->transform().rotation()), 0.0f, 3 * dt + 1e-3f);
    const float before = rot->counter;
    Frames(1, dt);
    EXPECT_LT(rot->counter, before) << "the counter restarts at 20 s (one frame late with float sums)";
    EXPECT_LT(rot->counter, dt + 1e-3f);
}

// The bob is measured as an offset from restPosition in four stages: standing, running, lifted
// into the air, and stopped again. The landing dip comes last, when the stride adds nothing to it.
TEST_F(PresentationFixture, HeadBobFollowsTheStrideWhileRunningAndDipsOnLanding) {
    GameScene();
    Frames(60);
    GameObject& cam = child("FirstPersonCamera");
    auto* bob = cam.GetComponent<zelto::HeadBob>();
    ASSERT_NE(bob, nullptr);
    const Vector3 rest = bob->restPosition;
    EXPECT_NEAR((cam.transform().localPosition() - rest).magnitude(), 0.0f, 1e-4f) << "standing: at rest";

    input_->Key(engine::KeyCode::W, true);
    float lo = 0, hi = 0, side = 0;
    for (int k = 0; k < 150; ++k) {
        Frames(1);
        Vector3 d = cam.transform().localPosition() - rest;
        lo = std::min(lo, d.y);
        hi = std::max(hi, d.y);
        side = std::max(side, std::fabs(d.x));
        EXPECT_NEAR(d.z, 0.0f, 1e-6f);
    }
    EXPECT_GT(hi - lo, bob->bobHeight * 0.8f) << "running moves the camera";
    EXPECT_LE(hi - lo, bob->bobHeight + 1e-4f);
    EXPECT_GT(side, 0.0f);
    EXPECT_LE(side, bob->bobSide + 1e-4f);

    // In the air the swing dies away, however fast the player moves.
    controller().RigidBody()->position(controller().RigidBody()->position() + Vector3{0, 40, 0});
    const float running = bob->amount;
    Frames(10);
    // The speed is checked as well, so that the fall in amount below can only be put down to being
    // in the air, not to slowing down.
    EXPECT_GT(controller().Velocity().magnitude(), 5.0f);
    EXPECT_LT(bob->amount, running - 0.5f);
    Frames(200);  // back on the ground

    input_->Key(engine::KeyCode::W, false);
    Frames(150);
    EXPECT_NEAR((cam.transform().localPosition() - rest).magnitude(), 0.0f, 1e-4f) << "eases back when stopped";

    // The event is raised by hand while the player stands still, which gives the dip without a
    // real fall.
    controller().GroundEvent.Invoke(&controller());
    float deepest = 0;
    for (int k = 0; k < 20; ++k) {
        Frames(1);
        deepest = std::min(deepest, cam.transform().localPosition().y - rest.y);
    }
    // Frames sample the curve at intervals and can miss its lowest point, so 80 percent of
    // landingDip is enough.
    EXPECT_LT(deepest, -bob->landingDip * 0.8f);
    EXPECT_NEAR(cam.transform().localPosition().y, rest.y, 1e-4f) << "the dip is over";
}

// The curve functions are called on a bare component with no scene. The dip is zero before it
// starts, deepest at half of landingTime and zero again at its end, so the camera returns without
// a jump.
TEST(HeadBobCurve, NoSwingWithoutSpeedAndADipThatEnds) {
    zelto::HeadBob b;
    for (float p : {0.0f, 0.13f, 0.5f, 0.77f}) EXPECT_EQ(b.StrideOffset(p, 0.0f), Vector3{}) << p;
    EXPECT_FLOAT_EQ(b.DipOffset(-0.1f), 0.0f);
    EXPECT_FLOAT_EQ(b.DipOffset(0.0f), 0.0f);
    EXPECT_NEAR(b.DipOffset(b.landingTime / 2), -b.landingDip, 1e-6f);
    EXPECT_FLOAT_EQ(b.DipOffset(b.landingTime), 0.0f);
}

TEST_F(PresentationFixture, TheBlurFollowsThePanelsShownAndHidden) {
    // Static because AddSource registers them with the class, not with one camera, so they must
    // outlive this test body. Clear() drops listeners left from an earlier run.
    static engine::Event<> shown, hidden;
    shown.Clear();
    hidden.Clear();
    zelto::GameCamera::AddSource(shown, hidden);
    zelto::GameCamera::AddSource(shown, hidden);  // once only
    GameScene();
    auto* gc = child("FirstPersonCamera").GetComponent<zelto::GameCamera>();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(gc->blur);
    EXPECT_FALSE(gc->blurOn());
    // One listener although the pair was added twice; a second would mean the duplicate had been
    // kept.
    EXPECT_EQ(shown.Count(), 1u);

    shown.Invoke();
    EXPECT_TRUE(gc->blurOn());
    hidden.Invoke();
    EXPECT_FALSE(gc->blurOn());

    // A panel of the scene watched by its name.
    GameObject* board = GameObject::Create("ScoreBoard");
    board->SetActive(false);
    // 60 frames at the default 0.02 s are 1.2 s, which covers the one-second search. Once the
    // panel is found, a single frame is enough to follow its state.
    Frames(60);  // a panel made later is found within a second
    EXPECT_FALSE(gc->blurOn());
    board->SetActive(true);
    Frames(1);
    EXPECT_TRUE(gc->blurOn());
    board->SetActive(false);
    Frames(1);
    EXPECT_FALSE(gc->blurOn());

    // Disabled, it listens to nothing.
    gc->enabled(false);
    // Disabling must take the listener off the event, not just ignore the calls. The lines after
    // it then try both routes, event and named panel, and neither may bring the blur back.
    EXPECT_EQ(shown.Count(), 0u);
    shown.Invoke();
    board->SetActive(true);
    Frames(1);
    EXPECT_FALSE(gc->blurOn());
}
