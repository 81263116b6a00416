#pragma once
// The objects that live for the whole process: the scene "DontDestroys" (added once, however
// often a scene with the loader is entered), its one persistent canvas and the loading screen.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Scene;
}

namespace zelto {

class DontDestroysLoader : public engine::Component {
public:
    ZELTO_COMPONENT(DontDestroysLoader)
    static inline bool loaded = false;
    static constexpr const char* SceneName = "DontDestroys";
    void Start() override { LoadOnce(); }
    // Adds "DontDestroys" to the loaded scenes the first time; nothing after that.
    static void LoadOnce();
};

class DontDestorysCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(DontDestorysCanvas)
    static inline engine::Handle<DontDestorysCanvas> i;
    void Awake() override;
};

// The spinner of the loading screen: turns `loadingIcon` by `nextAngle` degrees every
// `rotateTime` seconds of game time.
class LoadingRotate : public engine::Component {
public:
    ZELTO_COMPONENT(LoadingRotate)
    engine::Handle<engine::GameObject> loadingIcon;
    float rotateTime = 0.08f;
    float nextAngle = -30.0f;
    float startTime = 0;
    void Start() override;
    void Update() override;
};

// The scene "DontDestroys": the persistent canvas with the loading screen (`PanelLoading` carrying
// the LoadingManager, `txtLoading`, the spinner `LoadingIcon`).
void BuildDontDestroysScene(engine::Scene& scene);
// The text and overlay the scene-change hooks show (nothing while no loading screen exists).
void ShowLoadingScreen(const std::string& text);
// The developer tools come with the persistent scene (--dev).
inline bool developerTools = false;

}  // namespace zelto
