#pragma once
// Mode manager of every Parkour map scene but the operation and the tutorial. The map's own scene
// is drawn; snow and the camera's depth rendering are per map.
#include "session/modes/ModeManagerBase.h"

namespace zelto {

class GamaManagerParkour : public ModeManagerBase {
public:
    ZELTO_COMPONENT(GamaManagerParkour)

    ObjeRef baslangicParkour;
    bool particle_karlar = false;  // snow on this map
    bool cameraDepthMode = false;  // the camera renders depth on this map

    void Baglantilar();
    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;

    // Engine hook (main thread): the first frame wires, sets the sky and starts the first run.
    void Start() override;

protected:
    void YollariCoz() override { Coz("baslangicParkour", baslangicParkour); }

private:
    bool Yerles();
};

}  // namespace zelto
