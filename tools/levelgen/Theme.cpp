/*
 * Turns a map's theme spec into a complete Theme. Build fills a table of ready-made looks,
 * starting each one from the defaults in Theme.h; Table builds it on first use and shares it
 * read-only with both public functions. MakeTheme picks an entry by its base name, rejects keys it
 * does not know, then lays the spec's values over its own copy, so one map's overrides cannot
 * reach another's. An unknown name or field, or a value of the wrong JSON type, throws.
 */
#include "Theme.h"

#include <map>
#include <stdexcept>

namespace levelgen {
namespace {

using Pal = std::vector<std::string>;

// Reuses a single t for all blocks, so each must begin with t = {} to return to the defaults of
// Theme.h. Without that reset, night, which sets no sunDir, would inherit the one from sunset. A
// block need state only what differs from the defaults; none sets start, so every theme shares the
// default "#4a90d9".
std::map<std::string, Theme> Build() {
    std::map<std::string, Theme> m;
    // Files a copy under the theme's own name; a second block with the same name would silently
    // replace the first.
    auto add = [&](Theme t) { m[t.name] = t; };
    Theme t;

    // The look used when a spec names no base. It sets no sky colours, light or fog, so changing
    // those defaults in Theme.h changes this theme too.
    t = {}; t.name = "meadow"; t.sky = "day";
    t.platforms = Pal{"#9c8f7a", "#b3a58c", "#8c7f6a"}; t.floor = "#4f8f3a"; t.floorKind = "grass";
    t.decorKind = "trees"; t.decor = "#3f7a32"; add(t);

    t = {}; t.name = "sunset"; t.sky = "sunset"; t.skyTop = "#3a4a8c"; t.skyHorizon = "#f29a4a"; t.skyBottom = "#5a3a4a";
    t.ambient = "#806060"; t.sunColor = "#ffb870"; t.sunDir[0] = -0.8; t.sunDir[1] = -0.35; t.sunDir[2] = 0.45;
    t.fogColor = "#d98a5a"; t.platforms = Pal{"#c9a27a", "#b38a66", "#d9b38c"}; t.accent = "#ff6a3d";
    t.floor = "#4a3040"; t.floorKind = "sand"; t.decorKind = "rocks"; t.decor = "#8c5a4a"; add(t);

    t = {}; t.name = "night"; t.sky = "night"; t.skyTop = "#080c1f"; t.skyHorizon = "#1f2a4a"; t.skyBottom = "#0a0a12";
    t.ambient = "#3a4060"; t.sunColor = "#a8b8ff"; t.sunIntensity = 0.5; t.fogColor = "#141a30"; t.fogEnd = 300;
    t.platforms = Pal{"#4a5570", "#3d4760", "#56627f"}; t.accent = "#7ad7ff"; t.pad = "#7affc0";
    t.floor = "#0c1424"; t.floorKind = "water"; t.decorKind = "crystals"; t.decor = "#5a6aff"; t.glow = 0.6; add(t);

    // Sets only two components of sunDir; the third keeps its default, giving {0.7, -0.4, 0.3}.
    t = {}; t.name = "dawn"; t.sky = "dawn"; t.skyTop = "#5a6ab3"; t.skyHorizon = "#f2c2b3"; t.skyBottom = "#6a6a80";
    t.ambient = "#807a8c"; t.sunColor = "#ffd9c2"; t.sunDir[0] = 0.7; t.sunDir[1] = -0.4; t.fogColor = "#d9bfc9";
    t.platforms = Pal{"#d9cfc2", "#c2b8ad", "#e6ddd2"}; t.accent = "#e67a9a"; t.floor = "#8c99b3";
    t.floorKind = "cloud"; t.decorKind = "clouds"; t.decor = "#f2f2f7"; add(t);

    t = {}; t.name = "overcast"; t.sky = "overcast"; t.skyTop = "#7f8790"; t.skyHorizon = "#b3b8bf"; t.skyBottom = "#5a5f66";
    t.ambient = "#8a8f96"; t.sunIntensity = 0.6; t.fogColor = "#9aa0a8"; t.fogEnd = 320;
    t.platforms = Pal{"#6a6f78", "#80858c", "#5f646b"}; t.accent = "#f2d233"; t.floor = "#3a3f46";
    t.floorKind = "city"; t.decorKind = "buildings"; t.decor = "#4f555d"; add(t);

    // Fog is off, but its colour and distances still hold the defaults: a spec that overrides only
    // fog with true gets "#b3bfcc" from 80 to 450.
    t = {}; t.name = "space"; t.sky = "space"; t.skyTop = "#02020a"; t.skyHorizon = "#141030"; t.skyBottom = "#000005";
    t.ambient = "#40405a"; t.sunColor = "#ffffff"; t.sunDir[0] = 0.3; t.sunDir[1] = -0.8; t.fog = false;
    t.platforms = Pal{"#5a5f7a", "#70758f", "#4a4f66"}; t.accent = "#b36aff"; t.pad = "#6affea";
    t.floor = "#05050f"; t.floorKind = "void"; t.decorKind = "crystals"; t.decor = "#8c6aff"; t.glow = 0.8; add(t);

    t = {}; t.name = "neon"; t.sky = "neon"; t.skyTop = "#14002a"; t.skyHorizon = "#4a0a5a"; t.skyBottom = "#0a0014";
    t.ambient = "#5a3a70"; t.sunColor = "#ff7af2"; t.sunIntensity = 0.7; t.fogColor = "#2a0a3a"; t.fogEnd = 280;
    t.platforms = Pal{"#2a2a3a", "#1f1f2e", "#33334a"}; t.accent = "#00f0ff"; t.pad = "#39ff14";
    t.mover = "#ff2ad4"; t.trap = "#ff3355"; t.finish = "#f5ff3d"; t.floor = "#0a0a14"; t.floorKind = "city";
    t.decorKind = "neon"; t.decor = "#ff2ad4"; t.glow = 1.0; add(t);

    // The snow flag is separate from floorKind "snow"; neither sets the other, so a snowy look has
    // to state both.
    t = {}; t.name = "aurora"; t.sky = "aurora"; t.skyTop = "#06142a"; t.skyHorizon = "#1f8c6a"; t.skyBottom = "#0a1420";
    t.ambient = "#4a6a70"; t.sunColor = "#9affd9"; t.sunIntensity = 0.6; t.fogColor = "#143a40";
    t.platforms = Pal{"#c2d9e6", "#a8c2d2", "#d9e6ef"}; t.accent = "#5affc9"; t.floor = "#e6eef5";
    t.floorKind = "snow"; t.decorKind = "ice"; t.decor = "#9ad2f2"; t.snow = true; t.glow = 0.4; add(t);

    t = {}; t.name = "desert"; t.sky = "desert"; t.skyTop = "#4a8cd9"; t.skyHorizon = "#f2d9a8"; t.skyBottom = "#a88c5a";
    t.ambient = "#9a8a6a"; t.sunColor = "#fff0c2"; t.sunIntensity = 1.2; t.fogColor = "#e6cf9a"; t.fogStart = 120;
    t.platforms = Pal{"#d9b37a", "#c29a5f", "#e6c28c"}; t.accent = "#c2402a"; t.floor = "#d2a860";
    t.floorKind = "sand"; t.decorKind = "rocks"; t.decor = "#b3804a"; add(t);

    t = {}; t.name = "arctic"; t.sky = "arctic"; t.skyTop = "#8cb3e6"; t.skyHorizon = "#e6f2ff"; t.skyBottom = "#c2d2e6";
    t.ambient = "#a8b8cc"; t.sunColor = "#ffffff"; t.fogColor = "#dfeaf5"; t.fogEnd = 300;
    t.platforms = Pal{"#e6f0fa", "#cfe0f0", "#f5faff"}; t.accent = "#2a7ad9"; t.pad = "#2ad9a8";
    t.floor = "#f0f5fa"; t.floorKind = "snow"; t.decorKind = "ice"; t.decor = "#a8d2f2"; t.snow = true; add(t);

    t = {}; t.name = "toxic"; t.sky = "toxic"; t.skyTop = "#1a2a0a"; t.skyHorizon = "#8ca82a"; t.skyBottom = "#142008";
    t.ambient = "#5a6a3a"; t.sunColor = "#d9ff7a"; t.sunIntensity = 0.8; t.fogColor = "#4a5a1a"; t.fogEnd = 260;
    t.platforms = Pal{"#4a4f3a", "#5a5f46", "#3f4430"}; t.accent = "#b3ff2a"; t.trap = "#ff8c1a";
    t.floor = "#5aff1a"; t.floorKind = "toxic"; t.decorKind = "pillars"; t.decor = "#3a402a"; t.glow = 0.5; add(t);

    t = {}; t.name = "lava"; t.sky = "lava"; t.skyTop = "#1a0a08"; t.skyHorizon = "#8c2a0a"; t.skyBottom = "#2a0a05";
    t.ambient = "#6a3a2a"; t.sunColor = "#ff8c4a"; t.sunIntensity = 0.8; t.fogColor = "#4a1408"; t.fogEnd = 250;
    t.platforms = Pal{"#3a3230", "#4a403c", "#2e2826"}; t.accent = "#ff5a1a"; t.trap = "#ffb31a";
    t.floor = "#ff4a0a"; t.floorKind = "lava"; t.decorKind = "rocks"; t.decor = "#2a2220"; t.glow = 0.7; add(t);

    t = {}; t.name = "ocean"; t.sky = "ocean"; t.skyTop = "#2a6ad9"; t.skyHorizon = "#a8e6f2"; t.skyBottom = "#1a5a8c";
    t.ambient = "#6a8ca8"; t.sunColor = "#fffaf0"; t.fogColor = "#9ad2e6";
    t.platforms = Pal{"#e6d9b3", "#f2e6c2", "#d2c29a"}; t.accent = "#ff7a5a"; t.mover = "#2ad9d9";
    t.floor = "#1a7ab3"; t.floorKind = "water"; t.decorKind = "rocks"; t.decor = "#8c8070"; add(t);

    // The sky preset need not match the theme's name: this one borrows "day" and then sets its own
    // three sky colours.
    t = {}; t.name = "forest"; t.sky = "day"; t.skyTop = "#4a80c2"; t.skyHorizon = "#c9e0d2"; t.skyBottom = "#4a5a40";
    t.ambient = "#6a806a"; t.fogColor = "#a8c2b3"; t.fogEnd = 300;
    t.platforms = Pal{"#7a5a3a", "#8c6a46", "#6a4f33"}; t.accent = "#e6c23a"; t.floor = "#2f5a26";
    t.floorKind = "grass"; t.decorKind = "trees"; t.decor = "#2a6a2a"; add(t);

    // Has four platform colours where the other themes have three, so code that picks from the
    // list must use its size.
    t = {}; t.name = "candy"; t.sky = "dawn"; t.skyTop = "#8cc2ff"; t.skyHorizon = "#ffd2f2"; t.skyBottom = "#c2a8ff";
    t.ambient = "#a890b3"; t.sunColor = "#fff0fa"; t.fogColor = "#f2d2f2";
    t.platforms = Pal{"#ff8cc2", "#8cd9ff", "#fff08c", "#b3ff8c"}; t.accent = "#ffffff"; t.pad = "#ff5ab3";
    t.floor = "#c28cff"; t.floorKind = "cloud"; t.decorKind = "clouds"; t.decor = "#ffffff"; add(t);

    t = {}; t.name = "industrial"; t.sky = "overcast"; t.skyTop = "#5a5f66"; t.skyHorizon = "#a89a8c"; t.skyBottom = "#3a3530";
    t.ambient = "#7a7066"; t.sunColor = "#ffe0b3"; t.sunIntensity = 0.8; t.fogColor = "#8c8072"; t.fogEnd = 300;
    t.platforms = Pal{"#6a5f55", "#7a6f63", "#5a5048"}; t.accent = "#ffb31a"; t.trap = "#e63a1a";
    t.floor = "#2a2622"; t.floorKind = "city"; t.decorKind = "buildings"; t.decor = "#4a4440"; add(t);

    t = {}; t.name = "temple"; t.sky = "desert"; t.skyTop = "#5a90d9"; t.skyHorizon = "#f2e0b3"; t.skyBottom = "#8c7a5a";
    t.ambient = "#8c806a"; t.sunColor = "#fff2d2"; t.fogColor = "#e0d2a8";
    t.platforms = Pal{"#c2b38c", "#b3a37a", "#d2c29a"}; t.accent = "#2a8c7a"; t.floor = "#3a8c9a";
    t.floorKind = "water"; t.decorKind = "pillars"; t.decor = "#d2c2a0"; add(t);

    // Here "sky" is a theme name, chosen with {"base": "sky"}; as a key in a spec, "sky" overrides
    // the preset instead.
    t = {}; t.name = "sky"; t.sky = "day"; t.skyTop = "#3a7ae6"; t.skyHorizon = "#d2e6ff"; t.skyBottom = "#f2f5fa";
    t.ambient = "#8ca0b8"; t.fogColor = "#e6eef8"; t.fogStart = 100; t.fogEnd = 500;
    t.platforms = Pal{"#f2f2f2", "#e0e6ee", "#d2dae6"}; t.accent = "#ffb31a"; t.floor = "#ffffff";
    t.floorKind = "cloud"; t.decorKind = "clouds"; t.decor = "#ffffff"; add(t);

    // The narrowest fog band of the table: fogStart stays at 80, so it runs 140 units, from 80 to
    // 220.
    t = {}; t.name = "deep"; t.sky = "ocean"; t.skyTop = "#02142a"; t.skyHorizon = "#0a4a6a"; t.skyBottom = "#010a14";
    t.ambient = "#2a5a70"; t.sunColor = "#7ad2ff"; t.sunIntensity = 0.5; t.fogColor = "#08304a"; t.fogEnd = 220;
    t.platforms = Pal{"#1f4a5a", "#2a5a6a", "#16404f"}; t.accent = "#2affd2"; t.pad = "#ffd22a";
    t.floor = "#021420"; t.floorKind = "water"; t.decorKind = "crystals"; t.decor = "#1aa8c2"; t.glow = 0.6; add(t);

    t = {}; t.name = "woodland"; t.sky = "sunset"; t.skyTop = "#4a5a9a"; t.skyHorizon = "#e6b38c"; t.skyBottom = "#4a3a2a";
    t.ambient = "#806a5a"; t.sunColor = "#ffd2a0"; t.fogColor = "#c29a7a";
    t.platforms = Pal{"#a0703a", "#b3804a", "#8c5f30"}; t.accent = "#f2e0b3"; t.floor = "#3a2a1a";
    t.floorKind = "water"; t.decorKind = "trees"; t.decor = "#4a6a2a"; add(t);
    return m;
}

// The static local is built once, on the first call, and lives until the program ends, so the
// references and iterators taken from it stay valid.
const std::map<std::string, Theme>& Table() {
    static const std::map<std::string, Theme> t = Build();
    return t;
}

// Leaves out as it is when the key is absent, which is how the base theme's value survives. A key
// that is present must hold a string: null or a number throws instead of meaning "keep the
// default".
void Str(const nlohmann::json& j, const char* k, std::string& out) {
    if (j.contains(k)) out = j.at(k).get<std::string>();
}
// Same rule for numbers; whole and fractional JSON numbers both work, while a quoted one such as
// "300" throws.
void Num(const nlohmann::json& j, const char* k, double& out) {
    if (j.contains(k)) out = j.at(k).get<double>();
}

}  // namespace

// The names come out in alphabetical order, from "arctic" to "woodland", because they are the keys
// of a std::map; the order of the blocks in Build does not matter. The list is made once, and
// callers share it.
const std::vector<std::string>& ThemeNames() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [k, t] : Table()) v.push_back(k);
        return v;
    }();
    return names;
}

