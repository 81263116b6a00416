#pragma once
// The case screen "kutu", built in code: the widgets of the screen, the strip with its slide
// animation, the 3D prize viewer and the managers, wired to each other.
#include <memory>

#include "platform/media/AnimatorController.h"

namespace engine {
class Scene;
}

namespace zelto {

void BuildKutuScene(engine::Scene& scene);

// Cell geometry of the strip: the slide ends with the cell numbered 0 under the centre marker,
// whatever offset in [-210, 105) the strip was moved to.
struct KutuSeritGeometri {
    static constexpr float HucreGenislik = 330.0f;
    static constexpr float HucreYukseklik = 300.0f;
    static constexpr float SureSaniye = 4.5f;  // length of the slide
    // Local x of the strip at the start and end of the slide.
    static float Baslangic();
    static float Bitis();
};

// The strip's controller: trigger "oynat" plays "Slide", whose end raises "AnimasyonBitti".
std::shared_ptr<const engine::AnimatorController> KutuSeritController();
// The viewer's controller: trigger "Oynat" plays a turning "Spin".
std::shared_ptr<const engine::AnimatorController> KutuViewerController();

}  // namespace zelto
