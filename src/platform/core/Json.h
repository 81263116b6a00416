#pragma once
// JSON helpers for engine types and a field reader that names what it does not understand.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Deepest nesting of arrays and objects read from any outside text (files, the command line,
// the network). Copying, printing and comparing a JSON value recurse once per level, so deeper
// documents are refused before they are parsed. Also simdjson's own limit.
inline constexpr size_t kMaxJsonDepth = 1024;
// True when brackets outside strings nest deeper than `maxDepth`; `where` gets the offset of the
// first bracket too deep. A single pass without recursion; the text need not be valid JSON.
bool JsonTooDeep(std::string_view text, size_t maxDepth = kMaxJsonDepth, size_t* where = nullptr);

// [x, y, z] / [x, y] / [r, g, b(, a)] / [x, y, z, w]; returns false and leaves `out` alone otherwise.
bool ReadVector3(const Json& j, Vector3& out);
bool ReadVector2(const Json& j, Vector2& out);
bool ReadColor(const Json& j, Color& out);  // also "#rrggbb" / "#rrggbbaa"
bool ReadQuaternion(const Json& j, Quaternion& out);
Json ToJson(const Vector3& v);
Json ToJson(const Vector2& v);
Json ToJson(const Color& c);

// What a declared field holds (FieldTable); listed by ComponentRegistry::FieldsOf.
enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Color,
    Rotation,
    Strings,
    Ints,
    Floats,
    Path,
    Paths,
    Choice,
    Record,
    Other
};
const char* FieldKindName(FieldKind k);
struct FieldInfo {
    std::string name;
    FieldKind kind;
};

// Reads the fields of one content record; Finish() logs a warning for every key not read.
class Fields {
public:
    Fields(const Json& spec, std::string what) : spec_(spec), what_(std::move(what)) { used_.insert("type"); }
    bool has(const char* key) const { return spec_.is_object() && spec_.contains(key); }
    const Json* raw(const char* key) {
        used_.insert(key);
        if (!has(key)) return nullptr;
        return &spec_.at(key);
    }
    template <class T>
    bool get(const char* key, T& out) {
        const Json* j = raw(key);
        if (!j) return false;
        try {
            out = j->get<T>();
            return true;
        } catch (const std::exception&) {
            Log::Error(what_ + ": field '" + key + "' has the wrong type");
            return false;
        }
    }
    bool get(const char* key, Vector3& out) { return getWith(key, out, ReadVector3); }
    bool get(const char* key, Vector2& out) { return getWith(key, out, ReadVector2); }
    bool get(const char* key, Color& out) { return getWith(key, out, ReadColor); }
    bool get(const char* key, Quaternion& out) { return getWith(key, out, ReadQuaternion); }
    void ignore(const char* key) { used_.insert(key); }
    void Finish() const;
    const Json& spec() const { return spec_; }
    const std::string& what() const { return what_; }

private:
    template <class T, class F>
    bool getWith(const char* key, T& out, F f) {
        const Json* j = raw(key);
        if (!j) return false;
        if (!f(*j, out)) {
            Log::Error(what_ + ": field '" + key + "' is not a valid value");
            return false;
        }
        return true;
    }
    const Json& spec_;
    std::string what_;
    std::set<std::string> used_;
};

}  // namespace engine
