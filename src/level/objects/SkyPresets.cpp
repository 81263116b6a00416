/*
 * Holds the table of named skies and copies a chosen one into a scene environment. The table is
 * built on first use and then stays constant, so lookups can hand out pointers into it. Applying a
 * preset copies its values, scaling only the ambient colour, and writes no other environment
 * fields than those of the sky.
 */
#include "level/objects/SkyPresets.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace zelto {

namespace {
using engine::Color;
using engine::Vector3;

// Entries are filled by position, so their order must follow the members of SkyPreset. Two swapped
// colours would still compile and simply show the wrong sky. Sun directions are not unit length:
// the one of "day" is about 1.12 long. A negative y means the light travels downwards.
std::vector<SkyPreset> Build() {
    // name, top, horizon, bottom, ambient, sun colour, sun direction (travel), sun intensity, fog
    return {
        {"day", {0.30f, 0.55f, 0.90f}, {0.75f, 0.87f, 0.97f}, {0.45f, 0.47f, 0.50f}, {0.50f, 0.52f, 0.56f},
         {1.00f, 0.96f, 0.90f}, {-0.4f, -1.0f, 0.3f}, 1.0f, {0.72f, 0.80f, 0.90f}},
        {"sunset", {0.22f, 0.20f, 0.45f}, {0.98f, 0.55f, 0.30f}, {0.35f, 0.22f, 0.20f}, {0.55f, 0.42f, 0.38f},
         {1.00f, 0.65f, 0.40f}, {-0.9f, -0.25f, 0.2f}, 0.9f, {0.85f, 0.55f, 0.42f}},
        {"night", {0.02f, 0.03f, 0.09f}, {0.10f, 0.12f, 0.24f}, {0.03f, 0.03f, 0.05f}, {0.18f, 0.20f, 0.30f},
         {0.55f, 0.62f, 0.85f}, {0.3f, -1.0f, -0.4f}, 0.35f, {0.08f, 0.10f, 0.18f}},
        {"dawn", {0.40f, 0.55f, 0.80f}, {1.00f, 0.78f, 0.66f}, {0.50f, 0.45f, 0.48f}, {0.55f, 0.50f, 0.52f},
         {1.00f, 0.82f, 0.70f}, {0.8f, -0.35f, 0.3f}, 0.8f, {0.92f, 0.78f, 0.72f}},
        {"overcast", {0.55f, 0.58f, 0.62f}, {0.72f, 0.74f, 0.76f}, {0.42f, 0.43f, 0.45f}, {0.52f, 0.53f, 0.55f},
         {0.85f, 0.86f, 0.88f}, {-0.2f, -1.0f, 0.1f}, 0.6f, {0.68f, 0.70f, 0.72f}},
        {"space", {0.00f, 0.00f, 0.02f}, {0.12f, 0.05f, 0.22f}, {0.00f, 0.00f, 0.00f}, {0.22f, 0.18f, 0.30f},
         {0.90f, 0.90f, 1.00f}, {-0.5f, -0.6f, 0.6f}, 0.9f, {0.06f, 0.03f, 0.12f}},
        {"neon", {0.10f, 0.00f, 0.22f}, {0.95f, 0.20f, 0.75f}, {0.05f, 0.15f, 0.30f}, {0.45f, 0.30f, 0.55f},
         {0.40f, 0.95f, 1.00f}, {0.4f, -1.0f, 0.2f}, 0.7f, {0.45f, 0.12f, 0.45f}},
        {"aurora", {0.02f, 0.10f, 0.14f}, {0.20f, 0.85f, 0.55f}, {0.02f, 0.05f, 0.08f}, {0.22f, 0.38f, 0.36f},
         {0.70f, 1.00f, 0.85f}, {0.2f, -1.0f, 0.5f}, 0.45f, {0.10f, 0.35f, 0.30f}},
        {"desert", {0.45f, 0.62f, 0.85f}, {0.98f, 0.86f, 0.60f}, {0.70f, 0.55f, 0.35f}, {0.62f, 0.56f, 0.45f},
         {1.00f, 0.92f, 0.75f}, {-0.3f, -1.0f, 0.2f}, 1.15f, {0.92f, 0.82f, 0.62f}},
        {"arctic", {0.55f, 0.72f, 0.92f}, {0.92f, 0.96f, 1.00f}, {0.80f, 0.85f, 0.90f}, {0.66f, 0.70f, 0.76f},
         {0.95f, 0.97f, 1.00f}, {-0.5f, -0.8f, 0.3f}, 0.95f, {0.88f, 0.92f, 0.97f}},
        {"toxic", {0.08f, 0.18f, 0.05f}, {0.55f, 0.90f, 0.20f}, {0.10f, 0.14f, 0.06f}, {0.35f, 0.45f, 0.25f},
         {0.80f, 1.00f, 0.50f}, {0.1f, -1.0f, 0.3f}, 0.75f, {0.35f, 0.55f, 0.15f}},
        {"lava", {0.12f, 0.02f, 0.02f}, {0.95f, 0.32f, 0.08f}, {0.30f, 0.05f, 0.00f}, {0.50f, 0.28f, 0.20f},
         {1.00f, 0.55f, 0.30f}, {-0.3f, -0.9f, -0.2f}, 0.8f, {0.50f, 0.15f, 0.05f}},
        {"ocean", {0.10f, 0.35f, 0.65f}, {0.45f, 0.80f, 0.88f}, {0.05f, 0.20f, 0.35f}, {0.40f, 0.52f, 0.60f},
         {0.95f, 1.00f, 1.00f}, {-0.3f, -1.0f, -0.3f}, 1.0f, {0.40f, 0.65f, 0.78f}},
    };
}
}  // namespace

// The static vector is built once and never changed, so its elements keep their addresses and a
// pointer from FindSkyPreset stays valid while the program runs normally.
const std::vector<SkyPreset>& SkyPresets() {
    static const std::vector<SkyPreset> presets = Build();
    return presets;
}

// The match is exact, including letter case: "day" is found, "Day" is not. If a name were listed
// twice, the first entry would win.
const SkyPreset* FindSkyPreset(const std::string& name) {
    for (const SkyPreset& p : SkyPresets())
        if (p.name == name) return &p;
    return nullptr;
}

void ApplySkyPreset(const SkyPreset& sky, float ambientIntensity, engine::SceneEnvironment& env) {
    env.sky = sky.name;
    env.skyTop = sky.skyTop;
    env.skyHorizon = sky.skyHorizon;
    env.skyBottom = sky.skyBottom;
    // Negative intensities count as 0, which gives black ambient light, but there is no upper
    // limit: at 2.0 the red ambient of "day" goes from 0.50 to 1.00. Alpha is copied unscaled.
    const float k = ambientIntensity < 0.0f ? 0.0f : ambientIntensity;
    env.ambient = {sky.ambient.r * k, sky.ambient.g * k, sky.ambient.b * k, sky.ambient.a};
    env.sunColor = sky.sunColor;
    env.sunDirection = sky.sunDirection;
    env.sunIntensity = sky.sunIntensity;
    env.fogColor = sky.fogColor;
}

}  // namespace zelto
