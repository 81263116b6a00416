#pragma once
// Mode manager of the operation map "gameOperationSafebounce". The map's own scene is drawn;
// completing it stores the saved mark of a finished Safebounce operation.
#include "session/modes/ModeManagerBase.h"

namespace zelto {

class GamaManagerOperation : public ModeManagerBase {
public:
    ZELTO_COMPONENT(GamaManagerOperation)

    ObjeRef baslangicOperationSafe;

    void Baglantilar();
    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;

    // Engine hook (main thread): the first frame wires and starts the first run.
    void Start() override;

protected:
    void YollariCoz() override { Coz("baslangicOperationSafe", baslangicOperationSafe); }

private:
    bool Yerles();
};

}  // namespace zelto
