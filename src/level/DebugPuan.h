#pragma once
// Diagnostics: logs the saved lifetime counters when created.
#include "platform/core/Component.h"

namespace zelto {

class DebugPuan : public engine::Component {
public:
    ZELTO_COMPONENT(DebugPuan)
    void Awake() override;
};

}  // namespace zelto
