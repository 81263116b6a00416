#pragma once
// Scenes are built by name from a registry: map scenes load their JSON, code-built scenes run a
// builder. Loads requested during a frame happen at its end; LoadSceneAsync completes later.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    std::string sceneName;
    Event<> completed;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static void Register(const std::string& name, Builder builder);
    // Fallback for names not registered (map scenes found as content JSON files).
    static void SetFallback(std::function<Builder(const std::string&)> finder);
    static bool Exists(const std::string& name);

    // Returns false (and logs an error) when no scene of that name exists.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (start-up, tests). Returns the scene, or nullptr when unknown.
    static Scene* LoadSceneImmediate(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static void UnloadSceneImmediate(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneAt(int index);
    static int sceneCount();  // loaded scenes, not counting the keep-alive scene
    static std::vector<Scene*> LoadedScenes();
    // The scene holding objects kept across loads.
    static Scene& DontDestroyScene();
    // The scene new objects go into.
    static Scene& CreationTarget();

    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    static Event<Scene&>& sceneUnloaded();
    static Event<Scene*, Scene*>& activeSceneChanged();

    // Engine internals.
    static void ProcessPending();
    static void UnloadAll();  // everything, the keep-alive scene included
    static void ClearRegistry();
};

}  // namespace engine
