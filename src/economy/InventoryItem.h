#pragma once
// One cell of the inventory panel: an entry of the stored list, with its picture, texts, sale
// price, and the sell, equip (cell click) and inspect actions.
#include <optional>
#include <string>

#include "economy/ItemBilgi.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRef.h"

namespace zelto {

class InventoryManager;

// What a cell shows for one list entry.
struct InventoryHucre {
    KutuItemTipi tip = KutuItemTipi::Knife;
    int itembilgiIdx = 0;
    int siraIdx = 0;
    int satisFiyat = 0;
    std::string resim;
    std::string modelText;  // the knife's model name, or "Glove", "Cape", "Player Effect"
    std::string isim;
    bool inspect = false;  // knives and gloves only
    bool sell = false;     // a sale price above 0
    // Nothing for an identifier outside the catalogue.
    static std::optional<InventoryHucre> Of(int itemId, int siraIdx, const ItemBilgiData& katalog);
};

class InventoryItem : public engine::Component {
public:
    ZELTO_CLONEABLE(InventoryItem)

    KutuItemTipi tip = KutuItemTipi::Knife;
    int itembilgiIdx = 0;
    int siraIdx = 0;
    int satisFiyat = 0;

    engine::WidgetRef<engine::Image> resim;
    engine::WidgetRef<engine::Text> txtModel;
    engine::WidgetRef<engine::Text> txtIsim;
    engine::WidgetRef<engine::Text> txtFiyat;
    engine::WidgetRef<engine::Button> btnSat;
    engine::WidgetRef<engine::Button> btnInspect;
    engine::WidgetRef<engine::Image> arkaPlan;
    engine::Color renkNormal{0.16f, 0.17f, 0.22f, 1.0f};
    engine::Color renkSecili{0.0f, 0.68235296f, 0.18431373f, 1.0f};
    engine::Handle<InventoryManager> manager;

    void Ayarla(const InventoryHucre& h);
    void Boya(bool secili);
    bool Secili() const { return secili_; }

    // Cell click: equip this entry.
    void SeciliAyarla();
    // Sell button: sell this entry, reset the equipped item of its kind, rebuild the panel.
    void Sat();
    // Inspect button: show the item in the 3D viewer.
    void Incele();

private:
    bool secili_ = false;
};

}  // namespace zelto
