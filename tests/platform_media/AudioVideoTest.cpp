/*
 * Tests sound and video playback without any device, using a null audio backend that records the
 * calls it gets and a video player that only keeps time. Sources and players are driven by
 * Engine::Tick, and the tests compare their state, position, events and recorded calls with the
 * time that has passed. WAV files are built in memory, either to be parsed directly or to be
 * written to a scratch content folder and loaded by name. Backend, master volume and clip store
 * are global, so they are set or cleared around the tests that touch them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "MediaTestUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/media/AudioBackend.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaComponents.h"
#include "platform/media/VideoPlayer.h"

using namespace engine;
using Call = NullAudioBackend::Call;

namespace {

// A 16-bit mono RIFF/WAVE of `frames` frames at `rate` Hz (a ramp), optionally with a junk chunk.
std::vector<uint8_t> Wav(int frames, int rate, bool junk = false) {
    // Builds the file field by field in little-endian order. Without the junk chunk the header has
    // a fixed layout of 44 bytes, and other tests rely on it when they cut or patch bytes at set
    // offsets.
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The overall size is left at 0, so files from this helper load only if the parser goes by the
    // actual number of bytes.
    u32(0);
    tag("WAVE");
    if (junk) {
        tag("LIST");
        // RIFF chunks start on even offsets. A parser that skips 3 bytes instead of 4 would land
        // on the padding byte and miss the fmt chunk.
        u32(3);
        b.insert(b.end(), {1, 2, 3, 0});  // odd size, padded
    }
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(static_cast<uint32_t>(frames * 2));
    // The ramp starts at -16384, which is -0.5 of full scale, and rises by 16 per frame. The int16
    // cast wraps from frame 3072 on, so in long files only the count and length are worth
    // checking.
    for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(i * 16 - 16384)));
    return b;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Passing null selects the recording backend that backend() dereferences. The master
        // volume is set as well because one test leaves it at 0.5.
        Audio::UseBackend(nullptr);
        Audio::masterVolume(1);
        Log::StartCapture();
        Log::ClearCaptured();
        clip = AudioClip::Silent("beep", 1.0f);
    }
    void TearDown() override {
        Log::StopCapture();
        Engine::Reset();
    }
    NullAudioBackend& backend() { return *Audio::Null(); }
    std::shared_ptr<const AudioClip> clip;
};

// Walks one source through its states on a clip of exactly 1 s, so that its time can be read
// directly as the sum of the ticks.
TEST_F(AudioTest, StateMachineFollowsPlayPauseStopAndTheClipEnd) {
    auto* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip(clip);
    Engine::Tick(0.1f);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(backend().Count(Call::Play), 1u);
    for (int i = 0; i < 4; ++i) Engine::Tick(0.1f);
    EXPECT_NEAR(s->time(), 0.4f, 1e-4);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    Engine::Tick(0.1f);
    EXPECT_NEAR(s->time(), 0.4f, 1e-4) << "paused time stands";
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());

    Time::timeScale(0);
    for (int i = 0; i < 5; ++i) Engine::Tick(0.1f);
    Time::timeScale(1);
    EXPECT_NEAR(s->time(), 0.9f, 1e-4) << "sound runs on while the game is paused by time scale";
    // Goes from 0.9 to 1.05, clearly past the end, so the result does not depend on rounding at
    // exactly 1. Reaching the end also sends the backend a Stop.
    Engine::Tick(0.15f);
    EXPECT_FALSE(s->isPlaying()) << "a clip that does not loop stops at its end";
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(backend().Count(Call::Stop), 1u);

    s->loop(true);
    s->Play();
    // 2.5 s on a 1 s loop is two full passes and a half, so the time wraps to 0.5.
    for (int i = 0; i < 25; ++i) Engine::Tick(0.1f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, DisabledSourcesDoNotPlayAndDisablingStops) {
    auto* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip(clip);
    s->enabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Log::Contains("cannot play a disabled audio source"));
    s->enabled(true);
    s->Play();
    ASSERT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(backend().Count(Call::Stop), 1u);
    // No tick has run yet, so Start is still outstanding for this source. This is what separates
    // the first activation from the later one.
    s->playOnAwake = true;
    go->SetActive(true);
    EXPECT_FALSE(s->isPlaying()) << "playOnAwake waits for Start the first time";
    Engine::Tick(0.01f);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying()) << "re-enabled after Start: plays at once";
}

TEST_F(AudioTest, ContentSourcePlaysOnAwakeWithItsFieldsAndTellsTheBackend) {
    mediatest::ScratchDir dir;
    mediatest::ContentRoot root(dir.path());
    AudioClips::Clear();
    // 22050 frames at 44100 Hz last half a second, the length expected below.
    auto wav = Wav(22050, 44100);
    dir.Write("audio/menusong.wav", std::string(wav.begin(), wav.end()));
    RegisterMediaComponents();
    Json spec = Json::parse(R"({ "name": "Music", "components": [
        {"type": "AudioSource", "clip": "menusong", "volume": 0.5, "loop": true, "spatial": true} ] })");
    GameObject* go = SceneLoader::BuildObject(spec, nullptr, "test");
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_TRUE(s && s->clip());
    EXPECT_NEAR(s->clip()->length, 0.5f, 1e-6);
    EXPECT_EQ(s->clip()->samples.size(), 22050u);
    EXPECT_FALSE(s->isPlaying());
    Engine::Tick(0.01f);
    ASSERT_TRUE(s->isPlaying());
    const auto& first = backend().recent().back();
    EXPECT_EQ(first.kind, Call::Play);
    EXPECT_FLOAT_EQ(first.voice.volume, 0.5f);
    EXPECT_TRUE(first.voice.loop);
    EXPECT_EQ(first.voice.clip, s->clip());
    // The voice volume is the product of both settings, 0.5 * 0.5 = 0.25. The change is looked for
    // after the next tick, as an Update of the running voice and not a new Play.
    Audio::masterVolume(0.5f);
    s->mute(false);
    Engine::Tick(0.01f);
    EXPECT_EQ(backend().recent().back().kind, Call::Update);
    EXPECT_FLOAT_EQ(backend().recent().back().voice.volume, 0.25f) << "the master volume reaches the backend";
    s->PlayOneShot(s->clip(), 0.5f);
    EXPECT_EQ(backend().Count(Call::OneShot), 1u);
    // A one-shot gets a voice id of its own, so it sounds beside the looping clip instead of
    // replacing it.
    EXPECT_NE(backend().recent().back().voice.id, s->voiceId());
    AudioClips::Clear();
}

TEST_F(AudioTest, MissingAndBrokenClipsBecomeSilenceWithOneMessage) {
    mediatest::ScratchDir dir;
    mediatest::ContentRoot root(dir.path());
    AudioClips::Clear();
    // Carries valid RIFF and WAVE marks, followed by too few bytes for a chunk header. It passes
    // the first check and fails for lack of a fmt chunk.
    dir.Write("audio/broken.wav", "RIFF....WAVEjunk");
    auto a = AudioClips::Get("nothere");
    auto b = AudioClips::Get("nothere");
    // A failed lookup is remembered too: the second call returns the same silent clip and adds no
    // second warning.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->silent());
    EXPECT_FLOAT_EQ(a->length, AudioClips::NominalLength());
    int warnings = 0;
    for (auto& e : Log::Captured()) warnings += e.text.find("'nothere' has no file") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(AudioClips::Get("broken")->silent());
    EXPECT_TRUE(Log::Contains("broken.wav: no fmt chunk"));
    EXPECT_TRUE(AudioClips::Get("../secret")->silent());
    EXPECT_TRUE(Log::Contains("not a plain name"));
    AudioClips::Clear();
}

TEST(WavTest, ParsesChunksAndRejectsWhatItCannotPlay) {
    std::string err;
    auto c = AudioClip::FromWav("x", Wav(1000, 8000, true), err);
    ASSERT_TRUE(c) << err;
    EXPECT_NEAR(c->length, 0.125f, 1e-6);
    EXPECT_NEAR(c->samples[0], -0.5f, 1e-4);
    // A data chunk that claims more than the file holds keeps what is there.
    auto bytes = Wav(100, 8000);
    // 100 frames take 200 bytes. With 50 cut off, 150 remain, which is 75 samples.
    bytes.resize(bytes.size() - 50);
    c = AudioClip::FromWav("x", bytes, err);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->samples.size(), 75u);
    struct Bad {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    auto noData = Wav(10, 8000);
    // 12 bytes of RIFF header plus 8 + 16 for the fmt chunk make 36, so the file ends just before
    // the data chunk.
    noData.resize(36);
    auto stereo24k = Wav(10, 8000);
    stereo24k[20] = 2;  // format 2 (ADPCM)
    auto rate = Wav(10, 8000);
    // Bytes 24 to 27 hold the sample rate. With a rate of zero, no length in seconds could be
    // worked out.
    rate[24] = rate[25] = rate[26] = rate[27] = 0;
    for (auto& bad : std::vector<Bad>{{{}, "not a RIFF/WAVE"}, {noData, "no data chunk"},
                                      {stereo24k, "unsupported sample format"}, {rate, "sample rate"}}) {
        err.clear();
        EXPECT_EQ(AudioClip::FromWav("x", bad.bytes, err), nullptr) << bad.reason;
        EXPECT_NE(err.find(bad.reason), std::string::npos) << err;
    }
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Log::StartCapture();
        go = GameObject::Create("Screen");
        vp = go->AddComponent<VideoPlayer>();
        vp->playOnAwake = false;
        vp->clip("tutorial1");
        // An explicit length takes the place of any length record, so the tests need no content
        // file and can count ticks against 1 s.
        vp->length(1.0);
        vp->loopPointReached.Add([this](VideoPlayer&) { ++loops; });
        vp->prepareCompleted.Add([this](VideoPlayer&) { ++prepared; });
    }
    void TearDown() override {
        Log::StopCapture();
        Engine::Reset();
    }
    GameObject* go = nullptr;
    VideoPlayer* vp = nullptr;
    int loops = 0, prepared = 0;
};

TEST_F(VideoTest, LoopPointReachedOnceAtTheEndOfAClipThatDoesNotLoop) {
    vp->Play();
    EXPECT_FALSE(vp->isPlaying()) << "it prepares first";
    // This tick only completes the preparation. The time stays 0, so playback is counted from the
    // next tick.
    Engine::Tick(0.1f);
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(vp->isPlaying());
    EXPECT_DOUBLE_EQ(vp->time(), 0.0);
    for (int i = 0; i < 9; ++i) Engine::Tick(0.1f);
    EXPECT_EQ(loops, 0);
    // Nine ticks gave 0.9, and 0.11 more makes 1.01, past the end without relying on ten tenths
    // adding up to exactly 1.
    Engine::Tick(0.11f);
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(vp->isPlaying());
    for (int i = 0; i < 20; ++i) Engine::Tick(0.1f);
    EXPECT_EQ(loops, 1) << "not raised again while stopped at the end";
    vp->Stop();
    EXPECT_DOUBLE_EQ(vp->time(), 0.0);
    EXPECT_FALSE(vp->isPrepared());
}

TEST_F(VideoTest, LoopingClipRaisesTheEventEachPassAndKeepsPlaying) {
    vp->isLooping = true;
    vp->Play();
    for (int i = 0; i < 26; ++i) Engine::Tick(0.1f);  // one frame preparing, then 2.5 s
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(vp->isPlaying());
    EXPECT_NEAR(vp->time(), 0.5, 1e-4);
    vp->Pause();
    Engine::Tick(0.1f);
    EXPECT_NEAR(vp->time(), 0.5, 1e-4);
    // The player is still prepared after a pause, so it plays at once, unlike the first Play,
    // which had to wait a tick.
    vp->Play();
    EXPECT_TRUE(vp->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(vp->isPlaying()) << "deactivating stops the video";
}

TEST_F(VideoTest, LengthComesFromTheClipRecordOrANominalValue) {
    mediatest::ScratchDir dir;
    mediatest::ContentRoot root(dir.path());
    dir.Write("video/intro.json", R"({"length": 12.5})");
    // Zero withdraws the explicit length from SetUp. Otherwise that 1 s would hide the record and
    // the nominal value tested here.
    vp->length(0);
    vp->clip("intro");
    EXPECT_DOUBLE_EQ(vp->length(), 12.5);
    vp->clip("nolength");
    EXPECT_DOUBLE_EQ(vp->length(), VideoPlayer::kNominalLength);
    EXPECT_TRUE(Log::Contains("'nolength' has no length record"));
    vp->url("/tmp/ad.mp4");
    EXPECT_DOUBLE_EQ(vp->length(), VideoPlayer::kNominalLength);
    VideoPlayer* none = GameObject::Create("Empty")->AddComponent<VideoPlayer>();
    none->Play();
    EXPECT_FALSE(none->isPlaying());
    EXPECT_TRUE(Log::Contains("Play without a clip or url"));
}

}  // namespace
