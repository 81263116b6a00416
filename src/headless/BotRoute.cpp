/*
 * Turns the route lists in scene files into waypoint data and picks one route for a bot to follow.
 * Choose walks the loaded scenes and asks OfScene for the routes of each; OfScene parses a file on
 * the first request and answers from a process-wide cache afterwards. Parse logs a bad entry and
 * goes on, so one broken route or point does not cost the others. What Choose and OfScene return
 * points into that cache and holds until Forget.
 */
#include "headless/BotRoute.h"

#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"

namespace zelto {
namespace {
// A std::map keeps its elements in place when others are added, so a route handed out earlier
// survives the loading of further scenes.
std::map<std::string, std::vector<BotRouteData>>& Cache() {
    static std::map<std::string, std::vector<BotRouteData>> c;
    return c;
}
}  // namespace

std::vector<BotRouteData> BotRoutes::Parse(const std::string& scene, const std::string& json, const std::string& origin) {
    std::vector<BotRouteData> out;
    engine::Json doc;
    try {
        doc = engine::Json::parse(json);
    } catch (const std::exception& e) {
        engine::Log::Error(origin + ": invalid JSON: " + e.what());
        return out;
    }
    // A scene without a route list is a normal case and passes without an error.
    if (!doc.is_object() || !doc.contains("route")) return out;
    const engine::Json& routes = doc["route"];
    if (!routes.is_array()) {
        engine::Log::Error(origin + ": \"route\" must be a list");
        return out;
    }
    for (size_t r = 0; r < routes.size(); ++r) {
        const engine::Json& ro = routes[r];
        if (!ro.is_object() || !ro.contains("points") || !ro["points"].is_array()) {
            engine::Log::Error(origin + ": route " + std::to_string(r) + " has no points");
            continue;
        }
        BotRouteData d;
        d.scene = scene;
        if (ro.contains("map") && ro["map"].is_string()) d.map = ro["map"].get<std::string>();
        for (const engine::Json& p : ro["points"]) {
            // Skipping a point joins its neighbours: the bot's leg then runs straight from the one
            // before to the one after.
            if (!p.is_array() || p.size() < 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
                engine::Log::Error(origin + ": route " + std::to_string(r) + ": a point must be [x, y, z] or [x, y, z, \"flags\"]");
                continue;
            }
            BotWaypoint w;
            w.p = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
            if (p.size() > 3 && p[3].is_string()) {
                std::istringstream flags(p[3].get<std::string>());
                // Words are split at white space, so "jump wait" sets two flags; an unknown word
                // is ignored.
                for (std::string f; flags >> f;) {
                    if (f == "jump") w.jump = true;
                    else if (f == "nojump") w.nojump = true;
                    else if (f == "hop") w.hop = true;
                    else if (f == "wait") w.wait = true;
                    else if (f == "tele") w.tele = true;
                    else if (f == "checkpoint") w.checkpoint = true;
                }
            }
            d.points.push_back(w);
        }
        // Choose reads the first point of a route unchecked, so a route left without points must
        // not get into the list.
        if (!d.points.empty()) out.push_back(std::move(d));
    }
    return out;
}

const std::vector<BotRouteData>& BotRoutes::OfScene(const std::string& scene) {
    auto it = Cache().find(scene);
    if (it != Cache().end()) return it->second;
    std::vector<BotRouteData> routes;
    if (engine::SceneLoader::HasSceneFile(scene)) {
        const std::string path = engine::SceneLoader::ContentPath("scenes/" + scene + ".json");
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        routes = Parse(scene, ss.str(), path);
    }
    // An empty result is cached too, so a broken file is read and reported once, not on every
    // call.
    return Cache().emplace(scene, std::move(routes)).first->second;
}

const BotRouteData* BotRoutes::Choose(const engine::Vector3& from, const std::string& map) {
    const BotRouteData* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (engine::Scene* s : engine::SceneManager::LoadedScenes())
        for (const BotRouteData& r : OfScene(s->name())) {
            // A given name must match exactly; without a match the result is null, not the nearest
            // route.
            if (!map.empty()) {
                if (r.map == map) return &r;
                continue;
            }
            const float d = (r.points.front().p - from).magnitude();
            if (d < bestD) {
                bestD = d;
                best = &r;
            }
        }
    return best;
}

// A bot in mid-run keeps a pointer into the cache, so stop it before calling this.
void BotRoutes::Forget() { Cache().clear(); }

}  // namespace zelto
