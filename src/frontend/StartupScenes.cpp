/*
 * Builds the first two scenes in code and registers them, together with the persistent scene,
 * under the names SceneManager loads them by. RegisterStartupScenes therefore has to run before
 * StartStartupChain, which loads the first of them; PreInitScene then moves on to the init scene.
 * OnAnySceneLoaded asks for the persistent scene after a load and, for online play outside the
 * start-up scenes, for the sign-in. DontDestroysLoader::loaded and the build counter are reset
 * together, on an engine reset or by a test.
 */
#include "frontend/StartupScenes.h"

#include <string>

#include "frontend/DontDestroys.h"
#include "frontend/InitManager.h"
#include "frontend/LanguageSystem.h"
#include "frontend/LoadingManager.h"
#include "frontend/OptionsIngameManager.h"
#include "frontend/PreInitScene.h"
#include "frontend/ShareImageCanvas.h"
#include "frontend/UpdateManager.h"
#include "movement/ButonManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UI.h"

namespace zelto {
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
const Color kBackdrop{0.05f, 0.06f, 0.09f, 1};
const Color kPanel{0.1f, 0.11f, 0.15f, 1};
const Color kButton{0.18f, 0.2f, 0.26f, 1};
const Color kAccent{0.15f, 0.55f, 0.95f, 1};
const Color kDim{0.75f, 0.78f, 0.85f, 1};

// Counts how often the persistent scene was built since the last reset; the trace shows it, and a
// value above 1 means it was built again.
int dontDestroysBuilds = 0;

// An engine reset (a second run in one process, a test) empties every scene: the next first
// scene brings the persistent scene again, as a new process would.
struct StartupReset : engine::EngineSystem {
    void OnReset() override {
        DontDestroysLoader::loaded = false;
        dontDestroysBuilds = 0;
    }
};

// A full-screen canvas with the backdrop. Positions and sizes in the builders below are in units
// of its 1280 by 720 reference resolution, which scales with the screen.
GameObject* MakeCanvas(const std::string& name) {
    GameObject* go = engine::UI::CreateCanvas(name, 0);
    auto* canvas = go->GetComponent<engine::Canvas>();
    canvas->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas->referenceResolution({1280, 720});
    canvas->matchWidthOrHeight(0.5f);
    engine::RectOf(*go).Stretch();
    engine::UI::AddImage(go, kBackdrop);
    return go;
}

// `handler` is the name of a UI handler, not a function: the component that owns the action
// registers it, as PreInitScene::Awake does for "On_Ok". The caption label has the button's own
// size, which centres the text on it.
GameObject* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                       const std::string& textName, const std::string& caption, const std::string& handler,
                       Color color = kButton) {
    GameObject* go = engine::UI::CreateAnchored(name, parent, kCenter, pos, size);
    engine::UI::AddImage(go, color);
    go->AddComponent<engine::Button>()->onClick.AddBinding(handler);
    engine::UI::CreateLabel(textName, &go->transform(), kCenter, {0, 0}, size, caption, 22);
    return go;
}

// The folders below this one pass their loading texts in English; shown in the player's language.
void ShowLoadingScreenTranslated(const std::string& text) {
    // The match is on the exact English sentence, which also serves as the fallback for Tr. If a
    // caller's wording changes, the text falls through to the last line and is shown untranslated.
    if (text == "Loading menu, please wait.") return ShowLoadingScreen(Tr("txtLoadingMenu", text));
    if (text == "Loading, please wait.") return ShowLoadingScreen(Tr("txtLoadingWait", text));
    ShowLoadingScreen(text);
}

// Both start-up scenes carry this component, so the persistent scene is asked for whichever of
// them is opened first.
void AddLoader(GameObject* parent) {
    GameObject* go = GameObject::Create("DontDestroysLoader", &parent->transform());
    go->AddComponent<DontDestroysLoader>();
}

}  // namespace

// The component goes onto the canvas first and gets its handles at the end, when the widgets
// exist. The loading text and the privacy panel are both built here; PreInitScene::Run hides the
// two and then shows the one that applies.
void BuildPreInitScene(engine::Scene&) {
    GameObject* canvas = MakeCanvas("PreInitCanvas");
    Transform* c = &canvas->transform();
    auto* scene = canvas->AddComponent<PreInitScene>();
    AddLoader(canvas);

    GameObject* loading = engine::UI::CreateAnchored("LoadingText", c, kCenter, {0, 0}, {600, 60});
    engine::UI::CreateLabel("txtPreInitLoading", &loading->transform(), kCenter, {0, 0}, {600, 60}, "Loading...", 28);

    GameObject* panel = engine::UI::CreateAnchored("PrivacyPanel", c, kCenter, {0, 0}, {820, 460});
    engine::UI::AddImage(panel, kPanel);
    Transform* p = &panel->transform();
    engine::UI::CreateLabel("txtPrivacyTitle", p, kCenter, {0, 180}, {760, 50}, "<b>Privacy</b>", 34);
    engine::UI::CreateLabel("txtPrivacyBody", p, kCenter, {0, 75}, {740, 150},
                            "Zelto keeps your progress on this device and, when you play online, sends it with "
                            "anonymous play statistics to the game service. Please read our privacy policy.",
                            21, engine::TextAnchor::MiddleCenter, kDim);
    MakeButton("BtnPrivacyPolicy", p, {0, -20}, {300, 44}, "txtPrivacyPolicy", "Privacy Policy", "On_PrivacyPolicy");

    GameObject* toggleGo = engine::UI::CreateAnchored("AcceptToggle", p, kCenter, {-300, -95}, {40, 40});
    engine::UI::AddImage(toggleGo, kButton);
    auto* toggle = toggleGo->AddComponent<engine::Toggle>();
    GameObject* check = engine::UI::CreateAnchored("Checkmark", &toggleGo->transform(), kCenter, {0, 0}, {26, 26});
    toggle->graphic(engine::UI::AddImage(check, kAccent));
    // The names bound here and in the buttons must match those registered in PreInitScene::Awake.
    // This one passes the new toggle state on, which switches the OK button.
    toggle->onValueChanged.AddBinding("On_AcceptToggle");
    engine::UI::CreateLabel("txtAccept", p, kCenter, {30, -95}, {580, 40}, "I have read and accept the privacy policy",
                            21, engine::TextAnchor::MiddleLeft);

    GameObject* ok = MakeButton("BtnOk", p, {0, -170}, {220, 54}, "txtOk", "OK", "On_Ok", kAccent);

    // These must be set before PreInitScene::Run starts, as it reads them at once. A missing
    // handle raises no error there: without okButton, for example, the toggle would no longer
    // control whether OK can be pressed.
    scene->PrivacyPanel = panel;
    scene->LoadingText = loading;
    scene->okButton = ok;
    scene->acceptToggle = toggleGo;
}

