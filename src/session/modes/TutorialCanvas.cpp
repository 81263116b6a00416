/*
 * Shows or hides the menu's tutorial panel from a saved choice and a static switch, and saves the
 * choice when the button is pressed.
 */
#include "session/modes/TutorialCanvas.h"

#include "movement/SceneRefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"

namespace zelto {

void TutorialCanvas::Awake() {
    ResolveInto(*this, "tutorialPanel", tutorialPanel.yol, tutorialPanel.obj);
    engine::UI::RegisterHandler("DontShowAgain", std::function<void()>([this] { DontShowAgain(); }), this);
}

void TutorialCanvas::Start() {
    // Read once at start, so changing the switch later does not move the panel.
    if (engine::GameObject* p = tutorialPanel.get()) p->SetActive(!Prefs::TutorialStatus() && tutorial_enabled);
}

void TutorialCanvas::DontShowAgain() {
    Prefs::TutorialStatus(true);
    if (engine::GameObject* p = tutorialPanel.get()) p->SetActive(false);
}

}  // namespace zelto
