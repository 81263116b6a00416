/*
 * Builds a course as a list of scene objects by moving a cursor, p_ with heading yaw_, forward
 * from the start. Start has to run first, because Add throws without it; Add then hands each
 * segment to the handler its first key names, and Finish closes the course. Platform records each
 * box in boxes_ for output, in walk_ for the decoration and in the bounds of res_, which Floor and
 * Decorate read at the end. Check and MinLen derive the permitted gaps and lengths from
 * Tuning::Reach. Serial numbers and random draws are used up in call order, so reordering steps
 * changes the output.
 */
#include "Course.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace levelgen {

// Solves the jump arc for the later moment it passes height dy, on the way down, and multiplies
// that time by the speed. With the defaults, dy = 0 gives 7.92 * 9 / 9.8 = 7.27 m and dy = 1 gives
// about 4.29 m. A speed of zero or less selects runSpeed.
double Tuning::Reach(double dy, double speed) const {
    const double v = speed > 0 ? speed : runSpeed;
    const double disc = jumpSpeed * jumpSpeed - 2 * gravity * dy;
    // The height lies above the apex. GapMax turns this -1 into -3.2, so any gap of zero or more
    // fails against it.
    if (disc < 0) return -1;
    return v * (jumpSpeed + std::sqrt(disc)) / gravity;
}

// The document, theme and random source are held by reference and must outlive the course; the
// tuning and options are its own copies.
Course::Course(SceneDoc& doc, const Theme& theme, Rng& rng, Tuning tuning, CourseOptions opt)
    : doc_(doc), th_(theme), rng_(rng), tu_(tuning), opt_(std::move(opt)) {}

// One counter serves all kinds, so numbers run on across them: a platform numbered 01 may be
// followed by a post numbered 02. The two digits are a minimum width, not a limit.
std::string Course::N(const std::string& what) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", ++serial_);
    return doc_.Name(opt_.prefix + what + buf);
}

// Cycles through the theme's platform colours, which must hold at least one entry for the modulo.
std::string Course::Color() {
    const auto& p = th_.platforms;
    return p[static_cast<size_t>(colorIdx_++) % p.size()];
}

// The yaw is not known here, so half the longer side is used along both x and z: a box 7 wide and
// 12 long extends the bounds by 6 m each way.
void Course::Track(V3 c, V3 size) {
    const double r = std::max(size.x, size.z) / 2;
    res_.lo = {std::min(res_.lo.x, c.x - r), std::min(res_.lo.y, c.y - size.y / 2), std::min(res_.lo.z, c.z - r)};
    res_.hi = {std::max(res_.hi.x, c.x + r), std::max(res_.hi.y, c.y + size.y / 2), std::max(res_.hi.z, c.z + r)};
}

// Route points sit 1 m above the surface passed in. The length adds up horizontal distance only,
// so climbs and drops do not count, and the first point adds nothing.
void Course::Point(V3 top, const std::string& flags) {
    const V3 p = top + V3{0, 1.0, 0};
    if (!res_.route.empty()) {
        const V3 d = p - res_.route.back().p;
        res_.routeLength += std::sqrt(d.x * d.x + d.z * d.z);
    }
    res_.route.push_back({p, flags});
}

void Course::Check(double gap, double dy, const std::string& where, double len, double endRoom) const {
    // The gap may be wider by the swing of a moving platform before it.
    const double far = gap + slack_;
    // Keeps 0.25 m in hand below the apex. With the default tuning the apex is 1.03 m, so rises
    // above about 0.78 m are refused.
    if (dy > tu_.Apex() - 0.25)
        throw std::runtime_error(where + ": a rise of " + std::to_string(dy) + " m is out of jump height (apex " +
                                 std::to_string(tu_.Apex()) + " m)");
    if (far > tu_.GapMax(dy))
        throw std::runtime_error(where + ": a gap of " + std::to_string(far) + " m at a rise of " + std::to_string(dy) +
                                 " m cannot be jumped reliably (at most " + std::to_string(tu_.GapMax(dy)) + " m)");
    // The default len of -1 asks for the gap test alone.
    if (len < 0) return;
    // A jump taken a metre before the edge comes down about Reach - 1 m further on (further when
    // the edge swung closer); from there the player needs room to run up to the next edge.
    const double land = tu_.Reach(dy) - 1.0 - std::max(0.0, gap - slack_);
    // Example with default tuning, level ground, a 2.5 m gap and no slack: land is 7.27 - 1 - 2.5
    // = 3.77 m, so the platform needs 5.27 m plus endRoom.
    const double need = land + 1.5 + endRoom;
    if (len < need)
        throw std::runtime_error(where + ": " + std::to_string(len) + " m is too short to land on after a gap of " +
                                 std::to_string(gap) + " m at a rise of " + std::to_string(dy) + " m (needs " +
                                 std::to_string(need) + " m)");
}

