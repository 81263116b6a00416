#pragma once
// The third-person body's cape and player effect, set from the equipped items when it starts.
#include <string>

#include "economy/ItemBilgi.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace zelto {

class TpsCape : public engine::Component {
public:
    ZELTO_COMPONENT(TpsCape)

    engine::Handle<ItemBilgiCapeMaterials> itemBilgiCapeMaterials;  // empty: the shipped cape materials
    engine::Handle<engine::GameObject> goCape;                      // the cape object
    engine::Handle<engine::GameObject> goPlayerEffect;              // one child per effect
    std::string capePath, playerEffectPath, capeMaterialsPath;

    // Cape index c shows material c mod count; c = 0 and multiples of the count show no cape.
    static bool CapeShown(int c, int count);

    void CapeAyarla();
    void PlayerEffectAyarla();
    void Start() override;
};

}  // namespace zelto
