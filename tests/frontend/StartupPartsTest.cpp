// The start-up pieces a headless run passes too quickly to watch: the "init" loading text while
// the sign-in waits, the persistent scene added once, the spinner's steps, the share guard and
// the in-game share panel's sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/DontDestroys.h"
#include "frontend/InitManager.h"
#include "frontend/LoadingManager.h"
#include "frontend/ShareImageCanvas.h"
#include "frontend/StartupScenes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/headless/Runner.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "shared/GameState.h"
#include "support/GameFixture.h"

namespace {
using namespace engine;
using zelto::GameState;

// Fixture for the start-up tests. SetUp and TearDown both clear the start-up state, so a scene or
// flag left by one test can't change how often something is built or loaded in the next.
class StartupParts : public zelto::test::GameFixture {
protected:
    StartupParts() : GameFixture(zelto::test::EngineParts{.ui = true}) {}
    void SetUp() override {
        GameFixture::SetUp();
        zelto::ResetStartupForTests();
        fakes = Services::InstallFakes();
        // A menu of one object is enough: the tests only ask whether the scene called "mainmenu"
        // became active.
        SceneManager::Register("mainmenu", [](Scene&) { GameObject::Create("Menu"); });
        zelto::RegisterStartupScenes();
    }
    void TearDown() override {
        zelto::ResetStartupForTests();
        Services::Reset();
        GameFixture::TearDown();
    }
    // Runs n frames of exactly 1/60 s, which lets the tests turn seconds into frame counts: 6
    // frames are 0.1 s, 60 * 3 are three seconds.
    void Frames(int n) {
        for (int k = 0; k < n; ++k) Engine::Tick(1.0f / 60);
    }
    // Gives an empty string when no scene is active, so a failed load shows up as a failed
    // comparison and not as a null access.
    std::string SceneName() {
        Scene* s = SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // Filled by SetUp. Tests use it in both directions: to script an answer (signIn) and to read
    // back what the game asked for (share).
    FakeServices fakes;
};

TEST_F(StartupParts, InitCyclesTheLoadingTextUntilTheSignInAnswers) {
    // The answer is held until Complete() below; an immediate one would leave no waiting time in
    // which to watch the text.
    fakes.signIn->holdResults = true;
    fakes.deviceInfo->installerName = "com.example.store";
    ASSERT_NE(SceneManager::LoadSceneImmediate("init"), nullptr);
    Frames(7);  // past the 0.1 s before the sign-in
    ASSERT_EQ(fakes.signIn->attempts, 1);
    EXPECT_EQ(GameState::installerName, "com.example.store");
    EXPECT_EQ(zelto::InitManager::targetFrameRate, 60);
    Text* t = zelto::InitManager::i->txt_loading.get();
    ASSERT_NE(t, nullptr);
    // Six samples, each 6 frames (0.1 s) after the last. The text has four forms, so six samples
    // show one whole cycle and its wrap from "loading" back to "loading.".
    std::vector<std::string> seen{t->text()};
    for (int step = 0; step < 5; ++step) {
        Frames(6);
        seen.push_back(t->text());
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"loading.", "loading..", "loading...", "loading", "loading.", "loading.."}));
    EXPECT_EQ(SceneName(), "init") << "the menu came before the sign-in answered";
    // Set before Complete(), which delivers the result. A refused sign-in must still lead to the
    // menu, with only a log line to tell of it.
    fakes.signIn->succeed = false;
    fakes.signIn->Complete();
    Frames(5);
    EXPECT_EQ(SceneName(), "mainmenu");
    EXPECT_TRUE(Logged("ProcessAuthentication: Failed to authenticate"));
}

TEST_F(StartupParts, DontDestroysIsAddedOnceHoweverOftenTheLoaderSceneIsEntered) {
    GameState::installerName = "-";
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(SceneManager::LoadSceneImmediate("preinit"), nullptr);
        Frames(3);
    }
    EXPECT_EQ(zelto::DontDestroysLoader::loaded, true);
    // The build counter and the object count check different things: a second copy that was built
    // and then thrown away would leave one canvas but raise the counter to 2.
    EXPECT_EQ(engine::Runner::ReadField("startup.dontDestroysBuilds"), Json(1));
    EXPECT_EQ(GameObject::FindObjectsOfType<zelto::DontDestorysCanvas>(true).size(), 1u);
    // The loading screen came with it, hidden, and the scene-change hooks show it.
    ASSERT_TRUE(zelto::LoadingManager::i);
    EXPECT_EQ(GameState::LoadingManager.get(), zelto::LoadingManager::i.get());
    // This raw pointer is used again after the change to "mainmenu", which works because the panel
    // belongs to the persistent part and not to the scene being left.
    GameObject* panel = zelto::LoadingManager::i->PanelLoading.get();
    EXPECT_FALSE(panel->activeInHierarchy());
    zelto::ShowLoadingScreen("Loading, please wait.");
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(zelto::LoadingManager::i->Text(), "Loading, please wait.");
    // The next scene in hides it again.
    SceneManager::LoadScene("mainmenu");
    Frames(2);
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(StartupParts, TheSpinnerStepsOnlyOnceItsTimeHasPassed) {
    GameObject* go = GameObject::Create("Spinner");
    GameObject* icon = GameObject::Create("Icon", &go->transform());
    auto* r = go->AddComponent<zelto::LoadingRotate>();
    r->loadingIcon = icon;
    r->rotateTime = 0.25f;
    r->nextAngle = -30;
    std::vector<int> stepFrames;
    float last = icon->transform().localEulerAngles().z;
    // Two seconds of frames. With at most 16 frames to a step that gives at least 120 / 16 = 7
    // whole steps, the number asserted after the loop.
    for (int f = 1; f <= 120; ++f) {
        Frames(1);
        float z = icon->transform().localEulerAngles().z;
        // One degree lies far above rounding noise and far below a step of 30, so it tells a step
        // from a still frame.
        if (std::fabs(z - last) > 1) {
            stepFrames.push_back(f);
            // Adding 360 before fmod hides the wrap of the angle: a turn from 0 to 330 gives 0 -
            // 330 + 360 = 30, and one from 330 to 300 gives 390, which fmod brings to 30.
            EXPECT_NEAR(std::fmod(last - z + 360.0f, 360.0f), 30.0f, 0.1f);
        }
        last = z;
    }
    // A quarter second is 15 frames at 60 fps (16 when the sum of frame times falls just short).
    ASSERT_GE(stepFrames.size(), 7u);
    for (size_t k = 1; k < stepFrames.size(); ++k) {
        EXPECT_GE(stepFrames[k] - stepFrames[k - 1], 15);
        EXPECT_LE(stepFrames[k] - stepFrames[k - 1], 16);
    }
}

