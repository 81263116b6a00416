#pragma once
// Keeps a level object's animation at the phase the server clock gives, so every player of a room
// sees a moving obstacle in the same place.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Animator;
}

namespace zelto {

class ServerTimeAnimSync : public engine::Component {
public:
    ZELTO_COMPONENT(ServerTimeAnimSync)

    engine::Handle<engine::Animator> anim;  // empty: the animator on this object
    double serverTime = 0;
    float elapsed = 0;  // seconds since the server clock was received

    // Normalised time in [0, 1) of a clip `length` seconds long at server second `seconds`.
    static double Phase(double seconds, double length);
    // Restarts the current state of layer 0 at the server-clock phase.
    void SyncAnim();
    // Every such object of the loaded scenes (the room client's "servertime", a run start, a fall).
    static void SyncAll();

    void Awake() override;
    void Update() override;
};

}  // namespace zelto
