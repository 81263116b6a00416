#pragma once
// The item catalogue: names, prices, pictures, materials and draw weights of every knife, glove,
// cape and player effect, the currency prizes and the case prices. The arrays are content
// (content/catalogue/items.json, read by ItemCatalogue); nothing here is computed from them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/ItemKinds.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zelto {

struct ItemBilgiData {
    // Knife models; a position is the index of the 3D model.
    std::vector<std::string> IsimlerBaseTekil;

    // By knife index.
    std::vector<std::string> IsimlerBase;           // model name of each knife
    std::vector<std::string> Isimler;               // finish name of each knife
    std::vector<int> Fiyatlar;                      // price in ZP; 0 = free (always owned)
    std::vector<engine::Color> Materials;           // blade
    std::vector<engine::Color> MaterialsSap;        // handle
    std::vector<engine::Color> MaterialsSpinnerEk;  // third material of spinner models
    std::vector<std::string> Resimler;
    std::vector<int> Kuru1Olasilik;           // weight in knife and booster cases
    std::vector<int> KutuSpinnerOlasiliklar;  // weight in spinner cases

    // By glove index.
    std::vector<std::string> IsimlerEldiven;
    std::vector<int> FiyatlarEldiven;
    std::vector<std::string> ResimlerGlove;
    std::vector<std::string> MaterialPathEldivenler;  // loaded on demand (MaterialYukle)
    std::vector<int> KutuEldivenOlasiliklar;

    // By cape and by effect index.
    std::vector<std::string> IsimlerCape;
    std::vector<int> FiyatlarCape;
    std::vector<std::string> ResimlerCape;
    std::vector<std::string> IsimlerPlayerEffect;
    std::vector<int> FiyatlarPlayerEffect;
    std::vector<std::string> ResimlerPlayerEffect;

    // Currency prizes, by prize row.
    std::vector<int> KutuZpler;
    std::vector<int> KutuZpOlasilik;
    std::vector<std::string> KutuZpResimler;
    std::string KutuRareResim;  // the hidden "Rare Item" face of the strip

    // Per case kind: the chance (0-1) that a draw is a currency prize, and the price.
    float KutuBicakOlasilik = 0.0f;
    float KutuEldivenOlasilik = 0.0f;
    float KutuSpinnerOlasilik = 0.0f;
    int KutuFiyatBicak = 0;
    int KutuFiyatEldiven = 0;
    int KutuFiyatSpinner = 0;

    // Loadable materials by resource path (the glove materials).
    std::map<std::string, engine::Color, std::less<>> MaterialLibrary;

    // Position of a model name in IsimlerBaseTekil; -1 and the logged error "Model Id bulunamadi"
    // when the name is not there.
    int ModelIdGetir(std::string_view IsimBase) const;

    // The full catalogue price of an identifier; nothing when the identifier names no entry.
    std::optional<int> Fiyat(int itemId) const;
    // The display name of an identifier (finish, glove, cape or effect name); empty when unknown.
    std::string Isim(int itemId) const;
    // Number of entries of a kind (0 for currency).
    int Count(KutuItemTipi tip) const;

    // Loads a material by path; nothing (and a logged error) when the library has no such path.
    std::optional<engine::Color> MaterialYukle(std::string_view path) const;

    // A catalogue read from valid content. An empty catalogue (content missing or broken) is not,
    // and the inventory refuses to rebuild the stored list against it.
    bool Gecerli() const { return !Isimler.empty(); }

    static constexpr int KnifeMinimum = 49;  // knife 48 is the default, 40 the partner reward
    static constexpr int DefaultKnife = 48;
    static constexpr int PartnerKnife = 40;
};

// The catalogue as a scene component; the screen that opens first makes its one the shared one
// (InventoryHelpers::ItemBilgi).
class ItemBilgi : public engine::Component, public ItemBilgiData {
public:
    ZELTO_CLONEABLE(ItemBilgi)
    ItemBilgi() = default;
    explicit ItemBilgi(const ItemBilgiData& data) : ItemBilgiData(data) {}
    ItemBilgi(const ItemBilgi& o) : engine::Component(o), ItemBilgiData(o) {}
};

// The cape materials for the cape model, by cape index.
class ItemBilgiCapeMaterials : public engine::Component {
public:
    ZELTO_CLONEABLE(ItemBilgiCapeMaterials)
    std::vector<engine::Color> MaterialsCape;
};

}  // namespace zelto
