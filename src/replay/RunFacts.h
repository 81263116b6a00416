#pragma once
// What a replay's header records about the game a run was played in, and the checks a replay
// makes against this build before re-simulating it.
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace zelto::replay {

// FNV-1a 64 of the content files of the named scenes (content/scenes/<name>.json; scenes built
// in code have none and are skipped), as 16 hex digits; "" when none has a file.
std::string MapHash(const std::vector<std::string>& scenes);
// The loaded scenes that come from content files (the map scenes of a visit).
std::vector<std::string> LoadedMapScenes();
// The player's movement tuning in force now (null without a player).
engine::Json MovementTuning();
// The game's outcome now: {"finished", "time" (HUD seconds), "score"}.
engine::Json Outcome();
// "" when the header's map scenes exist here with the same content hash, else why not.
std::string CheckMap(const engine::Json& header);

}  // namespace zelto::replay
