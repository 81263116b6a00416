#pragma once
// Platform game-services sign-in: the local player's identifier, name and signed-in state.
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Deliver.h"

namespace engine {

class ISignIn {
public:
    virtual ~ISignIn() = default;
    // Starts signing in; `done(success)` runs later on the main thread (through the main-thread
    // queue), never inside this call.
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual std::string UserId() const = 0;    // "" while not signed in
    virtual std::string UserName() const = 0;  // "" while not signed in
    virtual void SignOut() = 0;
};

// A local account from the settings "player.id" and "player.name"; "player.signInFails" makes
// every attempt fail, as an unreachable platform service would.
class DesktopSignIn : public ISignIn {
public:
    void Authenticate(std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string UserId() const override { return signedIn_ ? id_ : std::string(); }
    std::string UserName() const override { return signedIn_ ? name_ : std::string(); }
    void SignOut() override { signedIn_ = false; }

private:
    bool signedIn_ = false;
    std::string id_, name_;
    Lifeline life_;
};

// Scripted for tests: the next result is `succeed` with `id`/`name`. With `holdResults`, answers
// wait for Complete() so a test can look at the state in between.
class FakeSignIn : public ISignIn {
public:
    bool succeed = true;
    std::string id = "fake-player-id";
    std::string name = "FakePlayer";
    bool holdResults = false;
    int attempts = 0;

    void Authenticate(std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string UserId() const override { return signedIn_ ? id : std::string(); }
    std::string UserName() const override { return signedIn_ ? name : std::string(); }
    void SignOut() override { signedIn_ = false; }
    // Answers every held attempt with the current script; returns how many were answered.
    int Complete();

private:
    void Answer(std::function<void(bool)> done);
    bool signedIn_ = false;
    std::vector<std::function<void(bool)>> held_;
    Lifeline life_;
};

}  // namespace engine
