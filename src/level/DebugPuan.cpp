/*
 * Writes three saved integer counters to the info log once, as the component awakes, passing 0 as
 * the default for each.
 */
#include "level/DebugPuan.h"

#include <string>

#include "persistence/CachedPrefs.h"
#include "platform/core/Log.h"

namespace zelto {

void DebugPuan::Awake() {
    engine::Log::Info("toplam_puan: " + std::to_string(CachedPrefs::GetInt(PInt::toplam_puan, 0)));
    engine::Log::Info("toplam_oyun: " + std::to_string(CachedPrefs::GetInt(PInt::toplam_oyun, 0)));
    engine::Log::Info("toplam_sure: " + std::to_string(CachedPrefs::GetInt(PInt::toplam_sure, 0)));
}

}  // namespace zelto
