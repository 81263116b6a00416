#pragma once
// The music and effects preferences ("True"/"False" texts under b_music and b_fx) read the two
// ways the game reads them: the sound table plays only on an explicit "True" (a missing value is
// off), the switches of a scene's sources and the ambient sound turn off only on an explicit
// "False" (a missing value is on).
#include <optional>
#include <string>

#include "persistence/PrefKeys.h"

namespace zelto {

// The stored text; nothing when the key was never written. Reading does not cache a default.
std::optional<std::string> StoredSoundText(PString key);
// Sound-table rule: on only when the stored text is exactly "True".
bool SoundExactlyOn(PString key);
// Switch rule: off only when the stored text is exactly "False".
bool SoundNotOff(PString key);

}  // namespace zelto
