#pragma once
// Small deterministic synthesis kit for the game's sound clips: oscillators, envelopes, filters,
// a seeded noise source and a buffer that wraps note tails around so loops join seamlessly.
// Everything runs in double precision from fixed seeds: the same program writes the same files.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// xorshift32 from a fixed seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    uint32_t Bits() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double White() { return (Bits() / 4294967295.0) * 2.0 - 1.0; }  // -1..1

private:
    uint32_t s_;
};

uint32_t SeedOf(const std::string& name);

// One-pole low-pass and high-pass filters (cutoff in Hz).
class LowPass {
public:
    double Run(double x, double cutoff) {
        double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0;
};
class HighPass {
public:
    double Run(double x, double cutoff) { return x - lp_.Run(x, cutoff); }

private:
    LowPass lp_;
};

// A resonant two-pole band-pass (state-variable form).
class BandPass {
public:
    double Run(double x, double centre, double q) {
        double f = 2.0 * std::sin(kPi * std::min(centre, kRate / 6.0) / kRate);
        low_ += f * band_;
        double high = x - low_ - band_ / q;
        band_ += f * high;
        return band_;
    }

private:
    double low_ = 0, band_ = 0;
};

inline double Sine(double phase) { return std::sin(2.0 * kPi * phase); }
inline double Saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }
inline double Square(double phase) { return phase - std::floor(phase) < 0.5 ? 1.0 : -1.0; }
inline double Triangle(double phase) { return 1.0 - 4.0 * std::fabs(phase - std::floor(phase + 0.5)); }

// Frequency of a MIDI note number.
inline double Note(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Attack then exponential decay (time constant `decay` seconds).
inline double Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}
// Attack, hold, release over a note of `length` seconds.
inline double Swell(double t, double length, double attack, double release) {
    if (t < 0 || t > length + release) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = t > length ? 1.0 - (t - length) / release : 1.0;
    return a * std::max(0.0, r);
}

// A clip being written. With `wrap`, writes past the end continue at the start, so a looping
// clip carries the tails of its last notes into its first beat.
class Track {
public:
    Track(double seconds, bool wrap) : data_(static_cast<size_t>(std::llround(seconds * kRate)), 0.0), wrap_(wrap) {}
    size_t size() const { return data_.size(); }
    double seconds() const { return static_cast<double>(data_.size()) / kRate; }
    void Add(long long index, double v) {
        const long long n = static_cast<long long>(data_.size());
        if (wrap_) index = ((index % n) + n) % n;
        if (index >= 0 && index < n) data_[static_cast<size_t>(index)] += v;
    }
    // Renders fn(t) for t in [0, length) seconds starting at `start`.
    template <class F>
    void Render(double start, double length, F fn) {
        const long long i0 = std::llround(start * kRate);
        const long long count = std::llround(length * kRate);
        for (long long k = 0; k < count; ++k) Add(i0 + k, fn(static_cast<double>(k) / kRate));
    }
    std::vector<double>& data() { return data_; }

private:
    std::vector<double> data_;
    bool wrap_;
};

// Joins the last `fade` seconds of `longer` (a render `fade` seconds longer than the loop) over
// its start with an equal-power cross-fade, giving a seamless loop of the shorter length.
std::vector<double> SeamlessLoop(const std::vector<double>& longer, double fade);

// Scales to a peak and converts to 16-bit samples (rounded, clamped).
std::vector<int16_t> ToPcm16(const std::vector<double>& x, double peak);

// A RIFF/WAVE file: PCM, 16-bit, mono, 44.1 kHz.
std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples);

struct Clip {
    std::string name;
    std::vector<int16_t> samples;
};

// The clips the game names, in a fixed order.
const std::vector<std::string>& ClipNames();
// Renders one clip by name; an unknown name gives an empty clip.
Clip Render(const std::string& name);

}  // namespace audiogen
