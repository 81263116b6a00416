/*
 * Shows a won or inspected item as a painted 3D model with its name. Both entry points set the
 * texts, hide whatever was shown, switch on one model, colour it from the catalogue and finish
 * with Oynat. The knife path finds its model by name, the glove path uses a single shared model.
 */
#include "economy/KutuBicakSahneManager.h"

#include "economy/InventoryHelpers.h"
#include "platform/core/Log.h"

namespace zelto {

namespace {

void Boya(engine::GameObject* go, const engine::Color& c) {
    if (!go) return;
    if (auto* r = go->GetComponent<engine::MeshRenderer>()) r->color = c;
}

// Gives null for a missing parent or child, which Boya accepts, so a model with fewer parts is
// painted as far as it goes.
engine::GameObject* Cocuk(engine::GameObject* go, int n) {
    if (!go || n >= go->transform().childCount()) return nullptr;
    return &go->transform().GetChild(n)->gameObject();
}

// An index below 0 or past the end gives the default instead of reading outside the list.
template <class T>
T AtOr(const std::vector<T>& v, int i, T def) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : def;
}

}  // namespace

void KutuBicakSahneManager::Awake() { i = this; }

void KutuBicakSahneManager::OnDestroy() {
    // Leaves the handle alone if another viewer has taken it over.
    if (i.get() == this) i.reset();
}

void KutuBicakSahneManager::HepsiniGizle() {
    for (auto& m : Modeller)
        if (auto* go = m.get()) go->SetActive(false);
    if (auto* g = eldivenModel.get()) g->SetActive(false);
    aktifModel = -1;
    eldivenGosteriliyor = false;
}

void KutuBicakSahneManager::Oynat() {
    if (auto* a = animator.get()) a->SetTrigger("Oynat");
    if (auto* p = panel.get()) p->SetActive(true);
}

void KutuBicakSahneManager::Degistir(const std::string& isim, const std::string& isimBase, int materyalIndex) {
    const ItemBilgiData& k = InventoryHelpers::Katalog();
    if (auto* t = txtIsim.get()) t->text(isim);
    if (auto* t = txtIsimBase.get()) t->text("★" + isimBase);
    if (auto* t = txtFiyat.get()) t->text("");
    // The catalogue position of the model name is also the index into Modeller, so both must keep
    // the same order.
    int model = k.ModelIdGetir(isimBase);
    if (model < 0) return;
    engine::GameObject* go =
        static_cast<size_t>(model) < Modeller.size() ? Modeller[static_cast<size_t>(model)].get() : nullptr;
    if (!go) {
        engine::Log::Error("KutuBicakSahneManager: no model object for \"" + isimBase + "\"");
        return;
    }
    // Done after the lookups, so a failed one leaves the current model on show.
    HepsiniGizle();
    go->SetActive(true);
    aktifModel = model;

    const engine::Color grey{0.6f, 0.6f, 0.6f, 1};
    // The three lists are read by knife index, not model index: knives sharing a model differ in
    // these colours.
    engine::Color blade = AtOr(k.Materials, materyalIndex, grey);
    engine::Color handle = AtOr(k.MaterialsSap, materyalIndex, grey);
    engine::Color extra = AtOr(k.MaterialsSpinnerEk, materyalIndex, grey);
    // Matches names that begin with the word, since rfind from position 0 can match only at the
    // start.
    if (isimBase.rfind("butterfly", 0) == 0) {
        // Two hinged handle halves around the blade: model and grandchild carry the handle.
        engine::GameObject* child = Cocuk(go, 0);
        Boya(go, handle);
        Boya(child, blade);
        Boya(Cocuk(child, 0), handle);
    } else if (isimBase.rfind("spinner", 0) == 0) {
        Boya(Cocuk(go, 0), blade);
        Boya(Cocuk(go, 1), handle);
        Boya(Cocuk(go, 2), extra);
    } else {
        // Other models keep the handle as child 0 and the blade as child 1, the reverse of the
        // spinner.
        Boya(Cocuk(go, 0), handle);
        Boya(Cocuk(go, 1), blade);
    }
    Oynat();
}

void KutuBicakSahneManager::DegistirEldiven(const std::string& isim, int eldivenIndex) {
    const ItemBilgiData& k = InventoryHelpers::Katalog();
    if (auto* t = txtIsim.get()) t->text(isim);
    if (auto* t = txtIsimBase.get()) t->text("★Glove");
    if (auto* t = txtFiyat.get()) t->text("");
    HepsiniGizle();
    if (auto* g = eldivenModel.get()) g->SetActive(true);
    eldivenGosteriliyor = true;
    // Materials are plain colours here; nothing is held that would need releasing.
    std::string path = AtOr(k.MaterialPathEldivenler, eldivenIndex, std::string());
    // If no colour comes back for the path, the glove keeps the one it had.
    if (auto c = k.MaterialYukle(path))
        if (auto* r = eldivenRenderer.get()) r->color = *c;
    Oynat();
}

}  // namespace zelto
