/*
 * Tracks play, pause and position for one sound emitter and passes changes on to the shared audio
 * backend. Play, seeks and parameter changes send a fresh snapshot from Voice(), while Stop and
 * Pause send just the voice id. playing_ gates the rest: parameter setters reach the backend only
 * while it is set, and paused_ counts only together with it. Update moves time_ forward itself,
 * wraps or stops at the clip's end, and resends the snapshot when the master volume or a spatial
 * source's position has changed.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

// voice_ and startedOnce_ keep their defaults, so a clone takes its own id at its first Play and
// waits for its own Start.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), playOnAwake(o.playOnAwake), spatial(o.spatial), clip_(o.clip_), volume_(o.volume_),
      pitch_(o.pitch_), loop_(o.loop_), mute_(o.mute_) {}

void AudioSource::Warn(const char* text) const { Log::Warning("AudioSource on '" + name() + "': " + text); }

AudioVoice AudioSource::Voice() const {
    AudioVoice v;
    v.id = voice_;
    v.clip = clip_;
    v.volume = mute_ ? 0.0f : volume_ * Audio::masterVolume();
    v.pitch = pitch_;
    v.loop = loop_;
    v.spatial = spatial;
    v.position = transform().position();
    v.time = time_;
    return v;
}

void AudioSource::PushParams() {
    if (playing_) Audio::Backend().Update(Voice());
}

void AudioSource::clip(std::shared_ptr<const AudioClip> c) {
    if (c == clip_) return;
    Stop();
    clip_ = std::move(c);
}

void AudioSource::volume(float v) {
    // The finite test comes first because std::clamp hands NaN straight through.
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (v == volume_) return;
    volume_ = v;
    PushParams();
}

void AudioSource::pitch(float v) {
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 3.0f) : 1.0f;
    if (v == pitch_) return;
    pitch_ = v;
    PushParams();
}

void AudioSource::loop(bool v) {
    if (v == loop_) return;
    loop_ = v;
    PushParams();
}

void AudioSource::mute(bool v) {
    if (v == mute_) return;
    mute_ = v;
    PushParams();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return Warn("cannot play a disabled audio source");
    if (!clip_) return Warn("Play without a clip");
    // 0 means no id yet; once taken, the id is reused by later plays.
    if (!voice_) voice_ = Audio::NewVoiceId();
    playing_ = true;
    paused_ = false;
    time_ = 0;
    lastMaster_ = Audio::masterVolume();
    lastPosition_ = transform().position();
    Audio::Backend().Play(Voice());
}

void AudioSource::Stop() {
    if (!playing_) {
        // A seek may have moved time_ while nothing was playing.
        time_ = 0;
        return;
    }
    playing_ = false;
    paused_ = false;
    time_ = 0;
    Audio::Backend().Stop(voice_);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    Audio::Backend().Pause(voice_, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    Audio::Backend().Pause(voice_, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
    if (!isActiveAndEnabled()) return Warn("cannot play a disabled audio source");
    if (!c) return;
    AudioVoice v = Voice();
    // A separate id keeps the shot out of reach of Stop and Pause, which address voice_.
    v.id = Audio::NewVoiceId();
    v.clip = std::move(c);
    v.loop = false;
    v.time = 0;
    // v.volume already holds mute and master volume: volume 0.5, master 0.8 and scale 2 give 0.8.
    v.volume *= std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    Audio::Backend().PlayOneShot(v);
}

void AudioSource::time(float seconds) {
    if (!clip_ || !std::isfinite(seconds)) return;
    time_ = std::clamp(seconds, 0.0f, clip_->length);
    if (playing_) {
        Audio::Backend().Play(Voice());
        // The Play above restarts the voice, so a paused source has to be paused once more.
        if (paused_) Audio::Backend().Pause(voice_, true);
    }
}

void AudioSource::Start() {
    startedOnce_ = true;
    if (playOnAwake && !playing_) Play();
}

void AudioSource::OnEnable() {
    // Content fields are set after the component is added, so the first play waits for Start.
    if (startedOnce_ && playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
    if (!playing_) return;
    if (Audio::masterVolume() != lastMaster_) {
        lastMaster_ = Audio::masterVolume();
        PushParams();
    }
    if (spatial) {
        Vector3 p = transform().position();
        if (p.x != lastPosition_.x || p.y != lastPosition_.y || p.z != lastPosition_.z) {
            lastPosition_ = p;
            PushParams();
        }
    }
    if (paused_) return;
    const float len = clip_ ? clip_->length : 0.0f;
    time_ += Time::unscaledDeltaTime() * pitch_;
    if (time_ < len) return;
    if (loop_ && len > 0) {
        // Keeps the overshoot, so a 2 s clip at 2.3 s goes on from 0.3 s.
        time_ = std::fmod(time_, len);
        return;
    }
    Stop();
}

}  // namespace engine
