/*
 * Both rules start from the same optional text and part ways on missing or odd values: for "true"
 * in lower case, SoundExactlyOn gives false and SoundNotOff gives true.
 */
#include "movement/presentation/SoundSwitches.h"

#include "persistence/CachedPrefs.h"
#include "shared/EnumNames.h"

namespace zelto {

std::optional<std::string> StoredSoundText(PString key) {
    if (!CachedPrefs::HasKey(EnumName(key), engine::PrefKind::String)) return std::nullopt;
    return CachedPrefs::GetString(key);
}

bool SoundExactlyOn(PString key) {
    auto v = StoredSoundText(key);
    return v && *v == "True";
}

bool SoundNotOff(PString key) {
    auto v = StoredSoundText(key);
    return !v || *v != "False";
}

}  // namespace zelto
