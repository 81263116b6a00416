#include "platform/core/Random.h"

namespace engine {
namespace {
std::mt19937& Gen() {
    static std::mt19937 g(0x5A17u);
    return g;
}
}  // namespace

void Random::Seed(uint32_t seed) { Gen().seed(seed); }
std::mt19937& Random::Generator() { return Gen(); }
uint32_t Random::Bits() { return static_cast<uint32_t>(Gen()()); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Unbiased: reject the tail of the 32-bit range.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do r = Bits();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // Both ends reachable: divide by the largest 32-bit value, not 2^32.
    return static_cast<float>(static_cast<double>(Bits()) / 4294967295.0);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
