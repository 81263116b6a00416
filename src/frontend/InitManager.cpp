/*
 * Runs the start-up scene: after a short delay it asks the platform to sign in, animates the
 * loading label while waiting, and loads the main menu from the callback on success and failure
 * alike. GameCenterManager is the second route, which signs in and then has the menu connection
 * send the save. Two process-wide flags, signInAsked and outsideAsked, link the routes, so
 * EnsureSignInOutsideChain adds nothing once either is set.
 */
#include "frontend/InitManager.h"

#include "frontend/DontDestroys.h"
#include "frontend/LanguageSystem.h"
#include "online/NetworkMainMenu.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/net/SocketIO.h"
#include "platform/services/Services.h"
#include "services/DebugHook.h"
#include "shared/GameState.h"

namespace zelto {
using engine::Log;

// Text outside the cycle falls through to "loading.", so the animation can start from any string.
std::string InitManager::NextLoadingText(const std::string& current) {
    if (current == "loading.") return "loading..";
    if (current == "loading..") return "loading...";
    if (current == "loading...") return "loading";
    return "loading.";
}

void InitManager::Awake() { i = this; }

void InitManager::Start() {
    if (auto* t = txt_loading.get()) t->text(Tr("txtInitLoading", "loading"));
    if (Prefs::ConsoleMode()) {
        // The log panel is this build's in-game console.
        if (!DebugHook::i) {
            auto* go = engine::GameObject::Create("InGameConsole");
            engine::GameObject::DontDestroyOnLoad(go);
            go->AddComponent<DebugHook>();
        }
        DebugHook::SetActive(true);
    }
    // Until this delay has run out signInAsked is still false.
    Invoke([this] { SignIn(); }, kSignInDelay, "SignIn");
}

void InitManager::SignIn() {
    targetFrameRate = 60;
    GameState::installerName = engine::Services::DeviceInfo().InstallerName();
    StartRoutine(LoadingAnimation());
    Log::Info("++ GameCenterManager START");
    Log::Info("++ GameCenterManager Android");
    Log::Info("Trying to login");
    // Set before the request, so EnsureSignInOutsideChain already stands back while the answer is
    // pending.
    signInAsked = true;
    // The callback captures nothing, so it does not depend on this component still existing when
    // the answer comes.
    engine::Services::SignIn().Authenticate([](bool ok) {
        if (ok) Log::Info("ProcessAuthentication: Social.localUser.id: " + engine::Services::SignIn().UserId());
        else Log::Info("ProcessAuthentication: Failed to authenticate");
        ShowLoadingScreen(Tr("txtLoadingMenu", "Loading menu, please wait."));
        engine::SceneManager::LoadSceneAsync(std::string(GameState::MainMenuSceneName));
    });
    Log::Info("-- GameCenterManager START");
}

engine::Routine InitManager::LoadingAnimation() {
    // The cycle runs on the English text; the shown word is the player's language's.
    std::string english = "loading";
    for (;;) {
        english = NextLoadingText(english);
        // The dots are counted from the English text: "loading.." has 9 characters, less 7 for the
        // word, so two dots follow the translated word. NextLoadingText returns nothing shorter
        // than 7, so the subtraction cannot wrap. The handle is read again at each step because
        // the label may be gone by then.
        if (auto* t = txt_loading.get())
            t->text(Tr("txtInitLoading", "loading") +
                    std::string(english.size() - std::string_view("loading").size(), '.'));
        co_await engine::Seconds(kLoadingStep);
    }
}

void GameCenterManager::Start() {
    Log::Info("++ GameCenterManager START");
    Log::Info("++ GameCenterManager Android");
    engine::Services::SignIn().Authenticate([](bool ok) {
        if (!ok) {
            Log::Info("GameCenterManager: Failed to authenticate");
            return;
        }
        Log::Info("GameCenterManager: Authenticated, checking achievements");
        Log::Info("GameCenterManager: Social.localUser.id: " + engine::Services::SignIn().UserId());
        // The menu is looked up inside the posted task, so its connection is judged when the task
        // runs, not when the sign-in answers.
        engine::MainThreadQueue::Post([] {
            // Not yet connected: the connection's own "open" sends it.
            auto* menu = NetworkMainMenu::i.get();
            if (menu && menu->socket && menu->socket->IsConnected()) menu->SendSaveData();
        });
    });
    Log::Info("-- GameCenterManager START");
}

namespace {
bool outsideAsked = false;
}

void EnsureSignInOutsideChain() {
    if (outsideAsked || InitManager::signInAsked) return;
    // Set before the object is made, so a second call creates no second one even if Start has not
    // run yet.
    outsideAsked = true;
    auto* go = engine::GameObject::Create("GameCenterManager");
    engine::GameObject::DontDestroyOnLoad(go);
    go->AddComponent<GameCenterManager>();
}

void ResetStartupSignInForTests() {
    outsideAsked = false;
    InitManager::signInAsked = false;
    InitManager::targetFrameRate = -1;
}

}  // namespace zelto
