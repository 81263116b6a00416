#pragma once
// Building a map scene document: objects with shapes, colliders and components, the route hints
// of the reference bot, and the deterministic text the files are written as.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Geo.h"

namespace levelgen {

using J = nlohmann::ordered_json;

J Vec(const V3& v);
J Rot(const Quat& q);  // quaternion [x, y, z, w]

// One object: name, optional tag, pose, primitive and collider. `collider`: "solid", "trigger"
// or "" (none).
struct ObjSpec {
    std::string name;
    std::string tag;
    V3 pos;
    Quat rot;
    bool hasRot = false;
    double yaw = 0;  // used when hasRot is false; 0 writes no rotation
    std::string shape;  // box, wedge, cylinder, sphere, capsule, plane, or "" (an empty object)
    V3 size{1, 1, 1};
    std::string color;
    double emission = 0;
    std::string collider;  // "solid", "trigger" (drawn, a trigger), "volume" (an undrawn trigger box of `size`), ""
    double friction = -1;  // < 0: the default
    bool active = true;
};
J Obj(const ObjSpec& s);
// Appends a component entry to an object.
void AddComponent(J& obj, J component);
void AddChild(J& obj, J child);

// A route point of the reference bot: where the player's centre should pass, and what to do there.
struct RoutePoint {
    V3 p;
    std::string flags;  // space separated: jump, nojump, hop, wait, tele, slow
};

struct RouteOut {
    std::string map;  // the map of a scene holding several (Casual, Surf); "" otherwise
    std::vector<RoutePoint> points;
};

struct SceneDoc {
    std::string description;
    J meta = J::object();
    J environment = J::object();
    std::vector<RouteOut> routes;
    std::vector<J> objects;
    std::set<std::string> names;  // every object name written, to keep them unique

    // Reserves a name; throws when it is taken (platforms and references need unique names).
    const std::string& Name(const std::string& n);
};

// The document as written: stable key order, one object per line (children indented below
// their parent), numbers already rounded by the builders.
std::string Write(const SceneDoc& doc);

}  // namespace levelgen
