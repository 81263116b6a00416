#pragma once
// The desktop's frame times in whole units of 1/240 s. A replay stores such a step as a small
// integer; the part of the clock below one unit is carried into the next frame, so game time
// keeps pace with the wall clock. A step is at most the engine's cap: time past it is dropped,
// as the engine would drop it.
#include <cmath>
#include <cstdint>

namespace engine {

class FrameClock {
public:
    static constexpr double kUnit = 1.0 / 240.0;
    explicit FrameClock(double maxStep = 1.0 / 3.0)
        : maxUnits_(static_cast<int64_t>(std::floor(maxStep / kUnit + 1e-9))) {}

    // Units for a frame after `elapsed` seconds of clock since the last one (0: too soon).
    int64_t Take(double elapsed) {
        carry_ += elapsed > 0 ? elapsed : 0.0;
        int64_t units = static_cast<int64_t>(std::floor(carry_ / kUnit + 1e-9));
        if (units > maxUnits_) {
            carry_ = 0;
            return maxUnits_;
        }
        carry_ -= static_cast<double>(units) * kUnit;
        if (carry_ < 0) carry_ = 0;
        return units;
    }
    // The step as the engine gets it: exactly the float a replay rebuilds from its units.
    static float Seconds(int64_t units) { return static_cast<float>(static_cast<double>(units) * kUnit); }
    double carry() const { return carry_; }

private:
    int64_t maxUnits_;
    double carry_ = 0;
};

}  // namespace engine
