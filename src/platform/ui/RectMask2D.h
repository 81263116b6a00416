#pragma once
// Clips everything below its object to the object's rectangle, as a scroll view's viewport does:
// draw items below it carry the clip rectangle and pointers outside it do not reach them. Masks
// nest (the rectangles intersect). Only enabled masks on active objects clip.
#include "platform/core/Component.h"

namespace engine {

class RectMask2D : public Component {
public:
    ZELTO_CLONEABLE(RectMask2D)
};

}  // namespace engine
