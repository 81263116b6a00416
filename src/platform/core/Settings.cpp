/*
 * Holds a process-wide table of settings under dotted keys. A setting must be declared, in code or
 * by LoadFile with `declare`, before anything can change it, and the JSON type of its default
 * decides which later values are accepted. Files, environment variables, key=value text and
 * override objects all pass through Set, which converts the value and records its source. The last
 * successful write wins, so the order in which callers load these sources is their precedence.
 */
#include "platform/core/Settings.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/core/SceneLoader.h"

namespace engine {
namespace {
std::map<std::string, Settings::Entry>& M() {
    static std::map<std::string, Settings::Entry> m;
    return m;
}

// Turns nested objects into dotted leaves: {"a": {"b": 1, "c": [2]}} gives a.b = 1 and a.c = [2].
// Arrays and empty objects count as leaves and are kept whole.
void Flatten(const Json& j, const std::string& prefix, std::vector<std::pair<std::string, Json>>& out) {
    if (j.is_object() && !j.empty()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out);
    } else {
        out.emplace_back(prefix, j);
    }
}

// Converts `v` to the declared value's type; text from the command line or environment is parsed.
bool Convert(const Json& declared, const Json& v, Json& out) {
    // A null default puts no limit on the type.
    if (declared.is_null()) {
        out = v;
        return true;
    }
    if (v.is_string() && !declared.is_string()) {
        std::string s = v.get<std::string>();
        if (declared.is_boolean()) {
            if (s == "true" || s == "1" || s == "True") out = true;
            else if (s == "false" || s == "0" || s == "False") out = false;
            else return false;
            return true;
        }
        // Checked before parsing, as for files.
        if (JsonTooDeep(s)) return false;
        try {
            out = Json::parse(s);
        } catch (...) {
            return false;
        }
        // The parsed value must still fit the declared type: for an integer default, "12" becomes
        // 12 while "1.5" is refused. `out` is passed as both input and output, which works because
        // the text is copied before `out` is written.
        return Convert(declared, out, out);
    }
    if (declared.is_boolean()) {
        if (!v.is_boolean()) return false;
    } else if (declared.is_number_integer()) {
        if (!v.is_number_integer()) return false;
    } else if (declared.is_number()) {
        // A floating-point default also accepts whole numbers such as 2, whereas an integer
        // default above refuses 2.0.
        if (!v.is_number()) return false;
    } else if (declared.is_string()) {
        if (!v.is_string()) return false;
    } else if (declared.is_array()) {
        if (!v.is_array()) return false;
    } else if (declared.is_object()) {
        if (!v.is_object()) return false;
    }
    out = v;
    return true;
}
}  // namespace

void Settings::Declare(const std::string& key, Json def, const std::string& help, bool secret) {
    auto& e = M()[key];
    // operator[] has just created a blank entry if the key was new, and an empty `key` field
    // reveals that.
    bool fresh = e.key.empty();
    e.key = key;
    e.help = help;
    // Once secret, a setting stays secret, even if declared again without the flag. A key
    // containing "token" is marked by itself.
    e.secret = e.secret || secret || key.find("token") != std::string::npos;
    // A repeated declaration refreshes the help text but keeps the default, the value and the
    // source.
    if (fresh) {
        e.defaultValue = def;
        e.value = def;
        e.source = "default";
    }
}

bool Settings::LoadFile(const std::string& path, bool declare, std::string& error) {
    Json doc;
    if (!SceneLoader::ReadJsonFile(path, doc, error)) return false;
    if (!doc.is_object()) {
        error = path + ": settings must be a JSON object";
        return false;
    }
    std::vector<std::pair<std::string, Json>> leaves;
    Flatten(doc, "", leaves);
    for (auto& [k, v] : leaves) {
        // With `declare`, an unknown key takes the file's value as its default and thereby its
        // type. Known keys go through Set, and the first failure stops the load with earlier keys
        // already applied.
        if (declare && !Has(k)) {
            Declare(k, v, "");
            M()[k].source = path;
            continue;
        }
        std::string err;
        if (!Set(k, v, path, err)) {
            error = err;
            return false;
        }
    }
    return true;
}

