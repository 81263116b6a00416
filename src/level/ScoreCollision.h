#pragma once
// A score box of a map. Landing on a box other than the one touched last raises the score event
// of the active mode manager; the session manager turns the landing speed into points and ZP.
// A box tagged "surfslide" is a sliding surface: scoring on it sets GameState::SurfSliding.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
}

namespace zelto {

// What one scoring landing is worth.
struct SkorOdulu {
    int puan = 0;  // points, multiplied by the booster
    int coin = 0;  // ZP, not multiplied by the booster
};

// The reward of a landing at `speed` (length of the full velocity) on a box of multiplier
// `kutuCarpani` in a session of multipliers `skorCarpan` / `zpCarpan`, with the booster
// `activeBoost` and the coin jitter `r` (drawn from [0.95, 1.05]). Whole parts cut toward zero.
SkorOdulu SkorOdulHesapla(float kutuCarpani, float speed, float skorCarpan, float zpCarpan, float activeBoost,
                          float r);

// True when `go` or the body it belongs to is the local player.
bool IsPlayerObject(const engine::GameObject* go);

class ScoreCollision : public engine::Component {
public:
    ZELTO_COMPONENT(ScoreCollision)

    float SkorCarpani = 1.0f;

    // Name of the box touched last by anything, and that box (empty once its scene is gone).
    static inline std::string LastPlane;
    static inline engine::Handle<ScoreCollision> LastTrigger;

    // Engine hook (physics step).
    void OnCollisionEnter(const engine::Collision& c) override;
};

}  // namespace zelto
