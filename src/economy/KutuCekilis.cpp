/*
 * Turns the catalogue's weight lists into cumulative tables and draws the contents of a case from
 * them. The catalogue has to be loaded with BaslangicDegerleriniAyarla and `cesit` set before a
 * strip is drawn, because price, chance and table are looked up from these two on each call.
 * SeritHazirla fills the strip cell by cell through RastgeleItem, which chooses between item and
 * currency and then makes a weighted pick. The cell numbered 0 also goes through OdulBilgisi and
 * becomes the prize.
 */
#include "economy/KutuCekilis.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace zelto {

namespace {
const ItemBilgiData& Empty() {
    static const ItemBilgiData empty;
    return empty;
}
// Bounds-checked lookup: null for the -1 of a failed pick or for a list shorter than the weights.
// The pointer goes into the vector, so it lasts only while the vector is unchanged.
template <class T>
const T* At(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

void KutuCekilis::Kumulatif(const std::vector<int>& weights, std::vector<int>& table, int& total) {
    table.assign(weights.size(), 0);
    // Summed in 64 bits so that the addition itself can't overflow; the casts back to int rely on
    // the total fitting.
    int64_t sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        table[i] = static_cast<int>(sum);
        sum += std::max(0, weights[i]);  // the catalogue rejects negative weights and overflowing sums
    }
    total = static_cast<int>(sum);
}

// Scans from the end so that a weight-0 entry loses to the neighbour with the same start. Weights
// 5, 0, 3 give the table 0, 5, 5 and total 8: r = 4 picks entry 0, r = 5 to 7 picks entry 2, and
// entry 1 is never reached.
int KutuCekilis::AgirlikliSec(const std::vector<int>& table, int total) {
    if (table.empty() || total <= 0) return -1;
    int r = engine::Random::Range(0, total);
    for (size_t i = table.size(); i-- > 0;)
        if (table[i] <= r) return static_cast<int>(i);
    return -1;
}

void KutuCekilis::BaslangicDegerleriniAyarla(const ItemBilgiData& k) {
    itemBilgi_ = &k;
    Kumulatif(k.Kuru1Olasilik, bicakOlasilikKumulatif, bicakOlasilikToplam);
    Kumulatif(k.KutuEldivenOlasiliklar, eldivenOlasilikKumulatif, eldivenOlasilikToplam);
    Kumulatif(k.KutuSpinnerOlasiliklar, spinnerOlasilikKumulatif, spinnerOlasilikToplam);
    Kumulatif(k.KutuZpOlasilik, zpOlasilikKumulatif, zpOlasilikToplam);
}

int KutuCekilis::KutuFiyat() const {
    const ItemBilgiData& k = itemBilgi_ ? *itemBilgi_ : Empty();
    switch (cesit) {
        case KutuCesidi::Knife:
            return k.KutuFiyatBicak;
        case KutuCesidi::Glove:
            return k.KutuFiyatEldiven;
        case KutuCesidi::Spinner:
            return k.KutuFiyatSpinner;
        case KutuCesidi::Booster:
            break;
    }
    return BoosterFiyat;
}

float KutuCekilis::KutuOlasilik() const {
    const ItemBilgiData& k = itemBilgi_ ? *itemBilgi_ : Empty();
    switch (cesit) {
        case KutuCesidi::Knife:
            return k.KutuBicakOlasilik;
        case KutuCesidi::Glove:
            return k.KutuEldivenOlasilik;
        case KutuCesidi::Spinner:
            return k.KutuSpinnerOlasilik;
        case KutuCesidi::Booster:
            break;
    }
    return 0.0f;
}

KutuItemTipi KutuCekilis::RareItemTipi() const {
    return cesit == KutuCesidi::Glove ? KutuItemTipi::Glove : KutuItemTipi::Knife;
}

int KutuCekilis::OlasilikToplam() const {
    switch (cesit) {
        case KutuCesidi::Glove:
            return eldivenOlasilikToplam;
        case KutuCesidi::Spinner:
            return spinnerOlasilikToplam;
        default:
            return bicakOlasilikToplam;
    }
}

const std::vector<int>& KutuCekilis::OlasilikKumulatif() const {
    switch (cesit) {
        case KutuCesidi::Glove:
            return eldivenOlasilikKumulatif;
        case KutuCesidi::Spinner:
            return spinnerOlasilikKumulatif;
        default:
            return bicakOlasilikKumulatif;
    }
}

std::vector<int> KutuCekilis::DecoyAdaylari() const {
    std::vector<int> out;
    if (!itemBilgi_) return out;
    const auto& w = itemBilgi_->Kuru1Olasilik;
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i] >= DecoyEnAz && w[i] <= DecoyEnCok) out.push_back(static_cast<int>(i));
    return out;
}

