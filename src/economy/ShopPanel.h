#pragma once
// Builds the shop under a canvas, together with the inventory panel it shares its object with:
// the scrolling list of items on sale, the cell template, the balance and refusal texts, the
// close and inventory buttons. Both panels start hidden; ShopManager::OpenShop shows the shop.
#include "platform/core/Transform.h"

namespace zelto {

class ShopManager;

ShopManager* BuildShopPanel(engine::Transform* canvasRoot);

}  // namespace zelto
