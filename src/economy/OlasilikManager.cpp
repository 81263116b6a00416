/*
 * Draws a weighted item index for the current case kind and turns an index into a prize record.
 * The cumulative tables must be built from the catalogue before the first draw. Drawing and lookup
 * both read GameState::KutuCesidi, so it must not change between them, or the index is looked up
 * in another kind's lists.
 */
#include "economy/OlasilikManager.h"

#include "economy/KutuCekilis.h"
#include "platform/core/Log.h"
#include "shared/GameState.h"

namespace zelto {

namespace {
// An index outside the list gives an empty value, so the -1 of a failed draw is harmless here, as
// is a list shorter than the others.
template <class T>
T AtOr(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : T{};
}
}  // namespace

// Without a catalogue it returns before touching the tables. They are not refreshed by themselves:
// after ItemBilgi is pointed at other data, this has to run again.
void OlasilikManager::BaslangicDegerleriniAyarla() {
    if (!ItemBilgi) {
        engine::Log::Error("OlasilikManager: ItemBilgi is not set");
        return;
    }
    KutuCekilis::Kumulatif(ItemBilgi->Kuru1Olasilik, bicakOlasilikKumulatif, bicakOlasilikToplam);
    KutuCekilis::Kumulatif(ItemBilgi->KutuEldivenOlasiliklar, eldivenOlasilikKumulatif, eldivenOlasilikToplam);
    KutuCekilis::Kumulatif(ItemBilgi->KutuSpinnerOlasiliklar, spinnerOlasilikKumulatif, spinnerOlasilikToplam);
    KutuCekilis::Kumulatif(ItemBilgi->KutuZpOlasilik, zpOlasilikKumulatif, zpOlasilikToplam);
}

int OlasilikManager::RastgeleItemId() const {
    switch (GameState::KutuCesidi) {
        case KutuCesidi::Knife:
            return KutuCekilis::AgirlikliSec(bicakOlasilikKumulatif, bicakOlasilikToplam);
        case KutuCesidi::Glove:
            return KutuCekilis::AgirlikliSec(eldivenOlasilikKumulatif, eldivenOlasilikToplam);
        case KutuCesidi::Spinner:
            return KutuCekilis::AgirlikliSec(spinnerOlasilikKumulatif, spinnerOlasilikToplam);
        // Boosters have no table here, so they fall through to the -1 below.
        case KutuCesidi::Booster:
            break;
    }
    return -1;
}

// The id is copied as given, even when it is -1 or past the lists; the names and picture are then
// empty, so a caller has to judge a failed draw by the id.
KutuItemBilgi OlasilikManager::ItemBilgiGetir(int itemId) const {
    KutuItemBilgi out;
    out.id = itemId;
    out.tip = KutuItemTipi::Knife;
    if (!ItemBilgi) return out;
    switch (GameState::KutuCesidi) {
        case KutuCesidi::Knife:
        // Spinners share the knife lists and keep the tip Knife set above, so the record alone
        // does not tell the two kinds apart by tip.
        case KutuCesidi::Spinner:
            out.isimBase = AtOr(ItemBilgi->IsimlerBase, itemId);
            out.isim = AtOr(ItemBilgi->Isimler, itemId);
            out.resim = AtOr(ItemBilgi->Resimler, itemId);
            break;
        case KutuCesidi::Glove:
            out.tip = KutuItemTipi::Glove;
            // Gloves have no base-name list in use here, so all of them carry the same fixed base
            // name and differ by isim and resim.
            out.isimBase = "Glove";
            out.isim = AtOr(ItemBilgi->IsimlerEldiven, itemId);
            out.resim = AtOr(ItemBilgi->ResimlerGlove, itemId);
            break;
        case KutuCesidi::Booster:
            break;
    }
    return out;
}

}  // namespace zelto