// Uses the same sum as the landing test in Check, so a platform of this length passes it; change
// both together. Wide gaps hit the 3 m floor: a level 5 m gap would need only 2.77 m.
double Course::MinLen(double gap, double dy, double endRoom) const {
    return std::max(3.0, tu_.Reach(dy) - 1.0 - std::max(0.0, gap - slack_) + 1.5 + endRoom);
}

// start is the top centre of the near edge, so the box centre lies half a length ahead and half
// the 1 m thickness below. The returned reference points into boxes_ and may dangle after the next
// Platform call, so finish editing it before then.
J& Course::Platform(const std::string& kind, V3 start, double len, double width, double yaw, double mult,
                    const std::string& color, const std::string& tag) {
    const V3 c = start + Dir(yaw) * (len / 2) - V3{0, 0.5, 0};
    ObjSpec s;
    s.name = N(kind);
    s.tag = tag;
    s.pos = c;
    s.yaw = yaw;
    s.shape = "box";
    s.size = {width, 1.0, len};
    s.color = color;
    s.collider = "solid";
    J o = Obj(s);
    J sc = {{"type", "ScoreCollision"}};
    // A multiplier of 1 is left out of the component; others are written rounded.
    if (mult != 1.0) sc["SkorCarpani"] = Round(mult, 100);
    AddComponent(o, sc);
    boxes_.push_back(std::move(o));
    walk_.push_back({c, s.size, yaw});
    Track(c, s.size);
    // Heights are taken at the walking surface, not the box centre, because Floor measures its
    // depth from minTop.
    res_.minTop = std::min(res_.minTop, start.y);
    res_.maxTop = std::max(res_.maxTop, start.y);
    ++res_.scoreBoxes;
    return boxes_.back();
}

void Course::Start(V3 at, double yaw) {
    started_ = true;
    yaw_ = yaw;
    width_ = opt_.startWidth;
    const double len = 12;
    Platform("Start", at, len, width_, yaw, 1.0, th_.start);

    const V3 d = Dir(yaw);
    // The start box: a volume over the start platform (remote players respawning on it).
    ObjSpec box;
    box.name = doc_.Name(opt_.prefix + "StartBox");
    // Centred 1.5 m up with a height of 3 m, the volume stands exactly on the platform's surface.
    box.pos = at + d * (len / 2) + V3{0, 1.5, 0};
    box.yaw = yaw;
    box.size = {width_, 3.0, len};
    box.collider = "volume";
    J bo = Obj(box);
    AddComponent(bo, {{"type", "BaslangicKutu"}});
    props_.push_back(std::move(bo));

    // The start point, marked by a disc the session hides at run start (tag "spawn").
    ObjSpec sp;
    sp.name = doc_.Name(opt_.prefix + "Baslangic");
    sp.tag = "spawn";
    sp.pos = at + d * 3.0 + V3{0, 1.1, 0};
    sp.yaw = yaw;
    sp.shape = "cylinder";
    sp.size = {1.2, 0.05, 1.2};
    sp.color = th_.accent;
    sp.emission = 0.5;
    props_.push_back(Obj(sp));
    res_.startPoint = sp.name;
    res_.startPos = sp.pos;
    res_.startYaw = yaw;

    Point(at + d * 3.0);
    // The cursor moves to the far edge before the second route point, which is placed half a metre
    // short of that edge.
    p_ = at + d * len;
    Point(p_ - d * 0.5);
}