void BuildInitScene(engine::Scene&) {
    GameObject* canvas = MakeCanvas("InitCanvas");
    Transform* c = &canvas->transform();
    auto* init = canvas->AddComponent<InitManager>();
    AddLoader(canvas);
    // The label is handed to InitManager, and the "init.loadingText" trace field reads it from
    // there.
    init->txt_loading = engine::UI::CreateLabel("txt_loading", c, kCenter, {0, 0}, {600, 60}, "loading", 30);

    GameObject* update = engine::UI::CreateAnchored("PanelNewVersion", c, kCenter, {0, -120}, {600, 80});
    engine::UI::AddImage(update, kPanel);
    engine::UI::CreateLabel("txtNewVersion", &update->transform(), kCenter, {0, 0}, {600, 80},
                            "A new version is available.", 22);
    update->AddComponent<UpdateManager>();
}

void RegisterStartupScenes() {
    // Static because the engine is given its address and calls it on later resets. `added` keeps a
    // repeated call from adding the same system twice.
    static StartupReset reset;
    static bool added = false;
    if (!added) {
        added = true;
        engine::Engine::AddSystem(&reset);
    }
    engine::SceneManager::Register(std::string(PreInitSceneName), BuildPreInitScene);
    engine::SceneManager::Register(std::string(InitSceneName), BuildInitScene);
    // Wrapped in a lambda so that each build is counted before the real builder runs.
    engine::SceneManager::Register(DontDestroysLoader::SceneName, [](engine::Scene& s) {
        ++dontDestroysBuilds;
        BuildDontDestroysScene(s);
    });
    // Without a LoadingManager or its panel this reads false, while "loading.text" below reads
    // null without a manager. activeInHierarchy makes a panel under an inactive parent count as
    // not shown.
    engine::Runner::AddTraceField("loading.shown", []() -> std::optional<engine::Json> {
        auto* lm = LoadingManager::i.get();
        auto* p = lm ? lm->PanelLoading.get() : nullptr;
        return engine::Json(p && p->activeInHierarchy());
    });
    engine::Runner::AddTraceField("loading.text", []() -> std::optional<engine::Json> {
        auto* lm = LoadingManager::i.get();
        return lm ? engine::Json(lm->Text()) : engine::Json(nullptr);
    });
    engine::Runner::AddTraceField("init.loadingText", []() -> std::optional<engine::Json> {
        auto* m = InitManager::i.get();
        auto* t = m ? m->txt_loading.get() : nullptr;
        return t ? engine::Json(t->text()) : engine::Json(nullptr);
    });
    engine::Runner::AddTraceField("startup.dontDestroysBuilds",
                                  []() -> std::optional<engine::Json> { return engine::Json(dontDestroysBuilds); });
    RegisterShareTrace();
}

// Needs RegisterStartupScenes to have run, since the scene is loaded by its registered name.
void StartStartupChain() { engine::SceneManager::LoadSceneImmediate(std::string(PreInitSceneName)); }

// Both hooks get the translating wrapper rather than ShowLoadingScreen itself, so the English
// texts passed through them appear in the player's language.
void LinkLoadingScreen() {
    ButonManager::hooks().showLoading = ShowLoadingScreenTranslated;
    OptionsIngameManager::hooks().showLoading = ShowLoadingScreenTranslated;
}

// The persistent scene is requested for every scene name, offline too. The sign-in follows only
// when `online` is true and the scene is none of the three start-up scenes: InitSceneName stops at
// the return even when online, while a game scene goes on to EnsureSignInOutsideChain.
void OnAnySceneLoaded(std::string_view sceneName, bool online) {
    DontDestroysLoader::LoadOnce();
    if (!online || sceneName == PreInitSceneName || sceneName == InitSceneName ||
        sceneName == DontDestroysLoader::SceneName)
        return;
    EnsureSignInOutsideChain();
}

// Does what StartupReset does on an engine reset and clears the start-up sign-in state as well, so
// a test can begin afresh without resetting the engine.
void ResetStartupForTests() {
    DontDestroysLoader::loaded = false;
    dontDestroysBuilds = 0;
    ResetStartupSignInForTests();
}

}  // namespace zelto
