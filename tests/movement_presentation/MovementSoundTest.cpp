// The movement sound: volume from the controller's grounded steps, silence in the air, a fade on
// take-off, a restart on landing, and the session's fade and silence.
#include <cmath>

#include "PresentationFixture.h"
#include "movement/presentation/PlayerAudioControl.h"
#include "platform/input/KeyCode.h"
#include "platform/media/AudioSource.h"
#include "session/GameManager.h"

using namespace prestest;
using engine::AudioSource;
using engine::KeyCode;
using engine::NullAudioBackend;
using zelto::PlayerAudioControl;

// Drives the sound by raising the controller's events by hand, or with real physics in the last
// test. The accessors go through the registered instance, so a scene with the player must be built
// before they are used.
class MovementSoundTest : public PresentationFixture {
protected:
    PlayerAudioControl& sound() { return *PlayerAudioControl::i; }
    AudioSource& source() { return *sound().audioSource; }
    // The events without the physics: the controller stays out of the way.
    void Isolated() {
        // The scene comes first, since controller() throws while there is no player. Its first
        // frame also lets the sound subscribe. A disabled controller no longer raises events by
        // itself, but the ones invoked below still reach their subscribers.
        GameScene();
        controller().enabled(false);
    }
    void Jump() { controller().JumpEvent.Invoke(&controller()); }
    void Land() { controller().GroundEvent.Invoke(&controller()); }
    void Air() { controller().AirEvent.Invoke(&controller()); }
};

TEST_F(MovementSoundTest, StartRemembersTheVolumeSubscribesAndStopsTheSound) {
    Isolated();
    EXPECT_FLOAT_EQ(sound().startVolume, 0.45f);
    EXPECT_EQ(sound().rbc.get(), &controller());
    EXPECT_EQ(controller().JumpEvent.Count(), 1u);
    EXPECT_EQ(controller().GroundEvent.Count(), 2u) << "the sound and the head bob";
    EXPECT_EQ(controller().AirEvent.Count(), 1u);

    // A source that started on its own is stopped when the control starts.
    engine::GameObject* go = engine::GameObject::Create("Other");
    auto* src = go->AddComponent<AudioSource>();
    src->clip(engine::AudioClip::Silent("loop", 1.0f));
    src->volume(0.3f);
    src->loop(true);
    // This control sits on an object of its own, away from any player, and picks up the source
    // beside it. Its start work is done by the frame that follows.
    auto* ctl = go->AddComponent<PlayerAudioControl>();
    Frames(1);
    EXPECT_FLOAT_EQ(ctl->startVolume, 0.3f);
    EXPECT_FALSE(src->isPlaying());
    // From here on sound() would mean this new control and no longer the player's.
    EXPECT_EQ(PlayerAudioControl::i.get(), ctl) << "the latest one registers";
}

TEST_F(MovementSoundTest, GroundedStepsSetTheVolumeAndTheAirStopsIt) {
    Isolated();
    // The loop has to be started by a landing first, as the two step calls change only the volume
    // and not whether the source plays.
    Land();
    ASSERT_TRUE(source().isPlaying());
    sound().SesiKis();
    EXPECT_FLOAT_EQ(source().volume(), 0.0f);
    EXPECT_TRUE(source().isPlaying()) << "standing keeps the loop running, silent";
    sound().SesiAc();
    EXPECT_FLOAT_EQ(source().volume(), 0.45f);
    Air();
    EXPECT_FALSE(source().isPlaying());
}

// Replays the fade beside the real one, frame by frame, and compares the volumes until the fade
// reports its end.
TEST_F(MovementSoundTest, TakeOffFadesOverAFewFramesThenStopsAndRestoresTheVolume) {
    Isolated();
    Land();
    const float dt = 0.01f;
    Jump();
    ASSERT_TRUE(sound().fading());
    float expected = 0.45f;
    int frames = 0;
    // The cap of 100 frames ends the loop even if the fade never finishes, and the frame count
    // below then fails.
    while (sound().fading() && frames < 100) {
        Frames(1, dt);
        ++frames;
        // The fade is linear over 0.15 s, so a frame of 0.01 s takes off 0.45 * 0.01 / 0.15 =
        // 0.03: the volume is 0.42 after one frame and 0.03 after fourteen.
        expected -= 0.45f * dt / 0.15f;
        // The frame that ends the fade also puts the volume back to 0.45, so the falling value can
        // be compared only while the fade still runs.
        if (sound().fading()) {
            EXPECT_NEAR(source().volume(), expected, 1e-4f) << "frame " << frames;
            EXPECT_TRUE(source().isPlaying());
        }
    }
    EXPECT_EQ(frames, 15) << "0.15 s at 0.01 s per frame";
    EXPECT_FALSE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().volume(), 0.45f) << "ready for the next landing";
}

