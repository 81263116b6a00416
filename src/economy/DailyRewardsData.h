#pragma once
// The seven-day reward calendar as stored under "DailyRewards": dates in "dd.MM.yyyy", every
// value a text. Reading is strict: a document that is not exactly seven well-formed days is
// refused as a whole, and the caller starts a fresh calendar (docs/economy.md, "Daily rewards").
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// A civil date (no time, no zone): what the game service's "/date" reports.
struct DailyDate {
    int year = 0, month = 0, day = 0;

    // Exactly "dd.MM.yyyy" naming a real day (31.02.2024 is refused); nothing otherwise.
    static std::optional<DailyDate> Parse(std::string_view text);
    std::string Text() const;  // "dd.MM.yyyy"
    DailyDate AddDays(int days) const;
    auto operator<=>(const DailyDate&) const = default;
};

struct DailyRewardDay {
    std::string rewardDate;
    std::string coinCount = "0";
    std::string caseCount = "0";
    std::string boosterCount = "0";
    std::string itemActive = "0";
    std::string itemId = "0";
    std::string rewardStatus = "null";
};

struct RewardData {
    std::vector<DailyRewardDay> dailyArray;
};

class DailyRewardsDoc {
public:
    static constexpr std::string_view Key = "DailyRewards";
    // Where a stored text that cannot be read is kept before a new calendar replaces it.
    static constexpr std::string_view BackupKey = "DailyRewards_unreadable";
    static constexpr std::string_view Received = "received";
    static constexpr int Days = 7;

    // The stored form: {"dailyArray": [{seven text fields in order}, ...]}.
    static std::string Write(const RewardData& data);
    // Nothing (and `why` says what) unless the text is seven days in order, each with the seven
    // fields as texts: a valid date one day after the previous, whole amounts from 0, "0" or "1"
    // for the knife, a knife index from 0, a status of "null" or "received".
    static std::optional<RewardData> Read(std::string_view text, std::string& why);

    // A new calendar from `today`: day d dated today + d, amounts drawn from the day table
    // (engine::Random), day 7's knife drawn from `knifePool` (the first entry names the knife of
    // the other days; an empty pool gives knife 0 and no knife on day 7).
    static RewardData Create(const DailyDate& today, const std::vector<int>& knifePool);
    // The day dated `today`, or -1.
    static int DayOf(const RewardData& data, const DailyDate& today);
};

// A whole decimal amount from 0 to 1,000,000 in the calendar's text; nothing otherwise.
std::optional<int> DailyAmount(std::string_view text);

}  // namespace zelto
