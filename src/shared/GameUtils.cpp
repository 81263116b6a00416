/*
 * Formats durations and timestamps as fixed-width text. Current time is read through Now, so a
 * NowOverride moves the seconds count, the UTC date key and the local stamp together.
 */
#include "shared/GameUtils.h"

#include <cstdio>
#include <ctime>

namespace zelto {

GameUtils::Clock::time_point GameUtils::Now() { return NowOverride ? NowOverride() : Clock::now(); }

int GameUtils::unixTime() {
    auto s = std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
    return static_cast<int>(s);
}

std::string GameUtils::KalanSureText(int kalanSure) {
    if (kalanSure <= 0) return "00:00:00";
    // Whole days drop out: 90061 seconds is 25 hours, 1 minute and 1 second, shown as "01:01:01".
    int hours = (kalanSure / 3600) % 24;
    int minutes = (kalanSure / 60) % 60;
    int seconds = kalanSure % 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hours, minutes, seconds);
    return buf;
}

std::string GameUtils::UtcDateKey() {
    std::time_t t = Clock::to_time_t(Now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[48];
    // tm_mon counts from 0 and tm_year from 1900, hence the offsets.
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    return buf;
}

std::string GameUtils::LocalStamp() {
    auto now = Now();
    auto sinceEpoch = now.time_since_epoch();
    // floor rounds down even before 1970, so the fraction is never negative; 0.1234567 s becomes
    // 1234.
    auto whole = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    auto tenThousandths = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch - whole).count() / 100;
    std::time_t t = static_cast<std::time_t>(whole.count());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%04d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(tenThousandths));
    return buf;
}

}  // namespace zelto
