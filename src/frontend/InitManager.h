#pragma once
// The scene "init": the platform sign-in, then the main menu, whatever the sign-in answers.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace zelto {

class InitManager : public engine::Component {
public:
    ZELTO_COMPONENT(InitManager)

    static inline engine::Handle<InitManager> i;
    // This engine has no frame-rate cap of its own (the window follows vsync, headless runs their
    // fps): the value is kept for what reads it.
    static inline int targetFrameRate = -1;
    // The chain has asked the platform to sign in (this process).
    static inline bool signInAsked = false;
    static constexpr float kSignInDelay = 0.1f;
    static constexpr float kLoadingStep = 0.1f;

    engine::Handle<engine::Text> txt_loading;

    // "loading." → "loading.." → "loading..." → "loading" → "loading." ...
    static std::string NextLoadingText(const std::string& current);

    void Awake() override;
    void Start() override;
    void SignIn();

private:
    engine::Routine LoadingAnimation();
};

// A later scene's sign-in: signs in again and, when it succeeds, has the menu connection send the
// save document (on the main thread).
class GameCenterManager : public engine::Component {
public:
    ZELTO_COMPONENT(GameCenterManager)
    void Start() override;
};

// Outside the start-up chain (--dev, --map, --scene) nothing has signed in: one persistent
// GameCenterManager does it, once per process. Nothing when the chain already asked.
void EnsureSignInOutsideChain();
void ResetStartupSignInForTests();

}  // namespace zelto
