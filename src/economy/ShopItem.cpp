/*
 * Turns a catalogue entry into the contents of one shop cell, shows them, and passes a click on to
 * ShopManager::SatinAlDene. ShopHucre::Of does the lookup and refuses what cannot be sold; Ayarla
 * writes the widgets and colours the button last. That order matters, because the price is read
 * back from the text just written.
 */
#include "economy/ShopItem.h"

#include <charconv>

#include "economy/ShopManager.h"

namespace zelto {

namespace {
template <class T>
T AtOr(const std::vector<T>& v, int i) {
    // A picture or name list shorter than the price list yields an empty string here.
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : T{};
}
}  // namespace

std::optional<ShopHucre> ShopHucre::Of(int itemId, const ItemBilgiData& k) {
    auto ref = ItemRefOf(itemId);
    if (!ref || ref->index >= k.Count(ref->tip)) return std::nullopt;
    auto fiyat = k.Fiyat(itemId);
    if (!fiyat) return std::nullopt;
    ShopHucre h;
    h.bicakIdx = itemId;
    h.fiyat = *fiyat;
    h.isim = k.Isim(itemId);
    switch (ref->tip) {
        case KutuItemTipi::Knife:
            h.resim = AtOr(k.Resimler, ref->index);
            h.modelText = AtOr(k.IsimlerBase, ref->index);
            h.satisIsmi = h.modelText + " " + h.isim;
            break;
        case KutuItemTipi::Glove:
            h.resim = AtOr(k.ResimlerGlove, ref->index);
            h.modelText = "Glove";
            break;
        case KutuItemTipi::Cape:
            h.resim = AtOr(k.ResimlerCape, ref->index);
            h.modelText = "Cape";
            break;
        case KutuItemTipi::PlayerEffect:
            h.resim = AtOr(k.ResimlerPlayerEffect, ref->index);
            h.modelText = "PlayerEffect";
            break;
        // Zp gets no cell, even when it passed the count and price checks above.
        case KutuItemTipi::Zp: return std::nullopt;
    }
    if (ref->tip != KutuItemTipi::Knife) h.satisIsmi = h.modelText + " " + h.isim;
    return h;
}

void ShopItem::Ayarla(const ShopHucre& h, int coin) {
    bicakIdx = h.bicakIdx;
    if (auto* img = resim.Get(*this)) img->sprite(h.resim);
    if (auto* t = txtFiyat.Get(*this)) t->text(std::to_string(h.fiyat));
    if (auto* t = txtModel.Get(*this)) t->text(h.modelText);
    if (auto* t = txtIsim.Get(*this)) t->text(h.isim);
    if (auto* bg = arkaPlan.Get(*this)) bg->color(engine::Color::black());
    ButonGuncelle(coin);
}

int ShopItem::Fiyat() const {
    const engine::Text* t = txtFiyat.Get(*this);
    if (!t) return 0;
    const std::string& s = t->text();
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must parse: "1200" gives 1200, while "1200 ZP" stops at the space and gives
    // 0.
    return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

void ShopItem::ButonGuncelle(int coin) {
    PlayerCoin = coin;
    // A balance equal to the price keeps the button coloured. Grey is only a colour: the click
    // still reaches SatinAlDene, which answers with the refusal text.
    gri_ = PlayerCoin < Fiyat();
    if (auto* img = btnArkaPlan.Get(*this)) img->color(gri_ ? renkGri : renkButon);
}

void ShopItem::On_SatinalTiklandi() {
    ShopManager* m = manager.get();
    if (!m) return;
    // SatinAlDene rebuilds the list after a refusal too, so this cell may be gone when it returns;
    // the handle is asked before the object is touched.
    engine::Handle<ShopItem> self(this);
    bool bought = m->SatinAlDene(bicakIdx);
    // The rebuild has already removed this cell's object; make sure it goes either way.
    if (bought && self) engine::GameObject::Destroy(&gameObject());
}

}  // namespace zelto
