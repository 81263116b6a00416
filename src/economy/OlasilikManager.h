#pragma once
// The case draw packaged for other screens (the lucky wheel): a weighted item index for the
// current case kind (GameState::KutuCesidi) and its record. Its owner sets ItemBilgi, then calls
// BaslangicDegerleriniAyarla.
#include <vector>

#include "economy/ItemBilgi.h"
#include "economy/KutuItemBilgi.h"

namespace zelto {

class OlasilikManager {
public:
    const ItemBilgiData* ItemBilgi = nullptr;

    std::vector<int> bicakOlasilikKumulatif;
    std::vector<int> eldivenOlasilikKumulatif;
    std::vector<int> spinnerOlasilikKumulatif;
    std::vector<int> zpOlasilikKumulatif;
    int bicakOlasilikToplam = 0;
    int eldivenOlasilikToplam = 0;
    int spinnerOlasilikToplam = 0;
    int zpOlasilikToplam = 0;

    // Builds the cumulative tables (logs an error and leaves them empty without a catalogue).
    void BaslangicDegerleriniAyarla();
    // Weighted index for the current case kind; -1 for booster cases and when nothing can be
    // picked.
    int RastgeleItemId() const;
    KutuItemBilgi ItemBilgiGetir(int itemId) const;
};

}  // namespace zelto
