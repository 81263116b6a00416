#pragma once
// Draws the loaded scenes with OpenGL 3.3 core: sky gradient, sun and ambient light, fog, a
// shadow map, snow, every active MeshRenderer, seen through Camera::main(). Main thread only;
// needs a current GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    bool Init(std::string& error);
    void Draw(int width, int height, float dt);
    // World point to window pixels (origin bottom-left); false when behind the camera.
    bool WorldToScreen(const Vector3& p, Vector2& out) const;
    // The last drawn frame, RGBA, top row first.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

    // What the last frame used of RenderSettings (anti-aliasing is capped by the driver's limit).
    int SamplesInUse() const;
    int ShadowMapSizeInUse() const;

    bool shadows = true;
    float fieldOfViewOverride = 0;  // > 0 replaces the camera's field of view

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
