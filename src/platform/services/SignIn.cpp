/*
 * Signs the player in and answers later through a post on life_. The desktop version gathers
 * settings and machine id during the call, then changes its state in the posted step just before
 * calling done, so the callback already sees the result. The fake either posts at once or parks
 * callbacks in held_ until Complete.
 */
#include "platform/services/SignIn.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/DeviceInfo.h"

namespace engine {

void DesktopSignIn::Authenticate(std::function<void(bool)> done) {
    const bool fails = Settings::GetBool("player.signInFails", false);
    std::string id = Settings::GetString("player.id", "");
    // No account named: this machine's own, so two machines never share one save document.
    if (id.empty()) {
        auto machine = ReadMachineSecret(machineIdPath_);
        // Gives "local-" plus 16 hex digits, 22 characters in all, or an empty id when the machine
        // id cannot be read, which makes the attempt fail below.
        id = machine ? "local-" + Sha256Hex("zelto-local-account:" + *machine).substr(0, 16) : "";
    }
    std::string name = Settings::GetString("player.name", "Player");
    life_.Post([this, fails, id, name, done] {
        bool ok = !fails && !id.empty();
        if (!ok)
            Log::Warning(fails ? "sign-in: refused (player.signInFails is set)"
                               : "sign-in: no player.id set and no machine id to make one");
        signedIn_ = ok;
        id_ = ok ? id : std::string();
        name_ = ok ? name : std::string();
        if (done) done(ok);
    });
}

std::string DesktopSignIn::AccountSecret() const {
    if (!signedIn_) return "";
    std::string set = Settings::GetString("player.secret", "");
    if (!set.empty()) return set;
    auto machine = ReadMachineSecret(machineIdPath_);
    if (!machine) return "";
    // The separator keeps ("ab", "c") and ("a", "bc") apart.
    return Sha256Hex("zelto-account:" + id_ + ":" + *machine);
}

void FakeSignIn::Authenticate(std::function<void(bool)> done) {
    ++attempts;
    if (holdResults) held_.push_back(std::move(done));
    else Answer(std::move(done));
}

void FakeSignIn::Answer(std::function<void(bool)> done) {
    life_.Post([this, done] {
        // succeed is read when the post runs, so a test can still change it after Authenticate.
        signedIn_ = succeed;
        if (done) done(succeed);
    });
}

int FakeSignIn::Complete() {
    auto held = std::move(held_);
    held_.clear();
    for (auto& d : held) Answer(std::move(d));
    return static_cast<int>(held.size());
}

}  // namespace engine
