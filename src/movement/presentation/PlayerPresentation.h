#pragma once
// Puts the player's presentation on a player object: the arms with the knife models and their
// animator (KnifeController), the third-person camera and body with cape and effects
// (CameraManager, TPSCameraHelper, TpsCape), the movement sound (PlayerAudioControl), head bob,
// the blurred background (GameCamera), and optionally the scene's ambient sound and music
// (AmbientAudioManager, SesTercihKontrol). As a component, it builds the rig when it wakes.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace zelto {

struct PresentationOptions {
    engine::Vector3 tpsCameraPosition{0.0f, 1.0f, -4.2f};  // local to the player
    std::string movementClip = "movement";
    float movementVolume = 0.45f;
    bool ambient = true;
    std::string ambientClip = "ambient";
    bool music = true;
    std::string musicClip = "gamemusic";
};

// Builds the rig under `player` (its first-person camera is the first camera below it; one is
// made at (0, 0.6, 0) when there is none). Returns false, with a logged error, when the player
// already has a presentation.
bool BuildPlayerPresentation(engine::GameObject& player, const PresentationOptions& options = {});

class PlayerPresentation : public engine::Component {
public:
    ZELTO_COMPONENT(PlayerPresentation)
    PresentationOptions options;
    void Awake() override;
};

}  // namespace zelto
