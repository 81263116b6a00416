#pragma once
// The characters the interface font atlas holds: pairs of first/last code points, 0-terminated.
// The languages the game ships decide it (Turkish letters, Cyrillic, punctuation).
#include <cstdint>

namespace engine {

const std::uint16_t* UiGlyphRanges();

}  // namespace engine
