/*
 * Turns the text of a configuration document into a record of optional values. The body passes
 * size, depth and syntax checks that refuse it as a whole; after that each key is judged alone
 * through a KeyReader, which returns a value or notes the key in the record's list of kept keys.
 * Advertising sets are read by ReadSet, where one bad field refuses that set but not its
 * neighbours.
 */
#include "services/ResultReklamIds.h"

#include <cmath>
#include <cstdint>

#include "online/ServerAddress.h"
#include "platform/core/Json.h"

namespace zelto {

namespace {

using engine::Json;

// Returns a view into the caller's buffer, without copying; text made only of white space becomes
// empty.
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Reads one key of the document; a refused key is noted once in `kept`.
class KeyReader {
public:
    // Both arguments are held by reference, so the document and the list must outlive the reader.
    KeyReader(const Json& doc, std::vector<std::string>& kept) : doc_(doc), kept_(kept) {}

    // Accepts only JSON true and false; 1 or "true" counts as refused.
    std::optional<bool> Flag(const char* key) {
        const Json* j = Find(key);
        if (j && j->is_boolean()) return j->get<bool>();
        // The comma operator notes the key first and then yields the empty result; the other
        // readers end the same way.
        return Keep(key), std::nullopt;
    }
    // A whole number in [lo, hi]; 6.0 counts as whole, 6.5 and "6" do not.
    std::optional<int> Whole(const char* key, int64_t lo, int64_t hi) {
        // The narrowing cast is exact because the callers pass bounds that fit an int, and the
        // range is checked on the 64-bit value first.
        if (const Json* j = Find(key))
            if (auto v = WholeOf(*j); v && *v >= lo && *v <= hi) return static_cast<int>(*v);
        return Keep(key), std::nullopt;
    }
    // A finite number in [lo, hi], or in (lo, hi] when `aboveLo`.
    std::optional<float> Number(const char* key, double lo, double hi, bool aboveLo = false) {
        if (const Json* j = Find(key); j && j->is_number()) {
            double v = j->get<double>();
            // The range is tested on the double, before precision is lost in the float. With lo =
            // 0 and `aboveLo`, 0 is refused and 0.5 accepted.
            if (std::isfinite(v) && (aboveLo ? v > lo : v >= lo) && v <= hi) return static_cast<float>(v);
        }
        return Keep(key), std::nullopt;
    }
    // `valid` sees only values that are JSON strings, so it needs no type check of its own.
    template <class Valid>
    std::optional<std::string> Text(const char* key, Valid valid) {
        if (const Json* j = Find(key); j && j->is_string()) {
            std::string v = j->get<std::string>();
            if (valid(v)) return v;
        }
        return Keep(key), std::nullopt;
    }
    // A missing key gives a null pointer. A key holding JSON null gives a real pointer and is then
    // refused by the type test of the reader.
    const Json* Find(const char* key) const {
        auto it = doc_.find(key);
        return it == doc_.end() ? nullptr : &*it;
    }
    void Keep(std::string key) { kept_.push_back(std::move(key)); }

    static std::optional<int64_t> WholeOf(const Json& j) {
        if (j.is_number_integer()) {
            // Integers above INT64_MAX are stored unsigned and would turn negative in the
            // conversion below, so they are refused first.
            if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
            return j.get<int64_t>();
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Below 9e15 a double still represents each whole number exactly, and the cast cannot
            // overflow. So 6.0 gives 6, while 6.5 and 1e16 give nothing.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
        }
        return std::nullopt;
    }

private:
    const Json& doc_;
    std::vector<std::string>& kept_;
};

constexpr int64_t kDay = 86400;

// One set of `ids`; nothing when it is not an object, its weight is not a whole number >= 0 or
// one of its texts is not a text (missing texts read as empty).
std::optional<ReklamIdSet> ReadSet(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    ReklamIdSet s;
    if (auto it = j.find("freq"); it != j.end()) {
        auto f = KeyReader::WholeOf(*it);
        // Weights above 1000000 are refused too. Without "freq" the weight stays 0, and such a set
        // is not picked by the weighted draw.
        if (!f || *f < 0 || *f > 1000000) return std::nullopt;
        s.freq = static_cast<int>(*f);
    }
    // Pairs a JSON key with a pointer to the member that receives it, so one loop fills the texts;
    // a new text field needs a row here.
    struct TextField {
        const char* key;
        std::string ReklamIdSet::*field;
    };
    static const TextField texts[] = {
        {"alias", &ReklamIdSet::alias},
        {"andinters", &ReklamIdSet::andinters},
        {"andreward", &ReklamIdSet::andreward},
        {"iosinters", &ReklamIdSet::iosinters},
        {"iosreward", &ReklamIdSet::iosreward},
        {"adnet3_and_gameid", &ReklamIdSet::adnet3_and_gameid},
        {"adnet3_ios_gameid", &ReklamIdSet::adnet3_ios_gameid},
    };
    for (const auto& t : texts) {
        auto it = j.find(t.key);
        if (it == j.end()) continue;
        if (!it->is_string()) return std::nullopt;
        s.*t.field = it->get<std::string>();
    }
    return s;
}

// Empty text is a valid value, distinct from a missing key: it replaces the address with an empty
// one. The prefix test is case-sensitive.
bool HttpOrEmpty(const std::string& v) {
    return v.empty() || (v.size() <= 2048 && (v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0));
}

}  // namespace

std::optional<ResultReklamIds> ReadResultReklamIds(std::string_view body, std::string& why) {
    // The size limit applies to the trimmed text, so surrounding white space does not count
    // towards it.
    std::string_view text = Trim(body);
    if (text.size() > kMaxConfigBytes) {
        why = "larger than " + std::to_string(kMaxConfigBytes) + " bytes";
        return std::nullopt;
    }
    if (text.empty()) {
        why = "empty";
        return std::nullopt;
    }
    // Depth is checked on the raw text, before the parser builds a tree from it.
    if (engine::JsonTooDeep(text)) {
        why = "nested too deep";
        return std::nullopt;
    }
    // With exceptions switched off, a syntax error comes back as a discarded value, tested next.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        why = std::string("a JSON ") + doc.type_name() + ", not an object";
        return std::nullopt;
    }

