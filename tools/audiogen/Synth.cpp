/*
 * Turns audio computed in doubles into the bytes of a sound file. A rendered buffer can first be
 * shortened into a loop by SeamlessLoop; ToPcm16 then normalizes it to 16-bit samples, and
 * WavBytes puts a header in front of them. The functions share no state, so the same input gives
 * the same bytes.
 */
#include "Synth.h"

#include <algorithm>

namespace audiogen {

// 32-bit FNV-1a. The unsigned char keeps bytes above 127 from sign-extending into the hash.
uint32_t SeedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

std::vector<double> SeamlessLoop(const std::vector<double>& longer, double fade) {
    const size_t f = static_cast<size_t>(std::llround(fade * kRate));
    if (longer.size() <= f) return longer;
    const size_t n = longer.size() - f;
    std::vector<double> out(longer.begin(), longer.begin() + static_cast<long>(n));
    for (size_t k = 0; k < f; ++k) {
        // The half-sample offset keeps a strictly between 0 and 1. At k = 0 the output is almost
        // purely longer[n], the sample that follows the loop's last one, longer[n - 1], so the
        // wrap is continuous.
        double a = (static_cast<double>(k) + 0.5) / static_cast<double>(f);
        out[k] = longer[k] * std::sin(0.5 * kPi * a) + longer[n + k] * std::cos(0.5 * kPi * a);
    }
    return out;
}

std::vector<int16_t> ToPcm16(const std::vector<double>& x, double peak) {
    double m = 0;
    for (double v : x) m = std::max(m, std::fabs(v));
    // Silence gets gain 0 instead of a division by zero.
    const double g = m > 0 ? peak / m : 0.0;
    std::vector<int16_t> out(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        double v = std::clamp(x[k] * g, -1.0, 1.0) * 32767.0;
        out[k] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

namespace {
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>((v >> (8 * k)) & 0xff));
}
void Tag(std::vector<uint8_t>& b, const char* t) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(t[k]));
}
}  // namespace

std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    Tag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
    Put32(b, 36 + dataBytes);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, kRate);
    Put32(b, kRate * 2);
    Put16(b, 2);
    Put16(b, 16);
    Tag(b, "data");
    Put32(b, dataBytes);
    for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
    return b;
}

}  // namespace audiogen
