#pragma once
// The new-version panel of the start-up scene: it hides itself at its first frame and nothing
// shows it again (the menu's update check has its own panel).
#include "platform/core/Component.h"

namespace zelto {

class UpdateManager : public engine::Component {
public:
    ZELTO_COMPONENT(UpdateManager)
    void Start() override;
};

}  // namespace zelto
