#pragma once
// Watches the local player's fixed steps for the strafe analysis (movement/StrafeAnalysis.h) and
// drives the HUD speedometer. It only reads the controller; it must be created after the player
// so that its fixed step runs after the controller's in the same tick.
#include "movement/StrafeAnalysis.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Text;
}

namespace zelto {

class StrafeMeter : public engine::Component {
public:
    ZELTO_COMPONENT(StrafeMeter)
    static inline engine::Handle<StrafeMeter> i;

    engine::Text* speedometer = nullptr;  // optional HUD label

    // The meter of the active scene, created when missing.
    static StrafeMeter* Ensure();
    // Puts a meter into every scene that loads (idempotent).
    static void Install();

    const StrafeAnalysis& analysis() const { return analysis_; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;  // the speedometer's number and colour

private:
    StrafeAnalysis analysis_;
    bool wasStarted_ = false;
};

}  // namespace zelto
