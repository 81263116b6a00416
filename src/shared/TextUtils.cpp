/*
 * Walks UTF-8 text one sequence at a time; counting and cutting share the same step, so they agree
 * on what a character is.
 */
#include "shared/TextUtils.h"

namespace zelto {

namespace {

// Length of the UTF-8 sequence starting at text[i]; 1 for a stray or broken byte.
size_t SequenceLength(std::string_view text, size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end counts as single bytes.
    if (i + n > text.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += SequenceLength(text, i)) ++count;
    return count;
}

std::string CutToCharacters(std::string_view text, size_t maxCharacters) {
    size_t i = 0, count = 0;
    while (i < text.size() && count < maxCharacters) {
        i += SequenceLength(text, i);
        ++count;
    }
    return std::string(text.substr(0, i));
}

}  // namespace zelto
