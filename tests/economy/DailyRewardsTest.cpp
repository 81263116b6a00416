// The calendar's own rules: the service's date form, the seven days of a new calendar and their
// amounts, and the strict reading of the stored document.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "economy/DailyRewardsData.h"
#include "platform/core/Json.h"
#include "platform/core/Random.h"

namespace {

using zelto::DailyDate;
using zelto::DailyRewardsDoc;

// The rows cover two kinds of refusal: days that do not exist (29 February outside a leap year, 31
// April, day 0, month 13) and text in another shape (one-digit day, two-digit year, other
// separators, a leading space or sign, anything after the year).
TEST(DailyDateTest, OnlyExactlyDdMmYyyyOfARealDayIsADate) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"05.11.2024", true},    {"29.02.2024", true},   {"31.12.1999", true},  {"29.02.2023", false},
                 {"31.04.2024", false},   {"00.11.2024", false},  {"05.13.2024", false}, {"5.11.2024", false},
                 {"05.11.24", false},     {"2024-11-05", false},  {"05/11/2024", false}, {" 05.11.2024", false},
                 {"05.11.2024\n", false}, {"05.11.2024x", false}, {"+5.11.2024", false}, {"", false}};
    for (const auto& c : cases) {
        auto d = DailyDate::Parse(c.text);
        EXPECT_EQ(d.has_value(), c.ok) << '"' << c.text << '"';
        // An accepted date has to print as exactly the text it came from, so reading and writing
        // cannot drift apart.
        if (d) EXPECT_EQ(d->Text(), c.text);
    }
}

TEST(DailyDateTest, DaysCrossMonthsYearsAndLeapDays) {
    // Counting on from 30.12: one day gives 31.12, two give 01.01.2025 and six give 05.01.2025.
    // The optional is dereferenced unchecked here, so these literals must be real dates.
    EXPECT_EQ(DailyDate::Parse("30.12.2024")->AddDays(6).Text(), "05.01.2025");
    EXPECT_EQ(DailyDate::Parse("28.02.2024")->AddDays(1).Text(), "29.02.2024");
    EXPECT_EQ(DailyDate::Parse("28.02.2023")->AddDays(1).Text(), "01.03.2023");
    EXPECT_EQ(DailyDate::Parse("01.01.2025")->AddDays(-1).Text(), "31.12.2024");
    // As text "31.12.2024" sorts after "01.01.2025", because '3' is greater than '0'. The
    // comparison has to put the year first.
    EXPECT_LT(*DailyDate::Parse("31.12.2024"), *DailyDate::Parse("01.01.2025"));  // not by text
}

TEST(DailyCalendarTest, ANewCalendarCoversSevenDaysFromToday) {
    // Starting on 30 December makes the seven days cross both a month and a year.
    auto r = DailyRewardsDoc::Create(*DailyDate::Parse("30.12.2024"), {9, 14});
    ASSERT_EQ(r.dailyArray.size(), 7u);
    const char* dates[] = {"30.12.2024", "31.12.2024", "01.01.2025", "02.01.2025",
                           "03.01.2025", "04.01.2025", "05.01.2025"};
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(r.dailyArray[d].rewardDate, dates[d]);
        // The status of an unclaimed day is the four-letter text "null", not a JSON null.
        EXPECT_EQ(r.dailyArray[d].rewardStatus, "null");
    }
    // DayOf gives a zero-based index, so the seventh day is 6. A date outside the seven gives -1.
    EXPECT_EQ(DailyRewardsDoc::DayOf(r, *DailyDate::Parse("05.01.2025")), 6);
    EXPECT_EQ(DailyRewardsDoc::DayOf(r, *DailyDate::Parse("06.01.2025")), -1) << "the next day starts a new one";
}

// Over many draws every amount stays in its day's [low, high) and both ends of each range occur.
TEST(DailyCalendarTest, AmountsFollowTheDayTable) {
    // One cell of the tables below, which are indexed by day from 0.
    struct Range {
        int lo, hi;  // [lo, hi); {0, 0} = always 0
    };
    const Range zp[] = {{400, 700}, {1000, 1200}, {1500, 1700}, {2000, 2200}, {1000, 1300}, {1500, 1800}, {2000, 2200}};
    const Range cases[] = {{1, 4}, {4, 6}, {6, 8}, {8, 10}, {0, 0}, {0, 0}, {3, 5}};
    const Range boost[] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 3}, {2, 3}, {0, 0}};
    const std::vector<int> pool = {4, 9, 14};
    // Sets are kept per day and column, so that the smallest and largest amounts can be read off
    // after the draws.
    std::map<std::pair<int, int>, std::set<int>> seen;  // (day, column) -> values
    std::set<int> knives;
    // A fixed seed makes the run repeatable, so the check that both ends occur cannot fail now and
    // then by chance.
    engine::Random::Seed(7);
    // The widest range holds 300 values, such as 400 to 699. With even draws, a given value is
    // missed in 3000 calendars with a chance of (299/300)^3000, below 1 in 10000.
    for (int n = 0; n < 3000; ++n) {
        auto r = DailyRewardsDoc::Create(*DailyDate::Parse("05.11.2024"), pool);
        for (int d = 0; d < 7; ++d) {
            const auto& day = r.dailyArray[d];
            seen[{d, 0}].insert(std::stoi(day.coinCount));
            seen[{d, 1}].insert(std::stoi(day.caseCount));
            seen[{d, 2}].insert(std::stoi(day.boosterCount));
            // Only the seventh day gives a knife. The earlier days still carry a valid id, the
            // first of the pool, with the flag "0" saying it is not part of the reward.
            if (d < 6) {
                EXPECT_EQ(day.itemActive, "0");
                ASSERT_EQ(day.itemId, "4") << "days 1-6 name the pool's first knife";
            } else {
                // The seventh day's knife is drawn from the pool, so its ids are collected and
                // compared with the whole pool at the end.
                EXPECT_EQ(day.itemActive, "1");
                knives.insert(std::stoi(day.itemId));
            }
        }
    }
    for (int d = 0; d < 7; ++d) {
        const Range* cols[] = {zp, cases, boost};
        for (int c = 0; c < 3; ++c) {
            const Range rg = cols[c][d];
            const auto& v = seen[{d, c}];
            SCOPED_TRACE("day " + std::to_string(d + 1) + " column " + std::to_string(c));
            // {0, 0} must be handled apart: the general check below would expect a largest value
            // of hi - 1, which is -1 here.
            if (rg.hi == 0) {
                EXPECT_EQ(v, std::set<int>({0}));
                continue;
            }
            // std::set is ordered, so its first and last elements are the smallest and largest
            // amounts drawn. For [400, 700) they must be 400 and 699.
            EXPECT_EQ(*v.begin(), rg.lo);
            EXPECT_EQ(*v.rbegin(), rg.hi - 1) << "the upper bound is excluded";
        }
    }
    // The range [2, 3) holds the single value 2. make_pair is used because the comma in a braced
    // {5, 2} would split the macro's arguments.
    EXPECT_EQ(seen[std::make_pair(5, 2)], std::set<int>({2})) << "day 6: always 2 booster cases";
    // Equality works both ways: no knife from outside the pool was drawn, and no knife of the pool
    // was left out.
    EXPECT_EQ(knives, std::set<int>(pool.begin(), pool.end()));
}

