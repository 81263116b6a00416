#pragma once
// Item kinds and the one identifier space every economy screen, the save data and the room
// protocol share: knives 0-999, gloves 1000-1999, capes 2000-2999, player effects from 3000.
#include <optional>

#include "shared/EnumNames.h"

namespace zelto {

// Kind of an item or of a case prize. The member names are part of logs and traces.
#define ZELTO_KUTUITEMTIPI(X) X(Knife) X(Zp) X(Glove) X(Cape) X(PlayerEffect)
ZELTO_NAMED_ENUM(KutuItemTipi, ZELTO_KUTUITEMTIPI)

inline constexpr int GloveIdBase = 1000;
inline constexpr int CapeIdBase = 2000;
inline constexpr int PlayerEffectIdBase = 3000;

// An identifier taken apart: its kind and its catalogue index.
struct ItemRef {
    KutuItemTipi tip = KutuItemTipi::Knife;
    int index = 0;
    friend bool operator==(const ItemRef&, const ItemRef&) = default;
};

// Nothing for a negative identifier (no kind owns it).
constexpr std::optional<ItemRef> ItemRefOf(int id) {
    if (id < 0) return std::nullopt;
    if (id < GloveIdBase) return ItemRef{KutuItemTipi::Knife, id};
    if (id < CapeIdBase) return ItemRef{KutuItemTipi::Glove, id - GloveIdBase};
    if (id < PlayerEffectIdBase) return ItemRef{KutuItemTipi::Cape, id - CapeIdBase};
    return ItemRef{KutuItemTipi::PlayerEffect, id - PlayerEffectIdBase};
}

// The identifier of a catalogue index of a kind; currency has none (-1).
constexpr int ItemIdOf(KutuItemTipi tip, int index) {
    switch (tip) {
        case KutuItemTipi::Knife:
            return index;
        case KutuItemTipi::Glove:
            return GloveIdBase + index;
        case KutuItemTipi::Cape:
            return CapeIdBase + index;
        case KutuItemTipi::PlayerEffect:
            return PlayerEffectIdBase + index;
        case KutuItemTipi::Zp:
            break;
    }
    return -1;
}

}  // namespace zelto
