#pragma once
// Reports the active scene to the engine's analytics service once a minute ("scene").
#include "platform/core/Component.h"

namespace zelto {

class AnalyticsSceneName : public engine::Component {
public:
    ZELTO_COMPONENT(AnalyticsSceneName)

    // Minutes since the component started.
    static inline int say_dk = 0;
    static constexpr float kPeriod = 60.0f;

    void Start() override;
    void Minute();

    static void ResetForTests() { say_dk = 0; }
};

}  // namespace zelto
