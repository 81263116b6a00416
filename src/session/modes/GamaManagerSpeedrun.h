#pragma once
// Mode manager of the Speedrun map scenes. The map's own scene is drawn, with a long view
// distance. Continuing after a rewarded video keeps the player where the fall path put it.
#include "session/modes/ModeManagerBase.h"

namespace zelto {

class GamaManagerSpeedrun : public ModeManagerBase {
public:
    ZELTO_COMPONENT(GamaManagerSpeedrun)
    static inline engine::Handle<GamaManagerSpeedrun> i;
    static constexpr float KameraUzak = 3000.0f;

    ObjeRef baslangic;

    void Baglantilar();
    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;

    // Engine hooks (main thread): Awake registers `i`; the first frame wires, starts and makes the
    // map's scene the drawn one.
    void Awake() override;
    void Start() override;

protected:
    void YollariCoz() override { Coz("baslangic", baslangic); }
};

}  // namespace zelto
