#pragma once
// Rich-text markup of labels: <b>, <i>, <size=N> and <color=V> with their closing tags, where V is
// #rgb, #rgba, #rrggbb, #rrggbbaa or a colour name, optionally in double quotes. A tag that is not
// well formed, or has no partner, is shown as it was written, so a stray '<' in a chat line or a
// player's name never hides text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct TextStyle {
    Color color;
    float size = 14;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle& o) const {
        return color == o.color && size == o.size && bold == o.bold && italic == o.italic;
    }
};

// One span of text drawn in one style.
struct TextRun {
    std::string text;
    TextStyle style;
};

namespace RichText {
// The spans of `text` starting from `base`; adjacent spans of the same style are merged.
std::vector<TextRun> Parse(std::string_view text, const TextStyle& base);
// The text without the tags that are applied.
std::string Strip(std::string_view text);
bool ParseColor(std::string_view value, Color& out);
}  // namespace RichText

}  // namespace engine
