#pragma once
// One draw of a case: what a strip cell shows and, for the prize, what the player gets.
#include <string>

#include "economy/ItemKinds.h"

namespace zelto {

struct KutuItemBilgi {
    KutuItemTipi tip = KutuItemTipi::Knife;  // Knife, Zp (currency) or Glove
    std::string isimBase;                    // model name, "ZP Coin", "Rare Item" or "Glove"
    std::string isim;                        // finish or item name, or the currency amount as text
    int id = 0;                              // catalogue index of the drawn item (0 for currency)
    int zp = 0;                              // currency amount (0 for items)
    std::string resim;                       // picture shown in the strip
    friend bool operator==(const KutuItemBilgi&, const KutuItemBilgi&) = default;
};

}  // namespace zelto
