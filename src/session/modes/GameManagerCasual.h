#pragma once
// Mode manager of the Casual mode in the shared scene "gameCasualCompetitive" (beside the
// Competitive one); it acts only when the selection is Casual. Every Casual map is a start point
// of that scene (index = GameState::mapIdx). Easy widens the score boxes and lowers the reward;
// in random mode every respawn after a fall goes to a random map.
#include <vector>

#include "session/modes/ModeManagerBase.h"

namespace zelto {

class RandomSkybox;

class GameManagerCasual : public ModeManagerBase {
public:
    ZELTO_COMPONENT(GameManagerCasual)

    float KolayModeScale = 1.25f;  // Easy widening of the score boxes (x and z only)
    float KolayZpCarpan = 0.5f;    // coin multiplier on Easy
    float KolaySkorCarpan = 0.35f; // score multiplier on Easy
    bool easyModeScaleYapildi = false;
    std::vector<engine::Handle<engine::GameObject>> m_CasualKutular;  // tagged "kutular", found at wiring
    std::vector<ObjeRef> CasualBaslangiclar;  // start point per Casual map
    engine::Handle<RandomSkybox> randomSkybox;
    std::string randomSkyboxYol;  // content path of the sky chooser
    bool playerDustu = false;

    void Baglantilar();
    void SkorZPBarpanlari();
    void ScaleBuyut();
    void WaterMarkAyarla();

    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;

    // Engine hook (main thread): in Casual, the first frame wires, sets the difficulty, widens the
    // boxes on Easy, sets the sky and starts the first run.
    void Start() override;

protected:
    void YollariCoz() override;

private:
    bool Yerles();
};

}  // namespace zelto
