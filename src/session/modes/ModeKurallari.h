#pragma once
// The rules the mode managers share that need no scene: which managers a map scene carries, when a
// Surf map has snow, which start point a selection spawns on, the Casual difficulty multipliers and
// the Easy widening of the score boxes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/GameEnums.h"

namespace engine {
class GameObject;
}

namespace zelto {

// The mode manager types a map scene carries ("gameCasualCompetitive" carries two, each acting in
// its own mode only). Empty for a name that is no map scene.
std::vector<std::string> ModeManagerTurleri(std::string_view sceneName);

// Surf maps 10 to 14 have no snow; every other Surf map has.
bool SurfKarAcik(int mapIdx);

// The Surf start point of a selection among `count` start points. A valid index is kept. -1 (the
// menu's random choice, or the map a portal opened) gives `acikHarita` when that is a valid index
// (the map the player is on), else a uniform random one. Any other index gives -1: no placement.
int SurfBaslangicSec(int mapIdx, int count, int acikHarita);

// The Casual start point: a random one when the player has fallen in random mode or when the
// selection asks for one (-1); `rastgele` tells which happened. -1 for an index outside the list.
int CasualBaslangicSec(int mapIdx, bool randomMap, bool playerDustu, int count, bool& rastgele);

// Score and coin multipliers of a Casual difficulty: Normal 1 and 1, Easy the two given, Unset
// nothing (the session's stay as they are).
struct SeviyeCarpanlari {
    float skor = 1.0f;
    float zp = 1.0f;
};
std::optional<SeviyeCarpanlari> SkorZPCarpanlari(OyunSeviye seviye, float kolaySkorCarpan, float kolayZpCarpan);

// Widens the score boxes of the containers on the horizontal axes: each direct child that has
// children of its own is widened at those grandchildren, any other child itself. Height stays.
void KutulariGenislet(const std::vector<engine::GameObject*>& kutular, float carpan);

}  // namespace zelto
