/*
 * Answers questions about catalogue items from their identifier. ItemRefOf splits an identifier
 * into a kind and an index, the kind picks the array, and a bounds-checked read gives the entry.
 * Nothing is changed or cached, and unknown input leads to an empty result, -1 or 0.
 */
#include "economy/ItemBilgi.h"

#include "platform/core/Log.h"

namespace zelto {

namespace {
// Returns a pointer so that callers can tell a missing entry from a real value of 0, which is the
// price of a free item. The pointer is valid only while the vector is unchanged.
template <class T>
const T* At(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

int ItemBilgiData::ModelIdGetir(std::string_view IsimBase) const {
    // Exact, case-sensitive comparison from the front; the third model name gives 2, the index of
    // its 3D model.
    for (size_t i = 0; i < IsimlerBaseTekil.size(); ++i)
        if (IsimlerBaseTekil[i] == IsimBase) return static_cast<int>(i);
    engine::Log::Error("Model Id bulunamadi: " + std::string(IsimBase));
    return -1;
}

std::optional<int> ItemBilgiData::Fiyat(int itemId) const {
    auto ref = ItemRefOf(itemId);
    if (!ref) return std::nullopt;
    const int* p = nullptr;
    switch (ref->tip) {
        case KutuItemTipi::Knife:
            p = At(Fiyatlar, ref->index);
            break;
        case KutuItemTipi::Glove:
            p = At(FiyatlarEldiven, ref->index);
            break;
        case KutuItemTipi::Cape:
            p = At(FiyatlarCape, ref->index);
            break;
        case KutuItemTipi::PlayerEffect:
            p = At(FiyatlarPlayerEffect, ref->index);
            break;
        case KutuItemTipi::Zp:
            break;
    }
    // Reached for currency as well as for an index past the end of the price array; both mean no
    // price, which differs from a price of 0.
    if (!p) return std::nullopt;
    return *p;
}

std::string ItemBilgiData::Isim(int itemId) const {
    auto ref = ItemRefOf(itemId);
    if (!ref) return {};
    const std::string* s = nullptr;
    switch (ref->tip) {
        case KutuItemTipi::Knife:
            s = At(Isimler, ref->index);
            break;
        case KutuItemTipi::Glove:
            s = At(IsimlerEldiven, ref->index);
            break;
        case KutuItemTipi::Cape:
            s = At(IsimlerCape, ref->index);
            break;
        case KutuItemTipi::PlayerEffect:
            s = At(IsimlerPlayerEffect, ref->index);
            break;
        case KutuItemTipi::Zp:
            break;
    }
    return s ? *s : std::string();
}

// The name array of each kind sets its count. Parsed content has price and picture arrays of the
// same length, so an index below the count fits those too.
int ItemBilgiData::Count(KutuItemTipi tip) const {
    switch (tip) {
        case KutuItemTipi::Knife:
            return static_cast<int>(Isimler.size());
        case KutuItemTipi::Glove:
            return static_cast<int>(IsimlerEldiven.size());
        case KutuItemTipi::Cape:
            return static_cast<int>(IsimlerCape.size());
        case KutuItemTipi::PlayerEffect:
            return static_cast<int>(IsimlerPlayerEffect.size());
        case KutuItemTipi::Zp:
            break;
    }
    return 0;
}

std::optional<engine::Color> ItemBilgiData::MaterialYukle(std::string_view path) const {
    // The map compares with std::less<>, so the string_view is searched for without building a
    // std::string.
    auto it = MaterialLibrary.find(path);
    if (it == MaterialLibrary.end()) {
        engine::Log::Error("Material not found: " + std::string(path));
        return std::nullopt;
    }
    return it->second;
}

}  // namespace zelto
