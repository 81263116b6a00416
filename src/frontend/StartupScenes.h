#pragma once
// The start-up chain's scenes: the privacy notice ("preinit"), "init" with the sign-in, and the
// persistent "DontDestroys"; the loading screen behind the scene-change hooks.
#include <string_view>

namespace engine {
class Scene;
}

namespace zelto {

inline constexpr std::string_view PreInitSceneName = "preinit";
inline constexpr std::string_view InitSceneName = "init";

void BuildPreInitScene(engine::Scene& scene);
void BuildInitScene(engine::Scene& scene);
// Registers "preinit", "init" and "DontDestroys" and the start-up trace fields.
void RegisterStartupScenes();
// What a run with no start scene does: the privacy notice first.
void StartStartupChain();
// The scene-change hooks of the lower folders show the loading screen. Called on every
// registration (a test's reset of the statics empties the hooks).
void LinkLoadingScreen();
// The first scene of every start brings the persistent scene; outside the chain, when online,
// the sign-in comes with it.
void OnAnySceneLoaded(std::string_view sceneName, bool online);
void ResetStartupForTests();

}  // namespace zelto
