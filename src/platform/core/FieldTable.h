#pragma once
// A content record's fields declared once: name, kind and where the value goes. The table reads a
// record through Fields, so unknown and mistyped fields are reported as by hand-written readers;
// it lists its fields (ComponentRegistry::FieldsOf) and writes plain members back to JSON.
// See docs/content-format.md.
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/SceneLoader.h"

namespace engine {

namespace fielddetail {
template <class M>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<M, bool>) return FieldKind::Bool;
    else if constexpr (std::is_same_v<M, int>) return FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>) return FieldKind::Float;
    else if constexpr (std::is_same_v<M, double>) return FieldKind::Double;
    else if constexpr (std::is_same_v<M, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<M, Vector2>) return FieldKind::Vector2;
    else if constexpr (std::is_same_v<M, Vector3>) return FieldKind::Vector3;
    else if constexpr (std::is_same_v<M, Color>) return FieldKind::Color;
    else if constexpr (std::is_same_v<M, Quaternion>) return FieldKind::Rotation;
    else if constexpr (std::is_same_v<M, std::vector<std::string>>) return FieldKind::Strings;
    else if constexpr (std::is_same_v<M, std::vector<int>>) return FieldKind::Ints;
    else if constexpr (std::is_same_v<M, std::vector<float>>) return FieldKind::Floats;
    else {
        static_assert(!sizeof(M*), "no field kind for this member type; declare it with a reader");
        return FieldKind::Other;
    }
}
template <class M>
Json ToJsonValue(const M& v) {
    if constexpr (std::is_same_v<M, Vector2> || std::is_same_v<M, Vector3> || std::is_same_v<M, Color>)
        return ToJson(v);
    else return Json(v);
}
}  // namespace fielddetail

// Reads `key` as one of `names`; `index` is its position. Anything else is logged with the
// accepted names and false returned.
bool ReadChoice(Fields& f, const char* key, const std::vector<const char*>& names, int& index);
// Reads a nested record: logs and skips anything but an object; unknown keys inside are reported
// under "<what>.<key>".
bool ReadRecord(Fields& f, const char* key, const std::function<void(Fields&)>& read);

template <class C>
class FieldTable {
public:
    // The reader gets the field's own name, so a field is still named once.
    using Reader = std::function<void(Fields& f, const char* key, C& c)>;
    using Writer = std::function<void(const C& c, const char* key, Json& out)>;

