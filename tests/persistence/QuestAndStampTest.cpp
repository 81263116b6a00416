// Date-dependent keys: the daily quest counters (UTC day) and the registration stamp (local time).
#include <cstdlib>
#include <ctime>

#include "PrefsFixture.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Kullanici.h"

using zelto::GameUtils;
using zelto::Prefs;
using zelto::QuestType;

namespace {

// A UTC instant, with a sub-second part in microseconds.
GameUtils::Clock::time_point Utc(int y, int mo, int d, int h, int mi, int s, int us = 0) {
    // The tm structure counts years from 1900 and months from zero, so 5 November 2024 is stored
    // as year 124, month 10, day 5.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC whatever TZ holds, which matters because two tests below
    // change TZ. A time_t has whole seconds only, so the microseconds are added afterwards.
    return GameUtils::Clock::from_time_t(timegm(&tm)) + std::chrono::microseconds(us);
}

class DatedPrefs : public PrefsFixture {
protected:
    GameUtils::Clock::time_point now;
    void SetUp() override {
        PrefsFixture::SetUp();
        // The lambda captures the fixture and reads now at the moment of the call, so a test moves
        // the clock just by assigning to now.
        GameUtils::NowOverride = [this] { return now; };
    }
};

TEST_F(DatedPrefs, QuestKeysAreTheUtcDateAndTheQuestName) {
    now = Utc(2024, 11, 5, 12, 0, 0);
    // The date part is day, month, year with leading zeros and no separators, so 5 November 2024
    // becomes 05112024.
    const std::pair<QuestType, const char*> names[] = {{QuestType::DailyLevelComplete, "05112024DailyLevelComplete"},
                                                       {QuestType::DailyScore, "05112024DailyScore"},
                                                       {QuestType::DailyGameCount, "05112024DailyGameCount"},
                                                       {QuestType::DailyPlayTime, "05112024DailyPlayTime"}};
    for (auto [type, key] : names) EXPECT_EQ(Prefs::QuestKey(type), key);

    // The values all differ, so a counter stored under another quest's key would fail the checks
    // below.
    Prefs::QuestDailyScore(3000);
    Prefs::QuestDailyScore_Complete(1);
    Prefs::QuestDailyLevelComplete(2);
    Prefs::QuestDailyGameCount(4);
    Prefs::QuestDailyPlayTime(95);
    // These reads go to the store by literal key. Reading back through the same Prefs methods
    // would not notice a change in key format, which would orphan counters already saved.
    EXPECT_EQ(store().GetInt("05112024DailyScore", 0), 3000);
    EXPECT_EQ(store().GetInt("05112024DailyScore_comp", 0), 1);
    EXPECT_EQ(store().GetInt("05112024DailyLevelComplete", 0), 2);
    EXPECT_EQ(store().GetInt("05112024DailyGameCount", 0), 4);
    EXPECT_EQ(store().GetInt("05112024DailyPlayTime", 0), 95);
}

TEST_F(DatedPrefs, CountersStartAgainWhenTheUtcDateChanges) {
    // This is the last microsecond of the UTC day, and the next step lands exactly on midnight, so
    // the boundary is tested from both sides.
    now = Utc(2024, 11, 5, 23, 59, 59, 999999);
    Prefs::QuestDailyScore(5000);
    Prefs::QuestDailyScore_Complete(1);
    EXPECT_EQ(Prefs::QuestDailyScore(), 5000);

    now = Utc(2024, 11, 6, 0, 0, 0);
    // Nothing is erased at midnight. The new date gives a new key with no value behind it, so the
    // counter and its completion mark read as zero.
    EXPECT_EQ(Prefs::QuestDailyScore(), 0);
    EXPECT_EQ(Prefs::QuestDailyScore_Complete(), 0);
    Prefs::QuestDailyScore(10);
    EXPECT_EQ(store().GetInt("06112024DailyScore", 0), 10);
    EXPECT_EQ(store().GetInt("05112024DailyScore", 0), 5000);  // old days stay

    now = Utc(2024, 11, 5, 18, 0, 0);  // a clock set back finds that day's counters again
    EXPECT_EQ(Prefs::QuestDailyScore(), 5000);
}

TEST_F(DatedPrefs, QuestDayFollowsUtcNotLocalTime) {
    const char* tz = getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. The pointer itself
    // is afterwards tested only for null, to tell an unset TZ from an empty one.
    std::string saved = tz ? tz : "";
    setenv("TZ", "<+14>-14", 1);  // UTC+14 (POSIX form, no zone files needed): already the 6th locally
    tzset();
    // 20:00 UTC plus 14 hours is 10:00 on the 6th locally, so a key built from local time would
    // start with 06.
    now = Utc(2024, 11, 5, 20, 0, 0);
    EXPECT_EQ(Prefs::QuestKey(QuestType::DailyScore), "05112024DailyScore");
    // TZ belongs to the whole process, so it is put back for the tests that follow, and tzset
    // makes the C library read it again.
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(DatedPrefs, RegistrationStampIsWrittenOnceInLocalTime) {
    const char* tz = getenv("TZ");
    std::string saved = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // The stamp is year to second followed by four digits of the fraction: .678912 is cut to 6789,
    // not rounded.
    now = Utc(2024, 11, 5, 13, 4, 5, 678912);
    zelto::Kullanici::KayitKontrol();
    EXPECT_EQ(store().GetString("kayittarihi"), "202411051304056789");
    EXPECT_EQ(zelto::Kullanici::KayitTarihi, "202411051304056789");
    EXPECT_TRUE(engine::Log::Contains("kayittarihi:202411051304056789"));

    setenv("TZ", "<+03>-3", 1);  // three hours ahead of UTC
    tzset();
    now = Utc(2025, 1, 1, 0, 0, 0);
    zelto::Kullanici::KayitKontrol();  // already registered: kept
    EXPECT_EQ(zelto::Kullanici::KayitTarihi, "202411051304056789");

    // With the store replaced, the next call finds no stamp and writes a new one. Midnight UTC
    // shows as 03 in the hour field, which proves local time is used, and the zero fraction is
    // padded to 0000.
    engine::Preferences::Use(nullptr);
    zelto::Kullanici::KayitKontrol();
    EXPECT_EQ(zelto::Kullanici::KayitTarihi, "202501010300000000");

    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