void Course::Add(const J& seg, const std::string& where) {
    if (!started_) throw std::runtime_error(where + ": the course has no start");
    if (!seg.is_object() || seg.empty()) throw std::runtime_error(where + ": a segment must be an object");
    // The first key in the object's iteration order selects the handler, and the other keys do not
    // affect the choice.
    const std::string kind = seg.begin().key();
    using Fn = void (Course::*)(const J&, const std::string&);
    static const std::pair<const char*, Fn> kinds[] = {
        {"plat", &Course::Plat},     {"corner", &Course::Corner},   {"pad", &Course::Pad},
        {"mover", &Course::Mover},   {"tele", &Course::Tele},       {"trap", &Course::Trap},
        {"surf", &Course::Surf},     {"hurdle", &Course::Hurdle},   {"stairs", &Course::Stairs},
        {"slope", &Course::Slope},   {"wall", &Course::Wall},       {"hop", &Course::Hop},
        {"checkpoint", &Course::Checkpoint}, {"portal", &Course::Portal}, {"auto", &Course::Auto},
    };
    // The kind is appended to where, so an error raised in a handler names both the segment and
    // its type.
    for (auto& [k, fn] : kinds)
        if (kind == k) return (this->*fn)(seg, where + " (" + kind + ")");
    throw std::runtime_error(where + ": unknown segment '" + kind + "' (the first key names the kind)");
}

void Course::FinishLine() {
    // 2.5 m is well inside the default limit of 5.07 m; the minimum matters for tunings with
    // weaker jumps or slower running.
    const double gap = std::min(2.5, tu_.GapMax(0));
    const double len = 12, w = std::max(7.0, width_);
    const V3 d = Dir(yaw_);
    const V3 s = p_ + d * gap;
    // The landing point is recorded before the two points at and beyond the line, because Point
    // measures from the previous entry. Along the 12 m platform they lie at 1, 6 and 10 m.
    Point(s + d * 1.0);
    Platform("FinishPlatform", s, len, w, yaw_, 1.0, th_.finish);
    const V3 line = s + d * 6.0;

    ObjSpec end;
    end.name = doc_.Name(opt_.prefix + "LevelSonu");
    end.pos = line + V3{0, 2.0, 0};
    end.yaw = yaw_;
    end.size = {w, 4.0, 1.0};
    end.collider = "volume";  // not drawn: the arch below shows the line
    J eo = Obj(end);
    AddComponent(eo, {{"type", "LevelSonu"}});
    if (opt_.finishCheckpoint) AddComponent(eo, {{"type", "TutorialCollusion"}, {"TutorialIdx", -1}});
    props_.push_back(std::move(eo));
    res_.finishName = end.name;

    const V3 r = Right(yaw_);
    for (int side : {-1, 1}) {
        ObjSpec post;
        post.name = N("FinishPost");
        // The posts stand 0.4 m outside the end volume on each side. For w = 7 that is 3.9 m from
        // the middle, and the bar of w + 1.4 reaches 4.2 m, just past their centres.
        post.pos = line + r * (side * (w / 2 + 0.4)) + V3{0, 2.5, 0};
        post.shape = "cylinder";
        post.size = {0.5, 5.0, 0.5};
        post.color = th_.finish;
        post.emission = th_.glow;
        props_.push_back(Obj(post));
    }
    ObjSpec bar;
    bar.name = N("FinishBar");
    bar.pos = line + V3{0, 5.2, 0};
    bar.yaw = yaw_;
    bar.shape = "box";
    bar.size = {w + 1.4, 0.6, 0.6};
    bar.color = th_.accent;
    bar.emission = std::max(0.4, th_.glow);
    props_.push_back(Obj(bar));

    // A tilted cube turning over the arch, seen from far down the course.
    ObjSpec emblem;
    emblem.name = N("FinishEmblem");
    emblem.pos = line + V3{0, 7.5, 0};
    emblem.hasRot = true;
    emblem.rot = levelgen::Yaw(yaw_) * Pitch(35) * Roll(45);
    emblem.shape = "box";
    emblem.size = {1.4, 1.4, 1.4};
    emblem.color = th_.finish;
    emblem.emission = std::max(0.5, th_.glow);
    J em = Obj(emblem);
    AddComponent(em, {{"type", "RotateItems"}});
    props_.push_back(std::move(em));

    Point(line);
    Point(line + d * 4.0);
    p_ = s + d * len;
}

