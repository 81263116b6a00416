/*
 * Holds a viewer's position between zero and the run's length, with the speed kept as an index
 * into kSpeeds.
 */
#include "platform/replay/PlaybackClock.h"

#include <algorithm>

namespace engine {

void PlaybackClock::length(double l) {
    length_ = std::max(0.0, l);
    time_ = std::min(time_, length_);
}

void PlaybackClock::Advance(double realDt) {
    if (paused_ || realDt <= 0) return;
    time_ = std::min(length_, time_ + realDt * speed());
}

void PlaybackClock::Faster() { speed_ = std::min(speed_ + 1, kSpeeds.size() - 1); }
// The index is unsigned, so zero is tested first; subtracting from it would wrap.
void PlaybackClock::Slower() { speed_ = speed_ > 0 ? speed_ - 1 : 0; }
void PlaybackClock::SetSpeed(size_t index) { speed_ = std::min(index, kSpeeds.size() - 1); }
void PlaybackClock::Seek(double t) { time_ = std::clamp(t, 0.0, length_); }

}  // namespace engine
