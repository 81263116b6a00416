#pragma once
// Names that content uses to refer to files under content/ (animators, audio, video). A plain name
// never leaves its folder: no separators, no "..", no leading dot.
#include <string_view>

namespace engine {

inline bool IsPlainContentName(std::string_view n) {
    if (n.empty() || n.size() > 128 || n.front() == '.' || n.front() == ' ') return false;
    for (char c : n) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return n.find("..") == std::string_view::npos;
}

}  // namespace engine
