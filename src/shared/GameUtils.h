#pragma once
// Time helpers. Every wall-clock reading of the game goes through GameUtils::Now, so tests can set
// the date (quest days, registration stamps) through NowOverride.
#include <chrono>
#include <functional>
#include <string>

namespace zelto {

class GameUtils {
public:
    using Clock = std::chrono::system_clock;

    // Empty: the system clock.
    static inline std::function<Clock::time_point()> NowOverride;
    static Clock::time_point Now();

    // Whole seconds since 1970-01-01 00:00:00 UTC, fraction cut off.
    static int unixTime();

    // "HH:mm:ss" of a duration in seconds; hours run 0-23 (whole days are not shown); "00:00:00"
    // for 0 or less.
    static std::string KalanSureText(int kalanSure);

    // The UTC date of Now() as "ddMMyyyy" (daily quest keys).
    static std::string UtcDateKey();
    // The local date and time of Now() as "yyyyMMddHHmmssffff" (ten-thousandths of a second).
    static std::string LocalStamp();
};

}  // namespace zelto