// Resolves the base first, checks all keys next and applies values last. Work happens on a local
// Theme, so an exception halfway leaves nothing changed.
Theme MakeTheme(const nlohmann::json& spec) {
    // Brings the short form into the object form: "night" becomes {"base": "night"}, and one path
    // below serves both.
    const nlohmann::json over = spec.is_string() ? nlohmann::json{{"base", spec}} : spec;
    // An empty object gives plain meadow. A spec that is neither a string nor an object, null
    // included, throws here.
    const std::string base = over.value("base", std::string("meadow"));
    auto it = Table().find(base);
    if (it == Table().end()) throw std::runtime_error("unknown theme '" + base + "'");
    Theme t = it->second;
    // Must stay in step with the reads below: a key listed but not read would be accepted without
    // effect, and one read but not listed would be refused. The keys match the member names except
    // "sunDirection", which fills sunDir, and "base", used above. "name" is absent, so the result
    // keeps its base's name.
    static const char* known[] = {"base", "sky", "skyTop", "skyHorizon", "skyBottom", "ambient", "sunColor",
                                  "sunDirection", "sunIntensity", "fog", "fogColor", "fogStart", "fogEnd", "snow",
                                  "platforms", "accent", "pad", "mover", "trap", "finish", "start", "floor",
                                  "floorKind", "decor", "decorKind", "glow"};
    // Catches misspelt keys, which would otherwise leave the base value in place unnoticed. The
    // match is exact and case-sensitive: "skytop" throws.
    for (auto& [k, v] : over.items()) {
        bool ok = false;
        for (const char* n : known) ok = ok || k == n;
        if (!ok) throw std::runtime_error("unknown theme field '" + k + "'");
    }
    Str(over, "sky", t.sky);
    Str(over, "skyTop", t.skyTop);
    Str(over, "skyHorizon", t.skyHorizon);
    Str(over, "skyBottom", t.skyBottom);
    Str(over, "ambient", t.ambient);
    Str(over, "sunColor", t.sunColor);
    // Needs at least three numbers, since at() throws on a shorter array; unlike the blocks in
    // Build, a spec cannot change one component alone. The values are stored as given, not
    // normalised.
    if (over.contains("sunDirection"))
        for (int k = 0; k < 3; ++k) t.sunDir[k] = over["sunDirection"].at(k).get<double>();
    Num(over, "sunIntensity", t.sunIntensity);
    if (over.contains("fog")) t.fog = over["fog"].get<bool>();
    Str(over, "fogColor", t.fogColor);
    Num(over, "fogStart", t.fogStart);
    Num(over, "fogEnd", t.fogEnd);
    if (over.contains("snow")) t.snow = over["snow"].get<bool>();
    // Replaces the whole list instead of adding to it: one colour in the spec leaves one colour in
    // the theme.
    if (over.contains("platforms")) t.platforms = over["platforms"].get<std::vector<std::string>>();
    Str(over, "accent", t.accent);
    Str(over, "pad", t.pad);
    Str(over, "mover", t.mover);
    Str(over, "trap", t.trap);
    Str(over, "finish", t.finish);
    Str(over, "start", t.start);
    Str(over, "floor", t.floor);
    Str(over, "floorKind", t.floorKind);
    Str(over, "decor", t.decor);
    Str(over, "decorKind", t.decorKind);
    Num(over, "glow", t.glow);
    // Only an override of [] can get here, as each table entry has colours; the message names the
    // base theme.
    if (t.platforms.empty()) throw std::runtime_error("theme '" + base + "': no platform colours");
    return t;
}

}  // namespace levelgen
