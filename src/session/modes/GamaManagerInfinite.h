#pragma once
// Mode manager of the Infinite map scenes (endless columns). The map's own scene is drawn, with a
// short view distance. Continuing after a rewarded video keeps the player where the fall path
// put it. Completing a level also marks the Safebounce operation as done.
#include "session/modes/ModeManagerBase.h"

namespace zelto {

class GamaManagerInfinite : public ModeManagerBase {
public:
    ZELTO_COMPONENT(GamaManagerInfinite)
    static inline engine::Handle<GamaManagerInfinite> i;
    static constexpr float KameraUzak = 30.0f;

    ObjeRef baslangicInfinite;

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
    void YollariCoz() override { Coz("baslangicInfinite", baslangicInfinite); }
};

// The saved mark of a finished Safebounce operation (also set by an Infinite completion).
void OperationTamamlandiKaydet();

}  // namespace zelto
