#pragma once
// The route hints of the map scenes, for the reference bot: each map scene file written by
// tools/levelgen carries a "route" list, one route per map ({"map": name, "points": [[x, y, z] or
// [x, y, z, "flags"], ...]}); points are where the player's centre should pass. Flags: "jump"
// (jump here), "nojump" (no jumping at edges on the way here: a jump pad ahead), "hop" (bunny hop
// on the way here), "wait" (a countdown wall: keep pushing), "tele" (a teleporter), "checkpoint".
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace zelto {

struct BotWaypoint {
    engine::Vector3 p;
    bool jump = false, nojump = false, hop = false, wait = false, tele = false, checkpoint = false;
};

struct BotRouteData {
    std::string scene;  // the scene whose file holds it
    std::string map;    // the map inside that scene ("" for a scene of one map)
    std::vector<BotWaypoint> points;
};

class BotRoutes {
public:
    // The routes of a scene file (content/scenes/<scene>.json), read once; empty when the file has
    // none or cannot be read (logged).
    static const std::vector<BotRouteData>& OfScene(const std::string& scene);
    // Among the routes of the loaded scenes: the one named `map` when given, else the one whose
    // first point is nearest to `from`. Nullptr when no loaded scene has a route.
    static const BotRouteData* Choose(const engine::Vector3& from, const std::string& map = "");
    // Parses a scene document's "route" (for tests); malformed points are skipped with an error
    // naming `origin`.
    static std::vector<BotRouteData> Parse(const std::string& scene, const std::string& json, const std::string& origin);
    static void Forget();
};

}  // namespace zelto
