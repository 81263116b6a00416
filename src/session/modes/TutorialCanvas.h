#pragma once
// The main menu's tutorial offer: shown until the player declines it for good (the saved
// TutorialStatus), and only while the remote configuration offers the tutorial. Starting the
// tutorial is the menu's selection of the Parkour map Tutorial.
#include "platform/core/Component.h"
#include "session/modes/ObjeRef.h"

namespace zelto {

class TutorialCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(TutorialCanvas)

    ObjeRef tutorialPanel;
    static inline bool tutorial_enabled = true;  // the remote configuration may switch it

    // The "don't show again" button: stores TutorialStatus = true and closes the offer.
    void DontShowAgain();

    // Engine hooks (main thread): Awake resolves the panel and registers the button handler; the
    // first frame shows or hides the offer.
    void Awake() override;
    void Start() override;
};

}  // namespace zelto
