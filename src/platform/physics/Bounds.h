/*
 * Stores an axis-aligned box as centre and full size, and derives its corners on demand for the
 * point and overlap tests.
 */
#pragma once
// Axis-aligned box in world space (collider bounds, query helpers).
#include "platform/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center{};
    Vector3 size{};

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& s) : center(c), size(s) {}
    // Corners at 1 and 5 on an axis give centre 3 and size 4, from which min() and max() return 1
    // and 5 again.
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, hi - lo}; }

    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
    bool Contains(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Two boxes overlap only if their intervals overlap on all three axes; the comparisons are
    // inclusive, so boxes that merely share a face count.
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
};

}  // namespace engine
