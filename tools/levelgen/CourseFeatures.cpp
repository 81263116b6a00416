// The segment kinds of surf troughs, obstacles, walls, hop lanes, checkpoints and portals.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Course.h"
#include "SegmentFields.h"

namespace levelgen {
using namespace seg;

// Builds the more specialised pieces of a course, each method from one JSON segment. They share a
// cursor: p_ is the end of the path so far at floor height and yaw_ its heading. A method reads
// its fields, tests the jump with Check where there is a gap, places objects ahead of p_, marks
// the route with Point and moves p_ to its own far end for the next segment. Portal is the
// exception, as it only hangs something beside the path. Route marks must be added in the order
// they are travelled.
void Course::Surf(const J& s, const std::string& where) {
    Fields f(s, where, {"surf", "drop", "w", "angle", "gap", "dy", "tag"});
    const double len = f.Num("surf", 40), drop = f.Num("drop", 8), w = f.Num("w", 10);
    const double angle = f.Num("angle", 45), gap = f.Num("gap", 0), dy = f.Num("dy", 0);
    Check(gap, dy, where);
    // Cleared only after Check, so that the swing of a preceding mover counts for this jump and
    // not for the next one, which starts from fixed ground.
    slack_ = 0;
    if (drop < 0 || drop > len * 0.6) throw std::runtime_error(where + ": drop must be between 0 and 0.6 x length");
    const double pitch = std::atan2(drop, len) * 180.0 / kPi;
    // The wedges are as long as the slanted line, not its ground length: 40 m with a drop of 8
    // gives about 40.8 m at a pitch of 11.3 degrees.
    const double along = std::sqrt(len * len + drop * drop);
    const double half = w / 2, rise = half * std::tan(Rad(angle));
    const V3 d = Dir(yaw_);
    const V3 st = p_ + d * gap + V3{0, dy, 0};
    // In this frame +z runs down the trough, so a distance along it turns into the right mix of
    // forward and down.
    const Quat frame = levelgen::Yaw(yaw_) * Pitch(pitch);
    const V3 mid = st + frame.Rotate({0, 0, along / 2});
    const std::string tag = f.Str("tag", "");
    for (int side : {-1, 1}) {
        // A wedge rises along its own +z: turned so that +z points out to its side, the two inner
        // low edges meet along the trough line.
        const Quat q = frame * levelgen::Yaw(side * 90.0);
        ObjSpec ramp;
        ramp.name = N(side < 0 ? "SurfRampL" : "SurfRampR");
        ramp.tag = tag;
        ramp.hasRot = true;
        ramp.rot = q;
        // Half the wedge's depth outward and half its height up puts its low edge on the trough
        // line. With w 10 and angle 45, half and rise are both 5 and the offsets 2.5.
        ramp.pos = mid + q.Rotate({0, rise / 2, half / 2});
        ramp.shape = "wedge";
        // After the quarter turn the wedge's x axis lies along the trough, so the slanted length
        // goes first.
        ramp.size = {along, rise, half};
        ramp.color = side < 0 ? th_.platforms[0] : th_.platforms[th_.platforms.size() > 1 ? 1 : 0];
        ramp.collider = "solid";
        ramp.friction = 0;
        J o = Obj(ramp);
        AddComponent(o, {{"type", "ScoreCollision"}});
        boxes_.push_back(std::move(o));
        // The walk entry ignores the pitch and spans the full trough width for either side; Track
        // below adds the drop to the height to cover the slanted extent.
        walk_.push_back({ramp.pos, {w, rise, len}, yaw_});
        Track(ramp.pos, {w, rise + drop, len});
        ++res_.scoreBoxes;
    }
    res_.minTop = std::min(res_.minTop, st.y - drop);
    res_.maxTop = std::max(res_.maxTop, st.y);
    Point(st + frame.Rotate({0, 0, 2.0}));
    Point(st + frame.Rotate({0, 0, along / 2}));
    p_ = st + frame.Rotate({0, 0, along});
    // Out of the trough onto a flat piece a little lower (the player rides high in the trough and
    // leaves its end in the air): the next gap is jumped from flat ground.
    p_ = p_ - V3{0, 0.8, 0};
    // The piece starts where the trough ends and is laid level along d, 7 m wide for the default w
    // of 10.
    Platform("SurfRunout", p_, 12, std::max(6.0, w * 0.7), yaw_, 1.0, Color());
    p_ = p_ + d * 12;
    Point(p_ - d * 0.6);
}

// Places a low bar on a platform long enough for landing, run-up, hop and the next take-off. The
// bar's distance is derived from the jump reach, so a change of gap or dy moves it.
void Course::Hurdle(const J& s, const std::string& where) {
    Fields f(s, where, {"hurdle", "len", "w", "gap", "dy"});
    const double h = f.Num("hurdle", 0.4), gap = f.Num("gap", 2.0), dy = f.Num("dy", 0);
    // The bar stands well past where the jump onto this platform comes down (a jump over it asked
    // for right on landing does not take in time); the hop over it comes down about 5.5 m past
    // it, and there must be room left to run up to the edge.
    const double barAt = std::max(3.0, tu_.Reach(dy) - 1.0 - std::max(0.0, gap - slack_) + 3.5);
    // A given len can only lengthen the platform: the earliest bar, at 3 m, already needs 11.5 m.
    const double len = std::max(barAt + 8.5, f.Num("len", 0));
    const double w = f.Num("w", width_);
    if (h > 0.5) throw std::runtime_error(where + ": a hurdle above 0.5 m cannot be cleared at a run");
    Check(gap, dy, where);
    // The bar's position above still needed the old slack_, so it can't be cleared any earlier.
    slack_ = 0;
    const V3 d = Dir(yaw_);
    const V3 st = p_ + d * gap + V3{0, dy, 0};
    Point(st + d * 1.0);
    Platform("HurdleBase", st, len, w, yaw_, f.Num("mult", DefaultMult(gap)), Color());
    ObjSpec bar;
    bar.name = N("Hurdle");
    // st lies on the platform's top, so half the bar's height makes it stand on the surface.
    bar.pos = st + d * barAt + V3{0, h / 2, 0};
    bar.yaw = yaw_;
    bar.shape = "box";
    bar.size = {w, h, 0.3};
    bar.color = th_.accent;
    bar.emission = th_.glow * 0.5;
    bar.collider = "solid";
    props_.push_back(Obj(bar));
    // The take-off mark is 1.9 m before the bar's centre; the mark at the platform's end comes
    // after it.
    Point(st + d * (barAt - 1.9), "jump");
    p_ = st + d * len;
    Point(p_ - d * 0.6);
}

// Builds n equal steps in a row. The first one takes the segment's own gap and dy; from then on
// each step touches the last and sits one rise higher.
void Course::Stairs(const J& s, const std::string& where) {
    Fields f(s, where, {"stairs", "rise", "run", "w", "gap", "dy"});
    const int n = static_cast<int>(f.Num("stairs", 3));
    const double rise = f.Num("rise", 0.45), w = f.Num("w", width_);
    double gap = f.Num("gap", 2.0), dy = f.Num("dy", 0);
    if (rise > tu_.Apex() - 0.3) throw std::runtime_error(where + ": steps too high to jump");
    // A jump from 1.2 m before a step's edge comes down Reach - 1.2 m onto the next step, which
    // must then leave room up to its own jump mark.
    const double run = f.Num("run", std::ceil(tu_.Reach(rise)) + 2.0);
    if (run < tu_.Reach(rise) - 0.01)
        throw std::runtime_error(where + ": steps need a run of " + std::to_string(tu_.Reach(rise)) + " m or more");
    // Check covers only the jump onto the first step. The later ones have no gap and rely on the
    // two tests of rise and run above.
    Check(gap, dy, where, run);
    slack_ = 0;
    const V3 d = Dir(yaw_);
    for (int k = 0; k < n; ++k) {
        const V3 st = p_ + d * gap + V3{0, dy, 0};
        Point(st + d * 0.8);
        // The score multiplier climbs with the steps: 1.0, 1.2 and 1.4 for three of them.
        Platform("Step", st, run, w, yaw_, 1.0 + 0.2 * k, Color());
        p_ = st + d * run;
        // Jumping 1.8 m before the riser clears its corner (later, the corner kicks the body up).
        Point(p_ - d * 1.8, k + 1 < n ? "jump" : "");
        // Switches from the entry jump to the inner steps. Three steps with a rise of 0.45 end 0.9
        // m above the first.
        gap = 0;
        dy = rise;
    }
}

// Lays one wedge up or down and leaves p_ at its far end, or at the end of the flat top when it
// climbs.
void Course::Slope(const J& s, const std::string& where) {
    Fields f(s, where, {"slope", "dy", "w", "gap"});
    const double len = f.Num("slope", 14), dy = f.Num("dy", -3), w = f.Num("w", width_), gap = f.Num("gap", 0);
    if (std::fabs(dy) > len * 0.36) throw std::runtime_error(where + ": slopes steeper than 20 degrees are not walkable");
    // The slope starts level with p_, so the jump is checked with height 0 and dy is walked, not
    // jumped.
    Check(gap, 0, where);
    slack_ = 0;
    const V3 d = Dir(yaw_);
    const V3 st = p_ + d * gap;
    ObjSpec sl;
    sl.name = N("Slope");
    sl.pos = st + d * (len / 2) + V3{0, dy / 2, 0};
    // The wedge rises along its own +z, so a descent is the same shape turned round.
    sl.yaw = dy >= 0 ? yaw_ : yaw_ + 180;
    sl.shape = "wedge";
    // The size takes the height without its sign, while the centre above uses dy / 2 with it: for
    // dy -3 the wedge spans from st.y - 3 to st.y.
    sl.size = {w, std::fabs(dy), len};
    sl.color = Color();
    sl.collider = "solid";
    J o = Obj(sl);
    AddComponent(o, {{"type", "ScoreCollision"}});
    boxes_.push_back(std::move(o));
    walk_.push_back({sl.pos, sl.size, yaw_});
    Track(sl.pos, sl.size);
    res_.minTop = std::min(res_.minTop, std::min(st.y, st.y + dy));
    res_.maxTop = std::max(res_.maxTop, std::max(st.y, st.y + dy));
    ++res_.scoreBoxes;
    // The mark follows the surface: with dy -3 over 14 m it lies about 0.21 m lower after the
    // first metre.
    Point(st + d * 1.0 + V3{0, dy * 1.0 / len, 0});
    p_ = st + d * len + V3{0, dy, 0};
    if (dy > 0) {
        // No jump is possible while walking uphill (the body rises): a flat top to take off from.
        Point(p_);
        Platform("SlopeTop", p_, 5, w, yaw_, 1.0, Color());
        p_ = p_ + d * 5;
    }
    Point(p_ - d * 0.6);
}

// Continues the path without a gap, so there is no jump to check, and blocks it with a wall that
// sinks after a countdown.
void Course::Wall(const J& s, const std::string& where) {
    Fields f(s, where, {"wall", "w", "len"});
    // Fractions are cut off, and this one whole number feeds the countdown, the text on the wall
    // and the waiting time.
    const int seconds = static_cast<int>(f.Num("wall", 5));
    const double w = f.Num("w", width_), len = f.Num("len", 12);
    const V3 d = Dir(yaw_);
    const V3 st = p_;
    Point(st + d * 1.0);
    Platform("WallFloor", st, len, w, yaw_, 1.0, Color());
    ObjSpec wall;
    wall.name = N("CountdownWall");
    wall.pos = st + d * 4.0 + V3{0, 2.5, 0};
    wall.yaw = yaw_;
    wall.shape = "box";
    wall.size = {w + 2, 5.0, 0.8};
    wall.color = th_.accent;
    wall.emission = th_.glow * 0.5;
    wall.collider = "solid";
    J o = Obj(wall);
    // The wall is 5 m high and moves down 5.6 m in 1.5 s, so its top ends 0.6 m below the floor.
    J keys = J::array({Key(0, wall.pos), Key(1.5, wall.pos - V3{0, 5.6, 0})});
    AddComponent(o, AnimatorOf("Open", Clip(1.5, false, J::array({J{{"path", ""}, {"property", "position"}, {"keys", keys}}})), false));
    AddComponent(o, {{"type", "WallCountDown"}, {"CountDown", seconds}});
    // The canvas of 300 by 200 at scale 0.01 measures 3 by 2 m. It sits 0.45 from the wall's
    // centre, just clear of the face at 0.4, so the wall does not hide it.
    J text = {{"name", "Count"}, {"position", Vec({0, 0.5, -0.45})}, {"scale", Vec({0.01, 0.01, 0.01})},
              {"components", J::array({J{{"type", "Canvas"}, {"renderMode", "WorldSpace"}},
                                       J{{"type", "RectTransform"}, {"size", J::array({300, 200})}},
                                       J{{"type", "Text"}, {"text", std::to_string(seconds)}, {"fontSize", 150},
                                         {"alignment", "MiddleCenter"}, {"color", "#ffffff"}}})}};
    AddChild(o, text);
    props_.push_back(std::move(o));
    res_.waits += seconds;
    Point(st + d * 6.0, "wait");
    p_ = st + d * len;
    Point(p_ - d * 0.6);
}

// Splits a long lane into touching platforms with one "hop" mark in the middle of each, followed
// by a plain stretch.
void Course::Hop(const J& s, const std::string& where) {
    Fields f(s, where, {"hop", "w", "gap", "dy", "pieces"});
    const double len = f.Num("hop", 40), w = f.Num("w", width_), gap = f.Num("gap", 2.0), dy = f.Num("dy", 0);
    // Roughly 8 m a piece: 40 m gives 5 pieces. A lane of 3 m would round to 0, so at least one is
    // kept, which also guards the division below.
    const int pieces = std::max(1, static_cast<int>(f.Num("pieces", std::round(len / 8))));
    // The pieces touch, so the whole lane counts as the landing length.
    Check(gap, dy, where, len);
    slack_ = 0;
    const V3 d = Dir(yaw_);
    V3 st = p_ + d * gap + V3{0, dy, 0};
    const double piece = len / pieces;
    for (int k = 0; k < pieces; ++k) {
        Point(st + d * (piece / 2), "hop");
        Platform("HopLane", st, piece, w, yaw_, 1.0, Color());
        st = st + d * piece;
    }
    // This stretch has no hop marks, which leaves 20 m of ordinary running before the next
    // take-off.
    const double runout = 20;
    Point(st + d * 2.0);
    Platform("HopRunout", st, runout, w, yaw_, 1.0, Color());
    p_ = st + d * runout;
    Point(p_ - d * 0.6);
}

void Course::Checkpoint(const J& s, const std::string& where) {
    Fields f(s, where, {"checkpoint", "len", "w", "gap", "dy"});
    const int idx = static_cast<int>(f.Num("checkpoint", 0));
    const double len = f.Num("len", 10), w = f.Num("w", width_), gap = f.Num("gap", 2.0), dy = f.Num("dy", 0);
    Check(gap, dy, where, len);
    slack_ = 0;
    const V3 d = Dir(yaw_);
    const V3 st = p_ + d * gap + V3{0, dy, 0};
    Point(st + d * 1.0);
    Platform("Section", st, len, w, yaw_, 1.0, th_.start);
    ObjSpec c;
    c.name = N("Checkpoint");
    // The volume reaches from the floor to 3 m across the full width, so running past on the
    // ground can't miss it.
    c.pos = st + d * 2.5 + V3{0, 1.5, 0};
    c.yaw = yaw_;
    c.size = {w, 3.0, 1.0};
    c.collider = "volume";
    J o = Obj(c);
    AddComponent(o, {{"type", "TutorialCollusion"}, {"TutorialIdx", idx}});
    props_.push_back(std::move(o));
    Point(st + d * 2.5, "checkpoint");
    // Index 0 gets the volume but no spawn marker and no entry in sectionStarts.
    if (idx >= 1) {
        ObjSpec sp;
        sp.name = doc_.Name(opt_.prefix + "Bolum" + std::to_string(idx));
        sp.tag = "spawn";
        sp.pos = st + d * 5.0 + V3{0, 1.1, 0};
        sp.yaw = yaw_;
        sp.shape = "cylinder";
        sp.size = {1.2, 0.05, 1.2};
        sp.color = th_.accent;
        props_.push_back(Obj(sp));
        // Grows the list so that idx is a valid position: 3 in an empty list makes four entries,
        // the skipped ones empty strings. A repeated index replaces the earlier name.
        if (res_.sectionStarts.size() <= static_cast<size_t>(idx)) res_.sectionStarts.resize(static_cast<size_t>(idx) + 1);
        res_.sectionStarts[static_cast<size_t>(idx)] = sp.name;
    }
    res_.waits += 1;
    p_ = st + d * len;
    Point(p_ - d * 0.6);
}

// Leaves p_, yaw_ and the route alone, so the path goes on as if the segment were not there. Its
// place is measured back from the end of the preceding segment.
void Course::Portal(const J& s, const std::string& where) {
    Fields f(s, where, {"portal", "side"});
    const double side = f.Num("side", 1) < 0 ? -1.0 : 1.0;
    const V3 d = Dir(yaw_), r = Right(yaw_);
    // A side ledge off the path (the bot never goes there) holds the portal ring.
    const V3 at = p_ - d * 4.0 + r * (side * (width_ / 2 + 4.5));
    ObjSpec l;
    l.name = N("PortalLedge");
    // The ledge is 1 m thick, so lowering its centre by half puts its top level with the path. Its
    // near edge is 2.5 m from a path of width width_.
    l.pos = at - V3{0, 0.5, 0};
    l.yaw = yaw_;
    l.shape = "box";
    l.size = {4.0, 1.0, 4.0};
    l.color = th_.platforms[0];
    l.collider = "solid";
    props_.push_back(Obj(l));
    ObjSpec ring;
    ring.name = N("PortalRing");
    ring.pos = at + V3{0, 2.0, 0};
    ring.hasRot = true;
    // The pitch tips the flat cylinder upright and the extra 90 degrees turn its face toward the
    // path.
    ring.rot = levelgen::Yaw(yaw_ + 90) * Pitch(90);
    ring.shape = "cylinder";
    ring.size = {3.2, 0.15, 3.2};
    ring.color = th_.accent;
    ring.emission = 1.0;
    props_.push_back(Obj(ring));
    ObjSpec p;
    p.name = N("Portal");
    p.pos = at + V3{0, 2.0, 0};
    p.yaw = yaw_;
    p.size = {2.6, 3.0, 1.2};
    p.collider = "volume";
    J o = Obj(p);
    AddComponent(o, {{"type", "Portal"}});
    props_.push_back(std::move(o));
    res_.portalSpots.push_back(p.name);
}

}  // namespace levelgen