TEST(DailyDocumentTest, WrittenInTheStoredFormAndReadBack) {
    auto r = DailyRewardsDoc::Create(*DailyDate::Parse("05.11.2024"), {9});
    // One day gets a status other than the initial one, so the round trip also covers a claimed
    // day.
    r.dailyArray[2].rewardStatus = "received";
    const std::string text = DailyRewardsDoc::Write(r);
    // The ordered parser keeps keys as they were written, which the comparison of key order below
    // depends on.
    auto doc = engine::OrderedJson::parse(text);
    std::vector<std::string> keys;
    for (auto& [k, v] : doc["dailyArray"][0].items()) {
        keys.push_back(k);
        EXPECT_TRUE(v.is_string()) << k << ": every value is a text";
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"rewardDate", "coinCount", "caseCount", "boosterCount", "itemActive",
                                              "itemId", "rewardStatus"}));
    std::string why;
    auto back = DailyRewardsDoc::Read(text, why);
    ASSERT_TRUE(back) << why;
    // Comparing the rewritten text covers every stored field at once, without the test naming
    // them.
    EXPECT_EQ(DailyRewardsDoc::Write(*back), text);
}

TEST(DailyDocumentTest, AnythingButSevenWellFormedDaysIsRefused) {
    // The sound document runs from 05.11.2024 to 11.11.2024, and the rows rely on those dates.
    // Entry 4 is 09.11.2024, so "20.11.2024" is a real day that breaks the sequence.
    auto good =
        engine::Json::parse(DailyRewardsDoc::Write(DailyRewardsDoc::Create(*DailyDate::Parse("05.11.2024"), {9})));
    // Each row spoils one thing in a copy. Amounts have to be whole, non-negative texts that fit
    // an int: "99999999999" is made of digits alone but is above 2147483647.
    struct Case {
        const char* what;
        std::function<void(engine::Json&)> spoil;
    } cases[] = {
        {"six days", [](engine::Json& j) { j["dailyArray"].erase(6); }},
        {"a number instead of a text", [](engine::Json& j) { j["dailyArray"][1]["coinCount"] = 500; }},
        {"a negative amount", [](engine::Json& j) { j["dailyArray"][1]["coinCount"] = "-5"; }},
        {"a fraction", [](engine::Json& j) { j["dailyArray"][1]["caseCount"] = "1.5"; }},
        {"a huge amount", [](engine::Json& j) { j["dailyArray"][1]["coinCount"] = "99999999999"; }},
        {"a missing field", [](engine::Json& j) { j["dailyArray"][3].erase("boosterCount"); }},
        {"an unknown status", [](engine::Json& j) { j["dailyArray"][0]["rewardStatus"] = "claimed"; }},
        {"a knife flag of 2", [](engine::Json& j) { j["dailyArray"][6]["itemActive"] = "2"; }},
        {"a date out of order", [](engine::Json& j) { j["dailyArray"][4]["rewardDate"] = "20.11.2024"; }},
        {"a date in another form", [](engine::Json& j) { j["dailyArray"][0]["rewardDate"] = "2024-11-05"; }},
        {"no list",
         [](engine::Json& j) {
             // Replaces the whole document, so the key is present but holds a text where the list
             // belongs.
             j = engine::Json{{"dailyArray", "x"}};
         }},
    };
    for (const auto& c : cases) {
        engine::Json j = good;
        c.spoil(j);
        std::string why;
        EXPECT_FALSE(DailyRewardsDoc::Read(j.dump(), why)) << c.what;
        // A refusal must also give its reason.
        EXPECT_FALSE(why.empty()) << c.what;
    }
    std::string why;
    // Text cut off in the middle has to come back as a refusal, not as an exception from the
    // parser.
    EXPECT_FALSE(DailyRewardsDoc::Read("{\"dailyArray\":[", why));
    // The control case: the unspoiled document goes through the same parse and dump and is
    // accepted, so the refusals above come from the damage itself.
    EXPECT_TRUE(DailyRewardsDoc::Read(good.dump(), why)) << why;
}

}  // namespace
