/*
 * Picks the player's identifier by asking the sources in a fixed order and keeping the first
 * usable answer, together with the source it came from. That source later decides where Secret
 * looks, so the two must stay paired.
 */
#include "persistence/DeviceIdentity.h"

#include <chrono>
#include <random>

#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace zelto {

namespace {
constexpr size_t kAccountMin = 5;  // an account id is used when longer than this
}

std::string DeviceIdentity::FailId() {
    // Both bounds are inclusive, so the number always has five digits.
    std::uniform_int_distribution<int> digits(10000, 99998);
    try {
        std::random_device rd;
        return "fail: " + std::to_string(digits(rd));
    } catch (const std::exception&) {
        // std::random_device may throw when no entropy is available; the clock then seeds the
        // draw, so an id is still returned.
        std::mt19937 gen(static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        return "fail: " + std::to_string(digits(gen));
    }
}

DeviceIdentity DeviceIdentity::Resolve() {
    engine::Log::Info("DeviceID fuction start: ");
    std::string social = engine::Services::SignIn().UserId();
    // The comparison is strict: five characters fall through to the device sources, six are
    // accepted.
    if (social.size() > kAccountMin) return {social, Source::Account};

    auto& device = engine::Services::DeviceInfo();
    engine::Log::Info("+++ DeviceID() Android api start: ");
    auto secure = device.SecureDeviceId();
    if (secure && !secure->empty()) {
        engine::Log::Info(*secure);
        engine::Log::Info("--- DeviceID() Android api call result: " + *secure);
        return {*secure, Source::SecureDevice};
    }
    auto unique = device.DeviceUniqueIdentifier();
    if (unique && !unique->empty()) return {*unique, Source::EngineDevice};

    engine::Log::Error("DeviceID: the secure device identifier could not be read");
    engine::Log::Error("DeviceID: the engine's device identifier could not be read");
    return {FailId(), Source::Fail};
}

std::string DeviceIdentity::Secret() const {
    if (source == Source::Account) return engine::Services::SignIn().AccountSecret();
    // The secret is fetched at the time of the call, not kept from Resolve. Source::Fail also ends
    // up here.
    return engine::Services::DeviceInfo().SaveSecret().value_or("");
}

std::string Prefs::DeviceID() { return DeviceIdentity::Resolve().id; }

}  // namespace zelto
