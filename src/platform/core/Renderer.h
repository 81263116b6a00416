#pragma once
// What the renderer draws: primitive shapes or meshes with a colour/material, and cameras.
// Headless runs keep these as plain data.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class PrimitiveShape { None, Box, Wedge, Cylinder, Sphere, Capsule, Plane, Mesh };
const char* ShapeName(PrimitiveShape s);
PrimitiveShape ParseShape(const std::string& s);  // None when unknown

// A wedge is a ramp inside its size box: full bottom face, rising from height 0 at -z to the full
// height at +z (the slope faces -z and up). Plane: a flat quad of size.x by size.z at y = 0.
class MeshRenderer : public Component {
public:
    ZELTO_CLONEABLE(MeshRenderer)
    PrimitiveShape shape = PrimitiveShape::Box;
    Vector3 size{1, 1, 1};
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    std::string material;  // named material ("ice", "lava", "neon", ...) the renderer may style
    float emission = 0.0f;
    bool castShadows = true;
    // Shape::Mesh: triangle list in local space.
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

// Switches the game sets for whatever renderer draws (the desktop one; headless runs keep them).
// Setters refuse values the renderer does not offer (logged) and keep the current one.
struct RenderSettings {
    static inline bool shadows = true;  // the main light casts shadows

    // Quality levels, lowest first: "Low", "Medium", "High", "Ultra". The level picks the shadow
    // map's resolution and reach; level 0 and 1 are the ones the options keep without shadows.
    static const std::vector<std::string>& QualityNames();
    static int QualityLevel();
    static bool SetQualityLevel(int level);
    static const std::string& QualityName();  // of the current level
    static int ShadowMapSize();               // texels per side at the current level
    static float ShadowDistance();            // metres around the camera the shadow map covers

    // Multisample anti-aliasing sample count: 0 (off), 2, 4 or 8.
    static const std::vector<int>& AntiAliasingValues();
    static int AntiAliasing();
    static bool SetAntiAliasing(int samples);

    static void ResetForTests();  // "High", no anti-aliasing, shadows on
};

class Camera : public Component {
public:
    ZELTO_CLONEABLE(Camera)
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.05f;
    float farClipPlane = 2000.0f;
    int depth = 0;
    Color backgroundColor{0.2f, 0.3f, 0.45f, 1.0f};
    // The enabled camera tagged "MainCamera" (else the deepest enabled camera).
    static Camera* main();
};

}  // namespace engine
