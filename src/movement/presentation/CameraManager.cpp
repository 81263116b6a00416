/*
 * Switches a scene between first- and third-person view by enabling and disabling objects and
 * renderers that stay in the scene. Awake offers the toggle to the UI, and Start resolves the
 * references and then applies the first mode. Both the toggle and Start go through
 * changeCameraMode, which also records the mode in a static shared by the whole program.
 */
#include "movement/presentation/CameraManager.h"

#include <functional>

#include "movement/SceneRefs.h"
#include "movement/presentation/ModelRenderer.h"
#include "platform/ui/UI.h"

namespace zelto {

namespace {
void Show(const engine::Handle<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}
void Enable(engine::Component* c, bool on) {
    if (c) c->enabled(on);
}
}  // namespace

void CameraManager::Awake() {
    engine::UI::RegisterHandler("toggleCameraMode", std::function<void()>([this] { toggleCameraMode(); }), this);
}

void CameraManager::Start() {
    // Paths resolve here, once every object of the scene (and the built rig) exists.
    ResolveInto(*this, "cam_fps", camFpsPath, cam_fps);
    ResolveInto(*this, "cam_tps", camTpsPath, cam_tps);
    ResolveInto(*this, "go_tpsmodel", tpsModelPath, go_tpsmodel);
    ResolveInto(*this, "go_fpseller", fpsArmsPath, go_fpseller);
    ResolveInto(*this, "go_fpsbicak", fpsKnifePath, go_fpsbicak);
    // Assigned directly, so the empty check is what keeps a renderer that code has already set.
    if (!capePath.empty()) rend_cape = ResolveComponent<ModelRenderer>(*this, capePath);
    if (!bodyPath.empty()) rend_player = ResolveComponent<ModelRenderer>(*this, bodyPath);
    if (auto* f = cam_fps.get()) camFps = f->GetComponent<engine::Camera>();
    if (auto* t = cam_tps.get()) camTps = t->GetComponent<engine::Camera>();
    // The static mode survives a scene change; this call sets it back to Fps along with the
    // objects.
    changeCameraMode(CameraMode::Fps);
}

void CameraManager::changeCameraMode(CameraMode mode) {
    // Both modes' parts go off first, so each branch below lists just what it shows.
    Enable(camFps.get(), false);
    Show(cam_tps, false);
    Enable(rend_cape.get(), false);
    Enable(rend_player.get(), false);
    Show(go_fpseller, false);
    Show(go_fpsbicak, false);
    if (mode == CameraMode::Tps) {
        Show(cam_tps, true);
        Enable(rend_cape.get(), true);
        Enable(rend_player.get(), true);
        Show(go_tpsmodel, true);
    } else {
        Show(go_fpseller, true);
        Show(go_fpsbicak, true);
        Enable(camFps.get(), true);
    }
    activeMode = mode;
}

void CameraManager::toggleCameraMode() {
    changeCameraMode(activeMode == CameraMode::Tps ? CameraMode::Fps : CameraMode::Tps);
}

}  // namespace zelto
