#pragma once
// The shop panel of the main menu: every catalogue item on sale for ZP at its catalogue price,
// bought again as often as the player likes (each purchase adds a copy). It shares its object
// with the inventory panel (`inv`); the two switch into each other.
//
// A purchase is one store transaction: the item joins the inventory and the price leaves the
// balance together, or neither does (a failed write, a killed process).
#include <functional>
#include <string>
#include <vector>

#include "economy/ItemBilgi.h"
#include "economy/ShopItem.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace zelto {

class InventoryManager;

// Why a purchase did not go through.
enum class SatinAlSonuc { Tamam, YetersizBakiye, BilinmeyenItem, KayitHatasi };

class ShopManager : public engine::Component {
public:
    ZELTO_COMPONENT(ShopManager)

    engine::Handle<engine::GameObject> shopPanel;
    engine::Handle<engine::GameObject> content;      // the list's container
    engine::Handle<engine::GameObject> hucreSablon;  // inactive cell template with a ShopItem
    engine::Handle<zelto::ItemBilgi> itemBilgi;
    engine::Handle<engine::Text> txtCoin;
    engine::Handle<engine::Text> txtMesaj;  // the last refusal, empty after a purchase
    engine::Handle<InventoryManager> inv;

    std::vector<engine::Handle<ShopItem>> itemler;

    // The main menu's purchase-complete panel: the item's display name and its price. The menu
    // builds "You have bought ___ for ###" from them in the player's language.
    static inline std::function<void(const std::string& isim, int fiyat)> satinAlindi;
    // The main menu's partner-app offer, refreshed when the panels switch.
    static inline std::function<void()> teklifYenile;
    // Texts this screen sets in code go through the menu's language (key, English); empty: English.
    static inline std::function<std::string(const std::string& key, const std::string& english)> cevir;

    // Inventory redrawn, cells rebuilt, balance shown.
    void Reload();
    // Every cell removed, then knives, gloves, effects and capes on sale appended.
    void ShopHazirla();
    // Tries to buy one item; true when it was bought.
    bool SatinAlDene(int bicakIdx);
    // Every cell's balance and button colour refreshed.
    void ButonlariGuncelle();
    void On_PanelKapatClicked();
    void On_InventoryClicked();
    // The inventory panel's shop button: offer refreshed, Reload, inventory hidden, shop shown.
    void OpenShop();

    // The identifiers on sale, in cell order.
    static std::vector<int> SatistakiItemler(const ItemBilgiData& katalog);
    // The purchase against the store, without the screen: one transaction of the inventory and
    // the balance. `bilgi` receives what the purchase text needs.
    static SatinAlSonuc SatinAl(int itemId, const ItemBilgiData& katalog, ShopHucre* bilgi = nullptr);
    // "You have bought ___ for ###" with the name and the price put in.
    static std::string SatinAlmaMetni(const std::string& isim, int fiyat, const std::string& sablon);
    static constexpr const char* SatinAlmaSablonu = "You have bought ___ for ###";

    void Start() override;

    std::string sonMesaj;  // the last refusal text (also shown in txtMesaj)

private:
    const ItemBilgiData& Katalog() const;
    void BakiyeYaz();
    void MesajYaz(const std::string& key, const std::string& english, const std::string& isim, int fiyat);
};

}  // namespace zelto
