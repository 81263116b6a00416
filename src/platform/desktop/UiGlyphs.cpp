#include "platform/desktop/UiGlyphs.h"

namespace engine {

const std::uint16_t* UiGlyphRanges() {
    static const std::uint16_t ranges[] = {
        0x0020, 0x00FF,  // Basic Latin, Latin-1 (ç ö ü Ç Ö Ü, °)
        0x0100, 0x017F,  // Latin Extended-A (ğ ı İ ş Ğ Ş)
        0x0400, 0x04FF,  // Cyrillic
        0x2000, 0x206F,  // General Punctuation (dashes, quotes, ellipsis)
        0x20AC, 0x20AC,  // euro sign
        0x2190, 0x2193,  // arrows
        0,
    };
    return ranges;
}

}  // namespace engine
