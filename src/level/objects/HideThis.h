#pragma once
// Hides its object `thisTime` seconds after each time it becomes active (pop-up hints, flashes).
#include "platform/core/Component.h"

namespace zelto {

class HideThis : public engine::Component {
public:
    ZELTO_CLONEABLE(HideThis)

    int thisTime = 0;          // seconds
    bool controlStart = true;  // a hide is to be scheduled

    // Engine hook (each fixed step while active): schedules the hide.
    void FixedUpdate() override;

private:
    void Gizle();
};

}  // namespace zelto
