/*
 * Plays sound clips by summing them into SDL's stereo float stream. The game's calls edit the list
 * of voices, and SDL's audio thread runs Mix on that same list whenever it needs more sound, so
 * both sides hold the mutex while they touch it. A voice leaves the list when it is stopped,
 * replaced by id, or has run past its end without looping. Open must succeed before anything is
 * heard.
 */
#include "platform/desktop/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 44100;

struct Voice {
    AudioVoice v;
    double pos = 0;  // frames into the clip
    bool paused = false;
};

class SdlAudio : public AudioBackend {
public:
    bool Open(std::string& err) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            err = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudio::Callback;
        want.userdata = this;
        // The final 0 allows no changes to the requested format, so SDL converts for the hardware
        // and Mix can count on stereo floats at kRate.
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!dev_) {
            err = SDL_GetError();
            return false;
        }
        // SDL opens devices paused; the callback starts running here.
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }
    ~SdlAudio() override {
        // Closing waits for a running callback to end, and it happens before the members are
        // destroyed, so Mix never meets a dead mutex or list.
        if (dev_) SDL_CloseAudioDevice(dev_);
    }

    void Play(const AudioVoice& v) override {
        std::lock_guard<std::mutex> g(mu_);
        // A second Play with the same id restarts the sound rather than doubling it; with a silent
        // clip it just stops the old one.
        Erase(v.id);
        if (v.clip && !v.clip->silent()) voices_.push_back({v, v.time * v.clip->frequency, false});
    }
    void Stop(uint64_t id) override {
        std::lock_guard<std::mutex> g(mu_);
        Erase(id);
    }
    void Pause(uint64_t id, bool paused) override {
        std::lock_guard<std::mutex> g(mu_);
        for (auto& x : voices_)
            if (x.v.id == id) x.paused = paused;
    }
    void Update(const AudioVoice& v) override {
        std::lock_guard<std::mutex> g(mu_);
        for (auto& x : voices_)
            if (x.v.id == v.id) {
                x.v.volume = v.volume;
                x.v.pitch = v.pitch;
                x.v.loop = v.loop;
            }
    }
    void PlayOneShot(const AudioVoice& v) override {
        std::lock_guard<std::mutex> g(mu_);
        // There is no Erase here, so one-shots overlap whatever is playing, and they begin at
        // frame 0 whatever v.time says.
        if (v.clip && !v.clip->silent()) voices_.push_back({v, 0, false});
    }

private:
    void Erase(uint64_t id) {
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& x) { return x.v.id == id; }),
                      voices_.end());
    }
    static void Callback(void* self, Uint8* stream, int len) { static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2)); }
    void Mix(float* out, int frames) {
        std::fill(out, out + frames * 2, 0.0f);
        std::lock_guard<std::mutex> g(mu_);
        for (auto& x : voices_) {
            if (x.paused) continue;
            const AudioClip& c = *x.v.clip;
            const size_t total = c.samples.size() / static_cast<size_t>(std::max(c.channels, 1));
            // Clip frames per output frame: a 22050 Hz clip at pitch 1 gives 0.5, so each clip
            // frame is played twice.
            const double step = x.v.pitch * c.frequency / kRate;
            for (int f = 0; f < frames; ++f) {
                size_t i = static_cast<size_t>(x.pos);
                if (i >= total) {
                    if (!x.v.loop || total == 0) break;
                    x.pos -= static_cast<double>(total);
                    i = static_cast<size_t>(x.pos);
                }
                float l = c.samples[i * c.channels], r = c.channels > 1 ? c.samples[i * c.channels + 1] : l;
                out[f * 2] += l * x.v.volume;
                out[f * 2 + 1] += r * x.v.volume;
                x.pos += step;
            }
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [](const Voice& x) {
                                         size_t total = x.v.clip->samples.size() / static_cast<size_t>(std::max(x.v.clip->channels, 1));
                                         return !x.v.loop && x.pos >= static_cast<double>(total);
                                     }),
                      voices_.end());
        // Voices add up and may pass full scale: 0.8 + 0.6 is cut to 1.
        for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    SDL_AudioDeviceID dev_ = 0;
    std::mutex mu_;
    std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend(std::string& error) {
    auto a = std::make_unique<SdlAudio>();
    if (!a->Open(error)) return nullptr;
    return a;
}

}  // namespace engine
