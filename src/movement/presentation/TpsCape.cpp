/*
 * Start resolves whichever references have a path, then applies the equipped cape and player
 * effect. Both setters read the equipped index afresh on each call, so they can be called again
 * after a change, and each leaves the scene alone when its object is missing.
 */
#include "movement/presentation/TpsCape.h"

#include "economy/InventoryHelpers.h"
#include "economy/ItemCatalogue.h"
#include "movement/SceneRefs.h"
#include "movement/presentation/ModelRenderer.h"
#include "platform/core/Log.h"

namespace zelto {
using engine::Log;

// count is tested first because c % 0 is undefined. With 5 materials, index 7 shows material 2,
// while 0, 5 and 10 show none, so material 0 is never worn.
bool TpsCape::CapeShown(int c, int count) { return count > 0 && c != 0 && c % count != 0; }

void TpsCape::Start() {
    if (!capePath.empty()) ResolveInto(*this, "goCape", capePath, goCape);
    if (!playerEffectPath.empty()) ResolveInto(*this, "goPlayerEffect", playerEffectPath, goPlayerEffect);
    if (!capeMaterialsPath.empty()) itemBilgiCapeMaterials = ResolveComponent<ItemBilgiCapeMaterials>(*this, capeMaterialsPath);
    CapeAyarla();
    PlayerEffectAyarla();
}

void TpsCape::CapeAyarla() {
    engine::GameObject* cape = goCape.get();
    if (!cape) return;
    const std::vector<engine::Color>& mats = itemBilgiCapeMaterials ? itemBilgiCapeMaterials->MaterialsCape
                                                                    : ItemCatalogue::Default().capeMaterials;
    const int count = static_cast<int>(mats.size());
    const int c = InventoryHelpers::aktifCape();
    if (count == 0 && c != 0) Log::Error("TpsCape: no cape materials, the cape stays hidden");
    if (!CapeShown(c, count)) {
        cape->SetActive(false);
        return;
    }
    // A negative stored index would give a negative remainder; such an index shows no cape.
    const int idx = c % count;
    // CapeShown lets -3 of 5 through, since the remainder -3 is not zero; cast to size_t it would
    // index far outside the list.
    if (idx < 0) {
        Log::Error("TpsCape: equipped cape " + std::to_string(c) + " is not a cape");
        cape->SetActive(false);
        return;
    }
    cape->SetActive(true);
    if (auto* r = cape->GetComponent<ModelRenderer>()) r->material(0, mats[static_cast<size_t>(idx)]);
}

void TpsCape::PlayerEffectAyarla() {
    Log::Warning("TODO: PlayerEffectAyarlaTps2");
    engine::GameObject* fx = goPlayerEffect.get();
    if (!fx) return;
    const int e = InventoryHelpers::aktifPlayerEffect();
    const auto& children = fx->transform().children();
    // All children go off first, so at most one stays on after a change, and an index of 0 or
    // below leaves none.
    for (auto* ch : children) ch->gameObject().SetActive(false);
    if (e <= 0) return;
    // Effects count from 1 and children from 0: effect 3 shows child 2.
    if (e - 1 < static_cast<int>(children.size())) children[static_cast<size_t>(e - 1)]->gameObject().SetActive(true);
    else Log::Warning("TpsCape: no object for player effect " + std::to_string(e));
}

}  // namespace zelto
