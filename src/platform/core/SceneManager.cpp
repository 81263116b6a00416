/*
 * Owns the loaded scenes and runs requests to load and unload them. LoadScene, LoadSceneAsync and
 * UnloadSceneAsync only queue a request, which ProcessPending later carries out through DoLoad or
 * Unload; the Immediate variants call those two directly. All state sits in one process-wide
 * State, including the active scene and the scene being built, which together decide where new
 * objects go. Listeners run in the middle of these operations and may call back into the manager.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {
// `op` is null for a plain LoadScene, which makes the request due at the next ProcessPending
// whatever readyAtTick says.
struct Pending {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    bool unload = false;
    uint64_t readyAtTick = 0;  // async operations finish on a later frame
};
// `scenes` and `keep` own their scenes, while `active` and `building` only point at them. Because
// `keep` is not in `scenes`, Single loads, name lookups and sceneCount pass it by.
struct State {
    std::map<std::string, SceneManager::Builder> registry;
    std::function<SceneManager::Builder(const std::string&)> fallback;
    std::vector<std::unique_ptr<Scene>> scenes;  // load order
    std::unique_ptr<Scene> keep;
    Scene* active = nullptr;
    Scene* building = nullptr;
    std::vector<Pending> pending;
    int nextHandle = 1;
    Event<Scene&, LoadSceneMode> loaded;
    Event<Scene&> unloaded;
    Event<Scene*, Scene*> activeChanged;
};
State& S() {
    static State s;
    return s;
}

// A registered name wins over the fallback. The result is an empty Builder when neither knows the
// name, and callers test for that.
SceneManager::Builder FindBuilder(const std::string& name) {
    auto& s = S();
    auto it = s.registry.find(name);
    if (it != s.registry.end()) return it->second;
    if (s.fallback) return s.fallback(name);
    return {};
}

}  // namespace
struct SceneManagerInternal {
static void Unload(Scene* scene) {
    auto& s = S();
    // Destroying objects or notifying systems can lead back here for the same scene; the flag
    // turns such a nested call into a no-op.
    if (!scene || scene->unloading_) return;
    scene->unloading_ = true;
    // Systems are told while the scene's objects still exist.
    for (auto* sys : EngineCore::I().systems) sys->OnSceneUnloading(*scene);
    // Roots first; destroying a root takes its children.
    for (auto* go : scene->GetRootGameObjects()) EngineCore::I().DestroyObjectNow(go);
    while (!scene->objects_.empty()) EngineCore::I().DestroyObjectNow(scene->objects_.front().get());
    scene->loaded_ = false;
    s.unloaded.Invoke(*scene);
    // Looked up only now, because the callbacks above may have changed the list. `hold` keeps the
    // Scene alive until the function returns, since its pointer still goes to the activeChanged
    // listeners after the erase. They must not store it.
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    std::unique_ptr<Scene> hold;
    if (it != s.scenes.end()) {
        hold = std::move(*it);
        s.scenes.erase(it);
    }
    if (s.active == scene) {
        Scene* old = s.active;
        // The oldest remaining scene takes over, or none if this was the last.
        s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
        s.activeChanged.Invoke(old, s.active);
    }
}

static Scene* DoLoad(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    // The builder is found before anything is unloaded, so an unknown name leaves the current
    // scenes untouched.
    auto builder = FindBuilder(name);
    if (!builder) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        while (!s.scenes.empty()) Unload(s.scenes.back().get());
        EngineCore::I().FlushDestroys();
    }
    s.scenes.push_back(std::make_unique<Scene>(name, s.nextHandle++));
    Scene* scene = s.scenes.back().get();
    // Saved and restored so that a builder which itself loads a scene gets its own scene back as
    // the creation target afterwards.
    Scene* prevBuilding = s.building;
    s.building = scene;
    EngineCore::I().BeginBatch();
    try {
        // An exception does not undo the load: the scene stays in the list with whatever was built
        // so far, is marked loaded and is announced like any other.
        builder(*scene);
    } catch (const std::exception& e) {
        Log::Error("Scene '" + name + "' failed to build: " + e.what());
    }
    s.building = prevBuilding;
    scene->loaded_ = true;
    // An additive scene becomes active only when there is no active scene.
    if (mode == LoadSceneMode::Single || !s.active) {
        Scene* old = s.active;
        s.active = scene;
        s.activeChanged.Invoke(old, scene);
    }
    EngineCore::I().EndBatch();
    // Raised after the batch has ended and the active scene is settled.
    s.loaded.Invoke(*scene, mode);
    return scene;
}
};
using I = SceneManagerInternal;

void SceneManager::Register(const std::string& name, Builder builder) { S().registry[name] = std::move(builder); }
void SceneManager::SetFallback(std::function<Builder(const std::string&)> f) { S().fallback = std::move(f); }
bool SceneManager::Exists(const std::string& name) { return static_cast<bool>(FindBuilder(name)); }
void SceneManager::ClearRegistry() {
    S().registry.clear();
    S().fallback = nullptr;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Checked now so the caller gets an immediate answer; DoLoad looks the builder up again when
    // the request runs.
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    S().pending.push_back({name, mode, nullptr, false, 0});
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    // A request made at tick 10 is ready at tick 12; calls to ProcessPending at ticks 10 and 11
    // put it back in the queue.
    S().pending.push_back({name, mode, op, false, Engine::tickCount() + 2});
    return op;
}

Scene* SceneManager::LoadSceneImmediate(const std::string& name, LoadSceneMode mode) { return I::DoLoad(name, mode); }

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    // Ready at the current tick, so the next ProcessPending handles it. The mode is a filler that
    // unloading does not read.
    S().pending.push_back({name, LoadSceneMode::Additive, op, true, Engine::tickCount()});
    return op;
}

void SceneManager::UnloadSceneImmediate(Scene* scene) {
    I::Unload(scene);
    EngineCore::I().FlushDestroys();
}

void SceneManager::ProcessPending() {
    auto& s = S();
    if (s.pending.empty()) return;
    // The queue is moved out first, because builders and listeners may queue new requests while
    // this loop runs. Those wait for the next call.
    auto list = std::move(s.pending);
    s.pending.clear();
    for (auto& p : list) {
        // Postponed operations report 0.5 while waiting for their tick and 0.9 while the caller
        // holds back activation. Holding back works for unloads too.
        if (p.op && (Engine::tickCount() < p.readyAtTick || !p.op->allowSceneActivation)) {
            p.op->progress = p.op->allowSceneActivation ? 0.5f : 0.9f;
            s.pending.push_back(p);
            continue;
        }
        if (p.unload) {
            // With several scenes of the same name the oldest is unloaded. If there is none, the
            // operation still completes.
            if (Scene* sc = GetSceneByName(p.name)) I::Unload(sc);
        } else {
            I::DoLoad(p.name, p.mode);
        }
        if (p.op) {
            // Both fields are set before the event, so listeners see a finished operation.
            p.op->progress = 1.0f;
            p.op->isDone = true;
            p.op->completed.Invoke();
        }
    }
}

void SceneManager::UnloadAll() {
    auto& s = S();
    // Queued requests are dropped without completing their operations.
    s.pending.clear();
    while (!s.scenes.empty()) I::Unload(s.scenes.back().get());
    // The keep-alive scene is emptied but not deleted, so references from DontDestroyScene stay
    // valid.
    if (s.keep) {
        while (!s.keep->objects_.empty()) EngineCore::I().DestroyObjectNow(s.keep->objects_.front().get());
    }
    EngineCore::I().FlushDestroys();
    s.active = nullptr;
    s.building = nullptr;
}

Scene* SceneManager::GetActiveScene() { return S().active; }
bool SceneManager::SetActiveScene(Scene* scene) {
    auto& s = S();
    // A scene still being built is not loaded yet and is refused. Choosing the scene that is
    // already active succeeds without raising the event.
    if (!scene || !scene->isLoaded()) return false;
    if (s.active != scene) {
        Scene* old = s.active;
        s.active = scene;
        s.activeChanged.Invoke(old, scene);
    }
    return true;
}
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& sc : S().scenes)
        if (sc->name() == name) return sc.get();
    return nullptr;
}
Scene* SceneManager::GetSceneAt(int index) {
    auto& v = S().scenes;
    return index >= 0 && index < static_cast<int>(v.size()) ? v[static_cast<size_t>(index)].get() : nullptr;
}
int SceneManager::sceneCount() { return static_cast<int>(S().scenes.size()); }
std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& sc : S().scenes) out.push_back(sc.get());
    return out;
}
// Created on first use. Handle 0 cannot clash with other scenes, whose handles start at 1.
Scene& SceneManager::DontDestroyScene() {
    auto& s = S();
    if (!s.keep) {
        s.keep = std::make_unique<Scene>("DontDestroyOnLoad", 0);
        s.keep->loaded_ = true;
    }
    return *s.keep;
}
// The scene under construction comes before the active one, so objects made by an additive load's
// builder land in the new scene. The untitled scene made as a last resort raises no events.
Scene& SceneManager::CreationTarget() {
    auto& s = S();
    if (s.building) return *s.building;
    if (s.active) return *s.active;
    // No scene yet (tests building objects by hand): make an untitled one active.
    s.scenes.push_back(std::make_unique<Scene>("Untitled", s.nextHandle++));
    s.scenes.back()->loaded_ = true;
    s.active = s.scenes.back().get();
    return *s.active;
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loaded; }
Event<Scene&>& SceneManager::sceneUnloaded() { return S().unloaded; }
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() { return S().activeChanged; }

}  // namespace engine
