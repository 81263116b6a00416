#pragma once
// Write-through cache over the engine's preference store; every typed access of the game goes
// through it. Four independent maps (text, int, float, bool) fill lazily: a read of an absent key
// caches the default it was given, so a later read with another default returns the first one
// until a write or a reset. Every write reaches the store at once.
//
// Booleans are stored as the texts "True" / "False". Because a boolean and a text under one key
// are the same stored value, writing either drops the other's cached entry.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "persistence/PrefKeys.h"
#include "platform/prefs/PreferenceStore.h"

namespace zelto {

class CachedPrefs {
public:
    static std::string GetStringDyna(std::string_view key, std::string_view defaultValue);
    static int GetIntDyna(std::string_view key, int defaultValue);
    static float GetFloatDyna(std::string_view key, float defaultValue);
    // True exactly when the stored text is "True".
    static bool GetBoolDyna(std::string_view key, bool defaultValue);

    static void SetStringDyna(std::string_view key, std::string_view val);
    static void SetIntDyna(std::string_view key, int val);
    static void SetFloatDyna(std::string_view key, float val);
    static void SetBoolDyna(std::string_view key, bool val);

    static std::string GetString(PString key, std::string_view defaultValue = {});
    static int GetInt(PInt key, int defaultValue = 0);
    static float GetFloat(PFloat key, float defaultValue = 0.0f);
    static bool GetBool(PBool key, bool defaultValue = false);
    static void SetString(PString key, std::string_view val);
    static void SetInt(PInt key, int val);
    static void SetFloat(PFloat key, float val);
    static void SetBool(PBool key, bool val);

    // Empties the four maps (logs "ResetPrefCache"). Installing another store empties them too.
    static void ResetPrefCache();

    // Straight against the store (the cache may hold a default for an absent key).
    static bool HasKey(std::string_view key);
    static bool HasKey(std::string_view key, engine::PrefKind kind);
    // Deletes every kind of the key from the store and from the cache.
    static void DeleteKey(std::string_view key);
    // A text read and written without the cache; nothing when the key holds no text.
    static std::optional<std::string> GetStringUncached(std::string_view key);
    static void SetStringUncached(std::string_view key, std::string_view val);

    static constexpr std::string_view BoolText(bool v) { return v ? "True" : "False"; }
};

}  // namespace zelto
