/*
 * Turns one stored identifier into the content of an inventory cell and carries out the cell's
 * actions. InventoryHucre::Of looks the identifier up in the catalogue, Ayarla copies the result
 * into the cell and its widgets, and the click handlers later work from those copied fields.
 * Equipping and selling write to the shared state in InventoryHelpers, then hand back to the
 * owning InventoryManager, which repaints or rebuilds the list. Ayarla has to run before any
 * action, because the actions read the kind, index and list position it stores.
 */
#include "economy/InventoryItem.h"

#include "economy/InventoryHelpers.h"
#include "economy/InventoryManager.h"
#include "platform/core/Log.h"

namespace zelto {

namespace {
// Bounds-checked read that returns a copy, or a default-constructed T outside the array. With 3
// entries, -1 and 3 both give an empty string, so a missing picture never stops a cell from being
// built.
template <class T>
T AtOr(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : T{};
}
}  // namespace

std::optional<InventoryHucre> InventoryHucre::Of(int itemId, int siraIdx, const ItemBilgiData& k) {
    auto ref = ItemRefOf(itemId);
    // Count goes by the name array of the kind, so an index equal to the count is already outside:
    // with 60 knives, 59 passes and 60 gives nothing.
    if (!ref || ref->index >= k.Count(ref->tip)) return std::nullopt;
    InventoryHucre h;
    h.tip = ref->tip;
    h.itembilgiIdx = ref->index;
    h.siraIdx = siraIdx;
    h.isim = k.Isim(itemId);
    switch (ref->tip) {
        case KutuItemTipi::Knife:
            h.resim = AtOr(k.Resimler, ref->index);
            h.modelText = AtOr(k.IsimlerBase, ref->index);
            h.inspect = true;
            break;
        case KutuItemTipi::Glove:
            h.resim = AtOr(k.ResimlerGlove, ref->index);
            h.modelText = "Glove";
            h.inspect = true;
            break;
        case KutuItemTipi::Cape:
            h.resim = AtOr(k.ResimlerCape, ref->index);
            h.modelText = "Cape";
            break;
        case KutuItemTipi::PlayerEffect:
            h.resim = AtOr(k.ResimlerPlayerEffect, ref->index);
            h.modelText = "Player Effect";
            break;
        case KutuItemTipi::Zp:
            // Currency is a prize, not something the inventory lists, so it gets no cell.
            return std::nullopt;
    }
    // The price comes from the shared helper rather than from the catalogue price directly. A
    // result of 0 hides the sell button through the flag set next.
    h.satisFiyat = InventoryHelpers::SatisFiyati(itemId, k);
    h.sell = h.satisFiyat > 0;
    return h;
}

void InventoryItem::Ayarla(const InventoryHucre& h) {
    tip = h.tip;
    itembilgiIdx = h.itembilgiIdx;
    siraIdx = h.siraIdx;
    satisFiyat = h.satisFiyat;
    // Each widget is looked up separately and may be absent; the others are still filled.
    if (auto* img = resim.Get(*this)) img->sprite(h.resim);
    if (auto* t = txtModel.Get(*this)) t->text(h.modelText);
    if (auto* t = txtIsim.Get(*this)) t->text(h.isim);
    if (auto* t = txtFiyat.Get(*this)) t->text(std::to_string(h.satisFiyat) + " ZP");
    if (auto* b = btnSat.Get(*this)) b->gameObject().SetActive(h.sell);
    if (auto* b = btnInspect.Get(*this)) b->gameObject().SetActive(h.inspect);
}

void InventoryItem::Boya(bool secili) {
    secili_ = secili;
    if (auto* bg = arkaPlan.Get(*this)) bg->color(secili ? renkSecili : renkNormal);
}

// Equipping stores two values for the kind: the catalogue index, which says what the item is, and
// the list position, which says which entry it came from. Two entries of the same item share the
// first and differ in the second.
void InventoryItem::SeciliAyarla() {
    switch (tip) {
        case KutuItemTipi::Knife:
            InventoryHelpers::aktifBicak(itembilgiIdx);
            InventoryHelpers::aktifBicakSiraIdx(siraIdx);
            engine::Log::Info("+++ SeciliAyarla Knife | siraidx: " + std::to_string(siraIdx));
            break;
        case KutuItemTipi::Glove:
            InventoryHelpers::aktifEldiven(itembilgiIdx);
            InventoryHelpers::aktifEldivenSiraIdx(siraIdx);
            engine::Log::Info("+++ SeciliAyarla Glove | siraidx: " + std::to_string(siraIdx));
            break;
        case KutuItemTipi::Cape:
            InventoryHelpers::aktifCape(itembilgiIdx);
            InventoryHelpers::aktifCapeSiraIdx(siraIdx);
            engine::Log::Info("+++ SeciliAyarla Cape: " + std::to_string(InventoryHelpers::aktifCape()) +
                              " | siraidx: " + std::to_string(InventoryHelpers::aktifCapeSiraIdx()));
            break;
        case KutuItemTipi::PlayerEffect:
            InventoryHelpers::aktifPlayerEffect(itembilgiIdx);
            InventoryHelpers::aktifPlayerEffectSiraIdx(siraIdx);
            engine::Log::Info(
                "+++ SeciliAyarla PlayerEffect: " + std::to_string(InventoryHelpers::aktifPlayerEffect()) +
                " | siraidx: " + std::to_string(InventoryHelpers::aktifPlayerEffectSiraIdx()));
            break;
        case KutuItemTipi::Zp:
            // Leaves before the repaint, so the highlight stays where it was.
            return;
    }
    // The manager repaints the whole list, which also clears the previously selected cell. Without
    // a manager only this cell can be coloured.
    if (auto* m = manager.get())
        m->SecimiBoya(this);
    else
        Boya(true);
}

void InventoryItem::Sat() {
    // Everything below may rebuild the panel, which destroys this cell: copy what is needed.
    const KutuItemTipi kind = tip;
    const int position = siraIdx;
    // Taken into a local because the rebuild at the end may destroy this cell along with its
    // manager handle.
    InventoryManager* m = manager.get();
    gameObject().SetActive(false);
    InventoryHelpers::ItemSat(position);
    if (m) m->TextleriYaz();
    switch (kind) {
        // The kind falls back to index 0 and position 0, whichever entry of that kind was equipped
        // before the sale.
        case KutuItemTipi::Knife:
            InventoryHelpers::aktifBicak(0);
            InventoryHelpers::aktifBicakSiraIdx(0);
            break;
        case KutuItemTipi::Glove:
            InventoryHelpers::aktifEldiven(0);
            InventoryHelpers::aktifEldivenSiraIdx(0);
            break;
        case KutuItemTipi::Cape:
            InventoryHelpers::aktifCape(0);
            InventoryHelpers::aktifCapeSiraIdx(0);
            break;
        case KutuItemTipi::PlayerEffect:
            InventoryHelpers::aktifPlayerEffect(0);
            InventoryHelpers::aktifPlayerEffectSiraIdx(0);
            break;
        case KutuItemTipi::Zp:
            break;
    }
    // Comes last so that the new cells are built from the list after the sale and the highlight
    // from the reset position.
    if (m) m->PanelDoldur();
}

void InventoryItem::Incele() {
    if (auto* m = manager.get()) m->Incele(*this);
}

}  // namespace zelto
