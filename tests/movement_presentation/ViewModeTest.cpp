// View modes and the third-person follow, on the real player with its presentation rig.
#include <cmath>

#include "PresentationFixture.h"
#include "economy/InventoryHelpers.h"
#include "movement/presentation/CameraManager.h"
#include "movement/presentation/ModelRenderer.h"
#include "movement/presentation/TPSCameraHelper.h"
#include "platform/core/Renderer.h"
#include "platform/ui/UI.h"

using namespace prestest;
using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using zelto::CameraManager;
using zelto::CameraMode;
using zelto::InventoryHelpers;
using zelto::ModelRenderer;
using zelto::TPSCameraHelper;

namespace {

// Snapshot of what is visible, filled by position in Now() and in the two constants below. A new
// field has to go into the same place in all three, or the comparisons mix up their bits. The
// defaulted equality lets one EXPECT_EQ check a whole view at once.
struct View {
    bool fpsCamera, tpsCameraObject, arms, knife, body, cape, bodyModel;
    friend bool operator==(const View&, const View&) = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of View.
// Without it a failed comparison prints raw bytes.
void PrintTo(const View& v, std::ostream* os) {
    *os << "{fpsCam " << v.fpsCamera << ", tpsCam " << v.tpsCameraObject << ", arms " << v.arms << ", knife "
        << v.knife << ", body " << v.body << ", cape " << v.cape << ", bodyModel " << v.bodyModel << "}";
}

// Whether any part of a model renderer would be drawn.
bool Drawn(const ModelRenderer* r) {
    if (!r) return false;
    for (int s = 0; s < r->slotCount(); ++s)
        for (auto* p : r->PartsOf(s))
            if (p->enabled() && p->gameObject().activeInHierarchy()) return true;
    return false;
}

// bodyModel is true in both views. First person stops the body's parts from being drawn but leaves
// the model object active.
constexpr View kFirstPerson{true, false, true, true, false, false, true};
constexpr View kThirdPerson{false, true, false, false, true, true, true};

}  // namespace

class ViewModeTest : public PresentationFixture {
protected:
    void SetUp() override {
        PresentationFixture::SetUp();
        // Chosen before the test builds its scene, so a test that wants another cape overrides it
        // before calling GameScene().
        InventoryHelpers::aktifCape(3);  // a cape that shows
    }
    CameraManager& cm() { return *playerObject().GetComponent<CameraManager>(); }
    View Now() {
        CameraManager& m = cm();
        return {m.camFps->isActiveAndEnabled(), m.cam_tps->activeInHierarchy(), m.go_fpseller->activeInHierarchy(),
                m.go_fpsbicak->activeInHierarchy(), Drawn(m.rend_player.get()), Drawn(m.rend_cape.get()),
                m.go_tpsmodel->activeInHierarchy()};
    }
};

TEST_F(ViewModeTest, AGameSceneStartsInFirstPersonWhateverTheLastMode) {
    // The mode is static and outlives a scene, so the opposite value is planted here to prove that
    // the scene start resets it.
    CameraManager::activeMode = CameraMode::Tps;
    GameScene();
    EXPECT_EQ(CameraManager::activeMode, CameraMode::Fps);
    EXPECT_EQ(Now(), kFirstPerson);
    EXPECT_EQ(Camera::main(), cm().camFps.get());
}

TEST_F(ViewModeTest, ToggleSwitchesEverythingBetweenTheTwoViews) {
    GameScene();
    cm().toggleCameraMode();
    EXPECT_EQ(CameraManager::activeMode, CameraMode::Tps);
    EXPECT_EQ(Now(), kThirdPerson);
    EXPECT_EQ(Camera::main(), cm().camTps.get()) << "the look turns the third-person camera now";

    // The in-game view button reaches the same action by its handler name.
    ASSERT_TRUE(engine::UI::InvokeHandler("toggleCameraMode", {}));
    EXPECT_EQ(CameraManager::activeMode, CameraMode::Fps);
    EXPECT_EQ(Now(), kFirstPerson);

    // Asking for the mode already shown changes nothing.
    cm().changeCameraMode(CameraMode::Fps);
    EXPECT_EQ(Now(), kFirstPerson);
}

TEST_F(ViewModeTest, AHiddenCapeStaysHiddenInThirdPerson) {
    InventoryHelpers::aktifCape(0);
    GameScene();
    cm().changeCameraMode(CameraMode::Tps);
    View v = Now();
    EXPECT_TRUE(v.body);
    EXPECT_FALSE(v.cape) << "the cape object is off, whatever its renderer says";
}

TEST_F(ViewModeTest, ThirdPersonShowsTheBodyModelAgainFirstPersonLeavesItAlone) {
    // The switch never hides the body model; third person shows it even when something else did.
    GameScene();
    cm().go_tpsmodel->SetActive(false);
    // The scene already began in first person, so this repeats the current mode. The model that
    // was switched off by hand must stay off.
    cm().changeCameraMode(CameraMode::Fps);
    EXPECT_FALSE(cm().go_tpsmodel->activeSelf());
    cm().changeCameraMode(CameraMode::Tps);
    EXPECT_TRUE(cm().go_tpsmodel->activeSelf());
}

// A turn about x by the pitch has q.x = sin(pitch / 2). At 60 degrees that is sin 30 = 0.5, and
// 0.5 * 6.8 = 3.4 is added to both y and z, so the start (0.5, 1.0, -4.2) becomes (0.5, 4.4,
// -0.8). A negative pitch moves it the other way by the same amount.
TEST(TPSCameraFollow, FollowsTheHalfSineOfThePitch) {
    const Vector3 start{0.5f, 1.0f, -4.2f};
    struct Case {
        float pitch;  // degrees, positive looks down
        float dy;     // expected rise = q.x * 6.8
    } cases[] = {{0, 0}, {60, 0.5f * 6.8f}, {-60, -0.5f * 6.8f}, {90, 0.70710678f * 6.8f}, {30, 0.25881905f * 6.8f}};
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.pitch, 0, 0);
        Vector3 p = TPSCameraHelper::Follow(start, q, 6.8f, 6.8f);
        EXPECT_FLOAT_EQ(p.x, start.x) << c.pitch;
        EXPECT_NEAR(p.y, start.y + c.dy, 1e-5f) << c.pitch;
        EXPECT_NEAR(p.z, start.z + c.dy, 1e-5f) << c.pitch;
    }
    // The two factors act on their own axes.
    Vector3 p = TPSCameraHelper::Follow(start, Quaternion::Euler(60, 0, 0), 2.0f, 4.0f);
    // With q.x = 0.5 the rise of 2.0 comes from the last factor, 4.0, and the shift of 1.0 in z
    // from the one before it, 2.0. The equal factors in the loop above could not reveal a swap.
    EXPECT_NEAR(p.y, start.y + 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, start.z + 1.0f, 1e-5f);
}

