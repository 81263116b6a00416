#pragma once
// The sky chooser of the Casual and Competitive maps. HaritaSkybox names the skies (presets of
// SkyPresets.h), with a reflection name and an ambient intensity per sky (parallel lists). The
// chosen sky becomes the environment of the active scene, which the renderer draws, and of the
// chooser's own map scene.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zelto {

class RandomSkybox : public engine::Component {
public:
    ZELTO_CLONEABLE(RandomSkybox)

    std::vector<std::string> HaritaSkybox;         // sky preset names
    std::vector<std::string> HaritaSkyboxCubemap;  // reflection per sky (kept for the renderer)
    std::vector<float> SkyboxAmbientIntensity;     // missing entries count as 1

    // The reflection of the sky shown last ("" before any).
    std::string aktifCubemap;

    // A random sky, remembered in GameState::downRandomSky.
    void SkyboxDegistirRandom();
    // Sky `idx`. False (error logged, nothing changed) for an index or name that is no sky.
    bool SkyboxDegistir(int idx);
};

}  // namespace zelto
