/*
 * Works out which calendar day the quests belong to, as a whole-day offset added to the device's
 * UTC day. Ask installs Today as the day source of Prefs and requests the service's date; the
 * reply goes to Accept, which parses it and stores the offset that later Today calls use. A failed
 * request or an unparsable answer leaves the offset as it was, so the last good answer stays in
 * force.
 */
#include "economy/QuestDay.h"

#include <chrono>
#include <cstdio>

#include "persistence/Prefs.h"
#include "persistence/Util.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "shared/ConfigApi.h"
#include "shared/GameUtils.h"

namespace zelto {

namespace {

using namespace std::chrono;

sys_days DeviceDay() { return floor<days>(GameUtils::Now()); }

bool Digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // Empty text has no wrong character but is no number either.
    return !s.empty();
}

std::optional<sys_days> ParseServiceDate(std::string_view s) {
    // Trailing whitespace (a newline) is the transport's, not the date's.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return std::nullopt;
    // num below subtracts '0' without checking, so each field must be proven to be digits first.
    if (!Digits(s.substr(0, 2)) || !Digits(s.substr(3, 2)) || !Digits(s.substr(6, 4))) return std::nullopt;
    auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t k = at; k < at + n; ++k) v = v * 10 + (s[k] - '0');
        return v;
    };
    year_month_day ymd{year(num(6, 4)), month(static_cast<unsigned>(num(3, 2))), day(static_cast<unsigned>(num(0, 2)))};
    // The form alone lets 31.02.2025 through; ok() rejects days the calendar does not have.
    if (!ymd.ok()) return std::nullopt;
    return sys_days(ymd);
}

}  // namespace

std::string QuestDay::Today() {
    if (!offset_) return GameUtils::UtcDateKey();
    // Adding on sys_days carries over month and year ends: 28.02.2024 with an offset of 2 gives
    // "01032024".
    year_month_day ymd{DeviceDay() + days(*offset_)};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u%02u%04d", static_cast<unsigned>(ymd.day()), static_cast<unsigned>(ymd.month()),
                  static_cast<int>(ymd.year()));
    return buf;
}

bool QuestDay::Accept(std::string_view answer) {
    auto d = ParseServiceDate(answer);
    if (!d) {
        std::string shown(answer.substr(0, 40));
        engine::Log::Error("Quests: the service's date \"" + shown + "\" is not dd.MM.yyyy; the quest day stays " +
                           Today());
        return false;
    }
    // Service 05.03.2025 and device 03.03.2025 give 2; a device that is ahead gives a negative
    // number.
    int off = static_cast<int>((*d - DeviceDay()).count());
    if (!offset_ || *offset_ != off) engine::Log::Info("Quests: the quest day is the service's, " + Today());
    offset_ = off;
    if (offset_ != 0)
        engine::Log::Info("Quests: the service's date is " + std::to_string(off) + " day(s) from the device's");
    return true;
}

void QuestDay::Ask() {
    // Comes before the online check, so Prefs gets its day source offline too.
    Install();
    // A request still under way is left to finish instead of being replaced by a second one.
    if (!ConfigApi::Online() || (pending_ && !pending_->done())) return;
    pending_ = Util::InfoGet(ConfigApi::urlDate(), 5.0);
    pending_->Then([](const engine::HttpRequest& r) {
        if (r.IsError()) {
            engine::Log::Warning("Quests: the service's date could not be read (" +
                                 (r.error().empty() ? "status " + std::to_string(r.status()) : r.error()) +
                                 "); the quest day stays " + Today());
            return;
        }
        Accept(r.body());
    });
}

void QuestDay::Install() {
    // A day source that is already set is kept.
    if (!Prefs::QuestDay) Prefs::QuestDay = [] { return Today(); };
}

void QuestDay::ResetForTests() {
    offset_.reset();
    pending_.reset();
    Prefs::QuestDay = nullptr;
}

}  // namespace zelto
