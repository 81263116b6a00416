#pragma once
// Where audio sources send their sound. The sources keep the authoritative state (playing, time);
// a backend only mixes. The desktop layer installs an SDL backend; until then the null backend
// records what it was asked, so headless runs and tests can inspect it.
#include <cstdint>
#include <deque>
#include <memory>

#include "platform/core/Math.h"
#include "platform/media/AudioClip.h"

namespace engine {

struct AudioVoice {
    uint64_t id = 0;  // the source's voice, or a fresh id for a one-shot
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // source volume × master volume, 0 when muted
    float pitch = 1;
    bool loop = false;
    bool spatial = false;
    Vector3 position{};
    float time = 0;  // seconds into the clip to start from
};

// Called on the main thread. Implementations that mix on another thread copy what they need.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioVoice& v) = 0;  // starts or restarts voice v.id
    virtual void Stop(uint64_t id) = 0;
    virtual void Pause(uint64_t id, bool paused) = 0;
    virtual void Update(const AudioVoice& v) = 0;  // volume, pitch, loop or position changed
    virtual void PlayOneShot(const AudioVoice& v) = 0;
};

class NullAudioBackend : public AudioBackend {
public:
    struct Call {
        enum Kind { Play, Stop, Pause, Resume, Update, OneShot, KindCount } kind;
        AudioVoice voice;
    };
    static constexpr size_t kRecent = 128;  // long headless runs keep only the latest calls

    void Play(const AudioVoice& v) override { Record(Call::Play, v); }
    void Stop(uint64_t id) override { Record(Call::Stop, Voice(id)); }
    void Pause(uint64_t id, bool paused) override { Record(paused ? Call::Pause : Call::Resume, Voice(id)); }
    void Update(const AudioVoice& v) override { Record(Call::Update, v); }
    void PlayOneShot(const AudioVoice& v) override { Record(Call::OneShot, v); }

    size_t Count(Call::Kind k) const { return counts_[k]; }
    const std::deque<Call>& recent() const { return recent_; }

private:
    void Record(Call::Kind k, const AudioVoice& v) {
        ++counts_[k];
        recent_.push_back({k, v});
        if (recent_.size() > kRecent) recent_.pop_front();
    }
    static AudioVoice Voice(uint64_t id) {
        AudioVoice v;
        v.id = id;
        return v;
    }
    size_t counts_[Call::KindCount] = {};
    std::deque<Call> recent_;
};

class Audio {
public:
    static AudioBackend& Backend();  // the null backend until one is installed
    static void UseBackend(std::unique_ptr<AudioBackend> b);  // nullptr: a fresh null backend
    // The null backend when it is the one installed (tests), else nullptr.
    static NullAudioBackend* Null();
    static float masterVolume();
    static void masterVolume(float v);
    static uint64_t NewVoiceId();
};

}  // namespace engine
