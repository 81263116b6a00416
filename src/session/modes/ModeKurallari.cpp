/*
 * Answers the mode managers' shared questions from plain arguments, without keeping state between
 * calls. Scene names map to manager types, and a selected index maps to a start point or to -1 for
 * no placement. The random picks draw from the engine's generator, and box widening is the one
 * function here that changes scene objects.
 */
#include "session/modes/ModeKurallari.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "shared/GameState.h"

namespace zelto {

std::vector<std::string> ModeManagerTurleri(std::string_view sceneName) {
    if (sceneName == GameState::CasualCompetitiveSceneName) return {"GameManagerCasual", "GamaManagerCompetitive"};
    if (sceneName == GameState::SurfSceneName) return {"GamaManagerSurf"};
    if (sceneName == GameState::ShowcaseSceneName) return {"GamaManagerShowcase"};
    for (const auto& [map, name] : GameState::ParkourSceneNames) {
        if (name != sceneName) continue;
        // Safebounce and Tutorial sit in the Parkour table too, so they are picked out before the
        // general Parkour answer.
        if (map == ParkourMap::Safebounce) return {"GamaManagerOperation"};
        if (map == ParkourMap::Tutorial) return {"GameManagerTutorial"};
        return {"GamaManagerParkour"};
    }
    for (const auto& [map, name] : GameState::InfiniteSceneNames)
        if (name == sceneName) return {"GamaManagerInfinite"};
    for (const auto& [map, name] : GameState::SpeedrunSceneNames)
        if (name == sceneName) return {"GamaManagerSpeedrun"};
    return {};
}

bool SurfKarAcik(int mapIdx) { return mapIdx < 10 || mapIdx > 14; }

int SurfBaslangicSec(int mapIdx, int count, int acikHarita) {
    if (count <= 0) return -1;
    if (mapIdx >= 0) return mapIdx < count ? mapIdx : -1;
    if (mapIdx != -1) return -1;
    // With 12 start points, a selection of -1 and open map 7 give 7; open map 12 is out of range
    // and falls through to the random draw.
    if (acikHarita >= 0 && acikHarita < count) return acikHarita;
    return engine::Random::Range(0, count);
}

int CasualBaslangicSec(int mapIdx, bool randomMap, bool playerDustu, int count, bool& rastgele) {
    // Cleared before the early return, so an empty list reports no random pick. With 8 start
    // points, random mode and selection 3, the result is 3 until the player falls; then 3 is
    // ignored and a random one is drawn.
    rastgele = false;
    if (count <= 0) return -1;
    // -1 asks for a random start even outside random mode: there is no map -1 to start on.
    if ((playerDustu && randomMap) || mapIdx == -1) {
        rastgele = true;
        return engine::Random::Range(0, count);
    }
    return mapIdx >= 0 && mapIdx < count ? mapIdx : -1;
}

std::optional<SeviyeCarpanlari> SkorZPCarpanlari(OyunSeviye seviye, float kolaySkorCarpan, float kolayZpCarpan) {
    switch (seviye) {
        case OyunSeviye::Normal: return SeviyeCarpanlari{1.0f, 1.0f};
        case OyunSeviye::Easy: return SeviyeCarpanlari{kolaySkorCarpan, kolayZpCarpan};
        case OyunSeviye::Unset: break;
    }
    return std::nullopt;
}

namespace {
void Genislet(engine::Transform& t, float carpan) {
    engine::Vector3 s = t.localScale();
    s.x *= carpan;
    s.z *= carpan;
    t.localScale(s);
}
}  // namespace

void KutulariGenislet(const std::vector<engine::GameObject*>& kutular, float carpan) {
    for (engine::GameObject* kap : kutular) {
        if (!kap) continue;
        for (engine::Transform* c : kap->transform().children()) {
            if (c->childCount() > 0) {
                for (engine::Transform* torun : c->children()) Genislet(*torun, carpan);
            } else {
                Genislet(*c, carpan);
            }
        }
    }
}

}  // namespace zelto