TEST_F(StartupParts, APressDuringACaptureIsIgnored) {
    // The mode is set before the canvas is built, and the frame after it lets the canvas settle
    // before its showcase button is looked at.
    GameState::OyunMode = zelto::OyunMode::Showcase;
    zelto::ShareImageCanvas* s = zelto::BuildShareImageCanvas();
    Frames(1);
    GameObject* btn = s->btnShareShowcase.get();
    ASSERT_TRUE(btn->activeSelf());
    s->On_ButtonShareShowcase();
    EXPECT_FALSE(btn->activeSelf()) << "the button would be in the picture";
    EXPECT_EQ(GameState::btnShareShowcase.get(), btn);
    // The capture started above is still pending, as no frame has run since. Pressing through both
    // handlers shows that they share the one guard, isProcessing.
    s->ButtonShare();
    s->On_ButtonShareShowcase();
    EXPECT_TRUE(s->isProcessing);
    EXPECT_FALSE(s->buttonShare->enabled());
    Frames(1);
    EXPECT_FALSE(s->isProcessing);
    EXPECT_TRUE(s->buttonShare->enabled());
    EXPECT_TRUE(btn->activeSelf());
    // Three presses, one request: the two made during the capture were dropped, not queued for
    // later.
    ASSERT_EQ(fakes.share->requests.size(), 1u);
    EXPECT_EQ(fakes.share->requests[0].subject, "SUBJECT");
    EXPECT_EQ(fakes.share->requests[0].mimeType, "image/jpeg");
}

TEST_F(StartupParts, TheScreenshotNameFollowsTheLocalTime) {
    // tm counts years from 1900 and months from 0, so tm_mon = 2 is March. With tm_isdst = -1
    // mktime itself works out whether summer time applies, and the expected name holds whatever
    // the machine's time zone.
    std::tm tm{};
    tm.tm_year = 2024 - 1900, tm.tm_mon = 2, tm.tm_mday = 5, tm.tm_hour = 7, tm.tm_min = 4, tm.tm_sec = 9;
    tm.tm_isdst = -1;
    EXPECT_EQ(zelto::ShareImageCanvas::FileFor("/d", std::mktime(&tm)), "/d/screenshots/2024-03-05-070409.png");
}

TEST_F(StartupParts, InGameShareShowsUploadingThenDoneThenTheButton) {
    GameState::OyunMode = zelto::OyunMode::Parkour;
    GameObject* root = GameObject::Create("Share");
    auto* s = root->AddComponent<zelto::ShareImageCanvas>();
    auto make = [&](const char* n) { return GameObject::Create(n, &root->transform()); };
    GameObject *btn = make("Btn"), *panel = make("Panel"), *up = make("Up"), *done = make("Done");
    // The x of -200 is there to be mirrored: after the first frame it must read 200, because the
    // mode is Parkour and not Showcase.
    panel->transform().localPosition({-200, 10, 0});
    s->btnOyunIciPaylasFacebook = btn;
    s->OyuniciPaylas = panel;
    s->pnlOyuniciPaylasUploading = up;
    s->pnlOyuniciPaylasDone = done;
    Frames(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->transform().localPosition().x, 200) << "not mirrored outside Showcase";
    s->On_ButtonOyuniciPaylas();
    EXPECT_FALSE(btn->activeSelf());
    // 12 frames are 0.2 s, before the 0.3 s delay is over; the 8 that follow make 20 frames, or
    // 0.33 s, just past it.
    Frames(12);
    EXPECT_FALSE(up->activeSelf()) << "uploading shown before 0.3 s";
    Frames(8);
    EXPECT_TRUE(up->activeSelf());
    // Stands for the end of the upload, called directly so that the test decides when it happens.
    s->OyuniciUploadTamamlandi(nullptr, {});
    EXPECT_FALSE(up->activeSelf());
    EXPECT_TRUE(done->activeSelf());
    Frames(60 * 3 + 2);
    EXPECT_FALSE(done->activeSelf());
    EXPECT_FALSE(btn->activeSelf());
    // The two waits follow each other: the button is still hidden when the done panel goes, and
    // returns within another 15 s. The 2 extra frames absorb rounding in the summed frame times.
    Frames(60 * 15 + 2);
    EXPECT_TRUE(btn->activeSelf());
    EXPECT_TRUE(Logged("OyuniciPaylasTamamlandi"));
}

}  // namespace
