#pragma once
// The draws of the case screen, apart from the screen: cumulative weight tables, the weighted
// pick, one draw with booster decoys and the first-knife-case guarantee, and the strip of 50
// cells. Every random number comes from engine::Random, so a seed replays the same strip.
#include <cstddef>
#include <vector>

#include "economy/ItemBilgi.h"
#include "economy/KutuItemBilgi.h"
#include "shared/GameEnums.h"

namespace zelto {

class KutuCekilis {
public:
    static constexpr int HucreSayisi = 50;  // cells of the strip
    static constexpr int IlkNumara = 47;    // cells are numbered 47 down to -2; 0 is the prize
    static constexpr int OffsetMin = -210;  // horizontal offset of the strip, [min, max)
    static constexpr int OffsetMax = 105;
    static constexpr int BoosterFiyat = 999999;  // never paid: booster cases are counted, not bought
    static constexpr int DecoyEnAz = 1;          // knife weights in this range make booster decoys
    static constexpr int DecoyEnCok = 19;

    // Entry i = sum of the weights before i (entry 0 is 0); `total` = sum of all.
    static void Kumulatif(const std::vector<int>& weights, std::vector<int>& table, int& total);
    // r uniform in [0, total); the last entry whose start is <= r. -1 when there is nothing to
    // pick (an empty table or all weights 0): weight-0 entries are never picked.
    static int AgirlikliSec(const std::vector<int>& table, int total);

    // Builds the four tables from the catalogue (kept by pointer; it must outlive this).
    void BaslangicDegerleriniAyarla(const ItemBilgiData& itemBilgi);
    const ItemBilgiData* itemBilgi() const { return itemBilgi_; }

    KutuCesidi cesit = KutuCesidi::Knife;

    std::vector<int> bicakOlasilikKumulatif;
    std::vector<int> eldivenOlasilikKumulatif;
    std::vector<int> spinnerOlasilikKumulatif;
    std::vector<int> zpOlasilikKumulatif;
    int bicakOlasilikToplam = 0;
    int eldivenOlasilikToplam = 0;
    int spinnerOlasilikToplam = 0;
    int zpOlasilikToplam = 0;

    // By the case kind.
    int KutuFiyat() const;
    float KutuOlasilik() const;         // chance of a currency prize
    KutuItemTipi RareItemTipi() const;  // Glove for glove cases, else Knife
    int OlasilikToplam() const;
    const std::vector<int>& OlasilikKumulatif() const;
    // Knife indexes whose knife-case weight lies in 1..19.
    std::vector<int> DecoyAdaylari() const;

    // One draw. thisBooster: the draw is a booster prize (no decoy may replace it);
    // firstCaseAdvantage: the item branch is taken whatever the currency chance.
    KutuItemBilgi RastgeleItem(bool thisBooster, bool firstCaseAdvantage) const;

    struct Serit {
        int offsetX = 0;                      // where the strip panel is moved
        std::vector<KutuItemBilgi> hucreler;  // in creation order (numbers 47 down to -2)
        size_t odulSira = 0;                  // position of the prize (the cell numbered 0)
        KutuItemBilgi secilenItem;            // the prize, with its catalogue texts
    };
    // Draws a strip. firstCaseUsed: the guaranteed first knife case was already opened.
    Serit SeritHazirla(bool firstCaseUsed) const;
    // The prize record with the catalogue's name, model and picture of the item.
    KutuItemBilgi OdulBilgisi(const KutuItemBilgi& cekilen) const;

private:
    const ItemBilgiData* itemBilgi_ = nullptr;
};

}  // namespace zelto
