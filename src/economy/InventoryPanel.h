#pragma once
// Builds the inventory panel under a canvas (the main menu and the shop use it): the scrolling
// list, the cell template, the count and balance texts, the close and shop buttons, and the
// InventoryManager wired to them with the shipped catalogue. The panel starts hidden.
#include "platform/core/Transform.h"

namespace zelto {

class InventoryManager;

InventoryManager* BuildInventoryPanel(engine::Transform* canvasRoot);

}  // namespace zelto