    // A member read as it is (Fields::get) and written back by Write.
    template <class M, class B>
    FieldTable& add(const char* name, M B::*m) {
        static_assert(std::is_base_of_v<B, C>);
        return add(
            name, fielddetail::KindOf<M>(), [m](Fields& f, const char* k, C& c) { f.get(k, c.*m); },
            [m](const C& c, const char* k, Json& out) { out[k] = fielddetail::ToJsonValue(c.*m); });
    }
    // A member holding the path of another object, resolved when the scene starts.
    template <class B>
    FieldTable& path(const char* name, std::string B::*m) {
        return add(name, m).as(FieldKind::Path);
    }
    template <class B>
    FieldTable& paths(const char* name, std::vector<std::string> B::*m) {
        return add(name, m).as(FieldKind::Paths);
    }
    // A setter: called only with a value that is present and valid.
    template <class M, class B>
    FieldTable& set(const char* name, void (B::*s)(M)) {
        static_assert(std::is_base_of_v<B, C>);
        using V = std::remove_cv_t<std::remove_reference_t<M>>;
        return add(name, fielddetail::KindOf<V>(), [s](Fields& f, const char* k, C& c) {
            V v{};
            if (f.get(k, v)) (c.*s)(v);
        });
    }
    // An enumeration by member name: `names` in the order of the enumerators.
    template <class E, class B>
    FieldTable& choice(const char* name, std::initializer_list<const char*> names, void (B::*s)(E)) {
        static_assert(std::is_base_of_v<B, C>);
        std::vector<const char*> list(names);
        return add(name, FieldKind::Choice, [s, list](Fields& f, const char* k, C& c) {
            if (E e; ReadChoiceOf(f, k, list, e)) (c.*s)(e);
        });
    }
    template <class E, class B>
    FieldTable& choice(const char* name, std::initializer_list<const char*> names, E B::*m) {
        static_assert(std::is_base_of_v<B, C>);
        std::vector<const char*> list(names);
        return add(name, FieldKind::Choice,
                   [m, list](Fields& f, const char* k, C& c) { ReadChoiceOf(f, k, list, c.*m); });
    }
    // A nested record with its own table.
    template <class R, class B>
    FieldTable& record(const char* name, R B::*m, FieldTable<R> table) {
        static_assert(std::is_base_of_v<B, C>);
        return add(
            name, FieldKind::Record,
            [m, table](Fields& f, const char* k, C& c) { ReadRecord(f, k, [&](Fields& g) { table.Read(c.*m, g); }); },
            [m, table](const C& c, const char* k, Json& out) { out[k] = table.Write(c.*m); });
    }
    // The fields of a base class (shared by several component types), read in place.
    template <class B>
    FieldTable& include(const FieldTable<B>& base) {
        static_assert(std::is_base_of_v<B, C>);
        for (const auto& e : base.entries()) {
            typename FieldTable<B>::Reader r = e.read;
            entries_.push_back({e.name, e.kind, [r](Fields& f, const char* k, C& c) { r(f, k, c); }, {}});
        }
        return *this;
    }
    // Fields of a member record that sit flat in this record.
    template <class M, class B>
    FieldTable& within(M B::*m, const FieldTable<M>& inner) {
        static_assert(std::is_base_of_v<B, C>);
        for (const auto& e : inner.entries()) {
            typename FieldTable<M>::Reader r = e.read;
            typename FieldTable<M>::Writer w = e.write;
            Writer cw;
            if (w) cw = [m, w](const C& c, const char* k, Json& out) { w(c.*m, k, out); };
            entries_.push_back({e.name, e.kind, [m, r](Fields& f, const char* k, C& c) { r(f, k, c.*m); }, cw});
        }
        return *this;
    }
    // Anything else; without a writer the field is not written back.
    FieldTable& add(const char* name, FieldKind kind, Reader read, Writer write = {}) {
        entries_.push_back({name, kind, std::move(read), std::move(write)});
        return *this;
    }

    // Names the kind of the last field, e.g. a setter that takes an object's path.
    FieldTable& as(FieldKind k) {
        entries_.back().kind = k;
        return *this;
    }

    // Reads the declared fields in their order (which is the order of any errors).
    void Read(C& c, Fields& f) const {
        for (const auto& e : entries_) e.read(f, e.name, c);
    }
    // The fields that have a writer, as a JSON object.
    Json Write(const C& c) const {
        Json out = Json::object();
        for (const auto& e : entries_)
            if (e.write) e.write(c, e.name, out);
        return out;
    }
    std::vector<FieldInfo> Info() const {
        std::vector<FieldInfo> v;
        for (const auto& e : entries_) v.push_back({e.name, e.kind});
        return v;
    }

    struct Entry {
        const char* name;
        FieldKind kind;
        Reader read;
        Writer write;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    template <class E>
    static bool ReadChoiceOf(Fields& f, const char* k, const std::vector<const char*>& list, E& out) {
        int i = 0;
        if (!ReadChoice(f, k, list, i)) return false;
        out = static_cast<E>(i);
        return true;
    }
    std::vector<Entry> entries_;
};

// Registers `type` as a C read by `table`; `then` runs after the fields (checks across fields).
template <class C>
void RegisterComponent(const std::string& type, FieldTable<C> table,
                       std::type_identity_t<std::function<void(C&, Fields&)>> then = {}) {
    std::vector<FieldInfo> info = table.Info();
    ComponentRegistry::Register(
        type,
        [table = std::move(table), then = std::move(then)](GameObject& go, Fields& f) -> Component* {
            C* c = go.AddComponent<C>();
            table.Read(*c, f);
            if (then) then(*c, f);
            return c;
        },
        std::move(info));
}

}  // namespace engine