KutuItemBilgi KutuCekilis::RastgeleItem(bool thisBooster, bool firstCaseAdvantage) const {
    const ItemBilgiData& k = itemBilgi_ ? *itemBilgi_ : Empty();
    KutuItemBilgi out;
    // The number is drawn even when firstCaseAdvantage decides the branch. With a currency chance
    // of 0.8, u = 0.85 gives an item and u = 0.5 gives currency.
    float u = engine::Random::Value();
    if (u > KutuOlasilik() || firstCaseAdvantage) {
        out.tip = RareItemTipi();
        int j = AgirlikliSec(OlasilikKumulatif(), OlasilikToplam());
        if (cesit == KutuCesidi::Booster) {
            std::vector<int> decoys = DecoyAdaylari();
            if (!decoys.empty()) {
                int decoy = decoys[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(decoys.size())))];
                // The decoy index is drawn before this test, for the prize too. Other booster
                // cells take it when Range gives 2 out of 0, 1 and 2, so about a third of them
                // show an evenly picked decoy instead of the weighted pick.
                if (!thisBooster && engine::Random::Range(0, 3) == 2) j = decoy;
            }
        }
        if (j < 0) return out;  // nothing to pick: index 0, no text or picture
        out.id = j;
        if (cesit == KutuCesidi::Booster) {
            const std::string* name = At(k.Isimler, j);
            const std::string* pic = At(k.Resimler, j);
            out.isimBase = name ? *name : std::string();
            out.resim = pic ? *pic : std::string();
        } else {
            // The strip does not tell which item was drawn; the index stays in id, and OdulBilgisi
            // turns it into names later.
            out.isimBase = "Rare Item";
            out.resim = k.KutuRareResim;
        }
        return out;
    }
    out.tip = KutuItemTipi::Zp;
    int row = AgirlikliSec(zpOlasilikKumulatif, zpOlasilikToplam);
    const int* amount = At(k.KutuZpler, row);
    if (!amount) return out;  // an empty currency record
    out.isimBase = "ZP Coin";
    out.zp = *amount;
    out.isim = std::to_string(*amount);
    if (const std::string* pic = At(k.KutuZpResimler, row)) out.resim = *pic;
    return out;
}

KutuItemBilgi KutuCekilis::OdulBilgisi(const KutuItemBilgi& cekilen) const {
    const ItemBilgiData& k = itemBilgi_ ? *itemBilgi_ : Empty();
    KutuItemBilgi out = cekilen;
    if (cekilen.tip == KutuItemTipi::Zp) return out;
    // The branch goes by `cesit`, not by the record, so the case kind must not change between the
    // draw and this call.
    if (RareItemTipi() == KutuItemTipi::Knife) {
        const std::string* name = At(k.Isimler, out.id);
        const std::string* model = At(k.IsimlerBase, out.id);
        const std::string* pic = At(k.Resimler, out.id);
        out.isim = name ? *name : std::string();
        out.isimBase = model ? *model : std::string();
        out.resim = pic ? *pic : std::string();
    } else {
        const std::string* name = At(k.IsimlerEldiven, out.id);
        out.isim = name ? *name : std::string();
        out.isimBase = "Glove";
    }
    return out;
}

KutuCekilis::Serit KutuCekilis::SeritHazirla(bool firstCaseUsed) const {
    Serit s;
    s.offsetX = engine::Random::Range(OffsetMin, OffsetMax);
    s.hucreler.reserve(HucreSayisi);
    // Runs from 47 to -2, so cell 0 is pushed after 47 others and odulSira becomes 47; two more
    // cells follow the prize.
    for (int n = IlkNumara; n > IlkNumara - HucreSayisi; --n) {
        if (n != 0) {
            s.hucreler.push_back(RastgeleItem(false, false));
            continue;
        }
        s.odulSira = s.hucreler.size();
        if (cesit == KutuCesidi::Booster)
            s.hucreler.push_back(RastgeleItem(true, false));
        else if (cesit == KutuCesidi::Knife && !firstCaseUsed)
            s.hucreler.push_back(RastgeleItem(true, true));
        else
            s.hucreler.push_back(RastgeleItem(false, false));
    }
    s.secilenItem = OdulBilgisi(s.hucreler[s.odulSira]);
    return s;
}

}  // namespace zelto
