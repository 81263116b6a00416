#pragma once
// Device identity towards analytics, and the information headers every web request of the game
// carries. Every request to the game's web endpoints goes through InfoGet/InfoPut (or takes
// AddInfoHeaders), so the headers are added in one place.
#include <memory>
#include <string>

#include "platform/net/Http.h"

namespace zelto {

class Util {
public:
    // The analytics identifier: the signed-in game-service id when longer than 3 characters, else
    // the secure device id, else "fail: " + five random digits (DeviceIdentity::FailId). Asked again on every call.
    static std::string DeviceID();
    // `headers` with "x-app-version", "x-app-installerName", "x-app-installMode",
    // "x-app-platform" and "x-app-identifier" appended (a caller's header of one of those names
    // is replaced, so each is sent once).
    static engine::HttpHeaders AddInfoHeaders(engine::HttpHeaders headers = {});
    // GET / PUT with the information headers.
    static std::shared_ptr<engine::HttpRequest> InfoGet(const std::string& url, double timeoutSeconds = 0);
    static std::shared_ptr<engine::HttpRequest> InfoPut(const std::string& url, std::string body,
                                                        engine::HttpHeaders headers = {}, double timeoutSeconds = 0);
};

}  // namespace zelto
