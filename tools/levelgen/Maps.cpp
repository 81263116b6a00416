/*
 * Turns a parsed definition into a SceneDoc. BuildScene picks Single or Multi by kind; both check
 * the keys, read the physics into a Tuning and lay courses with it, so the gaps are judged by the
 * speeds the scene is played with. The CourseResult of a course then supplies the start point, the
 * route, the lowest top and the score boxes, from which the manager objects, the reset height and
 * the list of runs are made. Random numbers come from a given seed or a hash of the name, which
 * keeps the output repeatable. Object order matters: LevelFizik stands first and the mode managers
 * stand last.
 */
#include "Maps.h"

#include <cmath>
#include <stdexcept>

#include "Course.h"
#include "Rng.h"
#include "Theme.h"

namespace levelgen {
namespace {

// Snow is on when either the definition or the theme asks for it, so a definition cannot switch
// off the snow of a snowy theme.
J Environment(const Theme& t, bool snow) {
    return J{{"sky", t.sky},
             {"skyTop", t.skyTop},
             {"skyHorizon", t.skyHorizon},
             {"skyBottom", t.skyBottom},
             {"ambient", t.ambient},
             {"sunColor", t.sunColor},
             {"sunDirection", J::array({t.sunDir[0], t.sunDir[1], t.sunDir[2]})},
             {"sunIntensity", t.sunIntensity},
             {"fog", t.fog},
             {"fogColor", t.fogColor},
             {"fogStart", t.fogStart},
             {"fogEnd", t.fogEnd},
             {"snow", snow || t.snow}};
}

// The LevelFizik record of a definition (every field optional) and the tuning it gives the layout.
J Physics(const J& def, bool surf, Tuning& tu) {
    // Works on a copy, so the definition stays as read. Fields are not checked against a list
    // here; whatever the definition holds goes into the record.
    J rec = def.contains("physics") ? J(def["physics"]) : J::object();
    if (surf) {
        rec["SurfModeAnim"] = true;
        rec["SurfModeFizik"] = true;
    }
    // The defaults below feed the tuning and are not written into the record, so a change here
    // must be matched by whatever fills in a missing field when the scene is loaded. Without any
    // physics the layout gets gravity 9.8, jump speed 45 / 10 = 4.5 and run speed 8 * 0.99 = 7.92.
    tu.gravity = rec.value("Gravity", 9.8);
    tu.jumpSpeed = rec.value("JumpForce", 45.0) / 10.0;
    tu.runSpeed = rec.value("YerdeMaxHiz", 8.0) * 0.99;
    return rec;
}

// An object without a pose that carries one component; the managers and other logic objects are
// made this way.
J Named(const std::string& name, J component) {
    J o = {{"name", name}, {"components", J::array({std::move(component)})}};
    return o;
}

// Time allowed for a run: 40 s, plus the route at 4.5 m/s, plus 2 s for each wait, rounded up. A
// route of 450 m with 3 waits gives 40 + 100 + 6 = 146.
double BotSeconds(const CourseResult& r) { return std::ceil(40 + r.routeLength / 4.5 + r.waits * 2); }

// Throws on the first field outside the list, so a mistyped optional field stops the build instead
// of quietly falling back to its default. A new field must be added to the list of its caller as
// well as read.
void CheckKeys(const J& def, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto& [k, v] : def.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) throw std::runtime_error(where + ": unknown field '" + k + "'");
    }
}

// A missing key gives the default; an array with fewer than three numbers throws, because at()
// checks the index.
V3 ReadV3(const J& def, const char* key, V3 d) {
    if (!def.contains(key)) return d;
    const J& a = def[key];
    return {a.at(0).get<double>(), a.at(1).get<double>(), a.at(2).get<double>()};
}

// Without a seed the name decides the random stream, so renaming a scene changes its random
// choices unless a seed is given.
uint64_t SeedOf(const J& def, const std::string& name) {
    return def.contains("seed") ? def["seed"].get<uint64_t>() : Rng::Hash(name);
}

