/*
 * Picks a sky by index, looks up its preset and writes it into the scene environments. The random
 * choice goes through the same indexed method, and the index also selects the matching cubemap
 * name and ambient intensity. All checks come before the first write, so a refused sky leaves the
 * previous one in place.
 */
#include "level/objects/RandomSkybox.h"

#include "level/objects/SkyPresets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "shared/GameState.h"

namespace zelto {

void RandomSkybox::SkyboxDegistirRandom() {
    if (HaritaSkybox.empty()) {
        engine::Log::Error("RandomSkybox '" + name() + "': no skies to choose from");
        return;
    }
    const int idx = engine::Random::Range(0, static_cast<int>(HaritaSkybox.size()));
    // Stored before the sky is applied, so the index is remembered even if SkyboxDegistir then
    // refuses its name.
    GameState::downRandomSky = idx;
    SkyboxDegistir(idx);
}

bool RandomSkybox::SkyboxDegistir(int idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= HaritaSkybox.size()) {
        engine::Log::Error("RandomSkybox '" + name() + "': no sky " + std::to_string(idx) + " (" +
                           std::to_string(HaritaSkybox.size()) + " skies)");
        return false;
    }
    const std::string& skyName = HaritaSkybox[static_cast<size_t>(idx)];
    const SkyPreset* sky = FindSkyPreset(skyName);
    if (!sky) {
        engine::Log::Error("RandomSkybox '" + name() + "': sky '" + skyName + "' is not a known sky");
        return false;
    }
    const size_t k = static_cast<size_t>(idx);
    // The side lists may be shorter than the list of skies: with 3 skies and 2 intensities, sky 2
    // gets 1.0. A missing cubemap entry gives an empty name.
    const float ambient = k < SkyboxAmbientIntensity.size() ? SkyboxAmbientIntensity[k] : 1.0f;
    aktifCubemap = k < HaritaSkyboxCubemap.size() ? HaritaSkyboxCubemap[k] : std::string();
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    engine::Scene* own = gameObject().scene();
    if (active) ApplySkyPreset(*sky, ambient, active->environment());
    // The chooser's own scene can be the active one; the comparison avoids writing the same
    // environment twice.
    if (own && own != active) ApplySkyPreset(*sky, ambient, own->environment());
    return true;
}

}  // namespace zelto
