#pragma once
// Announces a settings panel becoming visible or hidden, so the game camera can blur the
// background behind it.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace zelto {

class SettingsCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(SettingsCanvas)

    static engine::Event<>& OnEnabled();
    static engine::Event<>& OnDisabled();

    void OnEnable() override;   // raises OnEnabled
    void OnDisable() override;  // raises OnDisabled
};

}  // namespace zelto
