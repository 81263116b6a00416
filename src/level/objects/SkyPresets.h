#pragma once
// The named skies of the maps. A sky is a scene environment (engine::SceneEnvironment): gradient
// colours, ambient light, sun and fog colour. Applying one leaves the scene's fog switch and
// distances and its snow alone; those belong to the map's layout and the mode managers.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
struct SceneEnvironment;
}

namespace zelto {

struct SkyPreset {
    std::string name;
    engine::Color skyTop, skyHorizon, skyBottom;
    engine::Color ambient;
    engine::Color sunColor;
    engine::Vector3 sunDirection;
    float sunIntensity = 1.0f;
    engine::Color fogColor;
};

// Every preset, in a fixed order.
const std::vector<SkyPreset>& SkyPresets();
// The preset of that name, or nullptr.
const SkyPreset* FindSkyPreset(const std::string& name);
// Writes the preset into `env`, its ambient light scaled by `ambientIntensity`.
void ApplySkyPreset(const SkyPreset& sky, float ambientIntensity, engine::SceneEnvironment& env);

}  // namespace zelto
