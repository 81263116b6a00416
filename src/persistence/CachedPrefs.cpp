/*
 * Serves typed preference reads from memory and sends writes on to the engine's store. The enum
 * overloads turn their key into its name and forward to the Dyna methods, which hold the real
 * logic. Those reach the maps through C(), which first discards entries that belong to a
 * previously installed store, so the maps must not be touched any other way. A read tries its map,
 * then the store, and remembers the answer; a write updates the map and the store together.
 */
#include "persistence/CachedPrefs.h"

#include <functional>
#include <unordered_map>

#include "platform/core/Log.h"

namespace zelto {

namespace {

// is_transparent, together with std::equal_to<>, lets find take a string_view directly, so a cache
// hit builds no temporary std::string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class V>
using Map = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;

struct Cache {
    Map<std::string> cache_str;
    Map<int> cache_int;
    Map<float> cache_float;
    Map<bool> cache_bool;
    uint64_t generation = engine::Preferences::Generation();

    void Clear() {
        cache_str.clear();
        cache_int.clear();
        cache_float.clear();
        cache_bool.clear();
    }
};

// The cache, emptied first if another store was installed since it was filled.
Cache& C() {
    static Cache cache;
    uint64_t now = engine::Preferences::Generation();
    if (cache.generation != now) {
        cache.Clear();
        cache.generation = now;
    }
    return cache;
}

engine::PreferenceStore& Store() { return engine::Preferences::Store(); }

// Overwrites an entry in place and copies the key only when it is new. A plain emplace would leave
// an existing entry at its old value.
template <class V>
void Put(Map<V>& map, std::string_view key, V value) {
    auto it = map.find(key);
    if (it != map.end())
        it->second = std::move(value);
    else
        map.emplace(std::string(key), std::move(value));
}

template <class V>
void Drop(Map<V>& map, std::string_view key) {
    auto it = map.find(key);
    if (it != map.end()) map.erase(it);
}

}  // namespace

std::string CachedPrefs::GetStringDyna(std::string_view key, std::string_view defaultValue) {
    auto& c = C();
    // The result is a copy, so callers are unaffected when the entry is later overwritten, dropped
    // or cleared.
    if (auto it = c.cache_str.find(key); it != c.cache_str.end()) return it->second;
    std::string v = Store().GetString(key, defaultValue);
    c.cache_str.emplace(std::string(key), v);
    return v;
}

int CachedPrefs::GetIntDyna(std::string_view key, int defaultValue) {
    auto& c = C();
    if (auto it = c.cache_int.find(key); it != c.cache_int.end()) return it->second;
    int v = Store().GetInt(key, defaultValue);
    c.cache_int.emplace(std::string(key), v);
    return v;
}

float CachedPrefs::GetFloatDyna(std::string_view key, float defaultValue) {
    auto& c = C();
    if (auto it = c.cache_float.find(key); it != c.cache_float.end()) return it->second;
    float v = Store().GetFloat(key, defaultValue);
    c.cache_float.emplace(std::string(key), v);
    return v;
}

bool CachedPrefs::GetBoolDyna(std::string_view key, bool defaultValue) {
    auto& c = C();
    if (auto it = c.cache_bool.find(key); it != c.cache_bool.end()) return it->second;
    // The default travels through the store as text: for an absent key with default true, the
    // store hands back "True", which compares equal and gives true. The comparison is
    // case-sensitive, so a stored "true" reads as false.
    bool v = Store().GetString(key, BoolText(defaultValue)) == "True";
    c.cache_bool.emplace(std::string(key), v);
    return v;
}

void CachedPrefs::SetStringDyna(std::string_view key, std::string_view val) {
    auto& c = C();
    Put(c.cache_str, key, std::string(val));
    // Without this, GetBoolDyna would go on returning the value derived from the previous text.
    Drop(c.cache_bool, key);
    Store().SetString(key, val);
}

void CachedPrefs::SetIntDyna(std::string_view key, int val) {
    // Integers and floats have no second map that reads the same stored value, so nothing else
    // needs dropping.
    Put(C().cache_int, key, val);
    Store().SetInt(key, val);
}

void CachedPrefs::SetFloatDyna(std::string_view key, float val) {
    Put(C().cache_float, key, val);
    Store().SetFloat(key, val);
}

void CachedPrefs::SetBoolDyna(std::string_view key, bool val) {
    auto& c = C();
    Put(c.cache_bool, key, val);
    // The text entry is dropped rather than rewritten; the next text read fetches "True" or
    // "False" from the store.
    Drop(c.cache_str, key);
    Store().SetString(key, BoolText(val));
}

std::string CachedPrefs::GetString(PString key, std::string_view defaultValue) {
    return GetStringDyna(EnumName(key), defaultValue);
}
int CachedPrefs::GetInt(PInt key, int defaultValue) { return GetIntDyna(EnumName(key), defaultValue); }
float CachedPrefs::GetFloat(PFloat key, float defaultValue) { return GetFloatDyna(EnumName(key), defaultValue); }
bool CachedPrefs::GetBool(PBool key, bool defaultValue) { return GetBoolDyna(EnumName(key), defaultValue); }
void CachedPrefs::SetString(PString key, std::string_view val) { SetStringDyna(EnumName(key), val); }
void CachedPrefs::SetInt(PInt key, int val) { SetIntDyna(EnumName(key), val); }
void CachedPrefs::SetFloat(PFloat key, float val) { SetFloatDyna(EnumName(key), val); }
void CachedPrefs::SetBool(PBool key, bool val) { SetBoolDyna(EnumName(key), val); }

void CachedPrefs::ResetPrefCache() {
    // Nothing is lost here, since the setters have already written to the store; the next reads
    // fill the maps again.
    C().Clear();
    engine::Log::Info("ResetPrefCache");
}

// After GetIntDyna("x", 5) on an absent key the cache holds 5, yet this still answers false.
bool CachedPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }

bool CachedPrefs::HasKey(std::string_view key, engine::PrefKind kind) { return Store().HasKey(key, kind); }

void CachedPrefs::DeleteKey(std::string_view key) {
    // One key name can have an entry in each map, so all four are cleared; a leftover would make
    // the deleted key still readable.
    auto& c = C();
    Drop(c.cache_str, key);
    Drop(c.cache_int, key);
    Drop(c.cache_float, key);
    Drop(c.cache_bool, key);
    Store().DeleteKey(key);
}

std::optional<std::string> CachedPrefs::GetStringUncached(std::string_view key) {
    auto v = Store().Find(key, engine::PrefKind::String);
    if (!v) return std::nullopt;
    // Find was asked for the String kind, which is what lets std::get expect a std::string.
    return std::get<std::string>(std::move(*v));
}

void CachedPrefs::SetStringUncached(std::string_view key, std::string_view val) {
    auto& c = C();
    Drop(c.cache_str, key);  // a cached copy would go stale
    Drop(c.cache_bool, key);
    Store().SetString(key, val);
}

}  // namespace zelto
