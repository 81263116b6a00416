#pragma once
// The in-game hints of the base game scene. It owns the flag the session's run start reads to
// release the player (hintShown): set when the manager is created, cleared by the preference store
// when the player changes the hints setting.
#include <vector>

#include "platform/core/Component.h"
#include "session/modes/ObjeRef.h"

namespace zelto {

class TutorialHintManager : public engine::Component {
public:
    ZELTO_COMPONENT(TutorialHintManager)

    static inline bool hintShown = false;
    ObjeRef pnlTutorialHint;              // the hint panel
    std::vector<ObjeRef> goIngameHints;   // hint pages
    ObjeRef pnlIngameHints;

    // Engine hooks (main thread): Awake sets hintShown and tells the session about it; the first
    // frame lays the pages out and hides the panel; OnDestroy takes the session link back.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline const TutorialHintManager* owner_ = nullptr;  // the one whose link is installed
};

}  // namespace zelto
