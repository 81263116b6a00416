#pragma once
// Small URL helpers for building request addresses.
#include <string>
#include <string_view>

namespace engine {

class Url {
public:
    // Percent-encodes every byte except the unreserved A-Z a-z 0-9 - . _ ~, so the text can
    // be one path segment ("a/b c" -> "a%2Fb%20c").
    static std::string EscapePathSegment(std::string_view text);
};

}  // namespace engine
