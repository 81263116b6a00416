// The nesting check on its own, with no other dependency: the packet fuzz target compiles it too.
#include "platform/core/Json.h"

namespace engine {

bool JsonTooDeep(std::string_view s, size_t maxDepth, size_t* where) {
    size_t opens = 0;
    for (char c : s) opens += (c == '[' || c == '{');
    if (opens <= maxDepth) return false;
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                if (where) *where = i;
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace engine
