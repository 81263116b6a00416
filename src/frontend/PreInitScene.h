#pragma once
// The first scene: the privacy notice. Once accepted ("True" under `prefkey`) it passes straight
// to "init"; until then OK is usable only while the accept toggle is on.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zelto {

class PreInitScene : public engine::Component {
public:
    ZELTO_COMPONENT(PreInitScene)

    static inline engine::Handle<PreInitScene> i;
    engine::Handle<engine::GameObject> PrivacyPanel, LoadingText, okButton, acceptToggle;
    std::string prefkey = "privacy2";

    // The earliest start-up step: the engine's own analytics and performance reporting off.
    static void InitStepOne();
    // makerSite + "/privacy.html" (the menu's privacy button opens the same page).
    static std::string PrivacyPageUrl();

    void Awake() override;
    void Start() override;
    void On_AcceptToggle(bool on);
    void On_Ok();
    void On_PrivacyPolicy();

private:
    engine::Routine Run();
    bool leaving_ = false;
};

}  // namespace zelto
