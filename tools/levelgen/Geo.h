#pragma once
// Small vector and rotation helpers of the generator, in the engine's frame: left-handed, Y up,
// Z forward, X right; a positive yaw turns +Z toward +X.
#include <cmath>

namespace levelgen {

constexpr double kPi = 3.14159265358979323846;
inline double Rad(double deg) { return deg * kPi / 180.0; }

struct V3 {
    double x = 0, y = 0, z = 0;
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double Len() const { return std::sqrt(x * x + y * y + z * z); }
};

// Forward and right directions of a heading (degrees).
inline V3 Dir(double yawDeg) { return {std::sin(Rad(yawDeg)), 0.0, std::cos(Rad(yawDeg))}; }
inline V3 Right(double yawDeg) { return {std::cos(Rad(yawDeg)), 0.0, -std::sin(Rad(yawDeg))}; }

struct Quat {
    double x = 0, y = 0, z = 0, w = 1;
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    V3 Rotate(const V3& v) const {
        const V3 u{x, y, z};
        auto cross = [](const V3& a, const V3& b) {
            return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        };
        const V3 t = cross(u, v) * 2.0;
        return v + t * w + cross(u, t);
    }
};

inline Quat AxisAngle(const V3& axis, double deg) {
    const double h = Rad(deg) * 0.5, s = std::sin(h);
    const double n = axis.Len();
    return {axis.x / n * s, axis.y / n * s, axis.z / n * s, std::cos(h)};
}
inline Quat Yaw(double deg) { return AxisAngle({0, 1, 0}, deg); }
inline Quat Pitch(double deg) { return AxisAngle({1, 0, 0}, deg); }  // positive: nose down
inline Quat Roll(double deg) { return AxisAngle({0, 0, 1}, deg); }

// Rounds for the written files: positions to millimetres, rotations to 1e-5, no negative zero.
inline double Round(double v, double unit = 1000.0) {
    double r = std::round(v * unit) / unit;
    return r == 0.0 ? 0.0 : r;
}

}  // namespace levelgen
