/*
 * Chooses the identifier used for analytics and adds the app and install headers to web requests.
 * InfoGet and InfoPut both pass their headers through AddInfoHeaders before handing the request to
 * Http, while DeviceID works independently and tries its sources from the account id down to a
 * generated fallback.
 */
#include "persistence/Util.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "persistence/DeviceIdentity.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace zelto {

namespace {

// An id of 3 characters is passed over, one of 4 is used. Prefs::DeviceID documents a limit of 5,
// so the two identifiers can differ for the same account.
constexpr size_t kAccountMin = 3;  // an account id is used when longer than this

// The order is fixed: AddInfoHeaders pairs each name with its value by index.
constexpr std::array<const char*, 5> kInfoHeaders = {"x-app-version", "x-app-installerName", "x-app-installMode",
                                                     "x-app-platform", "x-app-identifier"};

// HTTP header names ignore case. The sizes are compared first because std::equal would otherwise
// read past the end of a shorter `b`; the casts keep negative chars out of tolower.
bool SameName(const std::string& a, const char* b) {
    std::string_view bv(b);
    return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string Util::DeviceID() {
    engine::Log::Info("DeviceID function start: ");
    std::string social = engine::Services::SignIn().UserId();
    if (social.size() > kAccountMin) return social;
    engine::Log::Info("+++ DeviceID() Android api call start: ");
    auto secure = engine::Services::DeviceInfo().SecureDeviceId();
    // An empty answer names nobody: it is a failure like no answer.
    if (secure && !secure->empty()) {
        engine::Log::Info("--- DeviceID() Android result: " + *secure);
        return *secure;
    }
    // Reached both when there was no answer and when it was empty.
    engine::Log::Error("DeviceID: the secure device identifier could not be read");
    return DeviceIdentity::FailId();
}

engine::HttpHeaders Util::AddInfoHeaders(engine::HttpHeaders headers) {
    // Ours win: a caller's header of the same name would reach the service twice.
    std::erase_if(headers, [](const auto& h) {
        return std::any_of(kInfoHeaders.begin(), kInfoHeaders.end(),
                           [&](const char* n) { return SameName(h.first, n); });
    });
    auto& d = engine::Services::DeviceInfo();
    headers.emplace_back(kInfoHeaders[0], d.AppVersion());
    headers.emplace_back(kInfoHeaders[1], d.InstallerName());
    headers.emplace_back(kInfoHeaders[2], d.InstallMode());
    headers.emplace_back(kInfoHeaders[3], d.PlatformName());
    headers.emplace_back(kInfoHeaders[4], d.AppIdentifier());
    return headers;
}

std::shared_ptr<engine::HttpRequest> Util::InfoGet(const std::string& url, double timeoutSeconds) {
    return engine::Http::Get(url, AddInfoHeaders(), timeoutSeconds);
}

std::shared_ptr<engine::HttpRequest> Util::InfoPut(const std::string& url, std::string body,
                                                   engine::HttpHeaders headers, double timeoutSeconds) {
    // The body and the caller's headers are moved along and not copied.
    return engine::Http::Put(url, std::move(body), AddInfoHeaders(std::move(headers)), timeoutSeconds);
}

}  // namespace zelto
