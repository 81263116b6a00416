/*
 * Converts between directions, quaternions, Euler angles and matrices, and blends rotations.
 * RotateTowards turns a limit in degrees into a fraction for Slerp, which in turn hands nearly
 * equal rotations to Lerp; both blends return unit quaternions. TRS does not normalise its
 * quaternion, so it needs a unit one. Matrices combine right to left, and points and vectors go
 * through the same upper three rows, differing only in the translation.
 */
#include "platform/core/Math.h"

namespace engine {

Vector3 Quaternion::eulerAngles() const {
    // Inverse of q = Y * X * Z. Rotation matrix entries from the unit quaternion.
    Quaternion q = normalized();
    float sinx = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinx) > 0.99999f) {
        // Gimbal lock: fold roll into yaw.
        ex = std::copysign(90.0f, sinx);
        // At a pitch of +90 only yaw minus roll is determined, at -90 only their sum; this yields
        // that one angle, which is why roll can be zero.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinx) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
    }
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        if (a < 0) a += 360.0f;
        // A tiny negative angle plus 360 rounds to exactly 360 in float, so it is brought back to
        // 0 to stay inside the half-open range.
        if (a >= 360.0f) a -= 360.0f;
        return a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upHint) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(upHint, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along up: pick any perpendicular right.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f);
        r = Vector3::Cross(f, r);
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns: right, up, forward.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is large enough to divide by, keeping s away
    // from zero. Looking along +X gives a trace of 1, s = 2.83 and y = w = 0.707, a yaw of 90
    // degrees.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    if (d < -0.999999f) {
        // Opposite directions have a zero cross product, so any perpendicular axis serves for the
        // half turn; up replaces right when a lies along X.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and w is 1 + cos, whose ratio is the tangent of half the
    // angle, so normalising gives the rotation without trigonometry. For +X to +Y this is
    // (0,0,1,1), scaled to 0.707 each.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = bIn;
    float d = Dot(a, b);
    if (d < 0) {
        // q and -q are the same rotation; flipping one end makes the blend take the shorter way
        // round.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near d = 1 the sine below approaches zero, so the division would lose precision or fail.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = bIn;
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg) {
    float ang = Angle(from, to);
    if (ang == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. Slerp clamps t, so a negative limit does
    // not turn away from the target.
    return Slerp(from, to, std::fmin(1.0f, maxDeg / ang));
}

Matrix4 Matrix4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Matrix4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Each scale factor multiplies a whole column, so scaling acts along the local axes before
    // rotation, and translation comes last.
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = 2 * (xy + wz) * s.x;
    r.m[2] = 2 * (xz - wy) * s.x;
    r.m[3] = 0;
    r.m[4] = 2 * (xy - wz) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = 2 * (yz + wx) * s.y;
    r.m[7] = 0;
    r.m[8] = 2 * (xz + wy) * s.z;
    r.m[9] = 2 * (yz - wx) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float v = 0;
            // Row rr of this matrix times column c of o, so the product applies o first and then
            // this matrix.
            for (int k = 0; k < 4; ++k) v += m[k * 4 + rr] * o.m[c * 4 + k];
            r.m[c * 4 + rr] = v;
        }
    return r;
}

Vector3 Matrix4::MultiplyPoint(const Vector3& p) const {
    // The bottom row is ignored and there is no divide by w, so this suits affine matrices and not
    // projections.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}
Vector3 Matrix4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

}  // namespace engine
