/*
 * Creates the widgets of the shop and wires them to a ShopManager, which does the work from then
 * on. The inventory panel is built first, because the shop takes over its catalogue and each side
 * keeps a link to the other. The cell built here is only a template: ShopManager::ShopHazirla
 * clones it into the scrolling content once per item on sale.
 */
#include "economy/ShopPanel.h"

#include "economy/EconomyWidgets.h"
#include "economy/InventoryManager.h"
#include "economy/InventoryPanel.h"
#include "economy/ItemCatalogue.h"
#include "economy/ShopManager.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace zelto {

using engine::GameObject;

ShopManager* BuildShopPanel(engine::Transform* canvasRoot) {
    InventoryManager* inv = BuildInventoryPanel(canvasRoot);

    // Created visible; ShopManager::Start centres and hides it.
    GameObject* panel =
        &ui::Picture("ShopPanel", canvasRoot, {0.5f, 0.5f}, {0, 0}, {1500, 900}, "", {0.05f, 0.06f, 0.09f, 0.96f})
             ->gameObject();
    engine::Transform* p = &panel->transform();
    ui::Label("ShopTitle", p, {0.5f, 1}, {0, -50}, {600, 80}, "SHOP", 56);
    engine::Text* coin = ui::Label("ShopCoin", p, {1, 1}, {-330, -50}, {300, 60}, "0 ZP", 36, {1, 0.85f, 0.2f, 1});
    engine::Text* mesaj = ui::Label("ShopMessage", p, {0.5f, 0}, {0, 140}, {1300, 50}, "", 30, {1, 0.45f, 0.4f, 1});
    ui::ButtonParts close =
        ui::MakeButton("BtnShopClose", p, {1, 1}, {-70, -50}, {90, 80}, "X", {0.75f, 0.2f, 0.2f, 1});
    ui::ButtonParts toInv =
        ui::MakeButton("BtnShopInventory", p, {0.5f, 0}, {0, 60}, {360, 90}, "INVENTORY", {0.2f, 0.45f, 0.8f, 1});

    GameObject* content = ui::ItemGrid("ShopList", "ShopContent", p, {0, 10}, {1440, 600});

    // The cell template: picture, model and name, price, buy button.
    GameObject* templates = ui::Widget("ShopTemplates", p, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // The inactive parent keeps the template itself off the screen. The clones are placed under
    // the content object instead, where this does not affect them.
    templates->SetActive(false);
    engine::Image* bg = ui::Picture("ShopItem", &templates->transform(), {0, 1}, {170, -150}, {340, 300}, "");
    GameObject* cellGo = &bg->gameObject();
    auto* cell = cellGo->AddComponent<ShopItem>();
    engine::Transform* c = &cellGo->transform();
    engine::Image* pic = ui::Picture("Resim", c, {0.5f, 0.5f}, {0, 50}, {240, 140}, "");
    // The picture takes no pointer input, so it does not get in the way of what lies behind it.
    pic->raycastTarget(false);
    engine::Text* model = ui::Label("Model", c, {0.5f, 0}, {0, 105}, {320, 36}, "", 26);
    engine::Text* name = ui::Label("Isim", c, {0.5f, 0}, {0, 72}, {320, 36}, "", 26, {1, 0.85f, 0.2f, 1});
    engine::Text* price = ui::Label("Fiyat", c, {0, 0}, {90, 28}, {150, 40}, "", 28, {1, 0.85f, 0.2f, 1});
    // Takes the cell's own renkButon, the colour ButonGuncelle goes back to when the item is
    // affordable.
    ui::ButtonParts buy = ui::MakeButton("BtnSatinAl", c, {1, 0}, {-80, 28}, {140, 46}, "BUY", cell->renkButon);
    buy.label->fontSize(26);
    // Every reference is set relative to the cell and read back through Get(*this), so a clone
    // fills its own widgets and not those of the template. A widget added to the cell needs the
    // same treatment.
    cell->resim.Set(pic, *cell);
    cell->txtModel.Set(model, *cell);
    cell->txtIsim.Set(name, *cell);
    cell->txtFiyat.Set(price, *cell);
    cell->btnSatinAl.Set(buy.button, *cell);
    // The button's background is the Image on the button's own object; this is what turns grey.
    cell->btnArkaPlan.Set(buy.button->gameObject().GetComponent<engine::Image>(), *cell);
    cell->arkaPlan.Set(bg, *cell);

    // The manager sits beside the panel under the canvas, not inside it, so hiding the panel does
    // not deactivate the manager.
    GameObject* owner = GameObject::Create("ShopManager", canvasRoot);
    auto* m = owner->AddComponent<ShopManager>();
    m->shopPanel = panel;
    m->content = content;
    m->hucreSablon = cellGo;
    // The same catalogue as the inventory's. Without an inventory the handle stays empty and
    // ShopManager::Katalog falls back to the shared one.
    m->itemBilgi = inv ? inv->itemBilgi : engine::Handle<ItemBilgi>();
    m->txtCoin = coin;
    m->txtMesaj = mesaj;
    m->inv = inv;
    if (inv) inv->shopLink = panel;
    // The listeners below capture this handle, so a click after the manager has gone does nothing.
    engine::Handle<ShopManager> hm(m);
    close.button->AddListener(
        [hm] {
            if (auto* x = hm.get()) x->On_PanelKapatClicked();
        },
        "On_PanelKapatClicked");
    toInv.button->AddListener(
        [hm] {
            if (auto* x = hm.get()) x->On_InventoryClicked();
        },
        "On_InventoryClicked");
    // The inventory's own shop button shows this panel; the shop rebuilds itself on top.
    if (inv && inv->panel)
        if (auto* t = inv->panel->transform().Find("BtnShop"))
            if (auto* b = t->gameObject().GetComponent<engine::Button>())
                b->AddListener([hm] {
                    if (auto* x = hm.get()) x->OpenShop();
                });
    return m;
}

}  // namespace zelto
