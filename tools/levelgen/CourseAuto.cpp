// "auto" blocks: a run of segments drawn from ranges, with special kinds mixed in.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Course.h"
#include "SegmentFields.h"

namespace levelgen {
using namespace seg;

// Turns one "auto" block into a run of generated segments. A list of slots starts as plain
// platforms, the kinds in "mix" are scattered over it, and then each slot gets sizes drawn from
// the block's ranges, clipped to what the jump model in tu_ allows, and goes to Add as a JSON
// segment. The loop leans on state that the segment builders leave behind: yaw_ steers the turns
// and slack_ shortens the gaps, so a slot can't be drawn before the one ahead of it has been
// added. Inserting or reordering rng_ draws changes the draws that follow.
void Course::Auto(const J& s, const std::string& where) {
    const J& a = s.at("auto");
    Fields f(a, where, {"count", "gap", "dy", "len", "w", "turn", "turnMax", "mix", "traps", "pad", "rise",
                        "amp", "period", "surfDrop", "surfLen", "hurdle", "stairs", "tele", "hop", "corner"});
    const int count = static_cast<int>(f.Num("count", 10));
    const auto gap = f.Range("gap", 1.5, 3.5), dy = f.Range("dy", -0.8, 0.4), len = f.Range("len", 5, 9);
    const auto w = f.Range("w", 4, 6);
    const double turnP = f.Num("turn", 0.2), turnMax = f.Num("turnMax", 25);
    // The kind "plat" doubles as the mark of a slot that is still free for a special.
    std::vector<std::string> slots(static_cast<size_t>(count), "plat");
    if (a.contains("mix")) {
        // Specials are spread over the block: each takes a free slot from its own stretch.
        std::vector<std::string> specials;
        for (auto& [k, v] : a["mix"].items())
            for (int n = 0; n < v.get<int>(); ++n) specials.push_back(k);
        const size_t m = specials.size();
        for (size_t k = 0; k < m; ++k) {
            // With 10 slots and 3 specials the stretches are 0-2, 3-5 and 6-9: integer division
            // shares out the remainder without overlap.
            const size_t lo = k * slots.size() / m, hi = std::max(lo, (k + 1) * slots.size() / m - 1);
            size_t at = static_cast<size_t>(rng_.Int(static_cast<int>(lo), static_cast<int>(hi)));
            for (size_t t = 0; t < slots.size() && slots[at] != "plat"; ++t) at = (at + 1) % slots.size();
            slots[at] = specials[k];
        }
    }
    std::vector<std::string> trapKinds = {"drop", "push", "spin", "crush"};
    if (a.contains("traps")) trapKinds = a["traps"].get<std::vector<std::string>>();
    const double base = yaw_;
    int cornerSign = rng_.Chance(0.5) ? 1 : -1;
    for (size_t k = 0; k < slots.size(); ++k) {
        const std::string& kind = slots[k];
        const std::string at = where + "[" + std::to_string(k) + "]";
        double h = Round(rng_.Range(dy.first, dy.second), 100);
        // The height is settled first, because both the gap limit and the minimum length below are
        // worked out from it.
        h = std::min(h, tu_.Apex() - 0.35);
        // slack_ is what the previous segment left: after a mover swinging along the path with amp
        // 2, the longest gap is 2 m shorter.
        const double g = Round(std::min(rng_.Range(gap.first, gap.second), tu_.GapMax(h) - slack_ - 0.2), 100);
        const double wd = Round(rng_.Range(w.first, w.second), 100);
        double ln = Round(rng_.Range(len.first, len.second), 100);
        J seg;
        ln = std::max(ln, Round(MinLen(g, h) + 0.3, 100));
        if (kind == "plat") {
            seg = {{"plat", ln}, {"gap", g}, {"dy", h}, {"w", wd}};
            if (rng_.Chance(turnP)) {
                // Turn back toward the block's heading when the course has wandered off it.
                const double off = yaw_ - base;
                const double sign = off > 10 ? -1 : (off < -10 ? 1 : (rng_.Chance(0.5) ? 1 : -1));
                seg["turn"] = Round(sign * rng_.Range(8, turnMax), 10);
            }
        } else if (kind == "corner") {
            const double off = yaw_ - base;
            // More than a degree off the block's heading, the corner turns back; otherwise
            // cornerSign decides. With 90 degree corners, one to the right is followed by one to
            // the left.
            const double sign = off > 1 ? -1 : (off < -1 ? 1 : cornerSign);
            cornerSign = -cornerSign;
            // Corner uses "w" as the side of a square, so the width here must also satisfy the
            // landing length, computed from the same capped gap and height.
            seg = {{"corner", sign * f.Num("corner", 90)}, {"gap", std::min(g, 2.5)}, {"dy", std::min(h, 0.3)},
                   {"w", std::max(6.0, Round(MinLen(std::min(g, 2.5), std::min(h, 0.3)) + 0.3, 100))}};
        } else if (kind == "pad") {
            seg = {{"pad", f.Num("pad", 11)}, {"rise", Round(rng_.Range(2.0, f.Num("rise", 4.0)), 10)}, {"gap", std::min(g, 2.5)}, {"w", wd},
                   {"len", std::max(9.0, Round(MinLen(std::min(g, 2.5), 0, 2.7) + 0.3, 100))}};
        } else if (kind == "mover") {
            const bool side = rng_.Chance(0.6);
            const double amp = f.Num("amp", 2.0);
            const double mdy = std::min(h, 0.0);
            // Swinging along the path costs amp of reach at the near edge, so the gap shrinks by
            // it and the length below grows by 2 * amp, 4 m for amp 2.
            const double mg = side ? g : Round(std::min(g, tu_.GapMax(mdy) - slack_ - amp - 0.3), 100);
            seg = {{"mover", side ? "side" : "along"}, {"amp", amp}, {"period", f.Num("period", 4.0)}, {"gap", mg}, {"dy", mdy},
                   {"len", std::max(6.0, Round(MinLen(mg, mdy) + (side ? 0.0 : 2 * amp) + 0.3, 100))}};
        } else if (kind == "tele") {
            seg = {{"tele", J::array({Round(rng_.Range(-30, 30), 10), Round(rng_.Range(6, 18), 10), Round(rng_.Range(30, 60), 10)})}};
        } else if (kind == "trap") {
            seg = {{"trap", trapKinds[static_cast<size_t>(rng_.Int(0, static_cast<int>(trapKinds.size()) - 1))]},
                   {"gap", std::min(g, 2.5)}, {"dy", std::min(h, 0.3)}, {"len", std::max(6.0, ln)}, {"w", std::max(5.0, wd)}};
        } else if (kind == "surf") {
            seg = {{"surf", f.Num("surfLen", 40)}, {"drop", f.Num("surfDrop", 8)}, {"gap", 0}};
        } else if (kind == "hurdle") {
            seg = {{"hurdle", f.Num("hurdle", 0.4)}, {"gap", g}, {"dy", h}, {"len", std::max(13.0, ln)}};
        } else if (kind == "stairs") {
            seg = {{"stairs", f.Num("stairs", 3)}, {"gap", std::min(g, 2.0)}, {"rise", 0.4}, {"w", wd}};
        } else if (kind == "slope") {
            // Slope accepts up to 0.36 * 14 = 5.04 m of height change, so this range stays within
            // its limit.
            seg = {{"slope", 14}, {"dy", Round(rng_.Range(-4, 3), 10)}, {"w", wd}};
        } else if (kind == "hop") {
            seg = {{"hop", f.Num("hop", 40)}, {"gap", std::min(g, 2.5)}, {"w", wd}};
        } else {
            throw std::runtime_error(at + ": unknown kind '" + kind + "' in mix");
        }
        Add(seg, at);
    }
}

}  // namespace levelgen
