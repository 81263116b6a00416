/*
 * Writes the stamp only while the stored text is empty, so later starts keep the first one and
 * just load it into memory.
 */
#include "persistence/Kullanici.h"

#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"
#include "shared/GameUtils.h"

namespace zelto {

void Kullanici::KayitKontrol() {
    if (CachedPrefs::GetString(PString::kayittarihi, "").empty())
        CachedPrefs::SetString(PString::kayittarihi, GameUtils::LocalStamp());
    KayitTarihi = CachedPrefs::GetString(PString::kayittarihi, "");
    engine::Log::Info("kayittarihi:" + KayitTarihi);
}

}  // namespace zelto
