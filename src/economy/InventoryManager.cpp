/*
 * Keeps the inventory list on screen in step with the stored list and runs the step from a cell to
 * the 3D viewer. PanelDoldur is the centre: it throws away the old cells, clones the template for
 * each stored identifier the catalogue knows, and connects the clicks to the InventoryItem
 * methods, which call back into the manager. Start, opening the panel, Reload and a sale all go
 * through it. Inspecting runs as a routine over several frames and checks its handles again after
 * waiting.
 */
#include "economy/InventoryManager.h"

#include "economy/BicakSahne.h"
#include "economy/InventoryHelpers.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/PanelBicakGoster.h"
#include "platform/core/Log.h"

namespace zelto {

void InventoryManager::Start() {
    // Has to come first: the cells built at the end of Start read the shared catalogue through
    // InventoryHelpers::Katalog().
    if (auto* k = itemBilgi.get()) InventoryHelpers::ItemBilgi = k;
    InventoryHelpers::InventoryDuzenle();
    if (auto* p = panel.get()) p->SetActive(false);
    PanelDoldur();
}

void InventoryManager::TextleriYaz() {
    if (auto* t = txtItemSayisi.get()) t->text("items: " + std::to_string(InventoryHelpers::inventory_idler().size()));
    if (auto* t = txtCoin.get()) t->text(std::to_string(InventoryHelpers::Coin()) + " ZP");
}

// Rebuilds everything instead of patching, so each cell's siraIdx matches the current list.
// Pointers to cells from before the call must not be kept.
void InventoryManager::PanelDoldur() {
    for (auto& h : hucreler)
        if (auto* c = h.get()) {
            // Hidden before it is destroyed, so the old cell is out of view whenever the
            // destruction takes effect.
            c->gameObject().SetActive(false);
            engine::GameObject::Destroy(&c->gameObject());
        }
    hucreler.clear();
    engine::GameObject* sablon = hucreSablon.get();
    engine::Transform* parent = content ? &content->transform() : nullptr;
    if (sablon && parent) {
        const ItemBilgiData& k = InventoryHelpers::Katalog();
        const std::vector<int> list = InventoryHelpers::inventory_idler();
        // After a rebuild the highlight follows the position of the equipped knife; a click on a
        // cell moves it through SecimiBoya.
        const int secili = InventoryHelpers::aktifBicakSiraIdx();
        for (size_t n = 0; n < list.size(); ++n) {
            // The position passed on is the one in the stored list, not the number of cells made
            // so far. If the middle one of three entries is unknown, the two cells keep positions
            // 0 and 2, which selling and equipping need to reach the right entry.
            auto h = InventoryHucre::Of(list[n], static_cast<int>(n), k);
            if (!h) {
                engine::Log::Warning("inv: no catalogue entry for item " + std::to_string(list[n]));
                continue;
            }
            engine::GameObject* go = engine::GameObject::Instantiate(*sablon, parent);
            go->name = "Item" + std::to_string(n);
            go->SetActive(true);
            auto* cell = go->GetComponent<InventoryItem>();
            if (!cell) continue;
            cell->manager = this;
            cell->Ayarla(*h);
            cell->Boya(h->siraIdx == secili);
            // The listeners hold a handle instead of a pointer, so a click that arrives after the
            // cell is gone does nothing.
            engine::Handle<InventoryItem> hc(cell);
            if (auto* b = go->GetComponent<engine::Button>())
                b->AddListener(
                    [hc] {
                        if (auto* c = hc.get()) c->SeciliAyarla();
                    },
                    "SeciliAyarla");
            if (auto* b = cell->btnSat.Get(*cell))
                b->AddListener(
                    [hc] {
                        if (auto* c = hc.get()) c->Sat();
                    },
                    "ItemSat");
            if (auto* b = cell->btnInspect.Get(*cell))
                b->AddListener(
                    [hc] {
                        if (auto* c = hc.get()) c->Incele();
                    },
                    "Inspect");
            hucreler.emplace_back(cell);
        }
    }
    TextleriYaz();
}

void InventoryManager::Reload() { PanelDoldur(); }

void InventoryManager::InventoryAc() {
    InventoryHelpers::InventoryDuzenle();
    InventoryHelpers::NubrelKontrol();
    // The cells are rebuilt before the panel is shown, so the player does not see the list from
    // the last opening.
    PanelDoldur();
    if (auto* p = panel.get()) p->SetActive(true);
}

void InventoryManager::On_BtnClose() {
    if (auto* p = panel.get()) p->SetActive(false);
}

void InventoryManager::On_BtnShop() {
    if (auto* p = panel.get()) p->SetActive(false);
    if (auto* s = shopLink.get()) s->SetActive(true);
}

// Cells are compared by address, so exactly the given cell is highlighted; a null argument would
// clear the highlight from all of them.
void InventoryManager::SecimiBoya(const InventoryItem* secili) {
    for (auto& h : hucreler)
        if (auto* c = h.get()) c->Boya(c == secili);
}

void InventoryManager::Incele(const InventoryItem& cell) {
    const ItemBilgiData& k = InventoryHelpers::Katalog();
    bool eldiven = cell.tip == KutuItemTipi::Glove;
    int id = ItemIdOf(cell.tip, cell.itembilgiIdx);
    std::string model = eldiven ? "Glove" : k.IsimlerBase.at(static_cast<size_t>(cell.itembilgiIdx));
    // The routine gets values rather than the cell, because a rebuild may destroy the cell while
    // the routine waits. A missing price is shown as 0.
    StartRoutine(InceleRoutine(eldiven, k.Isim(id), model, cell.itembilgiIdx, k.Fiyat(id).value_or(0)));
}

engine::Routine InventoryManager::InceleRoutine(bool eldiven, std::string isim, std::string model, int index,
                                                int fiyat) {
    if (auto* l = loadingPanel.get()) l->SetActive(true);
    // Gives the loading panel a frame to appear before the viewer is built.
    co_await engine::NextFrame();
    KutuBicakSahneManager* viewer = KutuBicakSahneManager::i.get();
    if (!viewer) {
        engine::Transform* root = viewerCanvas ? &viewerCanvas->transform() : nullptr;
        if (!root)
            if (auto* p = panel.get()) root = p->transform().parent();
        // Built only when no viewer exists yet, under viewerCanvas or, without one, beside the
        // panel under the same parent.
        viewer = BuildBicakSahne(root);
    }
    engine::Handle<KutuBicakSahneManager> hv(viewer);
    co_await engine::NextFrame();
    if (auto* l = loadingPanel.get()) l->SetActive(false);
    // The viewer may have been closed during the wait, so the handle is tested again after each
    // suspension before it is used.
    if (!hv) co_return;
    if (eldiven)
        hv->DegistirEldiven(isim, index);
    else
        hv->Degistir(isim, model, index);
    co_await engine::NextFrame();
    if (!hv) co_return;
    PanelBicakGoster* show = hv->panel ? hv->panel->GetComponent<PanelBicakGoster>() : nullptr;
    if (!show) {
        // Without a PanelBicakGoster the price goes straight into the viewer's own text, and the
        // inspect extras are left out.
        if (auto* t = hv->txtFiyat.get()) t->text(std::to_string(fiyat) + " ZP");
        co_return;
    }
    show->SetPrice(fiyat);
    show->ShowInspectExtras();
}

}  // namespace zelto
