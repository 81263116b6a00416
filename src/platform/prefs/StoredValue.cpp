/*
 * Turns a raw stored cell into a preference value of the wanted kind, and can describe a cell as
 * short text. ReadStored picks by kind first and cell type second, sending text cells through
 * strict number parsers and whole numbers through a clamp to the int32 range. Its result pairs an
 * optional value with a flag that is raised when the cell had an unexpected form, was clamped or
 * gave no value. Nothing here keeps state or changes the cell.
 */
#include "platform/prefs/StoredValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// A whole decimal number, nothing else around it but blanks.
std::optional<int64_t> ParseWhole(std::string_view s) {
    // from_chars accepts neither leading blanks nor a plus sign, so both go first.
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses "12abc", where parsing stops early. Digits beyond int64 fail through
    // ec, so they give no value instead of a clamped one.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> ParseReal(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    // Parsing ignores the locale: "1.5" is read, while "1,5" stops at the comma and is refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

PrefValue Held(int64_t v) { return PrefValue(static_cast<int32_t>(std::clamp(v, kMin, kMax))); }

}  // namespace

std::string RawCell::Describe() const {
    switch (type) {
        case Type::Null: return "NULL";
        case Type::Integer: return "integer " + std::to_string(integer);
        case Type::Real: {
            char buf[40];
            // 17 significant digits are enough to tell any two doubles apart.
            std::snprintf(buf, sizeof buf, "real %.17g", real);
            return buf;
        }
        case Type::Text: return "text \"" + text.substr(0, 80) + (text.size() > 80 ? "...\"" : "\"");
        case Type::Blob: return "blob of " + std::to_string(text.size()) + " byte(s)";
    }
    return "?";
}

ReadCell ReadStored(const RawCell& c, PrefKind kind) {
    using T = RawCell::Type;
    switch (kind) {
        case PrefKind::Int:
            switch (c.type) {
                case T::Integer:
                    // 3000000000 reads as 2147483647 with the flag raised; 7 reads as 7 without
                    // it.
                    return {Held(c.integer), c.integer < kMin || c.integer > kMax};
                // 3.0 reads as 3 and 2.5 gives no value. The 9e18 bounds come before the cast
                // because converting a double outside int64 is undefined; 1e19 becomes INT64_MAX,
                // which Held lowers to 2147483647.
                case T::Real:
                    // Only a whole number converts; a fraction of a count was never written by us.
                    if (std::isfinite(c.real) && c.real == std::trunc(c.real))
                        return {Held(c.real < -9e18 ? INT64_MIN : c.real > 9e18 ? INT64_MAX
                                                                                : static_cast<int64_t>(c.real)),
                                true};
                    return {std::nullopt, true};
                case T::Text:
                    if (auto v = ParseWhole(c.text)) return {Held(*v), true};
                    return {std::nullopt, true};
                default: return {std::nullopt, true};
            }
        case PrefKind::Float:
            switch (c.type) {
                // SQLite stores a NaN as NULL, so NULL is an expected form for a float.
                case T::Null: return {PrefValue(std::numeric_limits<float>::quiet_NaN()), false};
                case T::Real: return {PrefValue(static_cast<float>(c.real)), false};
                case T::Integer: return {PrefValue(static_cast<float>(c.integer)), false};
                case T::Text:
                    if (auto v = ParseReal(c.text)) return {PrefValue(static_cast<float>(*v)), true};
                    return {std::nullopt, true};
                default: return {std::nullopt, true};
            }
        case PrefKind::String:
            switch (c.type) {
                case T::Text:
                // A blob's bytes are also held in text, so both types return them unchanged.
                case T::Blob: return {PrefValue(c.text), false};
                case T::Integer: return {PrefValue(std::to_string(c.integer)), true};
                default: return {std::nullopt, true};
            }
    }
    return {std::nullopt, true};
}

}  // namespace engine
