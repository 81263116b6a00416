/*
 * Puts the minimap camera's plane over the player one frame after Start and asks the picture hook
 * to draw it. Snapshot stores the result in hasPicture, and RefreshPanel turns that into the
 * visibility of the panel and toggle button. The HUD part follows the saved choice instead, which
 * the toggle and the options switch both write.
 */
#include "session/MinimapManager.h"

#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "shared/GameState.h"

namespace zelto {

void MinimapManager::Start() {
    i = this;
    if (engine::Camera* cam = cam_Minimap.get()) cam->gameObject().SetActive(false);
    StartRoutine(SnapshotNextFrame());
    if (GameState::OyunMode == OyunMode::Infinite) {
        for (ObjRef* go : {&go_pnlMinimap, &go_pnlMinimapHud, &go_btnToggleMinimap})
            if (*go) (*go)->SetActive(false);
        return;
    }
    if (go_pnlMinimapHud && !Prefs::IsMinimapDisabled()) go_pnlMinimapHud->SetActive(true);
    RefreshPanel();
}

void MinimapManager::RefreshPanel() {
    // The snapshot routine is started on Infinite maps too, so without this return a drawn picture
    // would bring back the panel that Start hid.
    if (GameState::OyunMode == OyunMode::Infinite) return;
    // The Showcase mode hides the whole HUD; a picture arriving later must not bring this back.
    const bool shown = hasPicture && GameState::OyunMode != OyunMode::Showcase;
    for (ObjRef* go : {&go_pnlMinimap, &go_btnToggleMinimap})
        if (*go && (*go)->activeSelf() != shown) (*go)->SetActive(shown);
}

engine::Routine MinimapManager::SnapshotNextFrame() {
    co_await engine::NextFrame();
    Snapshot();
}

void MinimapManager::Snapshot() {
    if (!go_Player) go_Player = engine::GameObject::FindWithTag("Player");
    engine::GameObject* player = go_Player.get();
    engine::GameObject* plane = go_MinimapPlane.get();
    if (!player || !plane) {
        engine::Log::Warning("MinimapManager: no player or minimap plane, no minimap picture");
        return;
    }
    const engine::Vector3 p = player->transform().position();
    // The height is absolute: a player at (5, 20, 8) puts the plane at (5, 100, 8).
    plane->transform().position(engine::Vector3{p.x, 100.0f, p.z});
    engine::Vector3 e = player->transform().eulerAngles();
    e.y += 180.0f;
    plane->transform().eulerAngles(e);
    ++snapshots;
    engine::Camera* cam = cam_Minimap.get();
    // An unset hook or a lost camera gives false, so a failed retake also hides a panel shown
    // earlier.
    hasPicture = cam && pictureRenderer && pictureRenderer(*cam);
    RefreshPanel();
}

void MinimapManager::On_ToggleMinimap() {
    if (!go_pnlMinimapHud) return;
    const bool shown = !go_pnlMinimapHud->activeSelf();
    go_pnlMinimapHud->SetActive(shown);
    // The preference stores the opposite sense, hence the negation.
    Prefs::IsMinimapDisabled(!shown);
}

void MinimapManager::SetMinimapStatus(bool shown) {
    if (go_pnlMinimapHud) go_pnlMinimapHud->SetActive(shown);
    Prefs::IsMinimapDisabled(!shown);
}

}  // namespace zelto
