#pragma once
// The player's registration stamp: the local date and time of the first main-menu start.
#include <string>

namespace zelto {

class Kullanici {
public:
    static inline std::string KayitTarihi;

    // Stores the stamp "yyyyMMddHHmmssffff" when none is stored, then copies it to KayitTarihi.
    static void KayitKontrol();
};

}  // namespace zelto
