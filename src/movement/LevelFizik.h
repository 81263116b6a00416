#pragma once
// Applies the level's physics configuration to the player's controller and to the world gravity
// every rendered frame, so the level's values always win over the controller's defaults.
#include <optional>

#include "movement/LevelFizikConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Rigidbody;
}

namespace zelto {

class RigidbodyFirstPersonController;

class LevelFizik : public engine::Component {
public:
    ZELTO_COMPONENT(LevelFizik)
    // Lifts the controller's vertical caps while set (jump pads set it, score boxes and jump pads
    // at scene load clear it). Global, outlives scenes.
    static inline bool MaxHizYDisabled = false;

    std::optional<LevelFizikConfig> levelFizik;  // nothing: the level has no configuration
    engine::Handle<RigidbodyFirstPersonController> player;
    engine::Handle<engine::Rigidbody> rb;

    // Engine hooks (main thread).
    void Start() override;   // takes the registered player
    void Update() override;  // copies the configuration

    // The copy of one frame (also used by tests).
    void Apply();
};

}  // namespace zelto
