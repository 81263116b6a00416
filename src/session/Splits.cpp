/*
 * Compares and formats split times and keeps one best record per map in the preference store.
 * OfferBestSplits loads the stored record, and writes the new run as JSON text inside a
 * transaction if it is faster. LoadBestSplits reads that text back through SplitRecordFromText,
 * which checks it field by field. A missing or unreadable record counts as no best, so the next
 * finished run with a positive time can replace it.
 */
#include "session/Splits.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace zelto {

const Split* SplitRecord::Find(const std::string& id) const {
    for (const Split& s : splits)
        if (s.id == id) return &s;
    return nullptr;
}

const char* SplitToneName(SplitTone tone) {
    switch (tone) {
        case SplitTone::Ahead: return "ahead";
        case SplitTone::Behind: return "behind";
        case SplitTone::Even: return "even";
        case SplitTone::None: break;
    }
    return "none";
}

SplitDiff CompareSplit(float time, std::optional<float> best) {
    SplitDiff d;
    if (!best) return d;
    // Whole hundredths, so the colour always agrees with the digits shown.
    const long long hundredths = std::llround((static_cast<double>(time) - static_cast<double>(*best)) * 100.0);
    // A time of 12.34 against a best of 12.50 gives -16 hundredths: a diff of -0.16, tone Ahead
    // and the text "-0.16".
    d.diff = static_cast<float>(hundredths) / 100.0f;
    d.tone = hundredths < 0 ? SplitTone::Ahead : hundredths > 0 ? SplitTone::Behind : SplitTone::Even;
    const long long a = hundredths < 0 ? -hundredths : hundredths;
    char buf[48];
    // The sign is printed apart from the digits, since -16 / 100 is 0 in integer division and
    // would lose the minus.
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", hundredths < 0 ? "-" : hundredths > 0 ? "+" : "", a / 100, a % 100);
    d.text = buf;
    return d;
}

std::string FormatSplitTime(float seconds) {
    // Written as a negated test so that NaN becomes 0 as well as negative times.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    // Rounding comes before the split into minutes and seconds, so 59.999 becomes 6000 hundredths
    // and prints "1:00.00", not "60.00".
    const long long h = std::llround(static_cast<double>(seconds) * 100.0);
    const long long minutes = h / 6000, rest = h % 6000;
    char buf[48];
    if (minutes > 0) std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", minutes, rest / 100, rest % 100);
    else std::snprintf(buf, sizeof buf, "%lld.%02lld", rest / 100, rest % 100);
    return buf;
}

std::string BestSplitsKey(const std::string& map) { return "BestSplits_" + map; }

std::string SplitRecordToText(const SplitRecord& r) {
    engine::Json splits = engine::Json::array();
    for (const Split& s : r.splits)
        splits.push_back({{"id", s.id}, {"label", s.label}, {"t", s.time}, {"end", s.levelEnd}});
    return engine::Json{{"time", r.time}, {"splits", splits}}.dump();
}

std::optional<SplitRecord> SplitRecordFromText(const std::string& text) {
    // The depth is checked before parsing, so deeply nested text never reaches the parser. A
    // written record nests three levels, well within the limit.
    if (text.empty() || engine::JsonTooDeep(text, 8)) return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // test below.
    engine::Json j = engine::Json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("time") || !j["time"].is_number() || !j.contains("splits") ||
        !j["splits"].is_array())
        return std::nullopt;
    SplitRecord r;
    r.time = j["time"].get<float>();
    // A stored time of 0 or less could not be beaten by any run that OfferBestSplits accepts, so
    // the record is refused.
    if (!std::isfinite(r.time) || r.time <= 0.0f) return std::nullopt;
    for (const engine::Json& e : j["splits"]) {
        // One bad split rejects the whole record, so a partly read best is not used. A missing
        // label is milder and falls back to the id.
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("t") || !e["t"].is_number())
            return std::nullopt;
        Split s;
        s.id = e["id"].get<std::string>();
        s.label = e.contains("label") && e["label"].is_string() ? e["label"].get<std::string>() : s.id;
        s.time = e["t"].get<float>();
        s.levelEnd = e.contains("end") && e["end"].is_boolean() && e["end"].get<bool>();
        r.splits.push_back(std::move(s));
    }
    return r;
}

std::optional<SplitRecord> LoadBestSplits(const std::string& map) {
    const std::string key = BestSplitsKey(map);
    const std::string text = engine::Preferences::Store().GetString(key);
    if (text.empty()) return std::nullopt;
    auto r = SplitRecordFromText(text);
    if (!r) engine::Log::Warning("splits: the stored best of '" + map + "' is unreadable; it counts as none");
    return r;
}

bool OfferBestSplits(const std::string& map, const SplitRecord& run) {
    if (!(run.time > 0.0f)) return false;
    // A tie keeps the older record. The raw times are compared here, so 12.341 beats 12.344
    // although CompareSplit calls that difference even.
    if (auto best = LoadBestSplits(map); best && run.time >= best->time) return false;
    // Time and splits in one value: one write, so a crash keeps the old pair or the new one.
    engine::PreferenceTransaction tx;
    if (!tx.ok()) {
        engine::Log::Error("splits: best of '" + map + "' not saved: " + tx.error());
        return false;
    }
    engine::Preferences::Store().SetString(BestSplitsKey(map), SplitRecordToText(run));
    // The run counts as the new best only after the commit; callers get the same false for a
    // slower run and a failed save, and the log tells them apart.
    if (!tx.Commit()) {
        engine::Log::Error("splits: best of '" + map + "' not saved: " + tx.error());
        return false;
    }
    return true;
}

}  // namespace zelto
