/*
 * Builds a game server's WebSocket address and checks that an address has a WebSocket scheme
 * followed by something that can begin a host.
 */
#include "online/ServerAddress.h"

namespace zelto {

std::string GameServerSocketUrl(const std::string& ipport) {
    return "ws://" + ipport + "/socket.io/?EIO=4&transport=websocket";
}

bool IsSocketUrl(const std::string& url) {
    for (const char* scheme : {"ws://", "wss://"}) {
        std::string s = scheme;
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) {
            char first = url[s.size()];
            return first != '/' && first != ':' && first != '?';
        }
    }
    return false;
}

}  // namespace zelto
