#pragma once
// What the session and the level objects need of a mode manager: the map scene of each mode
// carries one, it registers itself as GameState::GameManager, places the player, chooses the
// sky and starts runs through the session manager (GameState::gameManagerSingle), adding its
// mode's steps to the fall and the completion. Level objects only ever call this interface.
//
// The four events have the shape of an event handler: `gonderen` is the object that raised it
// (score box, jump pad, level end, fall detector), `veri` is always empty.
#include <any>

#include "platform/core/Handle.h"

namespace zelto {

class IGameManager {
public:
    virtual ~IGameManager() = default;

    virtual void Olay_CarpismaSkorKutusu(engine::Object* gonderen, const std::any& veri) = 0;    // 0
    virtual void Olay_CarpismaZiplamaKutusu(engine::Object* gonderen, const std::any& veri) = 0; // 1
    virtual void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) = 0;       // 2
    virtual void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) = 0;           // 3
    // Places the player on the map's start point.
    virtual void baslangicAyarlama() = 0;  // 4
    // Chooses sky, snow and lighting for the map.
    virtual void SkyBoxAyarla() = 0;  // 5
    // Starts a run (also from the scoreboard's buttons).
    virtual void StartGame() = 0;  // 6
};

// Registers `manager` as the active mode manager for as long as `owner` (its component) lives.
inline void RegisterModeManager(IGameManager* manager, const engine::Object& owner);

}  // namespace zelto

#include "shared/GameState.h"

namespace zelto {
inline void RegisterModeManager(IGameManager* manager, const engine::Object& owner) {
    GameState::GameManager = engine::Handle<IGameManager>(manager, owner.Life());
}
}  // namespace zelto
