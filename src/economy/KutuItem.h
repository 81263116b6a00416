#pragma once
// One cell of the case strip: picture, model-name text, name text on a black background. Cells
// are copies of a template, so their widget links are clone-aware.
#include "economy/KutuItemBilgi.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRef.h"

namespace zelto {

class KutuItem : public engine::Component {
public:
    ZELTO_CLONEABLE(KutuItem)

    engine::WidgetRef<engine::Image> resim;
    engine::WidgetRef<engine::Text> txtIsimBase;
    engine::WidgetRef<engine::Text> txtIsim;
    engine::WidgetRef<engine::Image> arkaPlan;

    // Shows a draw.
    void Ayarla(const KutuItemBilgi& bilgi);
    // What the cell shows (for traces and tests).
    KutuItemBilgi bilgi;
};

}  // namespace zelto
