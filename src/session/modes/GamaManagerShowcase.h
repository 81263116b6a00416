#pragma once
// Mode manager of "gameShowcase": the player stands still on the showcase start point with the
// HUD hidden; no run is started.
#include "session/modes/ModeManagerBase.h"

namespace zelto {

class GamaManagerShowcase : public ModeManagerBase {
public:
    ZELTO_COMPONENT(GamaManagerShowcase)

    ObjeRef baslangicShowcase;

    void Baglantilar();
    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;

    // Engine hook (main thread): the first frame wires and shows the player.
    void Start() override;

protected:
    void YollariCoz() override { Coz("baslangicShowcase", baslangicShowcase); }
};

}  // namespace zelto
