/*
 * Sells catalogue items for the stored balance and keeps the list of cells in step with it. A
 * click arrives in SatinAlDene, which lets SatinAl decide and write to the store, then rebuilds
 * the cells and the balance text from what is stored. The balance is not kept in a member: it is
 * read through InventoryHelpers whenever it is needed. The panel switches reload the panel about
 * to appear before showing it.
 */
#include "economy/ShopManager.h"

#include "economy/InventoryHelpers.h"
#include "economy/InventoryManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/RectTransform.h"

namespace zelto {

using engine::Log;

// Each list is walked from its last index down, so later catalogue entries come first within their
// kind. Knives drop out at a price below 1 or with "Hand Spinner" in the model name, the other
// kinds at price 0. Glove prices {300, 0, 500} give GloveIdBase + 2, then GloveIdBase + 0.
std::vector<int> ShopManager::SatistakiItemler(const ItemBilgiData& k) {
    std::vector<int> ids;
    for (int i = static_cast<int>(k.Fiyatlar.size()) - 1; i >= 0; --i) {
        const std::string model = i < static_cast<int>(k.IsimlerBase.size()) ? k.IsimlerBase[i] : "";
        if (model.find("Hand Spinner") != std::string::npos || k.Fiyatlar[i] < 1) continue;
        ids.push_back(i);
    }
    for (int i = static_cast<int>(k.FiyatlarEldiven.size()) - 1; i >= 0; --i)
        if (k.FiyatlarEldiven[i] != 0) ids.push_back(GloveIdBase + i);
    for (int i = static_cast<int>(k.FiyatlarPlayerEffect.size()) - 1; i >= 0; --i)
        if (k.FiyatlarPlayerEffect[i] != 0) ids.push_back(PlayerEffectIdBase + i);
    for (int i = static_cast<int>(k.FiyatlarCape.size()) - 1; i >= 0; --i)
        if (k.FiyatlarCape[i] != 0) ids.push_back(CapeIdBase + i);
    return ids;
}

// Only the first of each marker is replaced, and a template without one is used as it is. "___
// costs ###" with "Cape Red" and 500 becomes "Cape Red costs 500".
std::string ShopManager::SatinAlmaMetni(const std::string& isim, int fiyat, const std::string& sablon) {
    std::string s = sablon;
    if (auto p = s.find("___"); p != std::string::npos) s.replace(p, 3, isim);
    if (auto p = s.find("###"); p != std::string::npos) s.replace(p, 3, std::to_string(fiyat));
    return s;
}

SatinAlSonuc ShopManager::SatinAl(int itemId, const ItemBilgiData& katalog, ShopHucre* bilgi) {
    auto h = ShopHucre::Of(itemId, katalog);
    if (!h) {
        Log::Error("Shop: item " + std::to_string(itemId) + " is not in the catalogue; nothing bought");
        return SatinAlSonuc::BilinmeyenItem;
    }
    // Filled before the balance check, so that a refusal can name the item and its price. For an
    // unknown item it stays as the caller passed it.
    if (bilgi) *bilgi = *h;
    const int coin = InventoryHelpers::Coin();
    if (coin < h->fiyat) {
        Log::Info("Shop: " + h->satisIsmi + " costs " + std::to_string(h->fiyat) + ", balance " + std::to_string(coin));
        return SatinAlSonuc::YetersizBakiye;
    }
    // Item and price together: a crash or a failed write between the two would otherwise leave
    // the coins spent without the item, or the item without its price.
    engine::PreferenceTransaction tx;
    if (!tx.ok()) {
        Log::Error("Shop: the purchase could not start (" + tx.error() + "); nothing bought");
        return SatinAlSonuc::KayitHatasi;
    }
    InventoryHelpers::InventoryEkle(itemId);
    // The check above keeps this from going below zero: 1200 less a price of 500 stores 700, and a
    // balance equal to the price stores 0.
    InventoryHelpers::Coin(coin - h->fiyat);
    if (!tx.Commit()) {
        Log::Error("Shop: the purchase could not be stored (" + tx.error() + "); nothing bought");
        return SatinAlSonuc::KayitHatasi;
    }
    Log::Info("Shop: bought " + h->satisIsmi + " for " + std::to_string(h->fiyat));
    return SatinAlSonuc::Tamam;
}

// The scene's catalogue component wins; without one the shared catalogue of InventoryHelpers
// serves, so callers always get a reference.
const ItemBilgiData& ShopManager::Katalog() const {
    if (auto* b = itemBilgi.get()) return *b;
    return InventoryHelpers::Katalog();
}

void ShopManager::Start() {
    if (auto* p = shopPanel.get()) {
        if (auto* rt = p->GetComponent<engine::RectTransform>()) rt->anchoredPosition({0, 0});
        p->SetActive(false);
    }
    Reload();
}

void ShopManager::Reload() {
    if (auto* i = inv.get()) i->Reload();
    ShopHazirla();
    BakiyeYaz();
}

void ShopManager::BakiyeYaz() {
    if (auto* t = txtCoin.get()) t->text(std::to_string(InventoryHelpers::Coin()) + " ZP");
}

void ShopManager::ShopHazirla() {
    for (auto& h : itemler)
        if (auto* c = h.get()) {
            // Hidden before Destroy, so the old cell is out of sight whenever the object itself
            // goes.
            c->gameObject().SetActive(false);
            engine::GameObject::Destroy(&c->gameObject());
        }
    itemler.clear();
    engine::GameObject* sablon = hucreSablon.get();
    engine::Transform* parent = content ? &content->transform() : nullptr;
    // The old cells are already gone at this point, so without a template or container the list
    // stays empty.
    if (!sablon || !parent) return;
    const ItemBilgiData& k = Katalog();
    const int coin = InventoryHelpers::Coin();
    for (int id : SatistakiItemler(k)) {
        auto h = ShopHucre::Of(id, k);
        if (!h) continue;
        engine::GameObject* go = engine::GameObject::Instantiate(*sablon, parent);
        go->name = "Shop" + std::to_string(id);
        go->SetActive(true);
        auto* cell = go->GetComponent<ShopItem>();
        if (!cell) continue;
        cell->manager = this;
        cell->Ayarla(*h, coin);
        engine::Handle<ShopItem> hc(cell);
        if (auto* b = cell->btnSatinAl.Get(*cell)) {
            // The listener holds a handle instead of the pointer, because a purchase started by
            // this very button removes the cell in the next rebuild.
            b->AddListener(
                [hc] {
                    if (auto* c = hc.get()) c->On_SatinalTiklandi();
                },
                "On_SatinalTiklandi");
        }
        itemler.emplace_back(cell);
    }
}

void ShopManager::MesajYaz(const std::string& key, const std::string& english, const std::string& isim, int fiyat) {
    // The template is translated before the name and price go in, so a translation has to keep the
    // ___ and ### markers.
    std::string sablon = cevir ? cevir(key, english) : english;
    sonMesaj = SatinAlmaMetni(isim, fiyat, sablon);
    if (auto* t = txtMesaj.get()) t->text(sonMesaj);
}

bool ShopManager::SatinAlDene(int bicakIdx) {
    const ItemBilgiData& k = Katalog();
    ShopHucre h;
    SatinAlSonuc r = SatinAl(bicakIdx, k, &h);
    if (r != SatinAlSonuc::Tamam) {
        // Only a short balance has its own text. An unknown item and a failed write share the
        // other one, which holds for both since neither spends anything; it has no markers, hence
        // the empty name and 0.
        if (r == SatinAlSonuc::YetersizBakiye)
            MesajYaz("shop.notEnough", "Not enough ZP: ___ costs ###", h.satisIsmi, h.fiyat);
        else MesajYaz("shop.notStored", "The purchase could not be saved; nothing was spent", "", 0);
        // A refusal rebuilds as well, so the button colours follow the balance now in the store.
        ShopHazirla();
        BakiyeYaz();
        return false;
    }
    sonMesaj.clear();
    if (auto* t = txtMesaj.get()) t->text("");
    BakiyeYaz();
    ShopHazirla();
    if (auto* i = inv.get()) i->TextleriYaz();
    // Called last, when the screen already shows the new balance. The name and price come from the
    // local copy, since the clicked cell was removed by the rebuild.
    if (satinAlindi) satinAlindi(h.satisIsmi, h.fiyat);
    return true;
}

// Recolours the existing cells without rebuilding them, for a balance that changed while the items
// on sale did not.
void ShopManager::ButonlariGuncelle() {
    const int coin = InventoryHelpers::Coin();
    for (auto& h : itemler)
        if (auto* c = h.get()) c->ButonGuncelle(coin);
    BakiyeYaz();
}

void ShopManager::On_PanelKapatClicked() {
    if (auto* p = shopPanel.get()) p->SetActive(false);
}

void ShopManager::On_InventoryClicked() {
    Log::Info("On_InventoryClicked");
    InventoryHelpers::NubrelKontrol();
    InventoryHelpers::InventoryDuzenle();
    if (teklifYenile) teklifYenile();
    if (auto* i = inv.get()) {
        // Redrawn after the two helper calls above, so the panel shows the inventory as they leave
        // it.
        i->Reload();
        if (auto* p = i->panel.get()) p->SetActive(true);
    }
    if (auto* p = shopPanel.get()) p->SetActive(false);
}

void ShopManager::OpenShop() {
    if (teklifYenile) teklifYenile();
    // Rebuilt while the panel is still hidden, so the shop appears with current cells and balance.
    Reload();
    if (auto* i = inv.get())
        if (auto* p = i->panel.get()) p->SetActive(false);
    if (auto* p = shopPanel.get()) p->SetActive(true);
}

}  // namespace zelto
