#pragma once
// Builds the prize viewer ("BicakSahne"): a camera, one model per knife model name of the shared
// catalogue (the glove model is the one named "eldiven"), the turning animation and the viewer
// panel under `canvasRoot` (a canvas of its own when null). Used by the case screen and, when no
// viewer exists yet, by the inventory's inspect.
#include "platform/core/Transform.h"

namespace zelto {

class KutuBicakSahneManager;

KutuBicakSahneManager* BuildBicakSahne(engine::Transform* canvasRoot);

}  // namespace zelto
