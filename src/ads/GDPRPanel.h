#pragma once
// The consent panel: built in code on a canvas that lives for the process. In a consent region
// without a stored answer it asks (personalised or not, with a confirmation of either); elsewhere
// it stores "accepted" at once and never shows. initAdsWithGDPR waits for an answer, then starts
// the networks.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace zelto {

class GDPRPanel : public engine::Component {
public:
    ZELTO_COMPONENT(GDPRPanel)
    static inline engine::Handle<GDPRPanel> i;

    engine::Handle<engine::GameObject> canvasGdpr, panelGdpr, panelAccepted, panelDenied, btnSettings;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void initAdsWithGDPR();
    void On_GdprPersonalizedAccepted_Clicked();
    void On_GdprRandomAccepted_Clicked();
    void On_GdprLearnMore_Clicked();
    void On_GdprSettings_Clicked();  // asks again
    void On_GdprConfirmClose_Clicked();
    bool waiting() const { return waiting_; }

    // The consent step at creation (also after a test changed the region or the answer).
    void ConsentAtStart();
    // The settings button shows in the main menu of a consent region only.
    void RefreshSettingsButton(const std::string& scene);

private:
    void RoutineInit();
    void ShowPanel(bool on);
    bool waiting_ = false;
};

// The panel's canvas and widgets, kept for the whole process (a second call returns the first).
GDPRPanel* BuildGDPRPanel();

}  // namespace zelto
