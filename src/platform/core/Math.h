/*
 * Supplies the small value types for geometry and colour together with the scalar helpers they
 * build on. Vectors underlie quaternions: rotating a vector and building a rotation from an axis
 * both go through Vector3, and quaternion products chain rotations right to left. Interpolation
 * clamps its fraction unless the function name says otherwise. Lengths too small to divide by have
 * fixed fallbacks, zero for vectors and identity for quaternions, so callers need not expect a
 * unit result from a degenerate vector. Equality operators compare components exactly, without
 * tolerance.
 */
#pragma once
// Vector and rotation math. Left-handed, Y up, +Z forward, +X right; angles in degrees at the API,
// Euler order Z, then X, then Y (a yaw/pitch camera composes as yaw * pitch).
#include <algorithm>
#include <cmath>
#include <ostream>

namespace engine {

namespace Mathf {
constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;
constexpr float Epsilon = 1e-6f;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Gives the fraction of the way from a to b, also when b is below a; equal ends give 0 instead of
// dividing by zero. Between 10 and 20, the value 15 gives 0.5.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Returns t itself once it is within d, so repeated steps land exactly on the target and do not
// oscillate around it.
inline float MoveTowards(float c, float t, float d) {
    if (std::fabs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }  // 0 counts as positive
// floor rather than fmod keeps negative input in range: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp absorbs rounding at either end, so the result can equal len.
inline float Repeat(float t, float len) { return Clamp(t - std::floor(t / len) * len, 0.0f, len); }
// Shortest signed turn from a to b, above -180 and at most 180. From 350 to 10, Repeat(-340) gives
// 20; from 10 to 350 it gives 340, which becomes -20.
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.0001 for values near 100; the tiny
    // floor lets two exact zeros pass the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-12f);
}
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends, so motion eases in and out; t = 0.25
    // becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // ties to even
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // Vectors of length 1e-5 or less become zero, which avoids dividing by almost nothing, so
        // the result has length 1 or 0.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }
    // An index other than 0 or 1 reads z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // Same cut-off as Vector2. LookRotation relies on the zero result to recognise a forward
        // vector without a direction.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Dividing by Dot(n, n) means n need not be unit length: (3,4,0) on (0,2,0) gives 8 / 4 = 2
    // times n, or (0,4,0). A zero n projects to zero, so ProjectOnPlane then returns v unchanged.
    static Vector3 Project(const Vector3& v, const Vector3& n) {
        float d = Dot(n, n);
        return d < 1e-12f ? zero() : n * (Dot(v, n) / d);
    }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLen) {
        float m2 = v.sqrMagnitude();
        // Comparing squares spares the square root for vectors already short enough; (3,4,0)
        // limited to 2 becomes (1.2, 1.6, 0).
        return m2 > maxLen * maxLen ? v.normalized() * maxLen : v;
    }
    static Vector3 MoveTowards(const Vector3& c, const Vector3& t, float d) {
        Vector3 diff = t - c;
        float m = diff.magnitude();
        // The zero test matters when d is negative: without it, coinciding points would divide by
        // zero below.
        if (m <= d || m == 0.0f) return t;
        return c + diff / m * d;
    }
    // Unsigned angle in degrees.
    static float Angle(const Vector3& a, const Vector3& b) {
        float den = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (den < 1e-15f) return 0.0f;
        // Rounding can take the cosine of parallel vectors just past 1, and acos would then return
        // NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // The sign tells on which side of axis the cross product falls: from forward to right about up
    // is +90, and the reverse is -90. An axis at right angles to the cross product leaves the
    // angle positive.
    static float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
        float ang = Angle(a, b);
        return Dot(axis, Cross(a, b)) < 0 ? -ang : ang;
    }
};
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// Rotation stored as a vector part and w, with identity as the default. Rotating vectors,
// inverse() and Angle() assume unit length and do not check it; call normalized() after arithmetic
// that may drift.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Hamilton product: a * b rotates by b first and then by a, so the order of factors matters.
    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vector3 operator*(const Vector3& v) const {
        // v' = v + 2w(u x v) + 2 u x (u x v)
        Vector3 u{x, y, z};
        // Holding the doubled cross product lets both remaining terms reuse it, which is cheaper
        // than two full quaternion products.
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    Quaternion normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // Too short a quaternion has no usable direction, so it becomes identity rather than a
        // division by nearly zero.
        return m > 1e-9f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
    }
    Quaternion inverse() const { return {-x, -y, -z, w}; }  // unit quaternions
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        Vector3 n = axis.normalized();
        // A quaternion carries half the angle: 90 degrees about Y gives y = w = sin 45 = 0.707.
        // The axis may have any length above the cut-off in normalized().
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Rotation about Z, then X, then Y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first. eulerAngles() is derived from this exact product, so
        // changing the order here means rederiving its formulas.
        return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
               AngleAxis(zDeg, Vector3::forward());
    }
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in [0, 360), inverse of Euler().
    Vector3 eulerAngles() const;
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg);
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value treats q and -q as equal, which keeps the angle between 0 and 180;
        // the cap keeps acos in its domain.
        float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
        // Differences below roughly 0.16 degrees count as exactly 0, the value RotateTowards tests
        // for before it divides by the angle.
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // Alpha is blended like the other channels, and colour is not weighted by it.
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// 4x4 column-major matrix for transforms (renderer, world/local conversions).
struct Matrix4 {
    // Identity by default. Element (row, column) sits at m[column * 4 + row], which puts the
    // translation in m[12] to m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
};

}  // namespace engine
