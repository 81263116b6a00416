#pragma once
// Stored counts (lifetime totals, daily quest counts, case timers) grow for as long as a player
// plays; they stop at the integer's limit instead of wrapping round to a negative value.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace zelto {

inline int SaturatingAdd(int stored, int64_t amount) {
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp<int64_t>(int64_t{stored} + std::clamp<int64_t>(amount, lo - hi, hi - lo), lo, hi));
}

}  // namespace zelto
