/*
 * Checks a JSON scenario strictly and copies it into a Scenario. ParseScenario walks the top-level
 * fields and passes each action to ParseAction, which checks it against its kind's rules and the
 * vocabulary but keeps the raw JSON for whoever plays it. The helpers stop at the first problem by
 * throwing through Fail, and ParseScenario turns that into false plus a message. Fields are
 * written to the result as they pass, so an absent field keeps the value already there and a
 * failure can leave the result partly filled.
 */
#include "platform/headless/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include "platform/input/KeyCode.h"

namespace engine {
namespace {
// Carries one finished message up to ParseScenario, the only place that catches it. It does not
// derive from std::exception, so a helper must not be called from outside that try block.
struct Bad {
    std::string msg;
};
// The checks rely on this not returning: Str, for one, reads the field straight after its Fail
// lines.
[[noreturn]] void Fail(const std::string& m) { throw Bad{m}; }

// obj must already be known to be an object. An empty where means the top level and drops the dot:
// "fsp: unknown field" against "actions[2].kye: unknown field".
void OnlyKeys(const Json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok |= it.key() == a;
        if (!ok) Fail(where + (where.empty() ? "" : ".") + it.key() + ": unknown field");
    }
}
// %g keeps six significant digits, so 86400 prints as 86400 but 1000000 as 1e+06.
std::string Range(double lo, double hi) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "from %g to %g", lo, hi);
    return buf;
}
// A number within [lo, hi]; the runner converts them to float and int, which must not overflow.
double Num(const Json& obj, const char* key, const std::string& where, bool required, double def = 0,
           double lo = -kMaxScenarioCoordinate, double hi = kMaxScenarioCoordinate) {
    if (!obj.contains(key)) {
        if (required) Fail(where + "." + key + ": missing");
        return def;
    }
    if (!obj[key].is_number()) Fail(where + "." + key + ": must be a number");
    const double v = obj[key].get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too.
    if (!(v >= lo && v <= hi)) Fail(where + "." + key + ": must be a number " + Range(lo, hi));
    return v;
}
// A whole number within [lo, hi], judged before any conversion so nothing wraps.
int64_t Whole(const Json& v, const std::string& where, int64_t lo, int64_t hi, const std::string& what) {
    bool ok = false;
    // Unsigned values are compared as unsigned, because 18446744073709551615 read as int64_t would
    // turn into -1. lo is raised to 0 first, since a negative lo cast to uint64_t would become
    // huge and refuse everything. hi must not be negative.
    if (v.is_number_unsigned()) ok = v.get<uint64_t>() >= static_cast<uint64_t>(std::max<int64_t>(lo, 0)) && v.get<uint64_t>() <= static_cast<uint64_t>(hi);
    else if (v.is_number_integer()) ok = v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
    // A number stored as floating point, such as 60.0, matches neither branch above and is refused
    // here.
    if (!ok) Fail(where + ": must be " + what + " from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v.is_number_unsigned() ? static_cast<int64_t>(v.get<uint64_t>()) : v.get<int64_t>();
}
std::string Str(const Json& obj, const char* key, const std::string& where) {
    if (!obj.contains(key)) Fail(where + "." + key + ": missing");
    if (!obj[key].is_string()) Fail(where + "." + key + ": must be a text");
    return obj[key].get<std::string>();
}
bool Bool(const Json& obj, const char* key, const std::string& where, bool def) {
    if (!obj.contains(key)) return def;
    if (!obj[key].is_boolean()) Fail(where + "." + key + ": must be true or false");
    return obj[key].get<bool>();
}
// A prefix needs at least one character after it: with the prefix "state.", "state.hp" is known
// and "state." alone is not.
bool Known(const std::string& f, const ScenarioVocabulary& v) {
    if (std::find(v.traceFields.begin(), v.traceFields.end(), f) != v.traceFields.end()) return true;
    for (auto& p : v.tracePrefixes)
        if (f.size() > p.size() && f.compare(0, p.size(), p) == 0) return true;
    return false;
}

// Most Num, Str and Bool calls here are made only for their checks and their results are dropped.
// The defaults passed to them are not written into act.fields, so the reader of those fields has
// to supply its own.
ScenarioAction ParseAction(const Json& a, const std::string& where, const ScenarioVocabulary& vocab) {
    if (!a.is_object()) Fail(where + ": an action must be an object");
    ScenarioAction act;
    act.where = where;
    act.fields = a;
    act.t = Num(a, "t", where, true, 0, 0, kMaxScenarioSeconds);
    // Each kind field present adds 1, so an action with both key and click counts 2 and one with
    // only t counts 0; both are refused. With exactly one present, the order of the branches below
    // does not matter and the last else can only be bot.
    int kinds = 0;
    for (const char* k : {"key", "drag", "click", "touch", "bot", "button", "press", "release", "text"})
        kinds += a.contains(k);
    if (kinds != 1) Fail(where + ": needs exactly one of key, drag, click, touch, bot, button, press, release, text");
    if (a.contains("key")) {
        act.kind = ScenarioAction::Kind::Key;
        OnlyKeys(a, where, {"t", "key", "down"});
        std::string k = Str(a, "key", where);
        // ParseKey ignores case and knows aliases, so "enter" passes, while "None" does not. The
        // name stays in act.fields as written.
        if (!ParseKey(k)) Fail(where + ".key: unknown key '" + k + "'");
        Bool(a, "down", where, true);
    } else if (a.contains("text")) {
        // Characters typed in that frame, as a window's text input delivers them.
        act.kind = ScenarioAction::Kind::Text;
        OnlyKeys(a, where, {"t", "text"});
        // The limit counts bytes, not characters: a three-byte UTF-8 character uses up three of
        // the 4096.
        if (Str(a, "text", where).size() > kMaxScenarioText)
            Fail(where + ".text: longer than " + std::to_string(kMaxScenarioText) + " bytes");
    } else if (a.contains("button")) {
        act.kind = ScenarioAction::Kind::Button;
        OnlyKeys(a, where, {"t", "button", "down"});
        // Any text passes, as the vocabulary holds no list of button names.
        Str(a, "button", where);
        Bool(a, "down", where, true);
    } else if (a.contains("drag")) {
        act.kind = ScenarioAction::Kind::Drag;
        OnlyKeys(a, where, {"t", "drag", "frames"});
        const Json& d = a["drag"];
        std::string w = where + ".drag";
        if (!d.is_object()) Fail(w + ": must be an object");
        OnlyKeys(d, w, {"side", "dx", "dy", "x", "y", "id"});
        std::string side = d.contains("side") ? Str(d, "side", w) : "right";
        if (side != "left" && side != "right") Fail(w + ".side: must be \"left\" or \"right\"");
        Num(d, "dx", w, false);
        Num(d, "dy", w, false);
        Num(d, "x", w, false);
        Num(d, "y", w, false);
        Num(d, "id", w, false, 0, -kMaxScenarioCount, kMaxScenarioCount);
        // The frame count sits on the action itself, next to drag and not inside it.
        Num(a, "frames", where, false, 1, 1, kMaxScenarioCount);
    } else if (a.contains("click")) {
        act.kind = ScenarioAction::Kind::Click;
        OnlyKeys(a, where, {"t", "click"});
        Str(a, "click", where);
    } else if (a.contains("press") || a.contains("release")) {
        bool press = a.contains("press");
        act.kind = press ? ScenarioAction::Kind::Press : ScenarioAction::Kind::Release;
        OnlyKeys(a, where, {"t", press ? "press" : "release"});
        Str(a, press ? "press" : "release", where);
    } else if (a.contains("touch")) {
        act.kind = ScenarioAction::Kind::Touch;
        OnlyKeys(a, where, {"t", "touch"});
        const Json& tc = a["touch"];
        std::string w = where + ".touch";
        if (!tc.is_object()) Fail(w + ": must be an object");
        OnlyKeys(tc, w, {"id", "x", "y", "phase", "taps"});
        Num(tc, "id", w, true, 0, -kMaxScenarioCount, kMaxScenarioCount);
        std::string phase = Str(tc, "phase", w);
        if (phase != "began" && phase != "moved" && phase != "ended" && phase != "canceled")
            Fail(w + ".phase: must be began, moved, ended or canceled");
        // Only these two phases must say where the finger is; a lift can go without a position.
        if (phase == "began" || phase == "moved") {
            Num(tc, "x", w, true);
            Num(tc, "y", w, true);
        }
        Num(tc, "taps", w, false, 1, 0, kMaxScenarioCount);
    } else {
        act.kind = ScenarioAction::Kind::Bot;
        std::string b = Str(a, "bot", where);
        if (std::find(vocab.bots.begin(), vocab.bots.end(), b) == vocab.bots.end()) {
            std::string known;
            // The message lists the registered bots, and leaves the list out when there are none.
            for (auto& k : vocab.bots) known += (known.empty() ? "" : ", ") + k;
            Fail(where + ".bot: unknown bot '" + b + "'" + (known.empty() ? "" : " (known: " + known + ")"));
        }
        OnlyKeys(a, where, {"t", "bot", "seconds", "target"});
        Num(a, "seconds", where, false, 0, 0, kMaxScenarioSeconds);
    }
    return act;
}
}  // namespace