// Lays one course of a definition (or of one map of a multi-map definition).
CourseResult LayCourse(SceneDoc& doc, const J& def, const Theme& th, Rng& rng, const Tuning& tu,
                       CourseOptions opt, V3 start, double yaw, const std::string& where, std::vector<J>& out) {
    // The course keeps to one order: Start, then the segments as listed, then Finish, which fills
    // `out` and returns the result. All segments draw from the same rng, so a segment that draws a
    // different count of numbers shifts the choices of those after it.
    Course c(doc, th, rng, tu, std::move(opt));
    c.Start(start, yaw);
    const J& course = def.at("course");
    for (size_t k = 0; k < course.size(); ++k) c.Add(course[k], where + ".course[" + std::to_string(k) + "]");
    return c.Finish(out);
}

// One entry of meta.runs: the state to play with, the map (empty for a scene of one course) and
// the time allowed.
J Run(J state, const std::string& map, double seconds) {
    return J{{"state", std::move(state)}, {"map", map}, {"seconds", seconds}};
}

// --- scenes of one course ---------------------------------------------------------------------------

J TutorialUi(const std::string& videoPanel, const std::string& completePanel) {
    // Puts the type first and then copies the given fields, which keeps the key order stable in
    // the written text.
    auto rect = [](J extra) {
        J r = {{"type", "RectTransform"}};
        for (auto& [k, v] : extra.items()) r[k] = v;
        return r;
    };
    auto label = [&](const std::string& name, const std::string& text, int size, J pos) {
        return J{{"name", name},
                 {"components", J::array({rect({{"anchors", "center"}, {"anchoredPosition", pos}, {"size", J::array({900, 80})}}),
                                          J{{"type", "Text"}, {"text", text}, {"fontSize", size}, {"alignment", "MiddleCenter"}}})}};
    };
    // Each button has a child named Text. These inner names are not reserved in the SceneDoc, so
    // they may repeat.
    auto button = [&](const std::string& name, const std::string& handler, const std::string& text) {
        return J{{"name", name},
                 {"components", J::array({rect({{"anchors", "bottom"}, {"anchoredPosition", J::array({0, 120})}, {"size", J::array({320, 90})}}),
                                          J{{"type", "Image"}, {"color", "#2f9e5a"}},
                                          J{{"type", "Button"}, {"onClick", J::array({handler})}}})},
                 {"children", J::array({label("Text", text, 34, J::array({0, 0}))})}};
    };
    // The title's name is part of a path: the tutorial manager refers to it as
    // TutorialVideo/VideoTitle, so rename both together.
    J video = {{"name", videoPanel},
               {"components", J::array({rect({{"anchors", "stretch"}}), J{{"type", "Image"}, {"color", "#000000d9"}},
                                        J{{"type", "VideoPlayer"}, {"playOnAwake", false}, {"length", 6}}})},
               {"children", J::array({label("VideoTitle", "Tutorial", 44, J::array({0, 260})),
                                      button("BtnCloseVideo", "OnBtnCloseClicked", "CONTINUE")})}};
    J done = {{"name", completePanel},
              {"components", J::array({rect({{"anchors", "stretch"}}), J{{"type", "Image"}, {"color", "#0a2a14e6"}}})},
              {"children", J::array({label("CompleteTitle", "TUTORIAL COMPLETE", 56, J::array({0, 120})),
                                     label("CompleteText", "You can run, jump, hop and use pads. Have fun!", 30, J::array({0, 30})),
                                     button("BtnTutorialMenu", "OnCloseTutorial", "MAIN MENU")})}};
    return J{{"name", "TutorialCanvas"},
             {"components", J::array({J{{"type", "Canvas"}, {"sortingOrder", 40}, {"scaleMode", "ScaleWithScreenSize"},
                                        {"referenceResolution", J::array({1280, 720})}}})},
             {"children", J::array({video, done})}};
}

