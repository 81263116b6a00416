#pragma once
// From one definition file to one scene document, by the definition's kind: the map scenes of the
// Parkour, Speedrun, Infinite, Operation, Tutorial and Showcase modes hold one course; the Surf
// scene holds every Surf map, the Casual/Competitive scene every Casual map and the Competitive one.
#include <string>
#include <vector>

#include "SceneOut.h"

namespace levelgen {

struct Catalogue {
    std::vector<std::string> casual, surf;  // map names in catalogue order (index = mapIdx)
};

// Throws std::runtime_error naming the definition and the place of a bad value.
SceneDoc BuildScene(const J& def, const std::string& source, const Catalogue& cat);

}  // namespace levelgen
