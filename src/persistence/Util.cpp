#include "persistence/Util.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/services/Services.h"

namespace zelto {

std::string Util::DeviceID() {
    engine::Log::Info("DeviceID function start: ");
    std::string social = engine::Services::SignIn().UserId();
    if (social.size() > 3) return social;
    engine::Log::Info("+++ DeviceID() Android api call start: ");
    if (auto secure = engine::Services::DeviceInfo().SecureDeviceId()) {
        engine::Log::Info("--- DeviceID() Android result: " + *secure);
        return *secure;
    }
    engine::Log::Error("DeviceID: the secure device identifier could not be read");
    return "fail: " + std::to_string(engine::Random::Range(10000, 99999));
}

engine::HttpHeaders Util::AddInfoHeaders(engine::HttpHeaders headers) {
    auto& d = engine::Services::DeviceInfo();
    headers.emplace_back("x-app-version", d.AppVersion());
    headers.emplace_back("x-app-installerName", d.InstallerName());
    headers.emplace_back("x-app-installMode", d.InstallMode());
    headers.emplace_back("x-app-platform", d.PlatformName());
    headers.emplace_back("x-app-identifier", d.AppIdentifier());
    return headers;
}

std::shared_ptr<engine::HttpRequest> Util::InfoGet(const std::string& url, double timeoutSeconds) {
    return engine::Http::Get(url, AddInfoHeaders(), timeoutSeconds);
}

std::shared_ptr<engine::HttpRequest> Util::InfoPut(const std::string& url, std::string body,
                                                   engine::HttpHeaders headers, double timeoutSeconds) {
    return engine::Http::Put(url, std::move(body), AddInfoHeaders(std::move(headers)), timeoutSeconds);
}

}  // namespace zelto
