#include "platform/services/SignIn.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace engine {

void DesktopSignIn::Authenticate(std::function<void(bool)> done) {
    const bool fails = Settings::GetBool("player.signInFails", false);
    std::string id = Settings::GetString("player.id", "local-player");
    std::string name = Settings::GetString("player.name", "Player");
    life_.Post([this, fails, id, name, done] {
        bool ok = !fails && !id.empty();
        if (!ok) Log::Warning(fails ? "sign-in: refused (player.signInFails is set)" : "sign-in: no player.id set");
        signedIn_ = ok;
        id_ = ok ? id : std::string();
        name_ = ok ? name : std::string();
        if (done) done(ok);
    });
}

void FakeSignIn::Authenticate(std::function<void(bool)> done) {
    ++attempts;
    if (holdResults) held_.push_back(std::move(done));
    else Answer(std::move(done));
}

void FakeSignIn::Answer(std::function<void(bool)> done) {
    life_.Post([this, done] {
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
