#pragma once
// The one seedable random source of the engine. Main thread only.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint32_t seed);
    // Whole number uniform in [min, max); returns min when max <= min.
    static int Range(int min, int maxExclusive);
    // Fraction uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Fraction uniform in [0, 1], both ends included.
    static float Value();
    // Raw 32 random bits (identifiers, shuffles).
    static uint32_t Bits();
    static std::mt19937& Generator();
};

}  // namespace engine