// "render.scale" becomes "ZELTO_RENDER_SCALE". The cast to unsigned char is needed because toupper
// is undefined for negative char values.
std::string Settings::EnvName(const std::string& key) {
    std::string n = "ZELTO_";
    for (char c : key) n += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}

// Looks only for variables of settings already declared, so it has to run after the declarations.
// Values are passed as text for Convert to parse, and one that does not fit leaves the setting as
// it was.
void Settings::LoadEnvironment() {
    for (auto& [k, e] : M()) {
        if (const char* v = std::getenv(EnvName(k).c_str())) {
            std::string err;
            Set(k, Json(std::string(v)), "env " + EnvName(k), err);
        }
    }
}

bool Settings::Set(const std::string& key, const Json& value, const std::string& source, std::string& error) {
    auto it = M().find(key);
    if (it == M().end()) {
        error = key + ": unknown setting";
        return false;
    }
    Json conv;
    // Compared with the default rather than the current value, so the type stays as declared.
    // Converting into a separate variable keeps the old value on failure.
    if (!Convert(it->second.defaultValue, value, conv)) {
        error = key + ": expected a value like " + it->second.defaultValue.dump();
        return false;
    }
    it->second.value = conv;
    it->second.source = source;
    return true;
}

bool Settings::SetFromText(const std::string& a, std::string& error) {
    // Splits at the first '=', so "a=b=c" sets a to "b=c". An empty value is passed on, but an
    // empty key is refused.
    auto eq = a.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "'" + a + "': expected key=value";
        return false;
    }
    return Set(a.substr(0, eq), Json(a.substr(eq + 1)), "--set", error);
}

bool Settings::Apply(const Json& overrides, const std::string& source, std::string& error) {
    if (!overrides.is_object()) {
        error = "settings: must be an object";
        return false;
    }
    std::vector<std::pair<std::string, Json>> leaves;
    // Keep whole values for declared object/array settings; otherwise descend.
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& j, const std::string& p) {
        // If ui.box has an object as its default, {"ui": {"box": {"x": 2}}} replaces ui.box as a
        // whole instead of looking for ui.box.x. Has must be tested first, because M()[p] would
        // insert a missing key.
        if (j.is_object() && !j.empty() && !(Has(p) && M()[p].defaultValue.is_object())) {
            for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), p.empty() ? it.key() : p + "." + it.key());
        } else {
            leaves.emplace_back(p, j);
        }
    };
    walk(overrides, "");
    // Stops at the first bad value; those set before it remain.
    for (auto& [k, v] : leaves)
        if (!Set(k, v, source, error)) return false;
    return true;
}

bool Settings::Has(const std::string& key) { return M().count(key) > 0; }
// Null stands for an unknown key, so the typed getters below return their `def` for it, as they do
// for a value of another type.
Json Settings::Get(const std::string& key) {
    auto it = M().find(key);
    return it == M().end() ? Json(nullptr) : it->second.value;
}
std::string Settings::GetString(const std::string& key, const std::string& def) {
    Json v = Get(key);
    return v.is_string() ? v.get<std::string>() : def;
}
int Settings::GetInt(const std::string& key, int def) {
    Json v = Get(key);
    // A floating-point value is accepted and loses its fraction, so 2.7 reads as 2.
    return v.is_number() ? v.get<int>() : def;
}
double Settings::GetDouble(const std::string& key, double def) {
    Json v = Get(key);
    return v.is_number() ? v.get<double>() : def;
}
bool Settings::GetBool(const std::string& key, bool def) {
    Json v = Get(key);
    return v.is_boolean() ? v.get<bool>() : def;
}
std::vector<Settings::Entry> Settings::All() {
    std::vector<Entry> out;
    for (auto& [k, e] : M()) out.push_back(e);
    return out;
}
// Removes the declarations as well as the values, so Set fails for every key until it is declared
// again.
void Settings::Reset() { M().clear(); }

}  // namespace engine
