/*
 * Asks for advertising consent, stores the answer and holds back the ad networks until there is
 * one. BuildGDPRPanel creates the widgets and the component; Start then decides whether to ask,
 * and the button handlers store the answer and switch panels. Separately, initAdsWithGDPR polls
 * the stored answer and calls StartNetworks once it is set. The two sides share only that stored
 * answer, so either may come first.
 */
#include "ads/GDPRPanel.h"

#include "ads/AdsManagerGDPR.h"
#include "online/NetworkMainMenu.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"

namespace zelto {
using engine::ConsentState;
using engine::GameObject;
using engine::Log;

namespace {
constexpr const char* kRoutine = "routineinitAdsWithGDPR";

// An empty handle is skipped, so the callers need not check that a widget exists.
void Show(const engine::Handle<GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}
}  // namespace

void GDPRPanel::Awake() {
    // A second instance removes itself before registering anything, so the handlers keep pointing
    // at the first.
    if (i && i.get() != this) {
        GameObject::Destroy(&gameObject());
        return;
    }
    i = this;
    // Buttons find their handlers by these names, so each string must match the one bound in
    // BuildGDPRPanel or Confirmation.
    engine::UI::RegisterHandler(
        "On_GdprPersonalizedAccepted_Clicked", [this] { On_GdprPersonalizedAccepted_Clicked(); }, this);
    engine::UI::RegisterHandler(
        "On_GdprRandomAccepted_Clicked", [this] { On_GdprRandomAccepted_Clicked(); }, this);
    engine::UI::RegisterHandler(
        "On_GdprLearnMore_Clicked", [this] { On_GdprLearnMore_Clicked(); }, this);
    engine::UI::RegisterHandler(
        "On_GdprSettings_Clicked", [this] { On_GdprSettings_Clicked(); }, this);
    engine::UI::RegisterHandler(
        "On_GdprConfirmClose_Clicked", [this] { On_GdprConfirmClose_Clicked(); }, this);
}

void GDPRPanel::Start() {
    ConsentAtStart();
    // The hook may be unset, so it is tested before the call.
    std::string scene = GameState::ActiveSceneName ? GameState::ActiveSceneName() : std::string();
    RefreshSettingsButton(scene);
}

void GDPRPanel::OnDestroy() {
    // Only the registered instance clears the handle; a duplicate being destroyed must leave the
    // first one in place.
    if (i.get() == this) i.reset();
}

// The question and both confirmations are children of the canvas. It has to stay active while a
// confirmation is open, even when the question itself is hidden.
void GDPRPanel::ShowPanel(bool on) {
    Show(canvasGdpr,
         on || (panelAccepted && panelAccepted->activeSelf()) || (panelDenied && panelDenied->activeSelf()));
    Show(panelGdpr, on);
}

// Three cases: an existing answer hides the question, an unset one in a listed region shows it,
// and elsewhere Accepted is stored without asking. That last write also ends the wait in
// RoutineInit.
void GDPRPanel::ConsentAtStart() {
    if (AdsManagerGDPR::Consent() != ConsentState::Unset) {
        ShowPanel(false);
    } else if (AdsManagerGDPR::IsGDPRRegion()) {
        Log::Info("GDPR region: asking for consent");
        ShowPanel(true);
    } else {
        ShowPanel(false);
        AdsManagerGDPR::Consent(ConsentState::Accepted);
    }
}

void GDPRPanel::RefreshSettingsButton(const std::string& scene) {
    // Only players in a region that asks get the button, and only in the main menu.
    Show(btnSettings, AdsManagerGDPR::IsGDPRRegion() && scene == GameState::MainMenuSceneName);
}

void GDPRPanel::On_GdprPersonalizedAccepted_Clicked() {
    AdsManagerGDPR::Consent(ConsentState::Accepted);
    Show(panelGdpr, false);
    Show(panelAccepted, true);
    Show(canvasGdpr, true);
    // The answer travels with the save document.
    engine::MainThreadQueue::Post([] {
        if (auto* menu = NetworkMainMenu::i.get()) menu->SendSaveData();
    });
}

void GDPRPanel::On_GdprRandomAccepted_Clicked() {
    AdsManagerGDPR::Consent(ConsentState::Denied);
    Show(panelGdpr, false);
    Show(panelDenied, true);
    Show(canvasGdpr, true);
}

void GDPRPanel::On_GdprLearnMore_Clicked() { engine::Services::UrlOpener().OpenURL(ConfigApi::urlGdrpLearnMode()); }

void GDPRPanel::On_GdprSettings_Clicked() {
    // Both confirmations are hidden first, so the question does not open together with an earlier
    // one.
    Show(panelAccepted, false);
    Show(panelDenied, false);
    ShowPanel(true);
}

void GDPRPanel::On_GdprConfirmClose_Clicked() {
    // The order matters: ShowPanel keeps the canvas on while a confirmation is active, so closing
    // them afterwards would leave the backdrop on screen.
    Show(panelAccepted, false);
    Show(panelDenied, false);
    ShowPanel(false);
}

void GDPRPanel::initAdsWithGDPR() {
    Log::Info("initAdsWithGDPR");
    // Keeps a second call from scheduling another routine, both during the wait and after the
    // networks have started.
    if (waiting_ || AdsManagerGDPR::started) return;
    waiting_ = true;
    // The first check comes after one second, even when an answer is already stored.
    InvokeRepeating([this] { RoutineInit(); }, 1.0f, 1.0f, kRoutine);
}

// Runs once a second and stays scheduled while the answer is unset. An answer given 3.4 seconds
// after the request is picked up by the check at about 4 seconds.
void GDPRPanel::RoutineInit() {
    if (AdsManagerGDPR::Consent() == ConsentState::Unset) {
        Log::Info("routineinitAdsWithGDPR gdpr bekliyor");
        return;
    }
    // Stops the repetition under the same name it was scheduled with; from here on the started
    // flag blocks further requests.
    CancelInvoke(kRoutine);
    waiting_ = false;
    AdsManagerGDPR::StartNetworks();
}

namespace {
// The click is bound by handler name, not to a function, so a button can be built before the
// component that registers the handler.
GameObject* Button(const char* name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                   const char* handler, const char* label, engine::Color color) {
    GameObject* b = engine::UI::CreateAnchored(name, parent, {0.5f, 0.5f}, pos, size);
    engine::UI::AddImage(b, color);
    b->AddComponent<engine::Button>()->onClick.AddBinding(handler);
    engine::UI::CreateLabel(std::string("txt") + name, &b->transform(), {0.5f, 0.5f}, {0, 0}, size, label, 22);
    return b;
}

// Both confirmations share one close handler, which hides whichever is open.
GameObject* Confirmation(const char* name, engine::Transform* parent, const char* text) {
    GameObject* p = engine::UI::CreateAnchored(name, parent, {0.5f, 0.5f}, {0, 0}, {640, 240}, false);
    engine::UI::AddImage(p, {0.08f, 0.1f, 0.16f, 0.98f});
    engine::UI::CreateLabel(std::string("txt") + name, &p->transform(), {0.5f, 0.5f}, {0, 40}, {600, 110}, text, 22);
    Button((std::string("btnOk") + name).c_str(), &p->transform(), {0, -70}, {200, 56}, "On_GdprConfirmClose_Clicked",
           "OK", {0.15f, 0.55f, 0.95f, 1});
    return p;
}
}  // namespace

GDPRPanel* BuildGDPRPanel() {
    // Awake sets this handle, so later calls return the same panel and create no second canvas.
    if (GDPRPanel::i) return GDPRPanel::i.get();
    GameObject* canvasGo = engine::UI::CreateCanvas("GDPRCanvas", 90);
    auto* canvas = canvasGo->GetComponent<engine::Canvas>();
    canvas->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas->referenceResolution({1280, 720});
    canvas->matchWidthOrHeight(0.5f);
    engine::RectOf(*canvasGo).Stretch();
    // The canvas outlives scene changes, and with it the component and any wait in progress.
    GameObject::DontDestroyOnLoad(canvasGo);

    // The consent canvas proper (the dimmed backdrop); the settings button sits beside it.
    GameObject* dim = engine::UI::CreateWidget("CanvasGdpr", &canvasGo->transform());
    engine::RectOf(*dim).Stretch();
    engine::UI::AddImage(dim, {0, 0, 0, 0.6f});
    GameObject* panel = engine::UI::CreateAnchored("PanelGdpr", &dim->transform(), {0.5f, 0.5f}, {0, 0}, {760, 400});
    engine::UI::AddImage(panel, {0.08f, 0.1f, 0.16f, 0.98f});
    engine::UI::CreateLabel("txtGdprTitle", &panel->transform(), {0.5f, 0.5f}, {0, 150}, {700, 50}, "Your privacy", 30);
    engine::UI::CreateLabel("txtGdprMessage", &panel->transform(), {0.5f, 0.5f}, {0, 60}, {700, 110},
                            "We show ads to keep Zelto free. May our partners use your data to show ads that suit "
                            "you? You can change this later in the menu.",
                            20);
    Button("btnGdprPersonalized", &panel->transform(), {-180, -60}, {320, 64}, "On_GdprPersonalizedAccepted_Clicked",
           "Yes, personalised ads", {0.0f, 0.68f, 0.18f, 1});
    Button("btnGdprRandom", &panel->transform(), {180, -60}, {320, 64}, "On_GdprRandomAccepted_Clicked",
           "No, random ads", {0.45f, 0.45f, 0.5f, 1});
    Button("btnGdprLearnMore", &panel->transform(), {0, -150}, {240, 44}, "On_GdprLearnMore_Clicked", "Learn more",
           {0.12f, 0.16f, 0.26f, 1});
    GameObject* accepted =
        Confirmation("PanelGdprAccepted", &dim->transform(), "Thank you. You will see ads chosen for you.");
    GameObject* denied =
        Confirmation("PanelGdprDenied", &dim->transform(), "Thank you. Your data is not used to choose ads.");
    GameObject* settings =
        engine::UI::CreateAnchored("btnGdprSettings", &canvasGo->transform(), {0, 0}, {110, 40}, {200, 44}, false);
    engine::UI::AddImage(settings, {0.12f, 0.16f, 0.26f, 0.9f});
    settings->AddComponent<engine::Button>()->onClick.AddBinding("On_GdprSettings_Clicked");
    engine::UI::CreateLabel("txtGdprSettings", &settings->transform(), {0.5f, 0.5f}, {0, 0}, {200, 44}, "Ad privacy",
                            18);

    // The component sits on the outer canvas, not on the backdrop, so hiding the backdrop does not
    // deactivate it. Its widget fields are filled only after AddComponent, so Awake must not use
    // them; Start does.
    auto* gdpr = canvasGo->AddComponent<GDPRPanel>();
    gdpr->canvasGdpr = dim;
    gdpr->panelGdpr = panel;
    gdpr->panelAccepted = accepted;
    gdpr->panelDenied = denied;
    gdpr->btnSettings = settings;
    // Hidden until ConsentAtStart decides. The settings button is a sibling of the backdrop and is
    // not affected.
    dim->SetActive(false);
    return gdpr;
}

}  // namespace zelto