TEST_F(MovementSoundTest, ALandingRightAfterAJumpCancelsTheFadeAndRestartsAtFullVolume) {
    Isolated();
    Land();
    // Half a second passes before the jump, so a play time of zero after the second landing shows
    // a restart and not a loop that had barely begun.
    Frames(10, 0.05f);
    const size_t plays = audio().Count(NullAudioBackend::Call::Play);
    Jump();
    // Two frames take off 0.06 and leave about 0.39, so the landing interrupts a fade that is
    // under way.
    Frames(2, 0.01f);
    ASSERT_LT(source().volume(), 0.45f);
    Land();
    EXPECT_FALSE(sound().fading());
    EXPECT_FLOAT_EQ(source().volume(), 0.45f);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().time(), 0.0f) << "from the start";
    EXPECT_EQ(audio().Count(NullAudioBackend::Call::Play), plays + 1);
    // These 0.3 s are twice the length of the fade, enough for a leftover one to reach its end and
    // stop the source.
    Frames(30, 0.01f);
    EXPECT_TRUE(source().isPlaying()) << "the cancelled fade does not stop it later";
    EXPECT_FLOAT_EQ(source().volume(), 0.45f);
}

TEST_F(MovementSoundTest, ALandingWithTheSourceSwitchedOffDoesNotPlay) {
    Isolated();
    source().enabled(false);
    Land();
    EXPECT_FALSE(source().isPlaying());
    // Silence alone would not tell a skipped call from a refused one, so the log is checked as
    // well.
    EXPECT_EQ(LogCount("cannot play"), 0) << "a switched-off source is not asked to play";
    EXPECT_FLOAT_EQ(source().volume(), 0.45f);
}

// The session reaches the sound through functions stored in its links, so both must be set before
// they are called.
TEST_F(MovementSoundTest, TheSessionFadesAndSilencesThroughItsLinks) {
    Isolated();
    Land();
    const auto& links = zelto::GameManager::Links();
    ASSERT_TRUE(links.playerAudioFadeOut);
    ASSERT_TRUE(links.playerAudioDisable);
    links.playerAudioFadeOut(0.15f);
    EXPECT_TRUE(sound().fading());
    // After three frames the fade stands at about 0.36, so the silencing has to cut it off midway
    // as well as set the volume to zero.
    Frames(3, 0.01f);
    links.playerAudioDisable();
    EXPECT_FALSE(sound().fading());
    EXPECT_FLOAT_EQ(source().volume(), 0.0f);
    // This is longer than what was left of the fade, which would have stopped the source had it
    // gone on.
    Frames(30, 0.01f);
    EXPECT_TRUE(source().isPlaying()) << "silenced, not stopped";
    sound().EnableSound();
    EXPECT_FLOAT_EQ(source().volume(), 0.45f);
    // A fade of no length ends at once.
    sound().FadeOut(0.0f);
    // No frame runs in between, so the stop and the restored volume must both happen inside the
    // call.
    EXPECT_FALSE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().volume(), 0.45f);
}

TEST_F(MovementSoundTest, WithTheRealControllerTheSoundFollowsRunningHoppingAndLanding) {
    GameScene();
    // The player starts at height 1 over ground whose top is at 0, and 60 frames of 0.02 s give it
    // 1.2 s to drop and come to rest.
    Frames(60);
    ASSERT_TRUE(controller().Grounded());
    EXPECT_TRUE(source().isPlaying()) << "the first ground contact started the loop";
    EXPECT_FLOAT_EQ(source().volume(), 0.0f) << "standing";
    input_->Key(KeyCode::W, true);
    Frames(20);
    EXPECT_FLOAT_EQ(source().volume(), 0.45f) << "running";
    input_->Key(KeyCode::Space, true);
    bool silentInAir = false;
    // Being airborne and being silent must hold in the same frame. A fade of 0.15 s takes about
    // eight of these frames, so twenty leave room for the take-off.
    for (int k = 0; k < 20 && !silentInAir; ++k) {
        Frames(1);
        silentInAir = !controller().Grounded() && !source().isPlaying();
    }
    EXPECT_TRUE(silentInAir);
    // Only Space is let go. W stays down, so the player touches down running and the full volume
    // is expected at once.
    input_->Key(KeyCode::Space, false);
    bool landed = false;
    for (int k = 0; k < 200 && !landed; ++k) {
        Frames(1);
        landed = controller().Grounded();
    }
    ASSERT_TRUE(landed);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().volume(), 0.45f);
}
