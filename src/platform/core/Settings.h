#pragma once
// Deployment settings: one declaration per setting (default and help), read from the content's
// settings.json, then a settings.json in the data folder, then ZELTO_* environment variables, then
// command-line --set and scenario overrides. Keys are dotted paths ("service.roomPort").
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace engine {

class Settings {
public:
    struct Entry {
        std::string key;
        Json value;
        Json defaultValue;
        std::string help;
        std::string source;  // "default", a file path, "env ZELTO_...", "--set", "scenario"
        bool secret = false;  // never printed (tokens)
    };

    static void Declare(const std::string& key, Json defaultValue, const std::string& help, bool secret = false);
    // Loads a settings document: every leaf becomes a declared setting (later files override).
    static bool LoadFile(const std::string& path, bool declare, std::string& error);
    static void LoadEnvironment();  // ZELTO_SERVICE_ROOMPORT for service.roomPort, etc.
    // Override one setting; the value is converted to the declared type. False + reason otherwise.
    static bool Set(const std::string& key, const Json& value, const std::string& source, std::string& error);
    // "key=value" from the command line.
    static bool SetFromText(const std::string& assignment, std::string& error);
    // A nested object of overrides ({"service": {"roomPort": 0}} or {"service.roomPort": 0}).
    static bool Apply(const Json& overrides, const std::string& source, std::string& error);

    static bool Has(const std::string& key);
    static Json Get(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& def = {});
    static int GetInt(const std::string& key, int def = 0);
    static double GetDouble(const std::string& key, double def = 0);
    static bool GetBool(const std::string& key, bool def = false);
    static std::vector<Entry> All();
    static std::string EnvName(const std::string& key);
    static void Reset();
};

}  // namespace engine
