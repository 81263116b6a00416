#include "frontend/OptionsPanel.h"

#include "platform/core/Log.h"

namespace zelto {

// Placeholder until the panel lands.
engine::GameObject* BuildOptionsPanel(engine::Transform*) { return nullptr; }
void OpenOptionsPanel() { engine::Log::Warning("options panel not built yet"); }

}  // namespace zelto
