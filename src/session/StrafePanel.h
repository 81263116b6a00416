#pragma once
// The strafe stats of a run: the HUD speedometer under the crosshair and, beside the score board
// at the end of a run, a panel with the speed-over-time graph and the per-jump table.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace zelto {

class BarGraph;

class StrafePanel : public engine::Component {
public:
    ZELTO_COMPONENT(StrafePanel)
    static constexpr int kRows = 10;  // the table shows the last ten jumps

    engine::GameObject* board = nullptr;  // the score board it follows
    engine::GameObject* panel = nullptr;
    BarGraph* graph = nullptr;
    engine::Text* peak = nullptr;
    std::vector<std::vector<engine::Text*>> rows;  // # | air | gain | sync | eff
    // The room's score list (built by the room client) takes the same place: two tabs choose.
    engine::GameObject* tabs = nullptr;
    engine::Text* tabRoom = nullptr;
    engine::Text* tabStrafe = nullptr;
    // The tab last chosen, kept for the process; offline there is no room list to choose.
    static inline bool showStrafe = true;
    void ShowTab(bool strafe);

    void LateUpdate() override;  // shows and fills the panel while the score board is up
    void Fill();

private:
    bool shown_ = false;
    engine::Handle<engine::GameObject> room_;
};

// Builds the speedometer on the HUD and the panel to the right of the score board (game2).
void AttachStrafeStats(engine::Transform& hud, engine::Transform& scoreboardCanvas, engine::GameObject& board);

}  // namespace zelto
