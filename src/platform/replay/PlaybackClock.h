#pragma once
// The watched replay's clock: where in the run the viewer is, how fast it goes, paused or not.
// Real frame time in, run time out; seeking only moves the clock (what is shown follows it).
#include <array>
#include <cstddef>

namespace engine {

class PlaybackClock {
public:
    static constexpr std::array<double, 5> kSpeeds = {0.25, 0.5, 1.0, 2.0, 4.0};

    explicit PlaybackClock(double length = 0) : length_(length) {}
    void length(double l);
    double length() const { return length_; }
    double time() const { return time_; }
    double speed() const { return kSpeeds[speed_]; }
    size_t speedIndex() const { return speed_; }
    bool paused() const { return paused_; }

    // Moves on by `realDt` seconds of the player's time times the speed; stops at the end.
    void Advance(double realDt);
    void TogglePause() { paused_ = !paused_; }
    void Pause(bool on) { paused_ = on; }
    void Faster();
    void Slower();
    void SetSpeed(size_t index);
    void Seek(double t);
    void SeekBy(double dt) { Seek(time_ + dt); }

private:
    double length_ = 0, time_ = 0;
    size_t speed_ = 2;
    bool paused_ = false;
};

}  // namespace engine
