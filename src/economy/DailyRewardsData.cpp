/*
 * Holds the rules of the stored reward calendar: making a new seven-day one, writing it as JSON
 * and reading it back. Create draws the amounts from a fixed day table and dates the days in a
 * row; Read checks that same form field by field and refuses the whole text at the first mismatch.
 * Amounts and dates stay texts in RewardData, and DailyAmount and DailyDate::Parse turn them into
 * values.
 */
#include "economy/DailyRewardsData.h"

#include <chrono>
#include <cstdio>

#include "platform/core/Json.h"
#include "platform/core/Random.h"

namespace zelto {

namespace {

namespace chr = std::chrono;

constexpr int kMaxAmount = 1000000;

// Does no overflow check, so callers must bound the length: at most 4 digits come from a date and
// 7 from an amount. An empty text gives 0; signs and spaces are refused.
std::optional<int> Digits(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

chr::year_month_day Ymd(const DailyDate& d) {
    return chr::year_month_day{chr::year{d.year}, chr::month{static_cast<unsigned>(d.month)},
                               chr::day{static_cast<unsigned>(d.day)}};
}

// [low, high) per day: ZP, free cases, booster cases.
struct DayRange {
    int zpLo, zpHi, caseLo, caseHi, boostLo, boostHi;
};
// Row d is for the day d days after the start. The upper ends are exclusive: the first row gives
// 400 to 699 ZP and 1 to 3 cases, and {2, 3} in the sixth gives 2 booster cases. An equal pair
// gives 0.
constexpr std::array<DayRange, DailyRewardsDoc::Days> kTable{{
    {400, 700, 1, 4, 0, 0},
    {1000, 1200, 4, 6, 0, 0},
    {1500, 1700, 6, 8, 0, 0},
    {2000, 2200, 8, 10, 0, 0},
    {1000, 1300, 0, 0, 1, 3},
    {1500, 1800, 0, 0, 2, 3},
    {2000, 2200, 3, 5, 0, 0},
}};

int Draw(int lo, int hi) { return hi > lo ? engine::Random::Range(lo, hi) : 0; }

// Read fills DailyRewardDay by position from this list, so the order must match the struct's
// members.
constexpr const char* kFields[] = {"rewardDate", "coinCount", "caseCount",   "boosterCount",
                                   "itemActive", "itemId",    "rewardStatus"};

}  // namespace

// The positions are fixed, so "1.3.2024" fails on its length. The calendar check comes last:
// 29.02.2024 passes and 29.02.2023 does not.
std::optional<DailyDate> DailyDate::Parse(std::string_view t) {
    if (t.size() != 10 || t[2] != '.' || t[5] != '.') return std::nullopt;
    auto d = Digits(t.substr(0, 2)), m = Digits(t.substr(3, 2)), y = Digits(t.substr(6, 4));
    if (!d || !m || !y) return std::nullopt;
    DailyDate r{*y, *m, *d};
    if (r.month < 1 || r.month > 12 || r.day < 1 || !Ymd(r).ok()) return std::nullopt;
    return r;
}

std::string DailyDate::Text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    return buf;
}

// Goes through a day count, so month and year ends carry over: 31.12.2024 plus 1 gives 01.01.2025.
// The starting date must be a real one.
DailyDate DailyDate::AddDays(int days) const {
    chr::year_month_day r{chr::sys_days{Ymd(*this)} + chr::days{days}};
    return {static_cast<int>(r.year()), static_cast<int>(static_cast<unsigned>(r.month())),
            static_cast<int>(static_cast<unsigned>(r.day()))};
}

// The length limit keeps the sum in Digits within an int; the value limit then refuses 1000001
// while 1000000 passes.
std::optional<int> DailyAmount(std::string_view text) {
    if (text.empty() || text.size() > 7) return std::nullopt;
    auto v = Digits(text);
    if (!v || *v > kMaxAmount) return std::nullopt;
    return v;
}

std::string DailyRewardsDoc::Write(const RewardData& data) {
    engine::OrderedJson days = engine::OrderedJson::array();
    for (const auto& d : data.dailyArray) {
        engine::OrderedJson o;
        o["rewardDate"] = d.rewardDate;
        o["coinCount"] = d.coinCount;
        o["caseCount"] = d.caseCount;
        o["boosterCount"] = d.boosterCount;
        o["itemActive"] = d.itemActive;
        o["itemId"] = d.itemId;
        o["rewardStatus"] = d.rewardStatus;
        days.push_back(std::move(o));
    }
    engine::OrderedJson doc;
    doc["dailyArray"] = std::move(days);
    return doc.dump();
}

std::optional<RewardData> DailyRewardsDoc::Read(std::string_view text, std::string& why) {
    auto doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    auto arr = doc.find("dailyArray");
    if (arr == doc.end() || !arr->is_array() || arr->size() != Days) {
        why = "\"dailyArray\" is not a list of 7 days";
        return std::nullopt;
    }
    RewardData out;
    std::optional<DailyDate> prev;
    for (size_t n = 0; n < arr->size(); ++n) {
        const auto& e = (*arr)[n];
        std::string at = "day " + std::to_string(n + 1) + ": ";
        if (!e.is_object()) {
            why = at + "not an object";
            return std::nullopt;
        }
        std::array<std::string, 7> v;
        for (size_t f = 0; f < v.size(); ++f) {
            auto it = e.find(kFields[f]);
            if (it == e.end() || !it->is_string()) {
                why = at + "\"" + kFields[f] + "\" missing or not a text";
                return std::nullopt;
            }
            v[f] = it->get<std::string>();
        }
        DailyRewardDay d{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        auto date = DailyDate::Parse(d.rewardDate);
        // The first day may carry whatever real date it likes; later ones must follow on directly,
        // so after 28.02.2024 comes 29.02.2024. That rules out gaps, repeats and a changed order.
        if (!date || (prev && *date != prev->AddDays(1))) {
            why = at + "date \"" + d.rewardDate + "\" is not the day after the previous";
            return std::nullopt;
        }
        prev = date;
        if (!DailyAmount(d.coinCount) || !DailyAmount(d.caseCount) || !DailyAmount(d.boosterCount) ||
            !DailyAmount(d.itemId) || (d.itemActive != "0" && d.itemActive != "1")) {
            why = at + "an amount is not a whole number";
            return std::nullopt;
        }
        if (d.rewardStatus != "null" && d.rewardStatus != Received) {
            why = at + "status \"" + d.rewardStatus + "\"";
            return std::nullopt;
        }
        out.dailyArray.push_back(std::move(d));
    }
    return out;
}

RewardData DailyRewardsDoc::Create(const DailyDate& today, const std::vector<int>& knifePool) {
    RewardData r;
    const int first = knifePool.empty() ? 0 : knifePool.front();
    for (int d = 0; d < Days; ++d) {
        const DayRange& t = kTable[d];
        DailyRewardDay day;
        day.rewardDate = today.AddDays(d).Text();
        day.coinCount = std::to_string(Draw(t.zpLo, t.zpHi));
        day.caseCount = std::to_string(Draw(t.caseLo, t.caseHi));
        day.boosterCount = std::to_string(Draw(t.boostLo, t.boostHi));
        day.itemId = std::to_string(first);
        if (d == Days - 1 && !knifePool.empty()) {
            day.itemActive = "1";
            // The upper end is exclusive, so the pool size is the right bound: 5 knives give an
            // index from 0 to 4.
            day.itemId = std::to_string(knifePool[Draw(0, static_cast<int>(knifePool.size()))]);
        }
        r.dailyArray.push_back(std::move(day));
    }
    return r;
}

int DailyRewardsDoc::DayOf(const RewardData& data, const DailyDate& today) {
    // Comparing texts is enough because Text pads with zeros to the same form that Parse demands.
    const std::string t = today.Text();
    for (size_t i = 0; i < data.dailyArray.size(); ++i)
        if (data.dailyArray[i].rewardDate == t) return static_cast<int>(i);
    return -1;
}

}  // namespace zelto
