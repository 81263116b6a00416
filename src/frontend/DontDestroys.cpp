/*
 * Builds and guards the objects that outlast scene changes, above all the loading screen. LoadOnce
 * adds their scene once, the canvas marks itself persistent when it wakes, and a scene-loaded
 * listener takes the loading screen down again. Code about to change the scene calls
 * ShowLoadingScreen, which finds the screen through LoadingManager::i.
 */
#include "frontend/DontDestroys.h"

#include "frontend/DebugTools.h"
#include "frontend/LoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace zelto {
using engine::GameObject;

void DontDestroysLoader::LoadOnce() {
    if (loaded) return;
    // Set before the load, so a call arriving while the scene is still loading adds nothing.
    loaded = true;
    engine::SceneManager::LoadScene(SceneName, engine::LoadSceneMode::Additive);
}

void DontDestorysCanvas::Awake() {
    // The first canvas alive keeps the place and a later one destroys its own object. If the
    // holder is gone, the handle reads as empty and the next canvas takes over.
    if (i && i.get() != this) {
        GameObject::Destroy(&gameObject());
        return;
    }
    i = this;
    GameObject::DontDestroyOnLoad(&gameObject());
}

void LoadingRotate::Start() { startTime = engine::Time::time(); }

void LoadingRotate::Update() {
    // At most one step is made per frame, and the wait restarts from the current time: after a 0.5
    // s frame the icon still turns by one nextAngle. At -30 degrees a full turn takes 12 steps, so
    // at least about 0.96 s.
    if (engine::Time::time() - startTime < rotateTime) return;
    if (auto* icon = loadingIcon.get()) {
        auto& t = icon->transform();
        engine::Vector3 e = t.localEulerAngles();
        e.z += nextAngle;
        t.localEulerAngles(e);
    }
    startTime = engine::Time::time();
}

void BuildDontDestroysScene(engine::Scene&) {
    // Above every scene's canvases: the loading screen covers whatever is being left.
    GameObject* canvasGo = engine::UI::CreateCanvas("DontDestorysCanvas", 100);
    auto* canvas = canvasGo->GetComponent<engine::Canvas>();
    canvas->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas->referenceResolution({1280, 720});
    canvas->matchWidthOrHeight(0.5f);
    engine::RectOf(*canvasGo).Stretch();
    canvasGo->AddComponent<DontDestorysCanvas>();
    // A second copy goes when it wakes; it needs no content.
    if (DontDestorysCanvas::i) return;

    GameObject* panel = engine::UI::CreateWidget("PanelLoading", &canvasGo->transform());
    engine::RectOf(*panel).Stretch();
    engine::UI::AddImage(panel, {0.04f, 0.05f, 0.07f, 0.97f});
    engine::Text* text = engine::UI::CreateLabel("txtLoading", &panel->transform(), {0.5f, 0.5f}, {0, -70}, {900, 50},
                                                 "Loading, please wait.", 28);
    GameObject* icon = engine::UI::CreateAnchored("LoadingIcon", &panel->transform(), {0.5f, 0.5f}, {0, 20}, {64, 64});
    engine::UI::AddImage(icon, {0.15f, 0.55f, 0.95f, 1});
    auto* rotate = panel->AddComponent<LoadingRotate>();
    rotate->loadingIcon = icon;
    // Registers as LoadingManager::i now and hides its own object at its first frame.
    auto* lm = panel->AddComponent<LoadingManager>();
    lm->PanelLoading = panel;
    lm->txtLoading = text;

    // The screen covers a scene change; once the next scene is in, it goes (the menu hides it too).
    static bool listening = false;
    // The static flag keeps a second build from subscribing again. The listener looks up
    // LoadingManager::i when it runs, so it is not tied to the panel built here.
    if (!listening) {
        listening = true;
        engine::SceneManager::sceneLoaded().Add([](engine::Scene&, engine::LoadSceneMode mode) {
            // Additive loads leave the screen alone; "DontDestroys" itself is loaded that way.
            if (mode != engine::LoadSceneMode::Single) return;
            if (auto* l = LoadingManager::i.get()) l->Gizle();
        });
    }

    // Read only while the scene is being built, so the flag has to be set before that. As a child
    // of the persistent canvas, the keys keep working in later scenes.
    if (developerTools) {
        GameObject* dbg = GameObject::Create("DebugKeys", &canvasGo->transform());
        dbg->AddComponent<DebugKeys>();
    }
}

void ShowLoadingScreen(const std::string& text) {
    LoadingManager* lm = LoadingManager::i.get();
    if (!lm) return;
    // The text is set first, so the screen does not come up with the previous one.
    lm->Text(text);
    lm->Goster();
}

}  // namespace zelto
