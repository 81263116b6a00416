#pragma once
// The inventory panel: a scrolling list with one cell per entry of the stored list, the item
// count ("items: {0}") and the balance ("{0} ZP"). When it starts it makes its catalogue the
// shared one, normalises the stored list, hides itself and builds the cells.
#include <vector>

#include "economy/InventoryItem.h"
#include "economy/ItemBilgi.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

namespace zelto {

class InventoryManager : public engine::Component {
public:
    ZELTO_COMPONENT(InventoryManager)

    engine::Handle<zelto::ItemBilgi> itemBilgi;
    engine::Handle<engine::GameObject> panel;
    engine::Handle<engine::GameObject> content;      // the list's container
    engine::Handle<engine::GameObject> hucreSablon;  // inactive cell template with an InventoryItem
    engine::Handle<engine::Text> txtItemSayisi;
    engine::Handle<engine::Text> txtCoin;
    engine::Handle<engine::GameObject> loadingPanel;
    engine::Handle<engine::GameObject> shopLink;  // the shop this panel was opened from
    // Where a viewer is built when none exists ("BicakSahne"); the panel's canvas by default.
    engine::Handle<engine::GameObject> viewerCanvas;

    std::vector<engine::Handle<InventoryItem>> hucreler;

    // Redraws the texts and the cells.
    void Reload();
    void PanelDoldur();
    void TextleriYaz();
    // The shop's inventory button: normalise, the partner reward, rebuild and show.
    void InventoryAc();
    void On_BtnClose();
    void On_BtnShop();
    // Every cell back to the normal colour, `secili` in the selected one.
    void SecimiBoya(const InventoryItem* secili);
    void Incele(const InventoryItem& cell);

    void Start() override;

private:
    engine::Routine InceleRoutine(bool eldiven, std::string isim, std::string model, int index, int fiyat);
};

}  // namespace zelto
