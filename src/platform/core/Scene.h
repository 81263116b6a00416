#pragma once
// A loaded scene: its objects (in creation order) and its environment for the renderer.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class GameObject;

struct SceneEnvironment {
    std::string sky = "default";  // sky name (the renderer's gradient preset)
    Color skyTop{0.35f, 0.55f, 0.85f};
    Color skyHorizon{0.75f, 0.85f, 0.95f};
    Color skyBottom{0.45f, 0.45f, 0.5f};
    Color ambient{0.45f, 0.45f, 0.5f};
    Color sunColor{1.0f, 0.96f, 0.9f};
    Vector3 sunDirection{-0.4f, -1.0f, 0.3f};  // direction the light travels
    float sunIntensity = 1.0f;
    bool fog = false;
    Color fogColor{0.7f, 0.75f, 0.8f};
    float fogStart = 60.0f;
    float fogEnd = 400.0f;
    bool snow = false;
};

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    Scene(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    SceneEnvironment& environment() { return environment_; }
    const SceneEnvironment& environment() const { return environment_; }

    std::vector<GameObject*> GetRootGameObjects() const;
    // Every live object of the scene in creation order.
    std::vector<GameObject*> Objects() const;
    size_t objectCount() const { return objects_.size(); }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class EngineCore;
    friend struct SceneManagerInternal;
    std::string name_;
    int handle_;
    bool loaded_ = false;
    bool unloading_ = false;
    SceneEnvironment environment_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
