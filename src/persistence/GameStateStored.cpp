// The one stored property of the global record. Its body lives with the store it reads: the
// record sits below persistence and never includes it.
#include "persistence/CachedPrefs.h"
#include "shared/GameState.h"

namespace zelto {

bool GameState::NubrelInstalled22() { return CachedPrefs::GetInt(PInt::NubrelInstalled, 0) == 1; }

void GameState::NubrelInstalled22(bool value) { CachedPrefs::SetInt(PInt::NubrelInstalled, value ? 1 : 0); }

}  // namespace zelto
