#pragma once
// Builds the identity panel of the menus: the own avatar (click: the avatar picker), the chosen
// flag (click: the flag picker), the strip of the avatars of the players online, and the two
// pickers, under `canvasRoot` (null: a canvas of its own, above the others). The panel starts
// hidden; the components sit on an object that stays active, so a fresh install gets its avatar
// and the flag images their flag at once.
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace zelto {

class AvatarPanel;
class AvatarSelectCanvas;
class FlagsSelectCanvas;

struct IdentityPanelParts {
    engine::GameObject* panel = nullptr;  // shown by Open, hidden by its close button
    AvatarPanel* avatars = nullptr;
    AvatarSelectCanvas* avatarPicker = nullptr;
    FlagsSelectCanvas* flagPicker = nullptr;
};

IdentityPanelParts BuildIdentityPanel(engine::Transform* canvasRoot);

}  // namespace zelto
