#pragma once
// Fall detection on the local player: below ResetY (checked once a second, the first time at
// once) or touching ground tagged "zemin" (at once), the fall is reported to the active mode
// manager and the controller's 180 degree flag is cleared.
#include "platform/core/Component.h"

namespace zelto {

class PlayerDownControl : public engine::Component {
public:
    ZELTO_COMPONENT(PlayerDownControl)

    float ResetY = -5.0f;

    // Sets the own body's velocity and spin to zero (nothing calls it).
    void HizSifirla();
    // The height test of one check.
    void Kontrol();

    // Engine hooks (main thread / physics step).
    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    void Dustu();
};

// Map content: the height below which the local player counts as fallen on this map. It sets
// the player's PlayerDownControl when the map starts.
class LevelResetY : public engine::Component {
public:
    ZELTO_COMPONENT(LevelResetY)
    float ResetY = -5.0f;
    void Start() override;
};

}  // namespace zelto
