#pragma once
// Looks of the maps: sky and light (written as the scene environment), the colours of platforms,
// pads, moving platforms, traps, the finish and the out-of-bounds floor, and the kind of
// decoration. A definition names a theme and may override any field.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace levelgen {

struct Theme {
    std::string name;
    // Environment.
    std::string sky = "day";  // preset name of the sky
    std::string skyTop = "#5a8cd9", skyHorizon = "#bfd9f2", skyBottom = "#73737f";
    std::string ambient = "#737380", sunColor = "#fff5e6";
    double sunDir[3] = {-0.4, -1.0, 0.3};
    double sunIntensity = 1.0;
    bool fog = true;
    std::string fogColor = "#b3bfcc";
    double fogStart = 80, fogEnd = 450;
    bool snow = false;
    // Palette.
    std::vector<std::string> platforms = {"#8a8f99", "#9aa3ad"};
    std::string accent = "#f2b233", pad = "#33d17a", mover = "#3d8bfd", trap = "#d9453b";
    std::string finish = "#ffd23f", start = "#4a90d9", floor = "#2d3a4a", decor = "#6b7785";
    std::string floorKind = "void";  // void, water, lava, grass, sand, snow, city, toxic, cloud
    std::string decorKind = "pillars";  // pillars, trees, crystals, buildings, clouds, rocks, neon, ice, none
    double glow = 0.0;  // emission of accents (neon looks)
};

// The theme of that name with the overrides of `over` (same field names); throws on an unknown
// name or field.
Theme MakeTheme(const nlohmann::json& spec);
const std::vector<std::string>& ThemeNames();

}  // namespace levelgen
