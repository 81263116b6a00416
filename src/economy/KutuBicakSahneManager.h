#pragma once
// The 3D prize viewer: one model per knife model name (in IsimlerBaseTekil order) and the glove
// model. Showing a prize hides the others, paints the model with the prize's materials, starts
// the viewer's "Oynat" animation and shows the viewer panel.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Renderer.h"
#include "platform/media/Animator.h"
#include "platform/ui/Text.h"

namespace zelto {

class KutuBicakSahneManager : public engine::Component {
public:
    ZELTO_COMPONENT(KutuBicakSahneManager)
    // The live viewer (the inventory's inspect finds it here).
    static inline engine::Handle<KutuBicakSahneManager> i;

    std::vector<engine::Handle<engine::GameObject>> Modeller;
    engine::Handle<engine::GameObject> eldivenModel;
    engine::Handle<engine::MeshRenderer> eldivenRenderer;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Text> txtIsim;
    engine::Handle<engine::Text> txtIsimBase;
    engine::Handle<engine::Text> txtFiyat;  // the full price when an owned item is inspected
    engine::Handle<engine::GameObject> panel;

    // Shows a knife: name text, "★" + model name, the model of that name with the materials of
    // knife `materyalIndex`. Stops (the model error logged) when the model name is unknown.
    void Degistir(const std::string& isim, const std::string& isimBase, int materyalIndex);
    // Shows a glove with the material of glove `eldivenIndex`.
    void DegistirEldiven(const std::string& isim, int eldivenIndex);

    // The model shown (-1: none, or the glove).
    int aktifModel = -1;
    bool eldivenGosteriliyor = false;

    void Awake() override;
    void OnDestroy() override;

private:
    void HepsiniGizle();
    void Oynat();
};

}  // namespace zelto