TEST_F(ViewModeTest, TheThirdPersonCameraMovesWithItsPitchEveryFrame) {
    GameScene();
    cm().changeCameraMode(CameraMode::Tps);
    Frames(1);
    engine::Transform& cam = cm().cam_tps->transform();
    auto* helper = cm().cam_tps->GetComponent<TPSCameraHelper>();
    const Vector3 start = helper->startPos;
    EXPECT_NEAR(start.z, -4.2f, 1e-5f);

    cam.localRotation(Quaternion::Euler(60, 0, 0));
    // The rotation is set by hand, and the helper moves the camera only when a frame runs.
    Frames(1);
    EXPECT_NEAR(cam.localPosition().y, start.y + 3.4f, 1e-4f);
    EXPECT_NEAR(cam.localPosition().z, start.z + 3.4f, 1e-4f);
    // d1 holds the quaternion's x and d2 the pitch in degrees, both for the same 60 degree turn.
    EXPECT_NEAR(helper->d1, 0.5f, 1e-5f);
    EXPECT_NEAR(helper->d2, 60.0f, 1e-3f);

    cam.localRotation(Quaternion::identity());
    Frames(1);
    // The offset is taken from startPos each time and not added to the last position. An
    // accumulating follow would still be 3.4 off here.
    EXPECT_NEAR((cam.localPosition() - start).magnitude(), 0.0f, 1e-5f) << "level view: back at the start";
}
