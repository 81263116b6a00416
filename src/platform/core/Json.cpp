/*
 * Converts JSON to and from vectors, colours and rotations, and gives field kinds readable names.
 * The readers collect numbers in a local buffer and assign the result only after every element has
 * passed, so a failed read leaves the target untouched. Finish compares a record's keys with those
 * asked for, so it has to come after the last read.
 */
#include "platform/core/Json.h"

namespace engine {
namespace {
// Needs room for hi floats in out. On failure out may be partly filled, which is why callers pass
// a scratch array.
bool Nums(const Json& j, size_t lo, size_t hi, float* out) {
    if (!j.is_array() || j.size() < lo || j.size() > hi) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ReadVector3(const Json& j, Vector3& out) {
    float v[3];
    if (!Nums(j, 3, 3, v)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}
bool ReadVector2(const Json& j, Vector2& out) {
    float v[2];
    if (!Nums(j, 2, 2, v)) return false;
    out = {v[0], v[1]};
    return true;
}
bool ReadColor(const Json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Checked before s[0] is read, so an empty string is refused here. The two lengths are '#'
        // plus three or four digit pairs.
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        float c[4] = {1, 1, 1, 1};
        // Pair i sits at positions 1+2i and 2+2i. "#ff8000" gives 1, 128/255 = 0.502 and 0, and
        // alpha keeps its preset 1.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int h = Hex(s[1 + i * 2]), l = Hex(s[2 + i * 2]);
            if (h < 0 || l < 0) return false;
            c[i] = static_cast<float>(h * 16 + l) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // Three numbers leave alpha at 1. Values are taken as they are, without scaling or clamping.
    float v[4] = {1, 1, 1, 1};
    if (!Nums(j, 3, 4, v)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
bool ReadQuaternion(const Json& j, Quaternion& out) {
    float v[4] = {};
    if (Nums(j, 4, 4, v)) {
        // Scaled to unit length, so [0, 0, 2, 0] is read as [0, 0, 1, 0].
        out = Quaternion{v[0], v[1], v[2], v[3]}.normalized();
        return true;
    }
    if (Nums(j, 3, 3, v)) {  // Euler degrees
        out = Quaternion::Euler(v[0], v[1], v[2]);
        return true;
    }
    return false;
}
Json ToJson(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
Json ToJson(const Vector2& v) { return Json::array({v.x, v.y}); }
Json ToJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

// With no default label, compilers can warn when a new kind lacks a case; the final return covers
// values outside the enum.
const char* FieldKindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "number";
        case FieldKind::Double: return "number";
        case FieldKind::String: return "text";
        case FieldKind::Vector2: return "[x, y]";
        case FieldKind::Vector3: return "[x, y, z]";
        case FieldKind::Color: return "colour";
        case FieldKind::Rotation: return "rotation";
        case FieldKind::Strings: return "texts";
        case FieldKind::Ints: return "ints";
        case FieldKind::Floats: return "numbers";
        case FieldKind::Path: return "object path";
        case FieldKind::Paths: return "object paths";
        case FieldKind::Choice: return "name";
        case FieldKind::Record: return "record";
        case FieldKind::Other: return "other";
    }
    return "other";
}

// A key counts as used once it was asked for, even if its value was refused, so a bad value is not
// also reported as unknown.
void Fields::Finish() const {
    if (!spec_.is_object()) return;
    for (auto it = spec_.begin(); it != spec_.end(); ++it)
        if (!used_.count(it.key())) Log::Warning(what_ + ": unknown field '" + it.key() + "' ignored");
}

}  // namespace engine