    ResultReklamIds r;
    KeyReader k(doc, r.kept);
    // For a list of {"freq": 3} and 5, the result holds one set and `kept` gains "ids[1]". An
    // array without a usable set still gives an engaged, empty list, whereas a missing or
    // non-array "ids" leaves the optional empty.
    if (const Json* ids = k.Find("ids"); ids && ids->is_array()) {
        r.ids.emplace();
        for (size_t n = 0; n < ids->size(); ++n) {
            if (auto s = ReadSet((*ids)[n])) r.ids->push_back(std::move(*s));
            else k.Keep("ids[" + std::to_string(n) + "]");
        }
    } else {
        k.Keep("ids");
    }
    // The sequence of these reads fixes the order of names in `kept`. The bounds are inclusive,
    // except where the last argument `true` excludes the lower one.
    r.wait = k.Whole("wait", 0, kDay);
    r.waitfirst = k.Whole("waitfirst", 0, kDay);
    r.ads_max_prob = k.Whole("ads_max_prob", 0, 100);
    r.adnet3_inters_factor = k.Number("adnet3_inters_factor", 0, 100);
    r.adnet3_inters_factor_android = k.Number("adnet3_inters_factor_android", 0, 100);
    r.adnet3_inters_factor_ios = k.Number("adnet3_inters_factor_ios", 0, 100);
    r.tutorial_enabled = k.Flag("tutorial_enabled");
    // 0 would make the room client rebuild its connection at every watch.
    r.failtime = k.Number("failtime", 0, 3600, true);
    r.reset_playerinfosent = k.Flag("reset_playerinfosent");
    r.boost = k.Flag("boost");
    r.boosttime = k.Whole("boosttime", 1, kDay);
    r.boostfactor = k.Number("boostfactor", 0, 100, true);
    r.extracase = k.Flag("extracase");
    r.extracasecount = k.Whole("extracasecount", 0, 1000);
    r.extracasetime = k.Whole("extracasetime", 1, kDay);
    r.SocketStatsEnabled = k.Flag("SocketStatsEnabled");
    r.SocketStatsUrl =
        k.Text("SocketStatsUrl", [](const std::string& v) { return v.size() <= 2048 && IsSocketUrl(v); });
    r.SocketStatsFreq = k.Number("SocketStatsFreq", 0, 3600);
    r.ScoreboardReklamBekle = k.Number("ScoreboardReklamBekle", 0, 3600);
    r.tps_button_disabled = k.Flag("tps_button_disabled");
    r.url_stats_api = k.Text("url_stats_api", HttpOrEmpty);
    r.analytics_http_enabled = k.Flag("analytics_http_enabled");
    r.analog_bunny_mult = k.Number("analog_bunny_mult", 0, 10);
    r.maxplayer = k.Whole("maxplayer", 1, 1000);
    // The whole int range is allowed, so this only refuses values that would not fit.
    r.controlid = k.Whole("controlid", INT32_MIN, INT32_MAX);
    r.forcecontrol = k.Flag("forcecontrol");
    r.JumpForceKolaylastirPuan = k.Whole("JumpForceKolaylastirPuan", 0, INT32_MAX);
    r.JumpForceKolaylastir = k.Number("JumpForceKolaylastir", 0, 10, true);
    return r;
}

}  // namespace zelto