// Builds a scene of one course. The objects are gathered in `objs` first, because the reset height
// needs the finished course while the LevelFizik object must come before them in the document.
SceneDoc Single(const J& def, const std::string& source) {
    const std::string kind = def.at("kind").get<std::string>();
    CheckKeys(def, source, {"scene", "kind", "title", "description", "theme", "seed", "start", "yaw", "physics",
                            "snow", "cameraDepthMode", "course", "floorDepth", "state", "columns", "decor"});
    const std::string scene = def.at("scene").get<std::string>();
    SceneDoc doc;
    doc.description = def.value("description", std::string());
    const Theme th = MakeTheme(def.value("theme", J("meadow")));
    Rng rng(SeedOf(def, scene));
    Tuning tu;
    // A scene of one course can ask for surf physics through its own record; Physics then sets
    // both surf flags, even if the definition gave just SurfModeFizik.
    const bool surfPhysics = def.contains("physics") && def["physics"].value("SurfModeFizik", false);
    J fizik = Physics(def, surfPhysics, tu);
    const bool snow = def.value("snow", false);
    doc.environment = Environment(th, snow);

    CourseOptions opt;
    opt.floorDepth = def.value("floorDepth", 14.0);
    // An infinite scene gets no finish from the course, since its finish is built below on a
    // column; a showcase has none at all.
    opt.finish = kind != "showcase" && kind != "infinite";
    opt.finishCheckpoint = kind == "tutorial";
    opt.decor = def.value("decor", true);
    std::vector<J> objs;
    const V3 start = ReadV3(def, "start", {0, 30, 0});
    const double yaw = def.value("yaw", 0.0);

    CourseResult r;
    J manager;
    if (kind == "infinite") {
        // The course ahead of the columns is the definition's; the columns go on from there and
        // the finish stands on column `finishColumn`.
        const J& col = def.at("columns");
        CheckKeys(col, source + ".columns", {"bosluk", "top", "width", "rastgeleOfset", "finishColumn", "maxColumns", "pillar"});
        // The step from one column to the next: z is the distance between centres and y the rise.
        // With the defaults a step of 16 less a top of 12 leaves a gap of 4.
        const V3 bosluk = ReadV3(col, "bosluk", {0, 0, 16});
        const double topLen = col.value("top", 12.0), topW = col.value("width", 5.0);
        const int finishAt = col.value("finishColumn", 30);
        const double gapCol = bosluk.z - topLen;
        if (gapCol > tu.GapMax(bosluk.y)) throw std::runtime_error(source + ".columns: the gap between columns cannot be jumped");
        Course c(doc, th, rng, tu, opt);
        // The heading is fixed at 0 because the columns advance along +Z; the definition's yaw is
        // not used for this kind.
        c.Start(start, 0);
        const J& course = def.at("course");
        for (size_t k = 0; k < course.size(); ++k) c.Add(course[k], source + ".course[" + std::to_string(k) + "]");
        // The fixed part must end one gap short of the first column (the spawner starts at z 50).
        const double firstNear = 50 + bosluk.z - topLen / 2;
        // The distance from the end of the fixed course to the near edge of column 1. With the
        // defaults that edge lies at 50 + 16 - 6 = 60, so the course must end at z 59 or earlier,
        // but no further back than the jump limit for the height difference.
        const double left = firstNear - c.End().z;
        if (left < 1.0 || left > tu.GapMax(bosluk.y - c.End().y)) {
            throw std::runtime_error(source + ": the course before the columns must end 1 to " +
                                     std::to_string(tu.GapMax(0)) + " m short of z " + std::to_string(firstNear) +
                                     " (it ends at " + std::to_string(c.End().z) + ")");
        }
        r = c.Finish(objs);
        // Column k has its centre at z 50 + k * step and its top at k * rise, so column 30 of the
        // default step stands at z 530. The finish, the route and the floor all rest on this
        // formula, so it must agree with the spawner.
        const double lastZ = 50 + bosluk.z * finishAt;
        const double lastY = bosluk.y * finishAt;
        // Samples the columns instead of listing each one: for 30 columns the step is 3, giving 1,
        // 4, 7 and so on up to 28. The max keeps the step at 1 for fewer than 8 columns, where a
        // step of 0 would loop forever.
        for (int k = 1; k <= finishAt; k += std::max(1, finishAt / 8)) {
            const double z = 50 + bosluk.z * k, y = bosluk.y * k;
            r.route.push_back({{0, y + 1.0, z}, ""});
        }
        r.route.push_back({{0, lastY + 1.0, lastZ}, ""});
        // Leads the route 3 m past the far edge of the last platform, so that it crosses the whole
        // end volume instead of stopping inside it.
        r.route.push_back({{0, lastY + 1.0, lastZ + topLen / 2 + 3}, ""});
        // Lengthens the time allowed along with the columns: 530 m more is about 118 s more in
        // BotSeconds.
        r.routeLength += lastZ;
        // The column template (inactive; the spawner copies it).
        J top = Obj({.name = "Top", .pos = {0, -0.5, 0}, .shape = "box", .size = {topW, 1.0, topLen},
                     .color = th.platforms[0], .collider = "solid"});
        // Hangs down from the middle of the top slab: a height of 30 puts the centre at -15.5 and
        // the upper end at -0.5. It has no collider, so the slab alone carries the player.
        J pillar = Obj({.name = "Pillar", .pos = {0, -0.5 - col.value("pillar", 30.0) / 2, 0}, .shape = "cylinder",
                        .size = {topW * 0.5, col.value("pillar", 30.0), topW * 0.5}, .color = th.decor});
        J kolon = Obj({.name = doc.Name("KolonSablon"), .active = false});
        AddChild(kolon, top);
        AddChild(kolon, pillar);
        objs.push_back(kolon);
        // The template is found by name, so this text must stay the same as the name reserved
        // above.
        J spawner = {{"type", "LevelManagerColumns"}, {"template", "KolonSablon"}, {"bosluk", Vec(bosluk)}};
        // Optional fields are passed on just when given; otherwise the component's own defaults
        // hold.
        if (col.contains("rastgeleOfset")) spawner["rastgeleOfset"] = Vec(ReadV3(col, "rastgeleOfset", {}));
        if (col.contains("maxColumns")) spawner["maxColumns"] = col["maxColumns"];
        objs.push_back(Named(doc.Name("Kolonlar"), spawner));
        // The finish: a platform on the last column with the level end over it.
        J fin = Obj({.name = doc.Name("FinishPlatform"), .pos = {0, lastY - 0.55, lastZ}, .shape = "box",
                     .size = {topW + 3, 1.1, topLen}, .color = th.finish, .collider = "solid"});
        AddComponent(fin, {{"type", "ScoreCollision"}, {"SkorCarpani", 3}});
        objs.push_back(fin);
        // The volume is 4 high around lastY + 2, so it reaches from the platform's surface up to 4
        // m above it. The platform's centre is 0.55 down with a height of 1.1, which puts its
        // surface level with the column tops.
        J end = Obj({.name = doc.Name("LevelSonu"), .pos = {0, lastY + 2.0, lastZ}, .size = {topW + 3, 4, 1},
                     .collider = "volume"});
        AddComponent(end, {{"type", "LevelSonu"}});
        objs.push_back(end);
        // Course made no finish here, so the name is set by hand; with an empty name no run would
        // be listed below.
        r.finishName = "LevelSonu";
        // One floor under the whole run.
        J floor = Obj({.name = doc.Name("ZeminKolon"), .tag = "zemin", .pos = {0, std::min(0.0, lastY) - 24.5, lastZ / 2},
                       .shape = "box", .size = {200, 1, lastZ + 200}, .color = th.floor,
                       .emission = th.floorKind == "lava" ? 0.8 : 0.0, .collider = "solid"});
        objs.push_back(floor);
        manager = Named(doc.Name("GamaManagerInfinite"), {{"type", "GamaManagerInfinite"}, {"baslangicInfinite", r.startPoint}});
    } else {
        r = LayCourse(doc, def, th, rng, tu, opt, start, yaw, source, objs);
        if (kind == "parkour") {
            manager = Named(doc.Name("GamaManagerParkour"), {{"type", "GamaManagerParkour"}, {"baslangicParkour", r.startPoint},
                                                             {"particle_karlar", snow}, {"cameraDepthMode", def.value("cameraDepthMode", false)}});
        } else if (kind == "operation") {
            manager = Named(doc.Name("GamaManagerOperation"), {{"type", "GamaManagerOperation"}, {"baslangicOperationSafe", r.startPoint}});
        } else if (kind == "speedrun") {
            manager = Named(doc.Name("GamaManagerSpeedrun"), {{"type", "GamaManagerSpeedrun"}, {"baslangic", r.startPoint}});
        } else if (kind == "showcase") {
            manager = Named(doc.Name("GamaManagerShowcase"), {{"type", "GamaManagerShowcase"}, {"baslangicShowcase", r.startPoint}});
        } else if (kind == "tutorial") {
            // Entry k is where section k starts. Section 0 begins at the course's start point, so
            // its slot is overwritten, and created first if the course has no sections.
            std::vector<std::string> starts = r.sectionStarts;
            if (starts.empty()) starts.resize(1);
            starts[0] = r.startPoint;
            J videos = J::array();
            for (size_t k = 0; k < starts.size(); ++k) {
                // An empty entry would leave the manager with a start that names no object, so the
                // build stops.
                if (starts[k].empty()) throw std::runtime_error(source + ": section " + std::to_string(k) + " has no checkpoint");
                // One clip name is added for each start, which keeps `vc` and `baslangiclar` the
                // same length and matched by index.
                videos.push_back("tutorial" + std::to_string(k));
            }
            // TutorialUi writes its names directly, so they are reserved here; a course object
            // with one of these names then throws.
            doc.Name("TutorialCanvas");
            doc.Name("TutorialVideo");
            doc.Name("TutorialComplete");
            objs.push_back(TutorialUi("TutorialVideo", "TutorialComplete"));
            manager = Named(doc.Name("GameManagerTutorial"),
                            {{"type", "GameManagerTutorial"}, {"baslangiclar", starts}, {"vc", videos},
                             {"vp", "TutorialVideo"}, {"txtVideo", "TutorialVideo/VideoTitle"},
                             {"vidContainer", "TutorialVideo"}, {"completeContainer", "TutorialComplete"}});
        } else {
            // BuildScene sends every kind other than surf and casual to Single, so a mistyped kind
            // ends up here.
            throw std::runtime_error(source + ": unknown kind '" + kind + "'");
        }
    }
    // Lies 4 m below the floor depth, counted from the lowest top: a top at 30 and a depth of 14
    // give 12.
    const double resetY = r.minTop - opt.floorDepth - 4;
    J lf = {{"name", doc.Name("LevelFizik")},
            {"components", J::array({J{{"type", "LevelFizik"}, {"levelFizik", fizik}},
                                     J{{"type", "LevelResetY"}, {"ResetY", Round(resetY, 10)}}})}};
    doc.objects.push_back(lf);
    for (auto& o : objs) doc.objects.push_back(std::move(o));
    doc.objects.push_back(manager);  // last: everything it names exists when it wakes
    doc.routes.push_back({"", r.route});
    doc.meta = {{"generator", "zelto-levelgen"}, {"source", source}, {"kind", kind}, {"title", def.value("title", scene)},
                {"theme", th.name}, {"scoreBoxes", r.scoreBoxes}, {"traps", r.traps.size()}};
    J runs = J::array();
    // A run needs both a finish to reach and a state to start from; without either the list stays
    // empty, as for a showcase.
    if (!r.finishName.empty() && def.contains("state")) runs.push_back(Run(def["state"], "", BotSeconds(r)));
    doc.meta["runs"] = runs;
    if (!r.traps.empty()) {
        doc.Name("TrapManager");
        // Inserted before the last object, so the mode manager keeps its place at the end.
        doc.objects.insert(doc.objects.end() - 1, Named("TrapManager", {{"type", "TrapManager"}, {"ListTraps", r.traps},
                                                                        {"ListTrapsTriggers", r.triggers}}));
    }
    return doc;
}

