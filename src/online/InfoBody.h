#pragma once
// Reading the information service's JSON answers as untrusted text: size and nesting are bounded
// before parsing, and only an object is accepted.
#include <optional>
#include <string>

#include "platform/core/Json.h"

namespace zelto {

// The body trimmed and parsed; nothing (and `why` says what) when it is too large, too deep, not
// JSON or not an object.
std::optional<engine::Json> ReadInfoObject(const std::string& body, size_t maxBytes, std::string& why);
// A whole number within 32 bits, from a JSON integer (or a float with no fraction).
std::optional<int> ReadInt32(const engine::Json& v);
// Printable text of 1..maxLen characters (no control characters).
bool IsShortText(const engine::Json& v, size_t maxLen);

}  // namespace zelto
