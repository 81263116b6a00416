#pragma once
// The stored inventory, the ZP balance and the equipped items. The inventory is the text key
// "inventory": owned identifiers as decimal integers joined by "," (empty text = empty list);
// order matters (equipped positions point into it) and duplicates are separate entries.
//
// A stored text that is not quite such a list (a trailing ",", one mangled entry) is read as far
// as it goes: each bad entry is skipped with a logged error and every other item stays owned.
// Reading never rewrites it; the first write of a list keeps the damaged text aside under a
// backup key, so not even the bad entry is lost.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/ItemBilgi.h"
#include "platform/core/Handle.h"

namespace zelto {

class InventoryHelpers {
public:
    // The catalogue in use: the one of the screen that opened first. While none is registered
    // the shipped catalogue serves (Katalog()).
    static inline engine::Handle<zelto::ItemBilgi> ItemBilgi;
    static inline bool debug = false;
    static const ItemBilgiData& Katalog();

    // --- The list ---------------------------------------------------------------------------------
    // The stored list: every readable entry, in order (bad entries are skipped and logged).
    static std::vector<int> inventory_idler();
    // Stores the joined list and logs the warning "inv: " + text. A damaged stored text is first
    // copied to the backup key.
    static void inventory_idler(const std::vector<int>& list);

    // Nothing when the text is not exactly a "," separated list of decimal integers.
    static std::optional<std::vector<int>> ParseInventory(std::string_view text);
    // Every entry that is a 32-bit decimal integer, in order; the others go to `skipped`.
    static std::vector<int> ReadInventory(std::string_view text, std::vector<std::string>* skipped = nullptr);
    static std::string JoinInventory(const std::vector<int>& list);
    // Whether the stored text reads as a list with no entry skipped.
    static bool InventoryOkunabilir();
    // Where damaged texts are kept: the first free one of "inventory_unreadable",
    // "inventory_unreadable_2", ...
    static constexpr std::string_view YedekAnahtar = "inventory_unreadable";

    // --- Operations -------------------------------------------------------------------------------
    // Appends the identifier, stores, then normalises.
    static void InventoryEkle(int itemIdx);
    // Rebuilds the list in the normal form and stores it. Refused (logged) while no valid
    // catalogue is loaded, since that would throw owned items away.
    static void InventoryDuzenle();
    // The normal form of a list against a catalogue (free items once, priced ones kept in order,
    // identifiers outside the catalogue dropped).
    static std::vector<int> NormalForm(const std::vector<int>& list, const ItemBilgiData& katalog);
    // Sells the entry at a position: removes it, credits half its price, stores. Nothing for a
    // position outside the list.
    static void ItemSat(int siraIdx);
    // Sum of the catalogue prices of every entry (identifiers outside the catalogue count 0).
    static int InventoryTotalValue();
    // Partner-app reward: knife 40 once the offer wall reports the partner app installed.
    static void NubrelKontrol();

    // Half the catalogue price (integer division); 0 outside the catalogue.
    static int SatisFiyati(int itemId, const ItemBilgiData& katalog);

    // --- Currency ---------------------------------------------------------------------------------
    static int Coin();
    static void Coin(int value);
    // Adds to the balance, held within the integer range.
    static void CoinEkle(int amount);

    // --- Equipped items (catalogue indexes) and their list positions ------------------------------
    // The equipped knife; when never stored, the default knife 48 is stored first.
    static int aktifBicak();
    static void aktifBicak(int value);
    static int aktifEldiven();
    static void aktifEldiven(int value);
    static int aktifCape();
    static void aktifCape(int value);
    static int aktifPlayerEffect();
    static void aktifPlayerEffect(int value);
    static int aktifBicakSiraIdx();
    static void aktifBicakSiraIdx(int value);
    static int aktifEldivenSiraIdx();
    static void aktifEldivenSiraIdx(int value);
    static int aktifCapeSiraIdx();
    static void aktifCapeSiraIdx(int value);
    static int aktifPlayerEffectSiraIdx();
    static void aktifPlayerEffectSiraIdx(int value);

    // --- Lucky-wheel credit -----------------------------------------------------------------------
    static int WheelCredit();
    static void WheelCredit(int value);
    static int WheelCreditSonEklenme();
    static void WheelCreditSonEklenme(int value);
    static int WheelCreditBonusSonEklenme();
    static void WheelCreditBonusSonEklenme(int value);
};

}  // namespace zelto
