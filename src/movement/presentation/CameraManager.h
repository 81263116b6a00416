#pragma once
// The game scene's view modes: first person (arms and knife, the first-person camera) and third
// person (the third-person camera, the body with its cape). One per game scene; the mode is
// global and starts as Fps whenever a game scene starts.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Renderer.h"

namespace zelto {

class ModelRenderer;

enum class CameraMode { Fps = 0, Tps = 1 };

class CameraManager : public engine::Component {
public:
    ZELTO_COMPONENT(CameraManager)

    engine::Handle<engine::GameObject> cam_fps, cam_tps;  // the two camera objects
    engine::Handle<engine::Camera> camFps, camTps;         // their cameras (taken at start)
    engine::Handle<engine::GameObject> go_tpsmodel;        // third-person body model
    engine::Handle<engine::GameObject> go_fpseller;        // first-person arms
    engine::Handle<engine::GameObject> go_fpsbicak;        // first-person knife
    engine::Handle<ModelRenderer> rend_cape, rend_player;  // cape and body renderers
    // Content names the objects by path; empty paths keep what code set.
    std::string camFpsPath, camTpsPath, tpsModelPath, fpsArmsPath, fpsKnifePath, capePath, bodyPath;

    static inline CameraMode activeMode = CameraMode::Fps;

    void changeCameraMode(CameraMode mode);
    // Tps <-> Fps; the in-game view button's action ("toggleCameraMode").
    void toggleCameraMode();

    void Awake() override;  // offers "toggleCameraMode" to buttons
    void Start() override;  // resolves the content paths, takes the two cameras, switches to Fps
};

}  // namespace zelto
