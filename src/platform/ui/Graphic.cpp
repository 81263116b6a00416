/*
 * Gets the graphic's rectangle through RectOf on its own game object.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() { return RectOf(gameObject()); }

}  // namespace engine
