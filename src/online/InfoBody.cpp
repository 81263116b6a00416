/*
 * Turns a text body into a JSON object or a reason for refusing it, and offers checks for single
 * values. ReadInfoObject tests size, then nesting, then syntax, then type, so an oversized or too
 * deeply nested body never reaches the parser.
 */
#include "online/InfoBody.h"

#include <cmath>
#include <limits>

namespace zelto {

namespace {
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::optional<engine::Json> ReadInfoObject(const std::string& body, size_t maxBytes, std::string& why) {
    if (body.size() > maxBytes) {
        why = "body of " + std::to_string(body.size()) + " bytes is larger than " + std::to_string(maxBytes);
        return std::nullopt;
    }
    std::string text = Trim(body);
    if (engine::JsonTooDeep(text, 32)) {
        why = "nested too deep";
        return std::nullopt;
    }
    // The false argument turns parse exceptions off; bad text yields a discarded value, tested
    // next.
    engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = std::string("a JSON ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    return j;
}

std::optional<int> ReadInt32(const engine::Json& v) {
    if (v.is_number_integer()) {
        // Unsigned values are compared as uint64_t: read as int64_t, 18446744073709551615 would
        // become -1 and pass the range test.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        auto s = v.get<int64_t>();
        if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(s);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole floats count as integers: 3.0 gives 3, while 3.5 and 3e9 give nothing. The range
        // test must precede the cast, which is undefined for values that do not fit.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

bool IsShortText(const engine::Json& v, size_t maxLen) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > maxLen) return false;
    // Read as unsigned char, UTF-8 bytes from 0x80 up pass; as signed char they would be negative
    // and fail the 0x20 test.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace zelto
