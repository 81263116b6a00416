#pragma once
// Mode manager of the Competitive mode in the shared scene "gameCasualCompetitive" (beside the
// Casual one); it acts only when the selection is Competitive. A completed level shows the crown
// and the ranked end panel instead of the scoreboard and leaves the player where it finished.
#include "session/modes/ModeManagerBase.h"

namespace zelto {

class RandomSkybox;

class GamaManagerCompetitive : public ModeManagerBase {
public:
    ZELTO_COMPONENT(GamaManagerCompetitive)

    ObjeRef baslangicCompetitive;
    engine::Handle<RandomSkybox> randomSkybox;
    std::string randomSkyboxYol;  // content path of the sky chooser
    bool playerDustu = false;

    void Baglantilar();
    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;

    // Engine hook (main thread): in Competitive, the first frame wires, sets the sky and starts.
    void Start() override;

protected:
    void YollariCoz() override;

private:
    bool Yerles();
};

// The Casual and Competitive sky: a new random one when none was chosen yet or after a fall,
// else the one chosen last (GameState::downRandomSky). Logs an error without a sky chooser.
void OrtakSkyBox(RandomSkybox* sky, bool playerDustu, const char* sahibi);

}  // namespace zelto
