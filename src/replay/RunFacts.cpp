/*
 * Gathers the facts that tie a recorded run to the game it was played in: which content scenes
 * were loaded and a hash of their files, the player's movement values, and the outcome. The
 * movement values and outcome are read live from GameState at the moment of the call, so the
 * caller's timing decides what is recorded. CheckMap goes the other way, recomputing the hash for
 * the scenes a header names and comparing it with the stored one.
 */
#include "replay/RunFacts.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "level/TimeManager.h"
#include "platform/core/GameObject.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "session/GameManager.h"
#include "shared/GameState.h"

namespace zelto::replay {
namespace {
// Binary mode keeps line endings untouched, so the hash covers the exact bytes on disk. `out` is
// left alone when the file does not open.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
}
std::string ScenePath(const std::string& scene) {
    return engine::SceneLoader::ContentPath("scenes/" + scene + ".json");
}
}  // namespace

std::string MapHash(const std::vector<std::string>& scenes) {
    uint64_t h = 1469598103934665603ull;
    bool any = false;
    for (auto& name : scenes) {
        std::string bytes;
        if (!ReadFile(ScenePath(name), bytes)) continue;
        any = true;
        // The name and a newline go in ahead of the bytes, so the same content under another scene
        // name hashes differently; the order of the scenes counts too. The cast to uint8_t keeps
        // bytes above 127 from being sign-extended over the upper bits.
        for (char c : name + '\n' + bytes) {
            h ^= static_cast<uint8_t>(c);
            h *= 1099511628211ull;
        }
    }
    if (!any) return "";
    // Sixteen hex digits and the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::vector<std::string> LoadedMapScenes() {
    std::vector<std::string> out;
    for (engine::Scene* s : engine::SceneManager::LoadedScenes()) {
        // Opening the file is the test: a scene without a content file is left out.
        std::ifstream f(ScenePath(s->name()));
        if (f) out.push_back(s->name());
    }
    return out;
}

engine::Json MovementTuning() {
    auto* c = GameState::playerRigidBody.get();
    if (!c) return nullptr;
    // ApplyMovementTuning in RunRecording.cpp looks values up by these keys, so a key renamed here
    // must be renamed there as well.
    return {{"DonmeHizi", c->DonmeHizi},
            {"DonmeHizKatlayici", c->DonmeHizKatlayici},
            {"dururkenHizliDon", c->dururkenHizliDon},
            {"BunnyArtisHizi", c->BunnyArtisHizi},
            {"BunnysizYavaslamaHizi", c->BunnysizYavaslamaHizi},
            {"YerdeMaxHiz", c->YerdeMaxHiz},
            {"BunnyMaxHiz", c->BunnyMaxHiz},
            {"BunnyMaxHizTap", c->BunnyMaxHizTap},
            {"MaxHizY", c->MaxHizY},
            {"SurfMaxHiz", c->SurfMaxHiz},
            {"SurfMaxHizDikey", c->SurfMaxHizDikey},
            {"Don180MaxHiz", c->Don180MaxHiz},
            {"SurfSlideMaxSpeed", c->SurfSlideMaxSpeed},
            {"YerdeHizlanma", c->YerdeHizlanma},
            {"YerdeYavaslama", c->YerdeYavaslama},
            {"HavadaGazKesme", c->HavadaGazKesme},
            {"analog_bunny_mult", RigidbodyFirstPersonController::analog_bunny_mult},
            {"sensMultiplier", c->sensMultiplier}};
}

engine::Json Outcome() {
    const GameManager* gm = GameState::gameManagerSingle.get();
    return {{"finished", GameState::b_levelTamamlandi},
            {"time", TimeManager::hudTimeFloat},
            {"score", gm ? gm->CurrentScore() : 0}};
}

// Checks the header's shape, then that each scene exists, and hashes last, so the returned reason
// names the first obstacle found.
std::string CheckMap(const engine::Json& header) {
    const engine::Json map = header.value("map", engine::Json::object());
    if (!map.is_object() || !map.contains("scenes") || !map["scenes"].is_array() || !map.contains("hash"))
        return "the header names no map";
    std::vector<std::string> scenes;
    for (auto& s : map["scenes"]) {
        if (!s.is_string()) return "the header's map scenes are not names";
        const std::string name = s.get<std::string>();
        if (!engine::SceneManager::Exists(name)) return "unknown map scene '" + name + "'";
        scenes.push_back(name);
    }
    // Scenes without content files hash to "" here, which matches a header that recorded "" for
    // them.
    const std::string here = MapHash(scenes);
    if (map["hash"] != here)
        return "the map's content hash differs from this build's (" + map["hash"].dump() + " in the file, \"" + here +
               "\" here)";
    return "";
}

}  // namespace zelto::replay
