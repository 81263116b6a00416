/*
 * Keeps the graphics choices and finds the camera to draw from, without drawing anything itself.
 * The quality level and sample count live in file-level variables that change only through checked
 * setters or the reset, and the shadow getters use the level directly as a table index. Shape
 * names convert both ways through one switch. Camera lookup caches the list of cameras but picks
 * among them afresh on each call.
 */
#include "platform/core/Renderer.h"

#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

const char* ShapeName(PrimitiveShape s) {
    switch (s) {
        case PrimitiveShape::None: return "none";
        case PrimitiveShape::Box: return "box";
        case PrimitiveShape::Wedge: return "wedge";
        case PrimitiveShape::Cylinder: return "cylinder";
        case PrimitiveShape::Sphere: return "sphere";
        case PrimitiveShape::Capsule: return "capsule";
        case PrimitiveShape::Plane: return "plane";
        case PrimitiveShape::Mesh: return "mesh";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "none";
}

PrimitiveShape ParseShape(const std::string& s) {
    // Comparing against ShapeName keeps the spellings in one place; a new shape must also be added
    // to this list or its name will not parse. Matching is case-sensitive.
    for (auto k : {PrimitiveShape::Box, PrimitiveShape::Wedge, PrimitiveShape::Cylinder, PrimitiveShape::Sphere,
                   PrimitiveShape::Capsule, PrimitiveShape::Plane, PrimitiveShape::Mesh})
        if (s == ShapeName(k)) return k;
    // An accepted alias only: the shape is written back as "wedge".
    if (s == "ramp") return PrimitiveShape::Wedge;
    return PrimitiveShape::None;
}

namespace {
constexpr int kDefaultQuality = 2;
int g_quality = kDefaultQuality;
int g_samples = 0;
}  // namespace

const std::vector<std::string>& RenderSettings::QualityNames() {
    static const std::vector<std::string> names{"Low", "Medium", "High", "Ultra"};
    return names;
}

int RenderSettings::QualityLevel() { return g_quality; }

bool RenderSettings::SetQualityLevel(int level) {
    // This check is what keeps every lookup by level in bounds, so the shadow tables need one
    // entry for each quality name.
    if (level < 0 || level >= static_cast<int>(QualityNames().size())) {
        Log::Warning("graphics: no quality level " + std::to_string(level) + ", keeping " + QualityName());
        return false;
    }
    g_quality = level;
    return true;
}

const std::string& RenderSettings::QualityName() { return QualityNames()[static_cast<size_t>(g_quality)]; }

int RenderSettings::ShadowMapSize() {
    static constexpr int sizes[] = {512, 1024, 2048, 4096};
    return sizes[g_quality];
}

float RenderSettings::ShadowDistance() {
    static constexpr float reach[] = {30, 45, 60, 90};
    return reach[g_quality];
}

const std::vector<int>& RenderSettings::AntiAliasingValues() {
    static const std::vector<int> values{0, 2, 4, 8};
    return values;
}

int RenderSettings::AntiAliasing() { return g_samples; }

bool RenderSettings::SetAntiAliasing(int samples) {
    const auto& v = AntiAliasingValues();
    // Only listed counts pass: 3 is refused although it lies between 2 and 4, and the current
    // setting stays.
    if (std::find(v.begin(), v.end(), samples) == v.end()) {
        Log::Warning("graphics: anti-aliasing " + std::to_string(samples) + " is not offered, keeping " +
                     std::to_string(g_samples));
        return false;
    }
    g_samples = samples;
    return true;
}

void RenderSettings::ResetForTests() {
    shadows = true;
    g_quality = kDefaultQuality;
    g_samples = 0;
}

Camera* Camera::main() {
    // Every camera in the order a search of the scenes meets them, kept until one joins or
    // leaves or an object changes scene; tags, depth and enabled states are read on each call.
    static uint64_t epoch = UINT64_MAX;
    static std::vector<Camera*> cameras;
    auto& core = EngineCore::I();
    if (epoch != core.cameraEpoch) {
        // The cached pointers are not owned. They stay usable only because the epoch changes
        // whenever a camera leaves, which forces a new search before the list is read.
        cameras = GameObject::FindObjectsOfType<Camera>(true);
        epoch = core.cameraEpoch;
    }
    Camera* best = nullptr;
    for (auto* c : cameras) {
        if (!c->isActiveAndEnabled()) continue;
        // The first enabled camera with the tag wins at once, whatever its depth.
        if (c->CompareTag("MainCamera")) return c;
        // The strict comparison keeps the earlier camera on a tie: depths 0, 5, 5 select the
        // second. With no enabled camera the result is null.
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

}  // namespace engine
