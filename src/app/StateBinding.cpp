/*
 * Makes GameState's static members readable and writable by name as JSON values. Each table entry
 * pairs a getter with a setter, both holding a reference to the member itself, so reads are
 * current and writes take effect at once. A setter checks the JSON type first and, on a mismatch,
 * leaves the member alone and explains why. Set, Get, Names and Summary share one table, built on
 * first use, and Get also answers a few computed names that cannot be set.
 */
#include "app/StateBinding.h"

#include <functional>
#include <map>

#include "shared/EnumNames.h"
#include "shared/GameState.h"

namespace zelto::StateBinding {
namespace {
using engine::Json;

// One named member. The accessors keep a reference, so the bound variable must outlive the table;
// static members do.
struct Binding {
    std::function<Json()> get;
    // Returns false and fills the text on a value of the wrong type, with the member unchanged.
    std::function<bool(const Json&, std::string&)> set;
    // False keeps the member out of Summary only: Get and Set still reach it and Names still lists
    // it.
    bool inSummary = true;
};

// Reads give the enumerator's name. Writes take a name or a whole number; a fraction, a boolean or
// null leaves the optional empty and ends in the error below.
template <class E>
Binding EnumB(E& ref) {
    return {[&ref] { return Json(EnumToString(ref)); },
            [&ref](const Json& v, std::string& err) {
                std::optional<E> e;
                // Both forms go through ParseEnum, a whole number as its decimal text: 2 is looked
                // up as "2".
                if (v.is_string()) e = ParseEnum<E>(v.get<std::string>());
                else if (v.is_number_integer()) e = ParseEnum<E>(std::to_string(v.get<int>()));
                if (!e) {
                    std::string names;
                    // Lists the accepted names, so whoever wrote the value can correct it from the
                    // message alone. The comma goes in front of each name but the first.
                    for (auto n : EnumNames<E>::names) names += (names.empty() ? "" : ", ") + std::string(n);
                    err = "'" + v.dump() + "' is not one of " + names;
                    return false;
                }
                ref = *e;
                return true;
            }};
}
// The check is on the JSON type, not on the value: 3 is accepted, 3.0 is refused because it is
// stored as a floating-point number.
Binding IntB(int& ref) {
    return {[&ref] { return Json(ref); },
            [&ref](const Json& v, std::string& err) {
                if (!v.is_number_integer()) {
                    err = "must be a whole number";
                    return false;
                }
                ref = v.get<int>();
                return true;
            }};
}
// Whole numbers are accepted too, so 2 is stored as 2.0f. A value such as 0.1 is rounded to float
// and reads back slightly off, which matters when comparing for equality.
Binding FloatB(float& ref) {
    return {[&ref] { return Json(ref); },
            [&ref](const Json& v, std::string& err) {
                if (!v.is_number()) {
                    err = "must be a number";
                    return false;
                }
                ref = v.get<float>();
                return true;
            }};
}
// Strictly true or false: 0 and 1 are refused, unlike in C++.
Binding BoolB(bool& ref) {
    return {[&ref] { return Json(ref); },
            [&ref](const Json& v, std::string& err) {
                if (!v.is_boolean()) {
                    err = "must be true or false";
                    return false;
                }
                ref = v.get<bool>();
                return true;
            }};
}
// The one builder that can keep its member out of the summary; the others leave inSummary at its
// default of true.
Binding StrB(std::string& ref, bool summary = true) {
    return {[&ref] { return Json(ref); },
            [&ref](const Json& v, std::string& err) {
                if (!v.is_string()) {
                    err = "must be a text";
                    return false;
                }
                ref = v.get<std::string>();
                return true;
            },
            summary};
}

// Built once, on the first call, and then shared. The map sorts its keys by character code, so
// capitals come first: "TapMode" is listed before "gameStarted".
std::map<std::string, Binding>& Table() {
    static std::map<std::string, Binding> t = [] {
        std::map<std::string, Binding> m;
        using G = GameState;
        m["OyunMode"] = EnumB(G::OyunMode);
        m["ParkourMap"] = EnumB(G::ParkourMap);
        m["InfiniteMap"] = EnumB(G::InfiniteMap);
        m["SpeedrunMap"] = EnumB(G::SpeedrunMap);
        m["mapIdx"] = IntB(G::mapIdx);
        m["OyunSeviye"] = EnumB(G::OyunSeviye);
        m["randomMap"] = BoolB(G::randomMap);
        m["KutuCesidi"] = EnumB(G::KutuCesidi);
        m["downRandomSky"] = IntB(G::downRandomSky);
        m["ScoreboardRandom"] = BoolB(G::ScoreboardRandom);
        m["gameStarted"] = BoolB(G::gameStarted);
        m["b_levelTamamlandi"] = BoolB(G::b_levelTamamlandi);
        m["b_casualBaslangicAyarlandi"] = BoolB(G::b_casualBaslangicAyarlandi);
        m["scoreBoardRewarded"] = BoolB(G::scoreBoardRewarded);
        m["Paused"] = BoolB(G::Paused);
        m["DieOnLevelComplete"] = BoolB(G::DieOnLevelComplete);
        m["TapMode"] = BoolB(G::TapMode);
        m["SurfSliding"] = BoolB(G::SurfSliding);
        m["LastPlane"] = StrB(G::LastPlane);
        m["b_SurfModeAnim"] = BoolB(G::b_SurfModeAnim);
        m["b_SurfModeFizik"] = BoolB(G::b_SurfModeFizik);
        m["ControlTypeCache"] = EnumB(G::ControlTypeCache);
        m["JumpForceCarpan"] = FloatB(G::JumpForceCarpan);
        m["JumpForceKolaylastir"] = FloatB(G::JumpForceKolaylastir);
        m["JumpForceKolaylastirPuan"] = IntB(G::JumpForceKolaylastirPuan);
        m["BoostEnabled"] = BoolB(G::BoostEnabled);
        m["BoostTime"] = IntB(G::BoostTime);
        m["BoostFactor"] = FloatB(G::BoostFactor);
        m["ActiveBoost"] = FloatB(G::ActiveBoost);
        m["ExtraCaseEnabled"] = BoolB(G::ExtraCaseEnabled);
        m["ExtraCaseCount"] = IntB(G::ExtraCaseCount);
        m["ExtraCaseTime"] = IntB(G::ExtraCaseTime);
        m["reklam_sayac"] = IntB(G::reklam_sayac);
        m["reklam_beklendi"] = BoolB(G::reklam_beklendi);
        m["ReklamWait"] = IntB(G::ReklamWait);
        m["AdsMaxProb"] = IntB(G::AdsMaxProb);
        m["AdShowSession"] = IntB(G::AdShowSession);
        m["AdCallbackSession"] = IntB(G::AdCallbackSession);
        // The false here, and on the other texts marked so below, leaves the value out of the run
        // summary.
        m["ServerURL"] = StrB(G::ServerURL, false);
        m["ServerName"] = StrB(G::ServerName, false);
        m["ServerRoom"] = IntB(G::ServerRoom);
        m["ServerNick"] = StrB(G::ServerNick, false);
        m["ServerScore"] = IntB(G::ServerScore);
        m["maxplayer"] = IntB(G::maxplayer);
        m["totalOnline"] = IntB(G::totalOnline);
        m["SocketStatsEnabled"] = BoolB(G::SocketStatsEnabled);
        m["installerName"] = StrB(G::installerName, false);
        return m;
    }();
    return t;
}
}  // namespace

// Looks only in the table, so the computed names that Get knows, such as "isDeathrun", are refused
// here as unknown.
bool Set(const std::string& name, const Json& value, std::string& error) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        error = "unknown state member";
        return false;
    }
    return it->second.set(value, error);
}

// The table is asked first, then the computed names. An empty result means an unknown name, which
// is different from any value a member can hold.
std::optional<Json> Get(const std::string& name) {
    auto it = Table().find(name);
    if (it != Table().end()) return it->second.get();
    // Derived values.
    if (name == "ServerMapIsim") return Json(GameState::ServerMapIsim());
    if (name == "isDeathrun") return Json(GameState::isDeathrun());
    // Calls a function; the plain flag is the table's "b_SurfModeFizik", and that is the one a
    // scenario can set.
    if (name == "SurfModeFizik") return Json(GameState::SurfModeFizik());
    if (name == "SurfModeAnim") return Json(GameState::SurfModeAnim());
    return std::nullopt;
}

// Gives the table's names in sorted order, without the computed ones.
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [k, b] : Table()) out.push_back(k);
    return out;
}

// Reads the members at the time of the call, so call it before anything resets the state that
// should be reported.
Json Summary() {
    Json o = Json::object();
    for (auto& [k, b] : Table())
        if (b.inSummary) o[k] = b.get();
    return o;
}

}  // namespace zelto::StateBinding
