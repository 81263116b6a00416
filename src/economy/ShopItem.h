#pragma once
// One cell of the shop: an item on sale with its picture, price, texts and buy button. The
// button is grey while the balance the cell was made with is below the price.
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

class ShopManager;

// What a cell shows for one item on sale.
struct ShopHucre {
    int bicakIdx = 0;  // the item identifier
    int fiyat = 0;
    std::string resim;
    std::string modelText;  // the knife's model name, or "Glove", "Cape", "PlayerEffect"
    std::string isim;
    // The name of the purchase text: model + " " + finish, "Glove " + name, ...
    std::string satisIsmi;
    // Nothing for an identifier outside the catalogue.
    static std::optional<ShopHucre> Of(int itemId, const ItemBilgiData& katalog);
};

class ShopItem : public engine::Component {
public:
    ZELTO_CLONEABLE(ShopItem)

    int bicakIdx = 0;
    int PlayerCoin = 0;  // the balance when the cell was made (or last refreshed)

    engine::WidgetRef<engine::Image> resim;
    engine::WidgetRef<engine::Text> txtFiyat;
    engine::WidgetRef<engine::Text> txtModel;
    engine::WidgetRef<engine::Text> txtIsim;
    engine::WidgetRef<engine::Button> btnSatinAl;
    engine::WidgetRef<engine::Image> btnArkaPlan;
    engine::WidgetRef<engine::Image> arkaPlan;
    engine::Color renkButon{0.0f, 0.68235296f, 0.18431373f, 1.0f};  // the layout's colour
    engine::Color renkGri{0.35f, 0.35f, 0.38f, 1.0f};
    engine::Handle<ShopManager> manager;

    void Ayarla(const ShopHucre& h, int coin);
    // The price parsed back from the price text (0 when it does not read as a number).
    int Fiyat() const;
    // Takes the balance and paints the button: grey below the price.
    void ButonGuncelle(int coin);
    bool Gri() const { return gri_; }

    // The buy button: try to buy; the cell goes once the purchase went through.
    void On_SatinalTiklandi();

private:
    bool gri_ = false;
};

}  // namespace zelto
