#include "frontend/PreInitScene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UI.h"
#include "shared/ConfigApi.h"

namespace zelto {

void PreInitScene::InitStepOne() {
    // The engine here has no analytics or performance reporting of its own: the analytics sink
    // only records the game's own events (docs/frontend.md, Start-up), so there is nothing to
    // switch off.
}

std::string PreInitScene::PrivacyPageUrl() {
    std::string site = engine::Settings::GetString("makerSite", ConfigApi::apiBase());
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + "/privacy.html";
}

void PreInitScene::Awake() {
    i = this;
    engine::UI::RegisterHandler(
        "On_AcceptToggle",
        [this](const engine::UICall& c) { On_AcceptToggle(c.arg.is_boolean() && c.arg.get<bool>()); }, this);
    engine::UI::RegisterHandler(
        "On_Ok", [this] { On_Ok(); }, this);
    engine::UI::RegisterHandler(
        "On_PrivacyPolicy", [this] { On_PrivacyPolicy(); }, this);
}

void PreInitScene::Start() { StartRoutine(Run()); }

engine::Routine PreInitScene::Run() {
    InitStepOne();
    if (auto* p = PrivacyPanel.get()) p->SetActive(false);
    if (auto* t = LoadingText.get()) t->SetActive(false);
    if (engine::Preferences::Store().GetString(prefkey) == "True") {
        if (auto* t = LoadingText.get()) t->SetActive(true);
        co_await engine::EndOfFrame();
        engine::SceneManager::LoadScene("init");
        co_return;
    }
    if (auto* p = PrivacyPanel.get()) p->SetActive(true);
    bool on = false;
    if (auto* go = acceptToggle.get())
        if (auto* t = go->GetComponent<engine::Toggle>()) on = t->isOn();
    On_AcceptToggle(on);
}

void PreInitScene::On_AcceptToggle(bool on) {
    if (auto* go = okButton.get())
        if (auto* b = go->GetComponent<engine::Button>()) b->interactable(on);
}

void PreInitScene::On_Ok() {
    if (leaving_) return;
    bool on = false;
    if (auto* go = acceptToggle.get())
        if (auto* t = go->GetComponent<engine::Toggle>()) on = t->isOn();
    // Straight into the store, as the value is read before anything else of the save exists.
    engine::Preferences::Store().SetString(prefkey, on ? "True" : "False");
    leaving_ = true;
    engine::SceneManager::LoadScene("init");
}

void PreInitScene::On_PrivacyPolicy() {
    engine::Log::Info("On_PrivacyPolicy");
    engine::Services::UrlOpener().OpenURL(PrivacyPageUrl());
}

}  // namespace zelto