CourseResult Course::Finish(std::vector<J>& out) {
    // Has to come before the container is filled, since it adds a platform and props and widens
    // the bounds used below.
    if (opt_.finish) FinishLine();
    ObjSpec c;
    c.name = doc_.Name(opt_.prefix + "Platforms");
    c.tag = opt_.boxesTag ? "kutular" : "";
    J cont = Obj(c);
    cont["children"] = J::array();
    // The boxes and props are moved out and their lists cleared, so Finish is meant to run once
    // per course. walk_ keeps its own copies of the box dimensions for Decorate.
    for (auto& b : boxes_) cont["children"].push_back(std::move(b));
    boxes_.clear();
    out.push_back(std::move(cont));
    for (auto& p : props_) out.push_back(std::move(p));
    props_.clear();
    if (opt_.floor) Floor(out);
    if (opt_.decor) Decorate(out);
    return res_;
}

void Course::Floor(std::vector<J>& out) {
    // With the lowest surface at 0 and the default depth of 14, the floor's top is at -14 and its
    // centre at -14.5.
    const double top = res_.minTop - opt_.floorDepth;
    ObjSpec f;
    f.name = doc_.Name(opt_.prefix + "Zemin");
    f.tag = "zemin";
    f.pos = {(res_.lo.x + res_.hi.x) / 2, top - 0.5, (res_.lo.z + res_.hi.z) / 2};
    f.shape = "box";
    // Adds 60 m on each side, which keeps the floor wider than the 40 m margin in which Decorate
    // scatters scenery.
    f.size = {res_.hi.x - res_.lo.x + 120, 1.0, res_.hi.z - res_.lo.z + 120};
    f.color = th_.floor;
    if (th_.floorKind == "lava" || th_.floorKind == "toxic") f.emission = 0.8;
    f.collider = "solid";
    out.push_back(Obj(f));
}

