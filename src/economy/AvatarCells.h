#pragma once
// The cells of the avatar lists: a picker cell (`AvatarSelectItem`, carries the avatar index it
// stands for) and a strip cell of the online players (`AvatarItem`). Both are copied from
// templates, so their picture link is clone-aware.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetRef.h"

namespace zelto {

class AvatarSelectItem : public engine::Component {
public:
    ZELTO_CLONEABLE(AvatarSelectItem)
    int avatar_id = -1;
    engine::WidgetRef<engine::Image> resim;
};

class AvatarItem : public engine::Component {
public:
    ZELTO_CLONEABLE(AvatarItem)
    engine::WidgetRef<engine::Image> resim;
};

}  // namespace zelto
