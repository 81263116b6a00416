/*
 * Gives typed access to the fields of one segment and assembles animation data as JSON. Fields
 * rejects unknown keys when constructed, and its readers then return a default for a missing key
 * or throw with the segment's place for a wrong type. For a moving part, Key entries form the
 * tracks of a Clip, which AnimatorOf wraps into a component.
 */
#pragma once
// Helpers shared by the segment kinds of a course: reading a segment's fields (any field not asked
// for is an error) and building the inline animator controllers of moving parts.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "SceneOut.h"

namespace levelgen::seg {

// Reads a segment's fields; any field it was not asked about is an error.
class Fields {
public:
    // Keeps a reference to the JSON, which must outlive this object. The messages use `where_`
    // because `where` has been moved from.
    Fields(const J& j, std::string where, std::initializer_list<const char*> allowed) : j_(j), where_(std::move(where)) {
        for (auto& [k, v] : j.items()) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || k == a;
            if (!ok) throw std::runtime_error(where_ + ": unknown field '" + k + "'");
        }
    }
    bool Has(const char* k) const { return j_.contains(k); }
    // A key that is present but null counts as a wrong type and throws; the default is for a
    // missing key.
    double Num(const char* k, double def) const {
        if (!j_.contains(k)) return def;
        if (!j_[k].is_number()) throw std::runtime_error(where_ + ": '" + k + "' must be a number");
        return j_[k].get<double>();
    }
    std::string Str(const char* k, const std::string& def) const {
        if (!j_.contains(k)) return def;
        if (!j_[k].is_string()) throw std::runtime_error(where_ + ": '" + k + "' must be a text");
        return j_[k].get<std::string>();
    }
    V3 Vec3(const char* k, V3 def) const {
        if (!j_.contains(k)) return def;
        const J& a = j_[k];
        if (!a.is_array() || a.size() != 3) throw std::runtime_error(where_ + ": '" + k + "' must be [x, y, z]");
        return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>()};
    }
    // A single number stands for both ends: 3 gives {3, 3}.
    std::pair<double, double> Range(const char* k, double lo, double hi) const {
        if (!j_.contains(k)) return {lo, hi};
        const J& a = j_[k];
        if (a.is_number()) return {a.get<double>(), a.get<double>()};
        if (!a.is_array() || a.size() != 2) throw std::runtime_error(where_ + ": '" + k + "' must be [low, high]");
        return {a[0].get<double>(), a[1].get<double>()};
    }

private:
    const J& j_;
    std::string where_;
};

// 1.0 up to a gap of 1 m, then 0.25 more per metre, rounded to tenths: a gap of 3 gives 1.5.
inline double DefaultMult(double gap) { return Round(1.0 + std::max(0.0, gap - 1.0) / 4.0, 10); }

inline J Clip(double length, bool loop, J tracks) {
    return J{{"length", Round(length, 1000)}, {"loop", loop}, {"tracks", std::move(tracks)}};
}

// The single state is also the default, so its clip plays without a transition. `enabled` is
// written just when false.
inline J AnimatorOf(const std::string& state, J clip, bool enabled = true) {
    J a = {{"type", "Animator"}, {"updateMode", "physics"},
           {"controller", {{"default", state}, {"states", J::array({J{{"name", state}, {"clip", std::move(clip)}}})}}}};
    if (!enabled) a["enabled"] = false;
    return a;
}

// Times are rounded to the same thousandth as the length in Clip, so a key at the clip's end still
// falls on it.
inline J Key(double t, const V3& v) { return J{{"t", Round(t, 1000)}, {"v", Vec(v)}}; }


}  // namespace levelgen::seg
