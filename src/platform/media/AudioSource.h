#pragma once
// A sound emitter. It keeps its own play state and time (audio time runs in real frame time, not
// scaled game time, so pausing the game with timeScale does not stop the music) and tells the
// audio backend what to mix. Disabling the source, or its object, stops it; enabling it again
// plays it when playOnAwake is set. Main thread only.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/media/AudioBackend.h"
#include "platform/media/AudioClip.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);  // settings only: the copy is stopped, with a voice of its own
    std::unique_ptr<Component> Clone() const override { return std::make_unique<AudioSource>(*this); }
    const char* TypeName() const override { return "AudioSource"; }

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void clip(std::shared_ptr<const AudioClip> c);  // stops a playing source, as a clip change does
    void clip(const std::string& name) { clip(AudioClips::Get(name)); }

    float volume() const { return volume_; }
    void volume(float v);  // 0..1
    float pitch() const { return pitch_; }
    void pitch(float v);  // 0..3; 0 holds the sound still
    bool loop() const { return loop_; }
    void loop(bool v);
    bool mute() const { return mute_; }
    void mute(bool v);
    bool playOnAwake = true;
    bool spatial = false;  // positioned in the world (3D) rather than flat

    void Play();  // from the start; a disabled source only warns
    void Stop();
    void Pause();
    void UnPause();
    // Fire and forget over whatever plays; does not change isPlaying.
    void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1.0f);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    float time() const { return time_; }
    void time(float seconds);  // seek; restarts the voice at that point when playing
    uint64_t voiceId() const { return voice_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    AudioVoice Voice() const;
    void PushParams();
    void Warn(const char* text) const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, mute_ = false;
    bool playing_ = false, paused_ = false;
    float time_ = 0;
    uint64_t voice_ = 0;
    bool startedOnce_ = false;
    float lastMaster_ = 1;
    Vector3 lastPosition_{};
};

}  // namespace engine