// --- scenes of several maps -----------------------------------------------------------------------

struct Placed {
    V3 origin;
    double yaw;
};

// Fills rows of `columns` slots, centred on x 0, with rows going along +Z. With 5 columns and dx
// 600, slot 0 lies at x -1200, slot 4 at 1200, and slot 7 at x 0 in the second row.
Placed Grid(size_t k, size_t columns, double dx, double dz, double y) {
    return {{(static_cast<double>(k % columns) - (columns - 1) / 2.0) * dx, y, static_cast<double>(k / columns) * dz}, 0};
}

// Builds a scene of several maps that share one physics record, one environment and one set of
// names. The lists of starts, roots and exits are filled in catalogue order, because a map is
// chosen by its index.
SceneDoc Multi(const J& def, const std::string& source, const Catalogue& cat) {
    const std::string kind = def.at("kind").get<std::string>();
    CheckKeys(def, source, {"scene", "kind", "title", "description", "theme", "seed", "physics", "maps", "competitive", "skies",
                            "spacing"});
    const bool surf = kind == "surf";
    const std::vector<std::string>& names = surf ? cat.surf : cat.casual;
    const J& maps = def.at("maps");
    // The maps must match the catalogue in count and, further down, in name and order; otherwise
    // mapIdx would select a different map than the catalogue says.
    if (maps.size() != names.size())
        throw std::runtime_error(source + ": " + std::to_string(maps.size()) + " maps, the catalogue has " + std::to_string(names.size()));
    SceneDoc doc;
    doc.description = def.value("description", std::string());
    Tuning tu;
    J fizik = Physics(def, surf, tu);
    const Theme sceneTheme = MakeTheme(def.value("theme", J("meadow")));
    // The sky and light come from the scene's theme; the theme of a single map goes to its own
    // course.
    doc.environment = Environment(sceneTheme, false);
    const double spacing = def.value("spacing", surf ? 700.0 : 600.0);

    J runs = J::array();
    std::vector<std::string> starts, roots, exits;
    double resetY = 1e9;
    int boxes = 0;
    std::vector<J> exitsObjs;
    // Lays one map in its grid slot and adds it to the shared lists. Call it in index order, since
    // position in `starts` and `roots` stands for the map's index.
    auto layMap = [&](const J& m, const std::string& name, const std::string& prefix, size_t slot, J state) {
        const std::string where = source + ".maps[" + name + "]";
        CheckKeys(m, where, {"name", "theme", "seed", "course", "difficulty", "yaw", "floorDepth", "decor"});
        const Theme th = MakeTheme(m.value("theme", J("meadow")));
        // Each map has its own stream, so editing one map leaves the random choices of the others
        // unchanged.
        Rng rng(m.contains("seed") ? m["seed"].get<uint64_t>() : Rng::Hash(name));
        Placed at = Grid(slot, 5, spacing, spacing * 1.4, surf ? 220 : 40);
        CourseOptions opt;
        opt.prefix = prefix;
        opt.routeMap = name;
        opt.boxesTag = !surf;
        opt.floorDepth = m.value("floorDepth", 14.0);
        opt.decor = m.value("decor", true);
        opt.decorScale = 0.35;  // every object of the scene costs every frame, played or not
        std::vector<J> objs;
        CourseResult r = LayCourse(doc, m, th, rng, tu, opt, at.origin, m.value("yaw", 0.0), where, objs);
        // The root keeps the default position and rotation. The slot's offset is already in the
        // course's coordinates, so moving the root as well would shift the map twice.
        J root = Obj({.name = doc.Name((surf ? "SurfHarita_" : "Harita_") + name)});
        for (auto& o : objs) AddChild(root, std::move(o));
        if (!surf) {
            // The difficulty badge beside the start: green easy, amber normal, red hard.
            const std::string diff = m.value("difficulty", std::string("normal"));
            // A text other than easy or hard gives amber, and it still goes into the badge's name.
            const std::string col = diff == "easy" ? "#33c26a" : (diff == "hard" ? "#e0403a" : "#f2a62a");
            // Right times -4.5 is to the left of the start. At yaw 0 a start at (10, 41.1, 0)
            // gives (5.5, 40, 0), the foot of the post; the post is 3 high and the badge, centred
            // at 3.3, overlaps its upper end by 0.2.
            const V3 side = r.startPos + Right(r.startYaw) * -4.5 - V3{0, 1.1, 0};
            AddChild(root, Obj({.name = doc.Name(prefix + "BadgePost"), .pos = side + V3{0, 1.5, 0}, .shape = "cylinder",
                                .size = {0.25, 3, 0.25}, .color = "#d9d9d9"}));
            AddChild(root, Obj({.name = doc.Name(prefix + "Badge_" + diff), .pos = side + V3{0, 3.3, 0}, .yaw = r.startYaw,
                                .shape = "box", .size = {1.6, 1.0, 0.15}, .color = col, .emission = 0.6}));
        } else {
            // The exit is 1.5 m behind the start and faces along the course: at yaw 90 the course
            // runs toward +X, so the exit lies 1.5 m toward -X.
            const V3 exitAt = r.startPos + V3{0, 0.4, 0} - Dir(r.startYaw) * 1.5;
            // Kept out of the map's root; the exits are added at the top level once all maps are
            // laid.
            exitsObjs.push_back(Obj({.name = doc.Name("PortalCikis_" + name), .pos = exitAt, .yaw = r.startYaw}));
            exits.push_back("PortalCikis_" + name);
        }
        doc.objects.push_back(std::move(root));
        doc.routes.push_back({name, r.route});
        starts.push_back(r.startPoint);
        roots.push_back(std::string(surf ? "SurfHarita_" : "Harita_") + name);
        // One reset height serves the whole scene, so the lowest map decides it.
        resetY = std::min(resetY, r.minTop - opt.floorDepth - 4);
        boxes += r.scoreBoxes;
        runs.push_back(Run(std::move(state), name, BotSeconds(r)));
    };
    for (size_t k = 0; k < names.size(); ++k) {
        const J& m = maps[k];
        if (m.value("name", std::string()) != names[k])
            throw std::runtime_error(source + ".maps[" + std::to_string(k) + "]: expected the catalogue's map '" + names[k] + "'");
        J state = surf ? J{{"OyunMode", "Surf"}, {"mapIdx", k}} : J{{"OyunMode", "Casual"}, {"mapIdx", k}, {"OyunSeviye", "Normal"}};
        layMap(m, names[k], names[k] + "_", k, state);
    }
    if (!surf) {
        // Competitive takes the grid slot after the last casual map and must be laid after them,
        // because its start and root are then the last entries and can be popped. Casual indexes
        // stay equal to the catalogue's, while its route, boxes and run remain in the scene.
        J comp = def.at("competitive");
        comp["name"] = "Competitive";
        layMap(comp, "Competitive", "Competitive_", names.size(), J{{"OyunMode", "Competitive"}});
        starts.pop_back();
        roots.pop_back();
        // An Easy run too: the widened boxes must still make a course.
        runs.push_back(Run(J{{"OyunMode", "Casual"}, {"mapIdx", 0}, {"OyunSeviye", "Easy"}}, names[0], runs[0]["seconds"]));
    }

    // Inserted at the front after the fact, because the reset height is known just when every map
    // has been laid.
    doc.objects.insert(doc.objects.begin(),
                       J{{"name", doc.Name("LevelFizik")},
                         {"components", J::array({J{{"type", "LevelFizik"}, {"levelFizik", fizik}},
                                                  J{{"type", "LevelResetY"}, {"ResetY", Round(resetY, 10)}}})}});
    if (surf) {
        for (auto& e : exitsObjs) doc.objects.push_back(std::move(e));
        // Exit k belongs to map name k, as both lists follow the catalogue. The surf manager is
        // referred to by name and is added right after.
        doc.objects.push_back(Named(doc.Name("Portals"), {{"type", "PortalManager"}, {"PortalCikis", exits},
                                                          {"PortalHarita", names}, {"gameManagerSurf", "GamaManagerSurf"}}));
        doc.objects.push_back(Named(doc.Name("GamaManagerSurf"), {{"type", "GamaManagerSurf"}, {"SurfBaslangiclar", starts},
                                                                  {"SurfHaritalar", roots}}));
    } else {
        J skies = def.value("skies", J::array({"day", "sunset", "dawn", "overcast", "night"}));
        J amb = J::array();
        // One intensity for each sky, so the two lists have equal length for a definition's own
        // list too.
        for (size_t k = 0; k < skies.size(); ++k) amb.push_back(1.0);
        doc.objects.push_back(Named(doc.Name("Skybox"), {{"type", "RandomSkybox"}, {"HaritaSkybox", skies},
                                                         {"SkyboxAmbientIntensity", amb}}));
        doc.objects.push_back(Named(doc.Name("GameManagerCasual"), {{"type", "GameManagerCasual"}, {"CasualBaslangiclar", starts},
                                                                    {"randomSkybox", "Skybox"}}));
        doc.objects.push_back(Named(doc.Name("GamaManagerCompetitive"), {{"type", "GamaManagerCompetitive"},
                                                                         {"baslangicCompetitive", "Competitive_Baslangic"},
                                                                         {"randomSkybox", "Skybox"}}));
    }
    // `maps` counts the catalogue's maps, whereas the score boxes and the runs take in the
    // Competitive map as well.
    doc.meta = {{"generator", "zelto-levelgen"}, {"source", source}, {"kind", kind}, {"title", def.value("title", std::string())},
                {"maps", names.size()}, {"scoreBoxes", boxes}, {"runs", runs}};
    return doc;
}

}  // namespace

// The catalogue matters just for the kinds that hold several maps; a scene of one course is built
// from its definition alone.
SceneDoc BuildScene(const J& def, const std::string& source, const Catalogue& cat) {
    const std::string kind = def.at("kind").get<std::string>();
    if (kind == "surf" || kind == "casual") return Multi(def, source, cat);
    return Single(def, source);
}

}  // namespace levelgen
