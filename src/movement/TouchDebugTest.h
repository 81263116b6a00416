#pragma once
// Logs the touches of every frame (count and tap counts) and opens the touch diagnostics scene on
// a burst of more than 15 taps with more than 4 fingers, or on V.
#include "platform/core/Component.h"

namespace zelto {

class TouchDebugTest : public engine::Component {
public:
    ZELTO_COMPONENT(TouchDebugTest)
    void Update() override;  // every frame (main thread)
};

}  // namespace zelto
