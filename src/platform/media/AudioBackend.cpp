/*
 * Holds the process-wide audio state behind the static Audio calls: the installed backend, the
 * master volume and the voice counter, built on first use.
 */
#include "platform/media/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
struct State {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    float master = 1;
    uint64_t nextVoice = 0;
};
State& S() {
    static State* s = new State;  // outlives every source destroyed at exit
    return *s;
}
}  // namespace

AudioBackend& Audio::Backend() { return *S().backend; }
void Audio::UseBackend(std::unique_ptr<AudioBackend> b) {
    S().backend = b ? std::move(b) : std::make_unique<NullAudioBackend>();
}
NullAudioBackend* Audio::Null() { return dynamic_cast<NullAudioBackend*>(S().backend.get()); }
float Audio::masterVolume() { return S().master; }
// Clamp would pass NaN through, so non-finite values become 1; 1.5 also gives 1.
void Audio::masterVolume(float v) { S().master = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
// The first id is 1, leaving AudioVoice's default of 0 unused.
uint64_t Audio::NewVoiceId() { return ++S().nextVoice; }

}  // namespace engine
