#include "platform/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>

namespace engine {

std::string Url::EscapePathSegment(std::string_view text) {
    if (text.empty()) return {};  // a length of 0 would make curl measure the text itself
    std::string out;
    // curl takes an int length; longer texts go in pieces.
    for (size_t pos = 0; pos < text.size();) {
        const size_t n = std::min<size_t>(text.size() - pos, INT_MAX / 4);
        char* escaped = curl_easy_escape(nullptr, text.data() + pos, static_cast<int>(n));
        if (!escaped) return {};
        out += escaped;
        curl_free(escaped);
        pos += n;
    }
    return out;
}

}  // namespace engine
