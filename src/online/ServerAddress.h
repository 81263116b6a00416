#pragma once
// A game server's socket address from the host-and-port the information service hands out.
#include <string>

namespace zelto {

// "ws://" + ipport + "/socket.io/?EIO=4&transport=websocket".
std::string GameServerSocketUrl(const std::string& ipport);
// Whether `url` is a socket address the client can use (ws:// or wss:// with a host).
bool IsSocketUrl(const std::string& url);

}  // namespace zelto
