/*
 * Reads and changes the player's items, balance, equipped choices and wheel credit, all stored
 * through CachedPrefs. A list operation reads the whole text into a vector, edits it and hands it
 * to the list setter, the single place that writes the inventory key and that first sets a damaged
 * text aside. Prices come from the catalogue that Katalog picks. Adding an item also normalises
 * the list, whereas selling and the partner reward store it as edited.
 */
#include "economy/InventoryHelpers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

#include "economy/ItemCatalogue.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"
#include "shared/Counters.h"
#include "shared/GameState.h"

namespace zelto {

namespace {

// Strips spaces and tabs alone; a line break stays and makes its entry unreadable.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string StoredText() { return CachedPrefs::GetString(PString::inventory, ""); }

// Keeps a damaged stored text under the first free backup key (or the one already holding it).
void KeepAside(const std::string& text) {
    // Tries the plain key, then "_2", "_3" and so on. A key holding some other text is passed
    // over, so an earlier backup is not overwritten, and one holding this very text ends the
    // search, so repeated writes do not pile up copies.
    for (int n = 1;; ++n) {
        std::string key(InventoryHelpers::YedekAnahtar);
        if (n > 1) key += "_" + std::to_string(n);
        auto held = CachedPrefs::GetStringUncached(key);
        if (held && *held == text) return;
        if (!held) {
            CachedPrefs::SetStringUncached(key, text);
            engine::Log::Warning("inv: the damaged inventory text was kept under " + key);
            return;
        }
    }
}

int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// The reference may point into the live component, so use it at once rather than store it.
const ItemBilgiData& InventoryHelpers::Katalog() {
    if (auto* live = ItemBilgi.get()) return *live;
    return ItemCatalogue::Default().items;
}

// Splits at each comma and judges the parts one by one. For example "5, +7,x,,9" gives 5, 7 and 9,
// with "x" and an empty entry going to `skipped`; "5," gives 5 and one empty skipped entry.
std::vector<int> InventoryHelpers::ReadInventory(std::string_view text, std::vector<std::string>* skipped) {
    std::vector<int> out;
    // Without this, a blank text would go through the loop as one empty, and so damaged, entry.
    if (Trim(text).empty()) return out;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string_view raw = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::string_view part = Trim(raw);
        // std::from_chars accepts a leading minus but not a plus, so the plus is taken off first.
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The end check refuses "12abc", which would otherwise pass as 12; the error code covers
        // parts without digits and numbers too big for an int.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) {
            if (skipped) skipped->emplace_back(raw);
        } else {
            out.push_back(v);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// Blank text yields an empty list, not nullopt; a single bad entry is enough for nullopt.
std::optional<std::vector<int>> InventoryHelpers::ParseInventory(std::string_view text) {
    std::vector<std::string> skipped;
    auto list = ReadInventory(text, &skipped);
    if (!skipped.empty()) return std::nullopt;
    return list;
}

std::string InventoryHelpers::JoinInventory(const std::vector<int>& list) {
    std::string s;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(list[i]);
    }
    return s;
}

bool InventoryHelpers::InventoryOkunabilir() { return ParseInventory(StoredText()).has_value(); }

std::vector<int> InventoryHelpers::inventory_idler() {
    std::string text = StoredText();
    std::vector<std::string> skipped;
    auto list = ReadInventory(text, &skipped);
    // Once per damaged text: panels read the list every time they are drawn.
    static std::string told;
    // Once the text reads well again the memory is cleared, so the same damage coming back later
    // is logged anew.
    if (skipped.empty()) told.clear();
    if (!skipped.empty() && told != text) {
        told = text;
        for (const auto& bad : skipped)
            engine::Log::Error("inv: skipped the unreadable inventory entry \"" + bad + "\" of \"" + text + "\"; " +
                               std::to_string(list.size()) + " item(s) read");
    }
    return list;
}

void InventoryHelpers::inventory_idler(const std::vector<int>& list) {
    std::string old = StoredText();
    // This has to come before SetString below, which replaces the old text.
    if (!ParseInventory(old)) KeepAside(old);
    std::string text = JoinInventory(list);
    engine::Log::Warning("inv: " + text);
    CachedPrefs::SetString(PString::inventory, text);
}

void InventoryHelpers::InventoryEkle(int itemIdx) {
    // A damaged stored list goes on with what it holds (the setter keeps the old text aside).
    std::vector<int> list = inventory_idler();
    list.push_back(itemIdx);
    inventory_idler(list);
    // Normalising can move the new entry away from the end, merge it with the single copy of a
    // free item, or drop it if the catalogue does not know it. Don't take its position from the
    // list built above.
    InventoryDuzenle();
}

// Puts gloves and higher identifiers first, then the base cape and effect, then the knives. Items
// priced 0 are taken from the catalogue, not from the list, which leaves one copy of each; priced
// items come from the list, so their duplicates survive. With Fiyatlar {0, 100, 0} and the list
// {1, 0, 1}, the knife part becomes 0, 2, 1, 1.
std::vector<int> InventoryHelpers::NormalForm(const std::vector<int>& list, const ItemBilgiData& k) {
    std::vector<int> out;
    out.reserve(list.size() + 8);
    auto priced = [&](int id) {
        auto p = k.Fiyat(id);
        return p && *p != 0;
    };
    for (int i = 0; i < static_cast<int>(k.FiyatlarEldiven.size()); ++i)
        if (k.FiyatlarEldiven[static_cast<size_t>(i)] == 0) out.push_back(GloveIdBase + i);
    for (int id : list)
        if (id >= GloveIdBase && priced(id)) out.push_back(id);
    // These two are added whatever the list holds. They stay single as long as Fiyat gives 0 or
    // nothing for them; with a price, the stored copy would be kept too and each pass would add
    // another.
    out.push_back(CapeIdBase);
    out.push_back(PlayerEffectIdBase);
    for (int i = 0; i < static_cast<int>(k.Fiyatlar.size()); ++i)
        if (k.Fiyatlar[static_cast<size_t>(i)] == 0) out.push_back(i);
    for (int id : list)
        if (id >= 0 && id < GloveIdBase && priced(id)) out.push_back(id);
    return out;
}

void InventoryHelpers::InventoryDuzenle() {
    const ItemBilgiData& k = Katalog();
    if (!k.Gecerli()) {
        engine::Log::Error("inv: no item catalogue loaded, the inventory is left as stored");
        return;
    }
    inventory_idler(NormalForm(inventory_idler(), k));
}

// An odd price rounds down: 75 sells for 37.
int InventoryHelpers::SatisFiyati(int itemId, const ItemBilgiData& k) { return k.Fiyat(itemId).value_or(0) / 2; }

// Takes a position and not an identifier, so of several equal items just the chosen copy goes. The
// entries behind it move down one place.
void InventoryHelpers::ItemSat(int siraIdx) {
    std::vector<int> list = inventory_idler();
    if (siraIdx < 0 || static_cast<size_t>(siraIdx) >= list.size()) return;
    int id = list[static_cast<size_t>(siraIdx)];
    list.erase(list.begin() + siraIdx);
    auto ref = ItemRefOf(id);
    // The type picks nothing but the log text; the price is worked out the same way for all of
    // them.
    const char* what = "Bicak Satiliyor itemIdx: ";
    if (ref && ref->tip == KutuItemTipi::Glove)
        what = "Eldiven Satiliyor itemIdx: ";
    else if (ref && ref->tip == KutuItemTipi::Cape)
        what = "Cape Satiliyor itemIdx: ";
    else if (ref && ref->tip == KutuItemTipi::PlayerEffect)
        what = "PlayerEffect Satiliyor itemIdx: ";
    engine::Log::Warning(what + std::to_string(id));
    CoinEkle(SatisFiyati(id, Katalog()));
    inventory_idler(list);
}

int InventoryHelpers::InventoryTotalValue() {
    const ItemBilgiData& k = Katalog();
    // Summed in 64 bits and clamped at the end: two items of 2000000000 make 4000000000, returned
    // as 2147483647.
    int64_t sum = 0;
    for (int id : inventory_idler()) sum += k.Fiyat(id).value_or(0);
    return ClampToInt(sum);
}

void InventoryHelpers::NubrelKontrol() {
    bool readable = InventoryOkunabilir();
    std::vector<int> list = inventory_idler();
    bool added = false;
    // The search keeps repeated calls from adding a second knife while the first is in the list.
    if (GameState::NubrelInstalled() &&
        std::find(list.begin(), list.end(), ItemBilgiData::PartnerKnife) == list.end()) {
        list.push_back(ItemBilgiData::PartnerKnife);
        added = true;
    }
    // Storing an unchanged list over a damaged text would gain nothing.
    if (readable || added) inventory_idler(list);
}

int InventoryHelpers::Coin() { return CachedPrefs::GetInt(PInt::coin, 0); }
void InventoryHelpers::Coin(int value) { CachedPrefs::SetInt(PInt::coin, value); }
void InventoryHelpers::CoinEkle(int amount) { Coin(SaturatingAdd(Coin(), amount)); }

// This getter may write. It asks whether the key exists instead of comparing the value, so a
// stored knife 0 counts as a real choice.
int InventoryHelpers::aktifBicak() {
    if (!CachedPrefs::HasKey(EnumName(PInt::aktifbicak), engine::PrefKind::Int))
        CachedPrefs::SetInt(PInt::aktifbicak, ItemBilgiData::DefaultKnife);
    return CachedPrefs::GetInt(PInt::aktifbicak, ItemBilgiData::DefaultKnife);
}
void InventoryHelpers::aktifBicak(int value) { CachedPrefs::SetInt(PInt::aktifbicak, value); }
// Unlike the knife, the glove, cape and effect getters store nothing and give 0 when unset, which
// callers cannot tell from a stored 0.
int InventoryHelpers::aktifEldiven() { return CachedPrefs::GetInt(PInt::aktifeldiven, 0); }
void InventoryHelpers::aktifEldiven(int value) { CachedPrefs::SetInt(PInt::aktifeldiven, value); }
int InventoryHelpers::aktifCape() { return CachedPrefs::GetInt(PInt::aktifCape, 0); }
void InventoryHelpers::aktifCape(int value) { CachedPrefs::SetInt(PInt::aktifCape, value); }
int InventoryHelpers::aktifPlayerEffect() { return CachedPrefs::GetInt(PInt::aktifPlayerEffect, 0); }
void InventoryHelpers::aktifPlayerEffect(int value) { CachedPrefs::SetInt(PInt::aktifPlayerEffect, value); }
// The SiraIdx values are positions in the inventory list, not catalogue indexes, and are stored
// without a check against its length.
int InventoryHelpers::aktifBicakSiraIdx() { return CachedPrefs::GetInt(PInt::aktifbicakinvindex, 0); }
void InventoryHelpers::aktifBicakSiraIdx(int value) { CachedPrefs::SetInt(PInt::aktifbicakinvindex, value); }
int InventoryHelpers::aktifEldivenSiraIdx() { return CachedPrefs::GetInt(PInt::aktifeldiveninvindex, 0); }
void InventoryHelpers::aktifEldivenSiraIdx(int value) { CachedPrefs::SetInt(PInt::aktifeldiveninvindex, value); }
int InventoryHelpers::aktifCapeSiraIdx() { return CachedPrefs::GetInt(PInt::aktifCapeSiraIdx, 0); }
void InventoryHelpers::aktifCapeSiraIdx(int value) { CachedPrefs::SetInt(PInt::aktifCapeSiraIdx, value); }
int InventoryHelpers::aktifPlayerEffectSiraIdx() { return CachedPrefs::GetInt(PInt::aktifPlayerEffectSiraIdx, 0); }
void InventoryHelpers::aktifPlayerEffectSiraIdx(int value) {
    CachedPrefs::SetInt(PInt::aktifPlayerEffectSiraIdx, value);
}

// The three wheel values are independent integers that read 0 until set; nothing here derives one
// from another.
int InventoryHelpers::WheelCredit() { return CachedPrefs::GetInt(PInt::wheelcredit, 0); }
void InventoryHelpers::WheelCredit(int value) { CachedPrefs::SetInt(PInt::wheelcredit, value); }
int InventoryHelpers::WheelCreditSonEklenme() { return CachedPrefs::GetInt(PInt::WheelCreditSonEklenme, 0); }
void InventoryHelpers::WheelCreditSonEklenme(int value) { CachedPrefs::SetInt(PInt::WheelCreditSonEklenme, value); }
int InventoryHelpers::WheelCreditBonusSonEklenme() { return CachedPrefs::GetInt(PInt::WheelCreditBonusSonEklenme, 0); }
void InventoryHelpers::WheelCreditBonusSonEklenme(int value) {
    CachedPrefs::SetInt(PInt::WheelCreditBonusSonEklenme, value);
}

}  // namespace zelto
