#pragma once
// Mode manager of the Surf scene "gameSurf": one start point and one map object per Surf map
// (index = GameState::mapIdx); only the map being played is switched on. The surf portals reach
// the map objects through ISurfHaritalar.
//
// A selection of -1 (the menu's or the scoreboard's random Surf choice, and every portal exit)
// starts on the map the player is on when a portal has opened one, else on a random map; the
// choice is written back to GameState::mapIdx, so the room name and later respawns agree with it.
#include <vector>

#include "level/objects/ISurfHaritalar.h"
#include "session/modes/ModeManagerBase.h"

namespace zelto {

class GamaManagerSurf : public ModeManagerBase, public ISurfHaritalar {
public:
    ZELTO_COMPONENT(GamaManagerSurf)

    std::vector<ObjeRef> SurfBaslangiclar;  // start point per Surf map
    std::vector<ObjeRef> SurfHaritalar;     // map object per Surf map
    bool playerDustu = false;               // fell at least once in this session

    void Baglantilar();
    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;

    const std::vector<engine::Handle<engine::GameObject>>& SurfHaritaListesi() const override;

    // Engine hook (main thread): the first frame wires and starts the first run.
    void Start() override;

protected:
    void YollariCoz() override;

private:
    bool Yerlestir();
    int AcikHarita() const;

    bool haritaAcildi_ = false;   // this manager has opened a map in this scene
    bool yerlestirildi_ = false;  // the player stands on a start point since the last run start
    mutable std::vector<engine::Handle<engine::GameObject>> liste_;
};

}  // namespace zelto
