#pragma once
// Cutting texts for the wire and the screen by characters (Unicode code points), never inside a
// UTF-8 sequence.
#include <cstddef>
#include <string>
#include <string_view>

namespace zelto {

// Number of characters; a byte that starts no valid sequence counts as one.
size_t CharacterCount(std::string_view text);

// The first `maxCharacters` characters of `text`.
std::string CutToCharacters(std::string_view text, size_t maxCharacters);

}  // namespace zelto
