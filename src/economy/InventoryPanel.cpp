/*
 * Creates the whole inventory panel in code and connects it to its manager. One function makes the
 * visible frame first, then the cell template, then the loading cover, and last the owner object
 * with the catalogue and the InventoryManager, whose handles are filled from the parts made
 * before. The list stays empty here; the manager clones the template into it when it starts.
 */
#include "economy/InventoryPanel.h"

#include "economy/EconomyWidgets.h"
#include "economy/InventoryManager.h"
#include "economy/ItemCatalogue.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace zelto {

using engine::GameObject;

// canvasRoot must not be null, since its game object is taken as the viewer canvas further down.
InventoryManager* BuildInventoryPanel(engine::Transform* canvasRoot) {
    GameObject* panel =
        &ui::Picture("InventoryPanel", canvasRoot, {0.5f, 0.5f}, {0, 0}, {1500, 900}, "", {0.05f, 0.06f, 0.09f, 0.95f})
             ->gameObject();
    engine::Transform* p = &panel->transform();
    ui::Label("Title", p, {0.5f, 1}, {0, -50}, {600, 80}, "INVENTORY", 56);
    engine::Text* count = ui::Label("ItemCount", p, {0, 1}, {220, -50}, {400, 60}, "items: 0", 36);
    engine::Text* coin = ui::Label("Coin", p, {1, 1}, {-330, -50}, {300, 60}, "0 ZP", 36, {1, 0.85f, 0.2f, 1});
    ui::ButtonParts close = ui::MakeButton("BtnClose", p, {1, 1}, {-70, -50}, {90, 80}, "X", {0.75f, 0.2f, 0.2f, 1});
    ui::ButtonParts shop = ui::MakeButton("BtnShop", p, {0.5f, 0}, {0, 60}, {360, 90}, "SHOP", {0.2f, 0.45f, 0.8f, 1});

    GameObject* content = ui::ItemGrid("List", "Content", p, {0, -10}, {1440, 640});

    // The cell template: the whole cell equips, two small buttons sell and inspect.
    GameObject* templates = ui::Widget("Templates", p, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // The inactive parent keeps the template out of sight. Clones are placed under the list
    // content instead, so they are not hidden with it.
    templates->SetActive(false);
    engine::Image* bg = ui::Picture("InventoryItem", &templates->transform(), {0, 1}, {170, -150}, {340, 300}, "");
    GameObject* cellGo = &bg->gameObject();
    // This button sits on the root of the cell, where PanelDoldur looks for it on each clone to
    // attach the equip action.
    cellGo->AddComponent<engine::Button>();
    auto* cell = cellGo->AddComponent<InventoryItem>();
    engine::Transform* c = &cellGo->transform();
    engine::Image* pic = ui::Picture("Resim", c, {0.5f, 0.5f}, {0, 40}, {240, 150}, "");
    // Lets clicks on the picture pass through to the cell button behind it; otherwise the middle
    // of the cell would not equip.
    pic->raycastTarget(false);
    engine::Text* model = ui::Label("Model", c, {0.5f, 0}, {0, 95}, {320, 36}, "", 26);
    engine::Text* name = ui::Label("Isim", c, {0.5f, 0}, {0, 60}, {320, 36}, "", 26, {1, 0.85f, 0.2f, 1});
    engine::Text* price = ui::Label("Fiyat", c, {0, 0}, {80, 24}, {150, 36}, "", 24);
    ui::ButtonParts sell = ui::MakeButton("BtnSat", c, {1, 0}, {-60, 24}, {110, 40}, "SELL", {0.75f, 0.2f, 0.2f, 1});
    ui::ButtonParts inspect =
        ui::MakeButton("BtnInspect", c, {1, 1}, {-40, -30}, {70, 50}, "?", {0.2f, 0.45f, 0.8f, 1});
    sell.label->fontSize(24);
    inspect.label->fontSize(28);
    // The references are set with the cell as owner and read back with the owner passed again, so
    // Ayarla on a clone fills the clone's widgets and not those of the template.
    cell->resim.Set(pic, *cell);
    cell->txtModel.Set(model, *cell);
    cell->txtIsim.Set(name, *cell);
    cell->txtFiyat.Set(price, *cell);
    cell->btnSat.Set(sell.button, *cell);
    cell->btnInspect.Set(inspect.button, *cell);
    cell->arkaPlan.Set(bg, *cell);

    // Has the same 1500 by 900 size as the panel, so it covers the list while the viewer is being
    // prepared.
    GameObject* loading =
        &ui::Picture("LoadingPanel", p, {0.5f, 0.5f}, {0, 0}, {1500, 900}, "", {0, 0, 0, 0.8f})->gameObject();
    ui::Label("Text", &loading->transform(), {0.5f, 0.5f}, {0, 0}, {600, 80}, "LOADING...", 48);
    loading->SetActive(false);

    // The manager sits beside the panel, not inside it. Hiding the panel therefore does not switch
    // off the object that has to show it again.
    GameObject* owner = GameObject::Create("InventoryManager", canvasRoot);
    // The component copies the catalogue data, so it does not depend on how long the shared
    // document lives.
    auto* bilgi = owner->AddComponent<ItemBilgi>(ItemCatalogue::Default().items);
    auto* m = owner->AddComponent<InventoryManager>();
    m->itemBilgi = bilgi;
    m->panel = panel;
    m->content = content;
    m->hucreSablon = cellGo;
    m->txtItemSayisi = count;
    m->txtCoin = coin;
    m->loadingPanel = loading;
    m->viewerCanvas = &canvasRoot->gameObject();
    // The button listeners go through a handle, so they do nothing once the manager is destroyed.
    engine::Handle<InventoryManager> hm(m);
    close.button->AddListener(
        [hm] {
            if (auto* x = hm.get()) x->On_BtnClose();
        },
        "On_BtnInventoryClose");
    shop.button->AddListener(
        [hm] {
            if (auto* x = hm.get()) x->On_BtnShop();
        },
        "On_BtnInventoryShop");
    // shopLink is left unset here. Until a caller sets it, the shop button just closes the panel.
    return m;
}

}  // namespace zelto
