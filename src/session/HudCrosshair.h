#pragma once
// The HUD crosshair: a small mark at the screen centre, shown only while a run is in play and the
// scoreboard is not up. Its own object is the one the Showcase mode hides; the component switches
// the mark (a child) so that the Showcase hiding stays in force.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

class HudCrosshair : public engine::Component {
public:
    ZELTO_COMPONENT(HudCrosshair)

    engine::Handle<engine::GameObject> mark;  // the lines

    // The rule: a run in play and no scoreboard.
    static bool Shown(bool gameStarted, bool scoreboardShown) { return gameStarted && !scoreboardShown; }

    // Engine hook (main thread).
    void LateUpdate() override;
};

}  // namespace zelto
