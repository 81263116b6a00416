#pragma once
// The HUD minimap: a still overhead picture taken once, one frame after the session starts, from
// above the player's start position. The toggle button and the in-game options show or hide it;
// the choice is saved (IsMinimapDisabled). Infinite maps have no minimap.
// The panel and its toggle stay hidden until a renderer has really drawn the picture
// (`pictureRenderer`); the show/hide choice is kept and saved all the same.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace zelto {

class MinimapManager : public engine::Component {
public:
    ZELTO_COMPONENT(MinimapManager)
    static inline engine::Handle<MinimapManager> i;

    using ObjRef = engine::Handle<engine::GameObject>;
    ObjRef go_MinimapPlane;  // carries the overhead camera
    ObjRef go_Player;
    engine::Handle<engine::Camera> cam_Minimap;     // rendered on demand into the picture
    engine::Handle<engine::Camera> cam_MinimapHud;
    ObjRef go_pnlMinimap, go_pnlMinimapHud, go_btnToggleMinimap;

    int snapshots = 0;        // snapshots taken (camera placed)
    bool hasPicture = false;  // a renderer drew the last snapshot

    // Draws the camera once into the minimap picture; true when it made one. Unset (headless, and
    // the desktop renderer for now): no picture, so no panel.
    static inline std::function<bool(engine::Camera&)> pictureRenderer;

    // Places the overhead camera above the player and takes the picture.
    void Snapshot();
    // The toggle button.
    void On_ToggleMinimap();
    // The in-game options' switch.
    void SetMinimapStatus(bool shown);
    // Shows the panel and its toggle when there is a picture (never on Infinite or Showcase maps).
    void RefreshPanel();

    // Engine hook (main thread).
    void Start() override;

private:
    engine::Routine SnapshotNextFrame();
};

}  // namespace zelto
