#include "platform/headless/Scenario.h"

#include <algorithm>
#include <set>

#include "platform/input/KeyCode.h"

namespace engine {
namespace {
struct Bad {
    std::string msg;
};
[[noreturn]] void Fail(const std::string& m) { throw Bad{m}; }

void OnlyKeys(const Json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok |= it.key() == a;
        if (!ok) Fail(where + (where.empty() ? "" : ".") + it.key() + ": unknown field");
    }
}
double Num(const Json& obj, const char* key, const std::string& where, bool required, double def = 0) {
    if (!obj.contains(key)) {
        if (required) Fail(where + "." + key + ": missing");
        return def;
    }
    if (!obj[key].is_number()) Fail(where + "." + key + ": must be a number");
    return obj[key].get<double>();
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
bool Known(const std::string& f, const ScenarioVocabulary& v) {
    if (std::find(v.traceFields.begin(), v.traceFields.end(), f) != v.traceFields.end()) return true;
    for (auto& p : v.tracePrefixes)
        if (f.size() > p.size() && f.compare(0, p.size(), p) == 0) return true;
    return false;
}

ScenarioAction ParseAction(const Json& a, const std::string& where, const ScenarioVocabulary& vocab) {
    if (!a.is_object()) Fail(where + ": an action must be an object");
    ScenarioAction act;
    act.where = where;
    act.fields = a;
    act.t = Num(a, "t", where, true);
    if (act.t < 0) Fail(where + ".t: must not be negative");
    int kinds = 0;
    for (const char* k : {"key", "drag", "click", "touch", "bot", "button", "press", "release"}) kinds += a.contains(k);
    if (kinds != 1)
        Fail(where + ": needs exactly one of key, drag, click, touch, bot, button, press, release");
    if (a.contains("key")) {
        act.kind = ScenarioAction::Kind::Key;
        OnlyKeys(a, where, {"t", "key", "down"});
        std::string k = Str(a, "key", where);
        if (!ParseKey(k)) Fail(where + ".key: unknown key '" + k + "'");
        Bool(a, "down", where, true);
    } else if (a.contains("button")) {
        act.kind = ScenarioAction::Kind::Button;
        OnlyKeys(a, where, {"t", "button", "down"});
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
        Num(d, "id", w, false);
        double frames = Num(a, "frames", where, false, 1);
        if (frames < 1) Fail(where + ".frames: must be at least 1");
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
        Num(tc, "id", w, true);
        std::string phase = Str(tc, "phase", w);
        if (phase != "began" && phase != "moved" && phase != "ended" && phase != "canceled")
            Fail(w + ".phase: must be began, moved, ended or canceled");
        if (phase == "began" || phase == "moved") {
            Num(tc, "x", w, true);
            Num(tc, "y", w, true);
        }
        Num(tc, "taps", w, false, 1);
    } else {
        act.kind = ScenarioAction::Kind::Bot;
        std::string b = Str(a, "bot", where);
        if (std::find(vocab.bots.begin(), vocab.bots.end(), b) == vocab.bots.end()) {
            std::string known;
            for (auto& k : vocab.bots) known += (known.empty() ? "" : ", ") + k;
            Fail(where + ".bot: unknown bot '" + b + "'" + (known.empty() ? "" : " (known: " + known + ")"));
        }
        OnlyKeys(a, where, {"t", "bot", "seconds", "target"});
        Num(a, "seconds", where, false);
    }
    return act;
}
}  // namespace

bool ParseScenario(const Json& doc, const ScenarioVocabulary& vocab, Scenario& out, std::string& error) {
    try {
        if (!doc.is_object()) Fail("scenario: must be a JSON object");
        OnlyKeys(doc, "", {"prefs", "state", "scene", "settings", "fps", "seconds", "seed", "actions", "trace"});
        for (const char* k : {"prefs", "state", "settings"}) {
            if (!doc.contains(k)) continue;
            if (!doc[k].is_object()) Fail(std::string(k) + ": must be an object");
        }
        if (doc.contains("prefs")) {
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
        if (doc.contains("fps")) {
            if (!doc["fps"].is_number_integer() || doc["fps"].get<int>() < 1 || doc["fps"].get<int>() > 1000)
                Fail("fps: must be a whole number from 1 to 1000");
            out.fps = doc["fps"].get<int>();
        }
        if (doc.contains("seconds")) {
            if (!doc["seconds"].is_number() || doc["seconds"].get<double>() < 0)
                Fail("seconds: must be a number of seconds, not negative");
            out.seconds = doc["seconds"].get<double>();
        }
        if (doc.contains("seed")) {
            if (!doc["seed"].is_number_integer() || doc["seed"].get<long long>() < 0)
                Fail("seed: must be a whole number");
            out.seed = static_cast<uint32_t>(doc["seed"].get<long long>());
        }
        if (doc.contains("actions")) {
            if (!doc["actions"].is_array()) Fail("actions: must be an array");
            size_t i = 0;
            for (auto& a : doc["actions"]) {
                out.actions.push_back(ParseAction(a, "actions[" + std::to_string(i) + "]", vocab));
                ++i;
            }
            std::stable_sort(out.actions.begin(), out.actions.end(),
                             [](const ScenarioAction& x, const ScenarioAction& y) { return x.t < y.t; });
        }
        if (doc.contains("trace")) {
            const Json& tr = doc["trace"];
            if (!tr.is_object()) Fail("trace: must be an object");
            OnlyKeys(tr, "trace", {"every", "fields"});
            out.trace = true;
            if (tr.contains("every")) {
                if (!tr["every"].is_number_integer() || tr["every"].get<int>() < 1)
                    Fail("trace.every: must be a whole number of frames, at least 1");
                out.traceEvery = tr["every"].get<int>();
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
