// Socket addresses, read with curl's URL parser; what it accepts but a WebSocket upgrade cannot
// use safely (credentials, an empty port, port 0, a zone id, odd host bytes) is refused here.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/net/SocketIOProtocol.h"

namespace engine::sio {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::nullopt_t Bad(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return std::nullopt;
}

bool IsHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'; }

bool IsIpv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

bool HasQueryKey(std::string_view query, std::string_view key) {
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t end = query.find('&', pos);
        if (end == std::string_view::npos) end = query.size();
        std::string_view part = query.substr(pos, end - pos);
        if (part.size() > key.size() && part.substr(0, key.size()) == key && part[key.size()] == '=') return true;
        pos = end + 1;
    }
    return false;
}

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// One part of a parsed address; nullopt when the address has none.
std::optional<std::string> Part(CURLU* u, CURLUPart part) {
    char* v = nullptr;
    if (curl_url_get(u, part, &v, 0) != CURLUE_OK || !v) return std::nullopt;
    std::string out(v);
    curl_free(v);
    return out;
}

std::string Why(CURLUcode rc) {
    switch (rc) {
        case CURLUE_NO_HOST:
        case CURLUE_BAD_HOSTNAME: return "bad host name";
        case CURLUE_BAD_IPV6: return "bad IPv6 address";
        case CURLUE_BAD_PORT_NUMBER: return "bad port";
        case CURLUE_BAD_PATH:
        case CURLUE_BAD_QUERY: return "address contains spaces or control characters";
        default: return std::string("bad address (") + curl_url_strerror(rc) + ")";
    }
}

}  // namespace

std::string SocketAddress::HostHeader() const {
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return h + ":" + port;
}

std::string SocketAddress::Describe() const { return std::string(tls ? "wss://" : "ws://") + HostHeader(); }

std::optional<SocketAddress> ParseSocketAddress(std::string_view text, std::string* error) {
    SocketAddress a;
    // curl also reads "ws:h" and "ws:/h"; an address here always names its host after "://".
    size_t sep = text.find("://");
    if (sep == std::string_view::npos) return Bad(error, "address has no scheme (ws://, wss://, http://, https://)");
    std::string scheme = Lower(text.substr(0, sep));
    if (scheme == "ws" || scheme == "http") a.tls = false;
    else if (scheme == "wss" || scheme == "https") a.tls = true;
    else return Bad(error, "unsupported scheme \"" + scheme + "\"");
    // The whole text goes to curl (it stops at the first NUL otherwise) and nothing past a NUL
    // or a control character is ever sent.
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        return Bad(error, "address contains spaces or control characters");

    UrlHandle url(curl_url());
    if (!url) return Bad(error, "out of memory");
    // ws/wss are unknown to some curl builds; the path is sent as written (no dot-segment folding).
    const std::string whole(text);
    if (CURLUcode rc =
            curl_url_set(url.get(), CURLUPART_URL, whole.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS))
        return Bad(error, Why(rc));
    if (Part(url.get(), CURLUPART_USER) || Part(url.get(), CURLUPART_PASSWORD))
        return Bad(error, "credentials in the address are not supported");

    std::string host = Part(url.get(), CURLUPART_HOST).value_or("");
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (Part(url.get(), CURLUPART_ZONEID)) return Bad(error, "bad IPv6 address");
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsIpv6Char)) return Bad(error, "bad IPv6 address");
    } else if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar)) {
        return Bad(error, "bad host name");  // also a host curl decoded from %-escapes into other bytes
    }
    a.host = std::move(host);

    if (auto port = Part(url.get(), CURLUPART_PORT)) {
        if (*port == "0") return Bad(error, "port out of range");
        a.port = *port;
    } else {
        // curl reads "h:" as no port; a colon with nothing after it is a typo, not the default.
        std::string_view rest = text.substr(sep + 3);
        std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        if (!authority.empty() && authority.back() == ':') return Bad(error, "empty port");
        a.port = a.tls ? "443" : "80";
    }

    std::string path = Part(url.get(), CURLUPART_PATH).value_or("/");
    std::string query = Part(url.get(), CURLUPART_QUERY).value_or("");
    if (path.empty() || path == "/") path = "/socket.io/";
    if (!HasQueryKey(query, "EIO")) query += (query.empty() ? "" : "&") + std::string("EIO=4");
    if (!HasQueryKey(query, "transport")) query += "&transport=websocket";
    a.target = path + "?" + query;
    return a;
}

}  // namespace engine::sio
