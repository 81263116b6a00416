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
    // A secret of this account on this device, to prove to the game service that a save copy is
    // ours; stable across reinstalls (derived, never stored). "" while not signed in or when it
    // cannot be made. Never logged or shown.
    virtual std::string AccountSecret() const = 0;
    virtual void SignOut() = 0;
};

// A local account from the settings "player.id" and "player.name"; "player.signInFails" makes
// every attempt fail, as an unreachable platform service would. The account secret is the secret
// setting "player.secret" when set, else a hash of the account id and the machine id.
class DesktopSignIn : public ISignIn {
public:
    explicit DesktopSignIn(std::string machineIdPath = "/etc/machine-id") : machineIdPath_(std::move(machineIdPath)) {}
    void Authenticate(std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string UserId() const override { return signedIn_ ? id_ : std::string(); }
    std::string UserName() const override { return signedIn_ ? name_ : std::string(); }
    std::string AccountSecret() const override;
    void SignOut() override { signedIn_ = false; }

private:
    std::string machineIdPath_;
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
    std::string secret = "fake-account-secret";
    bool holdResults = false;
    int attempts = 0;

    void Authenticate(std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string UserId() const override { return signedIn_ ? id : std::string(); }
    std::string UserName() const override { return signedIn_ ? name : std::string(); }
    std::string AccountSecret() const override { return signedIn_ ? secret : std::string(); }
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
