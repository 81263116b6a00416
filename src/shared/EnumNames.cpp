/*
 * Turns text into an index into a list of enum names, accepting either a number or a name. Blanks
 * around the text are ignored, and empty, unknown or out-of-range input gives no value.
 */
#include "shared/EnumNames.h"

#include <charconv>

namespace zelto::detail {

namespace {

std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Same(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    if (!ignoreCase) return a == b;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

std::optional<int> ParseEnumIndex(std::string_view text, std::span<const std::string_view> names, bool ignoreCase) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    char first = text.front();
    if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
        // from_chars reads a minus but not a plus, so the plus is removed first: "+2" gives 2.
        std::string_view digits = first == '+' ? text.substr(1) : text;
        int64_t v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        // The whole text must be consumed, so "2x" is refused, as is a number too large for 64
        // bits.
        if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        if (v < 0 || v >= static_cast<int64_t>(names.size())) return std::nullopt;
        return static_cast<int>(v);
    }
    // With duplicate names, or names differing only in case when case is ignored, the lowest index
    // wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (Same(text, names[i], ignoreCase)) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace zelto::detail
