// The segment kinds that build platforms and the objects on them (see docs/maps.md).
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Course.h"
#include "SegmentFields.h"

namespace levelgen {
using namespace seg;

// Builds platforms and the devices on them: turns, jump pads, moving floors, teleporters and
// traps. Each method reads its segment, lets Check judge the jump from p_, lays its floor ahead
// along yaw_, and leaves p_ and yaw_ as the start for the next one. Devices are JSON objects given
// components and key frames, and a component that acts on another object refers to it by name, so
// names are fixed before they are used. slack_ passes a moving edge's swing from one segment to
// the next, and width_ carries the default width.
void Course::Plat(const J& s, const std::string& where) {
    Fields f(s, where, {"plat", "gap", "dy", "w", "turn", "mult"});
    const double len = f.Num("plat", 8), gap = f.Num("gap", 2.5), dy = f.Num("dy", 0), w = f.Num("w", width_);
    const double turn = f.Num("turn", 0);
    Check(gap, dy, where, len);
    slack_ = 0;
    if (gap < 0.3 && std::fabs(turn) > 0.01) {
        // A joint fills the notch between two platforms that meet at an angle.
        ObjSpec j;
        j.name = N("Joint");
        // p_ and width_ still belong to the previous platform here, so the disc sits on the pivot
        // of the turn and is as wide as the wider of the two, its top flush with the floor.
        j.pos = p_ - V3{0, 0.5, 0};
        j.shape = "cylinder";
        j.size = {std::max(w, width_), 1.0, std::max(w, width_)};
        j.color = th_.platforms[0];
        j.collider = "solid";
        props_.push_back(Obj(j));
        walk_.push_back({j.pos, j.size, 0});
    }
    // The turn comes before the gap is laid out, so the jump itself already runs in the new
    // direction.
    yaw_ += turn;
    const V3 d = Dir(yaw_);
    const V3 st = p_ + d * gap + V3{0, dy, 0};
    // The landing mark stays on short platforms: 1.5 m in, but only 1 m for a length of 2.
    Point(st + d * std::min(1.5, len / 2));
    Platform("Plat", st, len, w, yaw_, f.Num("mult", DefaultMult(gap)), Color());
    p_ = st + d * len;
    // Later segments that give no width inherit this one; Corner leaves it unchanged.
    width_ = w;
    Point(p_ - d * 0.6);
}

// Lays a square, turns the heading about its centre and continues from its side. The square is
// laid on the old heading.
void Course::Corner(const J& s, const std::string& where) {
    Fields f(s, where, {"corner", "gap", "dy", "w", "mult"});
    const double turn = f.Num("corner", 90), gap = f.Num("gap", 2.0), dy = f.Num("dy", 0);
    const double side = f.Num("w", std::max(width_, 6.0));
    Check(gap, dy, where, side);
    slack_ = 0;
    const V3 st = p_ + Dir(yaw_) * gap + V3{0, dy, 0};
    const V3 c = st + Dir(yaw_) * (side / 2);
    Point(st + Dir(yaw_) * 1.0);
    Platform("Corner", st, side, side, yaw_, f.Num("mult", DefaultMult(gap)), Color());
    Point(c);
    yaw_ += turn;
    // A right-angle turn on a 6 m square puts p_ 3 m from the centre, in the middle of a side
    // edge.
    p_ = c + Dir(yaw_) * (side / 2);
    Point(p_ - Dir(yaw_) * 0.6);
}

// Works out the flight from a jump pad with the free-fall formulas, then sizes a raised landing
// platform to catch it.
void Course::Pad(const J& s, const std::string& where) {
    Fields f(s, where, {"pad", "len", "rise", "w", "gap", "dy", "land"});
    const double power = f.Num("pad", 11), len = f.Num("len", 9), rise = f.Num("rise", 3);
    const double gap = f.Num("gap", 2.0), dy = f.Num("dy", 0), w = f.Num("w", width_);
    // The last argument is the stretch taken up by the pad at the end: 2.4 m of pad and 0.3 m
    // behind it.
    Check(gap, dy, where, len, 2.7);
    slack_ = 0;
    const double vy = power + 0.2;
    // This is the square of the vertical speed left at the landing height. Requiring 4 means the
    // body still rises at 2 m/s or more there, so it clears the edge before coming down.
    const double disc = vy * vy - 2 * tu_.gravity * rise;
    if (power <= 0 || disc < 4.0) throw std::runtime_error(where + ": a pad of " + std::to_string(power) + " cannot lift to " + std::to_string(rise) + " m");
    // The larger root is the moment of falling back through that height. Were gravity 20, power 11
    // and rise 3 would give (11.2 + 2.33) / 20, about 0.68 s.
    const double flight = (vy + std::sqrt(disc)) / tu_.gravity;
    const double reach = tu_.runSpeed * flight;
    const V3 d = Dir(yaw_);
    const V3 st = p_ + d * gap + V3{0, dy, 0};
    Point(st + d * 1.2);
    Platform("PadBase", st, len, w, yaw_, f.Num("mult", DefaultMult(gap)), Color());

    const double padLen = 2.4;
    ObjSpec pad;
    pad.name = N("JumpPad");
    // On a 9 m base the pad covers 6.3 to 8.7 m. Its top stands 0.02 m above the floor, so the
    // body touches the pad and not the base.
    pad.pos = st + d * (len - 0.3 - padLen / 2) - V3{0, 0.08, 0};
    pad.yaw = yaw_;
    pad.shape = "box";
    pad.size = {std::max(1.5, w - 0.6), 0.2, padLen};
    pad.color = th_.pad;
    pad.emission = std::max(0.5, th_.glow);
    pad.collider = "solid";
    J po = Obj(pad);
    J jf = {{"type", "JumpForce"}, {"JumpForcePower", Round(power, 100)}};
    if (power > 14.5) jf["disableMaxHizY"] = true;  // the controller's vertical cap is 15
    AddComponent(po, jf);
    props_.push_back(std::move(po));
    walk_.push_back({pad.pos, pad.size, yaw_});

    // The flight is measured from the pad's near edge, where a runner first touches it.
    const V3 launch = st + d * (len - 0.3 - padLen);
    Point(launch, "nojump");
    // The landing platform covers slow and fast arrivals: from well short of the expected touch
    // down (a run that reached the pad slowly) to beyond it.
    const double from = std::max(padLen + 1.5, 0.4 * reach);
    const double to = std::max(from + 8.0, 1.3 * reach + 3.0);
    // With a reach of 5.4 m the platform runs from 3.9 to 11.9 m past the launch. A given "land"
    // changes only the far end.
    const double landLen = f.Num("land", to - from);
    const V3 ls = launch + d * from + V3{0, rise, 0};
    Platform("PadLanding", ls, landLen, std::max(w, 6.0), yaw_, 1.5, Color());
    // The mark is held 2 m inside the far end in case a short "land" ends before the expected
    // touchdown.
    Point(launch + d * std::min(reach, from + landLen - 2) + V3{0, rise, 0});
    p_ = ls + d * landLen;
    Point(p_ - d * 0.6);
}

// Builds a floor that swings about its rest position sideways, along the path or up and down.
// Route and p_ use the rest position; the swing is allowed for in the checks and in slack_.
void Course::Mover(const J& s, const std::string& where) {
    Fields f(s, where, {"mover", "amp", "period", "len", "w", "gap", "dy", "mult"});
    const std::string axis = f.Str("mover", "side");
    const double amp = f.Num("amp", 2), period = f.Num("period", 4);
    const double gap = f.Num("gap", 2.5), dy = f.Num("dy", 0);
    const double len = f.Num("len", std::max(7.0, std::ceil(MinLen(gap, dy) + (axis == "along" ? 2 * amp : 0))));
    const double w = f.Num("w", axis == "side" ? 2 * amp + 4.5 : width_);
    if (axis != "side" && axis != "along" && axis != "up") throw std::runtime_error(where + ": mover must be side, along or up");
    // This keeps a strip 3 m wide under the path at both ends of the swing: amp 2 with w 7 covers
    // -1.5 to 5.5 m at one extreme.
    if (axis == "side" && w < 2 * amp + 3) throw std::runtime_error(where + ": a side mover needs w >= 2 amp + 3");
    // The jump must work at the top of the swing, so amp is added to the step height.
    if (axis == "up" && dy + amp > tu_.Apex() - 0.25) throw std::runtime_error(where + ": an up mover rises out of reach");
    if (axis == "along") slack_ += amp;  // its near edge swings toward the jump too
    Check(gap, dy, where, len - (axis == "along" ? amp : 0));
    // The far edge swings as well, so the next gap has to allow for amp; side and up movers leave
    // nothing behind.
    slack_ = axis == "along" ? amp : 0;
    const V3 d = Dir(yaw_);
    const V3 st = p_ + d * gap + V3{0, dy, 0};
    const V3 c = st + d * (len / 2) - V3{0, 0.5, 0};
    const V3 a = axis == "side" ? Right(yaw_) * amp : (axis == "along" ? d * amp : V3{0, amp, 0});

    ObjSpec m;
    m.name = N("Mover");
    m.pos = c;
    m.yaw = yaw_;
    m.shape = "box";
    m.size = {w, 1.0, len};
    m.color = th_.mover;
    m.emission = th_.glow * 0.5;
    m.collider = "solid";
    J o = Obj(m);
    AddComponent(o, {{"type", "ScoreCollision"}, {"SkorCarpani", Round(f.Num("mult", 2.0), 100)}});
    // The trigger starts 0.1 m below the floor's surface and ends 2.1 m above it, so it overlaps
    // whoever stands on the mover.
    AddComponent(o, {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", Vec({0, 1.5, 0})}, {"size", Vec({w, 2.2, len})}});
    AddComponent(o, {{"type", "PlatformCatcher"}});
    // Starts and ends at rest so that the loop closes without a jump. A period of 4 s reaches one
    // extreme at 1 s and the other at 3 s.
    J keys = J::array({Key(0, c), Key(period / 4, c + a), Key(3 * period / 4, c - a), Key(period, c)});
    J track = {{"path", ""}, {"property", "position"}, {"keys", keys}};
    AddComponent(o, AnimatorOf("Move", Clip(period, true, J::array({track}))));
    boxes_.push_back(std::move(o));
    walk_.push_back({c, m.size, yaw_});
    // Both extremes are tracked, since the rest position alone would understate the space the
    // mover takes.
    Track(c + a, m.size);
    Track(c - a, m.size);
    res_.minTop = std::min(res_.minTop, st.y);
    res_.maxTop = std::max(res_.maxTop, st.y + (axis == "up" ? amp : 0));
    ++res_.scoreBoxes;
    Point(st + d * std::min(1.5, len / 2));
    p_ = st + d * len;
    Point(p_ - d * 0.6);
}

// Puts a gate across the end of a platform and carries on from a second platform elsewhere; the
// path between them is never walked.
void Course::Tele(const J& s, const std::string& where) {
    Fields f(s, where, {"tele", "turn", "len", "w", "gap", "dy"});
    const V3 off = f.Vec3("tele", {0, 20, 40});
    const double len = f.Num("len", 9), gap = f.Num("gap", 2.0), dy = f.Num("dy", 0), w = f.Num("w", width_);
    Check(gap, dy, where, len, 1.0);
    slack_ = 0;
    const V3 d = Dir(yaw_);
    const V3 st = p_ + d * gap + V3{0, dy, 0};
    Point(st + d * 1.2);
    Platform("TelePlatform", st, len, w, yaw_, f.Num("mult", DefaultMult(gap)), Color());
    const V3 end = st + d * len;

    // The name is settled before the marker exists, because the gate is built first and must
    // already point to it.
    const std::string target = N("TeleHedef");
    ObjSpec g;
    g.name = N("Teleporter");
    g.pos = st + d * (len - 0.8) + V3{0, 1.6, 0};
    g.yaw = yaw_;
    g.shape = "box";
    g.size = {w, 3.2, 0.4};
    g.color = th_.accent;
    g.emission = std::max(0.6, th_.glow);
    g.collider = "solid";
    J go = Obj(g);
    AddComponent(go, {{"type", "Teleporter"}, {"TeleportTarget", target}});
    props_.push_back(std::move(go));
    Point(st + d * (len - 1.6), "tele");

    // The offset is read in the old heading as right, up and forward from the platform's end: {0,
    // 20, 40} lands 20 m higher and 40 m on. Only then may the turn be applied.
    const V3 ns = end + Right(yaw_) * off.x + V3{0, off.y, 0} + d * off.z;
    yaw_ += f.Num("turn", 0);
    const V3 nd = Dir(yaw_);
    ObjSpec t;
    t.name = target;
    t.pos = ns + nd * 2.5 + V3{0, 1.1, 0};
    t.yaw = yaw_;
    t.shape = "cylinder";
    t.size = {1.6, 0.05, 1.6};
    t.color = th_.accent;
    t.emission = 0.6;
    props_.push_back(Obj(t));
    Platform("TeleLanding", ns, 10, std::max(w, 6.0), yaw_, 1.0, Color());
    // The route resumes at the marker, 2.5 m into the landing platform, where the teleport
    // arrives.
    res_.route.push_back({ns + nd * 2.5 + V3{0, 1.0, 0}, ""});
    p_ = ns + nd * 10;
    Point(p_ - nd * 0.6);
}

// Builds a floor with a hazard that runs once when fired, and a button on a ledge on the opposite
// side that fires it.
void Course::Trap(const J& s, const std::string& where) {
    Fields f(s, where, {"trap", "len", "w", "gap", "dy", "side"});
    const std::string kind = f.Str("trap", "drop");
    const double len = f.Num("len", 7), gap = f.Num("gap", 2.0), dy = f.Num("dy", 0), w = f.Num("w", width_);
    // Without a given side, traps alternate: the first goes right, the second left. This counts
    // the entries in res_.traps, so each trap must be listed there.
    const double sideSign = f.Num("side", (res_.traps.size() % 2) ? -1 : 1) < 0 ? -1.0 : 1.0;
    Check(gap, dy, where, len);
    slack_ = 0;
    const V3 d = Dir(yaw_), r = Right(yaw_);
    const V3 st = p_ + d * gap + V3{0, dy, 0};
    const V3 c = st + d * (len / 2) - V3{0, 0.5, 0};
    const V3 up{0, 1, 0};
    std::string trapName;
    Point(st + d * std::min(1.5, len / 2));

    if (kind == "drop") {
        // The floor itself falls away and comes back.
        J& o = Platform("Trapdoor", st, len, w, yaw_, 2.0, th_.trap);
        // Platform returns a reference, so the components go straight onto the floor itself and
        // nothing is pushed in this branch.
        trapName = o["name"].get<std::string>();
        // Falls 14 m in 0.4 s, stays down until 3.5 s and is back at 5 s.
        J keys = J::array({Key(0, c), Key(0.4, c - up * 14), Key(3.5, c - up * 14), Key(5, c)});
        AddComponent(o, AnimatorOf("Fire", Clip(5, false, J::array({J{{"path", ""}, {"property", "position"}, {"keys", keys}}}))));
        AddComponent(o, {{"type", "Trap"}});
    } else {
        Platform("TrapFloor", st, len, w, yaw_, 1.5, Color());
        ObjSpec t;
        t.name = N(kind == "push" ? "Pusher" : (kind == "crush" ? "Crusher" : "Sweeper"));
        t.yaw = yaw_;
        t.color = th_.trap;
        t.emission = th_.glow * 0.5;
        J keys;
        std::string prop = "position";
        double length = 3;
        if (kind == "push") {
            t.pos = c + r * (sideSign * (w / 2 + 1.6)) + up * 1.5;
            t.shape = "box";
            t.size = {2.4, 2.0, len * 0.8};
            t.collider = "solid";
            // At rest the pusher's near face is 0.4 m off the edge, and its centre ends 0.4 m past
            // the far edge. With w 5 it goes from 4.1 to -2.9 m, sweeping the full width.
            const V3 across = t.pos - r * (sideSign * (w + 2.0));
            keys = J::array({Key(0, t.pos), Key(0.35, across), Key(1.2, across), Key(3, t.pos)});
        } else if (kind == "crush") {
            t.pos = c + up * 7.5;
            t.shape = "box";
            t.size = {w, 1.5, len * 0.6};
            t.collider = "solid";
            // c is 0.5 m below the surface, so at 1.25 above it the 1.5 m block just touches the
            // floor. It drops in 0.3 s and rises slowly.
            keys = J::array({Key(0, t.pos), Key(0.3, c + up * 1.25), Key(1.3, c + up * 1.25), Key(3, t.pos)});
        } else if (kind == "spin") {
            // A bar on a pivot at the platform's side: at rest it points away from the path.
            t.pos = c + r * (sideSign * (w / 2 + 0.3)) + up * 1.2;
            t.shape = "cylinder";
            t.size = {0.5, 1.6, 0.5};
            prop = "eulerAngles";
            length = 1.6;
            // A full turn ends at the heading it began with, and the last key must match length,
            // the clip's duration.
            keys = J::array({J{{"t", 0}, {"v", J::array({0, Round(yaw_, 100), 0})}},
                             J{{"t", 1.6}, {"v", J::array({0, Round(yaw_ + 360, 100), 0})}}});
        } else {
            throw std::runtime_error(where + ": trap must be drop, push, spin or crush");
        }
        J o = Obj(t);
        trapName = t.name;
        if (kind == "spin") {
            ObjSpec bar;
            bar.name = N("SweeperBar");
            // Half its own length out, the bar starts at the pivot. With w 5 the pivot is at 2.8 m
            // and the bar 6.2 m long, so halfway through the turn it reaches past the far edge.
            bar.pos = r * (sideSign * (w / 2 + 0.6));  // local to the pivot
            bar.shape = "box";
            bar.size = {w + 1.2, 0.4, 0.4};
            bar.color = th_.trap;
            bar.collider = "solid";
            AddChild(o, Obj(bar));
            o["rotation"] = J::array({0, Round(yaw_, 100), 0});
            // The child's offset was built in world axes; express it in the pivot's frame.
            o["children"][0]["position"] = Vec({sideSign * (w / 2 + 0.6), 0, 0});
        }
        AddComponent(o, AnimatorOf("Fire", Clip(length, false, J::array({J{{"path", ""}, {"property", prop}, {"keys", keys}}}))));
        AddComponent(o, {{"type", "Trap"}});
        props_.push_back(std::move(o));
    }

    // The button that sets it off stands on its own ledge beside the path, a little before it.
    const V3 ledge = st - d * 1.0 + r * (-sideSign * (w / 2 + 4.0));
    ObjSpec l;
    l.name = N("TrapLedge");
    l.pos = ledge - up * 0.5;
    l.yaw = yaw_;
    l.shape = "box";
    l.size = {2.2, 1.0, 2.2};
    l.color = th_.platforms[0];
    l.collider = "solid";
    props_.push_back(Obj(l));
    ObjSpec b;
    b.name = N("TrapButton");
    b.pos = ledge + up * 0.15;
    b.yaw = yaw_;
    b.shape = "box";
    b.size = {0.9, 0.3, 0.9};
    b.color = th_.trap;
    b.emission = std::max(0.6, th_.glow);
    b.collider = "solid";
    J bo = Obj(b);
    // The button is 0.3 m high and sinks 0.2 m, so 0.1 m stays visible before it comes back up.
    J press = J::array({Key(0, b.pos), Key(0.15, b.pos - up * 0.2), Key(0.6, b.pos)});
    AddComponent(bo, AnimatorOf("Press", Clip(0.6, false, J::array({J{{"path", ""}, {"property", "position"}, {"keys", press}}}))));
    // The button finds its trap by name, which is why the trap is built first.
    AddComponent(bo, {{"type", "TrapTrigger"}, {"trap", trapName}});
    props_.push_back(std::move(bo));
    // Traps and triggers are added in pairs, so equal positions in the two lists belong together.
    res_.traps.push_back(trapName);
    res_.triggers.push_back(b.name);

    p_ = st + d * len;
    Point(p_ - d * 0.6);
}

}  // namespace levelgen