void Course::Decorate(std::vector<J>& out) {
    const double floorTop = res_.minTop - opt_.floorDepth;
    const std::string kind = th_.decorKind;
    if (kind == "none") return;
    // Supports under the platforms, where the look has ground to stand on.
    const bool supports = kind == "pillars" || kind == "buildings" || kind == "rocks" || kind == "trees" ||
                          kind == "ice" || kind == "crystals";
    if (supports) {
        int k = 0;
        const int every = opt_.decorScale < 0.7 ? 3 : 2;  // enough of them to read as built
        for (const Box& b : walk_) {
            // Lets through every second or third box. The count advances before the height test,
            // so a box too low for a support still uses up its turn.
            if (++k % every) continue;
            const double bottom = b.center.y - b.size.y / 2;
            const double h = bottom - floorTop;
            // Also drops boxes whose underside is at or below the floor, where the height would
            // not be positive.
            if (h < 2) continue;
            ObjSpec s;
            s.name = N("Support");
            s.pos = {b.center.x, floorTop + h / 2, b.center.z};
            s.shape = kind == "buildings" ? "box" : "cylinder";
            // 40% of the shorter side, capped at 2 m: a 3 m wide box gets a 1.2 m support, a 6 m
            // one gets 2 m.
            const double t = std::min(2.0, std::min(b.size.x, b.size.z) * 0.4);
            s.size = {t, h, t};
            s.yaw = b.yaw;
            s.color = th_.decor;
            out.push_back(Obj(s));
        }
    }
    // Scenery around the course, kept clear of every walkable box.
    auto clear = [&](double x, double z, double r) {
        for (const Box& b : walk_) {
            // A square keep-out zone that ignores yaw and height. A piece of size 4 near a 12 m
            // box must be 6 + 4 + 6 = 16 m from its centre along x or z.
            const double m = std::max(b.size.x, b.size.z) / 2 + r + 6;
            if (std::fabs(x - b.center.x) < m && std::fabs(z - b.center.z) < m) return false;
        }
        return true;
    };
    const double area = (res_.hi.x - res_.lo.x + 80) * (res_.hi.z - res_.lo.z + 80);
    // About one piece per 1800 square metres, limited to 12..60 before scaling. A 100 by 20 m
    // course gives 180 * 100 / 1800 = 10, raised to 12; a decorScale of 0.5 then leaves 6.
    const int count = static_cast<int>(std::clamp(static_cast<int>(area / 1800), 12, 60) * opt_.decorScale);
    int placed = 0;
    // The cap of 20 tries per piece ends the loop when the course leaves little free ground; fewer
    // pieces are placed then.
    for (int tries = 0; placed < count && tries < count * 20; ++tries) {
        const double x = rng_.Range(res_.lo.x - 40, res_.hi.x + 40);
        const double z = rng_.Range(res_.lo.z - 40, res_.hi.z + 40);
        // Drawn before the clearance test, which uses it as the radius. Rejected spots consume
        // these three draws too, so adding or moving a draw shifts all later scenery.
        const double size = rng_.Range(2, 6);
        if (!clear(x, z, size)) continue;
        ++placed;
        ObjSpec s;
        s.name = N("Decor");
        s.color = th_.decor;
        s.emission = th_.glow * 0.6;
        if (kind == "trees") {
            const double h = rng_.Range(4, 9);
            s.pos = {x, floorTop + h / 2, z};
            s.shape = "cylinder";
            s.size = {0.6, h, 0.6};
            s.color = "#5a4030";
            s.emission = 0;
            out.push_back(Obj(s));
            ObjSpec c;
            c.name = N("Canopy");
            // The canopy's half height is 0.45 * size but its centre is only 0.4 * size above the
            // trunk, so it overlaps the trunk top and leaves no gap.
            c.pos = {x, floorTop + h + size * 0.4, z};
            c.shape = "sphere";
            c.size = {size, size * 0.9, size};
            c.color = th_.decor;
            out.push_back(Obj(c));
            continue;
        }
        if (kind == "buildings") {
            // The second term grows with the course's height above the floor, so the skyline keeps
            // up with courses that climb.
            const double h = rng_.Range(10, 60) + (res_.maxTop - floorTop) * rng_.Range(0.2, 1.1);
            s.pos = {x, floorTop + h / 2, z};
            s.shape = "box";
            s.size = {size * 2, h, size * 2};
            s.yaw = rng_.Range(0, 90);
        } else if (kind == "clouds") {
            // Spread around the height of the course itself instead of standing on the floor.
            s.pos = {x, rng_.Range(res_.minTop - 8, res_.maxTop + 20), z};
            s.shape = "sphere";
            s.size = {size * 3, size, size * 2};
        } else if (kind == "crystals" || kind == "ice") {
            const double h = size * rng_.Range(1.5, 3.5);
            s.pos = {x, floorTop + h / 2, z};
            s.shape = kind == "ice" ? "wedge" : "box";
            s.size = {size * 0.8, h, size * 0.8};
            s.hasRot = true;
            s.rot = levelgen::Yaw(rng_.Range(0, 360)) * Roll(rng_.Range(-12, 12));
        } else if (kind == "neon") {
            s.pos = {x, rng_.Range(res_.minTop - 4, res_.maxTop + 15), z};
            s.shape = "box";
            s.size = {0.3, size * 3, 0.3};
            s.yaw = rng_.Range(0, 90);
            s.emission = 1.0;
            s.color = rng_.Chance(0.5) ? th_.decor : th_.accent;
        } else if (kind == "rocks") {
            // The centre is 0.3 * size up while the half height is 0.5 * size, so the rock is sunk
            // 0.2 * size into the floor.
            s.pos = {x, floorTop + size * 0.3, z};
            s.shape = rng_.Chance(0.5) ? "sphere" : "box";
            s.size = {size * 1.5, size, size * 1.2};
            s.yaw = rng_.Range(0, 90);
        } else {  // pillars
            // Also the fallback for a decorKind not matched above; such a theme gets these columns
            // but no supports.
            const double h = rng_.Range(6, 30);
            s.pos = {x, floorTop + h / 2, z};
            s.shape = "cylinder";
            s.size = {size * 0.5, h, size * 0.5};
        }
        out.push_back(Obj(s));
    }
}

}  // namespace levelgen