std::string CheckScenarioSeconds(double v) {
    if (std::isfinite(v) && v >= 0 && v <= kMaxScenarioSeconds) return "";
    return "must be a number of seconds " + Range(0, kMaxScenarioSeconds);
}

// NaN fails the comparisons and 59.94 fails the floor test; 60 passes.
std::string CheckScenarioFps(double v) {
    if (v >= kMinScenarioFps && v <= kMaxScenarioFps && v == std::floor(v)) return "";
    return "must be a whole number " + Range(kMinScenarioFps, kMaxScenarioFps);
}

// Expects a fresh Scenario, since actions and traceFields are appended to and not cleared first.
// error is written only on failure.
bool ParseScenario(const Json& doc, const ScenarioVocabulary& vocab, Scenario& out, std::string& error) {
    try {
        if (!doc.is_object()) Fail("scenario: must be a JSON object");
        OnlyKeys(doc, "",
                 {"prefs", "state", "scene", "settings", "fps", "seconds", "seed", "actions", "trace", "realtime"});
        // For state and settings this is the whole check: what they contain is copied unexamined.
        for (const char* k : {"prefs", "state", "settings"}) {
            if (!doc.contains(k)) continue;
            if (!doc[k].is_object()) Fail(std::string(k) + ": must be an object");
        }
        if (doc.contains("prefs")) {
            // Preferences are flat: null, an array or a nested object as a value is refused.
            for (auto it = doc["prefs"].begin(); it != doc["prefs"].end(); ++it) {
                auto& v = it.value();
                if (!(v.is_number() || v.is_string() || v.is_boolean()))
                    Fail("prefs." + it.key() + ": must be a number, a text or true/false");
            }
            out.prefs = doc["prefs"];
        }
        if (doc.contains("state")) out.state = doc["state"];
        if (doc.contains("settings")) out.settings = doc["settings"];
        if (doc.contains("scene")) {
            if (!doc["scene"].is_string() || doc["scene"].get<std::string>().empty())
                Fail("scene: must be a scene name");
            out.scene = doc["scene"].get<std::string>();
        }
        if (doc.contains("fps"))
            out.fps = static_cast<int>(Whole(doc["fps"], "fps", kMinScenarioFps, kMaxScenarioFps, "a whole number"));
        if (doc.contains("seconds")) {
            // NAN is passed just to get the standard range wording for a value that is no number
            // at all.
            if (!doc["seconds"].is_number()) Fail("seconds: " + CheckScenarioSeconds(NAN));
            out.seconds = doc["seconds"].get<double>();
            if (auto why = CheckScenarioSeconds(out.seconds); !why.empty()) Fail("seconds: " + why);
        }
        if (doc.contains("realtime")) {
            if (!doc["realtime"].is_boolean()) Fail("realtime: must be true or false");
            out.realtime = doc["realtime"].get<bool>();
        }
        // The upper bound is the largest uint32_t, so the cast keeps the value.
        if (doc.contains("seed")) out.seed = static_cast<uint32_t>(Whole(doc["seed"], "seed", 0, UINT32_MAX, "a whole number"));
        if (doc.contains("actions")) {
            if (!doc["actions"].is_array()) Fail("actions: must be an array");
            size_t i = 0;
            // i is the position in the document, and it stays in where after the sort below, so
            // later messages still point at the author's entry.
            for (auto& a : doc["actions"]) {
                out.actions.push_back(ParseAction(a, "actions[" + std::to_string(i) + "]", vocab));
                ++i;
            }
            // Actions leave here in ascending t. The sort is stable so that entries with equal
            // times, such as a key down and a key up both at t = 1, keep their document order.
            std::stable_sort(out.actions.begin(), out.actions.end(),
                             [](const ScenarioAction& x, const ScenarioAction& y) { return x.t < y.t; });
        }
        if (doc.contains("trace")) {
            const Json& tr = doc["trace"];
            if (!tr.is_object()) Fail("trace: must be an object");
            OnlyKeys(tr, "trace", {"every", "fields"});
            // The object's presence alone turns tracing on: an empty one leaves traceEvery and
            // traceFields as they were.
            out.trace = true;
            if (tr.contains("every")) {
                out.traceEvery = static_cast<int>(Whole(tr["every"], "trace.every", 1, INT32_MAX, "a whole number of frames"));
            }
            if (tr.contains("fields")) {
                if (!tr["fields"].is_array()) Fail("trace.fields: must be an array of names");
                size_t i = 0;
                for (auto& f : tr["fields"]) {
                    std::string w = "trace.fields[" + std::to_string(i++) + "]";
                    if (!f.is_string()) Fail(w + ": must be a text");
                    std::string name = f.get<std::string>();
                    if (!Known(name, vocab)) Fail(w + ": unknown trace field '" + name + "'");
                    out.traceFields.push_back(name);
                }
            }
        }
    } catch (const Bad& b) {
        error = b.msg;
        return false;
    }
    return true;
}

}  // namespace engine
