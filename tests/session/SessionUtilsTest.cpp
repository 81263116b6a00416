// ParseEnum, the time helpers, text cutting and the information-service records.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "shared/GameEnums.h"
#include "shared/Counters.h"
#include "shared/GameUtils.h"
#include "shared/MapInfo.h"
#include "shared/TextUtils.h"

using zelto::GameUtils;
using zelto::OyunMode;
using zelto::SpeedrunMap;

namespace {

// Checks small helpers one by one: enumeration parsing and naming, clock texts, cutting text by
// characters, JSON records and an addition that stops at the limits of int. Tables of inputs and
// expected results carry the edge cases, so a new case is usually one more row. The one piece of
// shared state changed here is GameUtils::NowOverride, which its test sets back to null before
// reading the real clock.
TEST(ParseEnum, NamesIgnoreCaseAndNumbersAreValues) {
    struct Case {
        const char* text;
        // loose is the result of ParseEnum and exact that of ParseEnumExact. They differ only over
        // letter case in names: both skip surrounding blanks and both take a decimal number that
        // is a member's value, so "17" is the last map and "18" fails. A number too long for an
        // int fails too, and does not wrap onto some member.
        std::optional<SpeedrunMap> loose, exact;
    } cases[] = {
        {"Go", SpeedrunMap::Go, SpeedrunMap::Go},
        {"go", SpeedrunMap::Go, std::nullopt},
        {"SPEED4RUN", SpeedrunMap::Speed4Run, std::nullopt},
        {"12", SpeedrunMap::Go, SpeedrunMap::Go},
        {"0", SpeedrunMap::Careful, SpeedrunMap::Careful},
        {"+3", SpeedrunMap::Draft, SpeedrunMap::Draft},
        {" Mood ", SpeedrunMap::Mood, SpeedrunMap::Mood},  // surrounding blanks ignored
        {"17", SpeedrunMap::HyperCasual, SpeedrunMap::HyperCasual},
        {"18", std::nullopt, std::nullopt},  // a value that is no member fails
        {"-1", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"Goo", std::nullopt, std::nullopt},
        {"G", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The added quotes make the empty and the blank rows visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(zelto::ParseEnum<SpeedrunMap>(c.text), c.loose);
        EXPECT_EQ(zelto::ParseEnumExact<SpeedrunMap>(c.text), c.exact);
    }
    EXPECT_EQ(zelto::ParseEnum<OyunMode>("showcase"), OyunMode::Showcase);
    EXPECT_EQ(zelto::ParseEnum<zelto::ControlTypes>("Joystick"), zelto::ControlTypes::Joystick);
}

TEST(EnumNames, NamesAndValuesOfTheCatalogue) {
    EXPECT_EQ(zelto::EnumCount<zelto::ParkourMap>(), 37);
    EXPECT_EQ(zelto::EnumCount<SpeedrunMap>(), 18);
    EXPECT_EQ(zelto::EnumCount<zelto::InfiniteMap>(), 4);
    EXPECT_EQ(static_cast<int>(zelto::ParkourMap::Edge), 19);
    // The last member's value is the count less one, 37 - 1 = 36, so a member inserted before it
    // would shift it and show up here.
    EXPECT_EQ(static_cast<int>(zelto::ParkourMap::SurfThrone), 36);
    EXPECT_EQ(static_cast<int>(SpeedrunMap::Go), 12);
    EXPECT_EQ(static_cast<int>(OyunMode::Speedrun), 6);
    EXPECT_EQ(static_cast<int>(zelto::OyunSeviye::Unset), 2);
    EXPECT_EQ(static_cast<int>(zelto::KutuCesidi::Booster), 3);
    EXPECT_EQ(static_cast<int>(zelto::ControlTypes::Analog), 6);
    // Every member of the short enumerations by its stored value: rooms and the save data carry
    // the numbers.
    const std::pair<OyunMode, int> modes[] = {
        {OyunMode::Casual, 0},  {OyunMode::Competitive, 1}, {OyunMode::Surf, 2},    {OyunMode::Showcase, 3},
        {OyunMode::Parkour, 4}, {OyunMode::Infinite, 5},    {OyunMode::Speedrun, 6}};
    for (auto [m, v] : modes) EXPECT_EQ(static_cast<int>(m), v) << zelto::EnumName(m);
    EXPECT_EQ(static_cast<int>(zelto::OyunSeviye::Easy), 0);
    EXPECT_EQ(static_cast<int>(zelto::OyunSeviye::Normal), 1);
    const std::pair<zelto::InfiniteMap, int> infinite[] = {{zelto::InfiniteMap::Columns, 0},
                                                           {zelto::InfiniteMap::Helena, 1},
                                                           {zelto::InfiniteMap::Cyberpunk, 2},
                                                           {zelto::InfiniteMap::Lava, 3}};
    for (auto [m, v] : infinite) EXPECT_EQ(static_cast<int>(m), v) << zelto::EnumName(m);
    const std::pair<zelto::KutuCesidi, int> cases[] = {
        {zelto::KutuCesidi::Knife, 0}, {zelto::KutuCesidi::Glove, 1}, {zelto::KutuCesidi::Spinner, 2}};
    for (auto [m, v] : cases) EXPECT_EQ(static_cast<int>(m), v) << zelto::EnumName(m);
    // A name's position in this array is its stored value; reordering the enumeration breaks the
    // match even if the count stays at 18.
    const char* speedrun[] = {"Careful",  "Mood",  "SpeedTrip", "Draft",   "Serenity",  "Ether",
                              "Fearless", "Niwa",  "Blocks",    "Pillar",  "Starlight", "MoodNight",
                              "Go",       "Chess", "Speed4Run", "LowPoly", "River",     "HyperCasual"};
    for (int v = 0; v < 18; ++v) EXPECT_EQ(zelto::EnumName(static_cast<SpeedrunMap>(v)), speedrun[v]);
    // For a value that is no member, EnumToString falls back to the digits while EnumName gives an
    // empty text, for negative values as well.
    EXPECT_EQ(zelto::EnumToString(static_cast<OyunMode>(9)), "9");
    EXPECT_EQ(zelto::EnumName(static_cast<OyunMode>(-1)), "");
}

TEST(GameUtils, KalanSureTextShowsHoursMinutesSecondsOfTheDay) {
    // Whole days are dropped and negative values show as zero. 3725 is 1 x 3600 + 2 x 60 + 5, so
    // 01:02:05; 25 hours leaves 1 hour. 2147483647 is 24855 days and 11647 seconds, which is
    // 03:14:07.
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"},       {-5, "00:00:00"},     {1, "00:00:01"},      {59, "00:00:59"},
        {3725, "01:02:05"},    {86399, "23:59:59"},  {25 * 3600, "01:00:00"}, {86400, "00:00:00"},
        {2147483647, "03:14:07"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(GameUtils::KalanSureText(seconds), text) << seconds;
}

TEST(GameUtils, UnixTimeCutsTheFraction) {
    // Fixes the clock 999 ms past a whole second, so rounding to the nearest second would give a
    // result one too high.
    GameUtils::NowOverride = [] { return GameUtils::Clock::from_time_t(1730764800) + std::chrono::milliseconds(999); };
    EXPECT_EQ(GameUtils::unixTime(), 1730764800);
    // Day, month and year in eight digits. The instant lies in the first second of a UTC day, so a
    // conversion to a local time behind UTC would give the day before.
    EXPECT_EQ(GameUtils::UtcDateKey(), "05112024");
    // Cleared before the real clock is read; left in place, it would also feed the fixed time to
    // later tests in the process.
    GameUtils::NowOverride = nullptr;
    int now = GameUtils::unixTime();
    // The two clocks are read one after the other, so a second may pass between them.
    EXPECT_NEAR(now, static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(TextUtils, CutsByCharactersNeverInsideOne) {
    // count and max are in characters, not bytes: the second letter of "Kısa" takes two bytes, so
    // three characters keep four bytes. A max above the count returns the text whole. In the
    // escaped rows the letters after an escape are x and z, since a hex digit there would be read
    // as part of it.
    struct Case {
        std::string text;
        size_t count;
        size_t max;
        std::string cut;
    } cases[] = {
        {"", 0, 15, ""},
        {"abc", 3, 2, "ab"},
        {"Kısa", 4, 3, "Kıs"},
        {"ğğğ", 3, 2, "ğğ"},
        {"🐇🐇", 2, 1, "🐇"},
        {"a\xC3", 2, 5, "a\xC3"},           // a cut-off sequence counts as one character
        {"\xFF\xFEz", 3, 2, "\xFF\xFE"},      // stray bytes count one each
        {"e\xCC\x81x", 3, 2, "e\xCC\x81"},    // a combining mark is a character of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zelto::CharacterCount(c.text), c.count);
        EXPECT_EQ(zelto::CutToCharacters(c.text, c.max), c.cut);
    }
}

TEST(MapInfoRecords, ReadFromTheServiceAnswer) {
    auto doc = nlohmann::json::parse(R"({"mapinfos": [
        {"map": "Parkour-Edge", "ipport": "127.0.0.1:8888", "server": "EU 1", "user": 7},
        {"map": "Competitive"}]})");
    // Goes through the record's own JSON conversion, the same route for the list and for each
    // entry in it.
    auto result = doc.get<zelto::MapInfoResult>();
    ASSERT_EQ(result.mapinfos.size(), 2u);
    EXPECT_EQ(result.mapinfos[0].map, "Parkour-Edge");
    EXPECT_EQ(result.mapinfos[0].ipport, "127.0.0.1:8888");
    EXPECT_EQ(result.mapinfos[0].server, "EU 1");
    EXPECT_EQ(result.mapinfos[0].user, 7);
    EXPECT_EQ(result.mapinfos[1].user, 0);  // missing fields keep their defaults
    EXPECT_EQ(result.mapinfos[1].ipport, "");

    auto server = nlohmann::json::parse(R"({"name": "EU 1", "url": "ws://127.0.0.1:8888/x", "online": 3})")
                      .get<zelto::GameServer>();
    EXPECT_EQ(server.name, "EU 1");
    EXPECT_EQ(server.online, 3);

    // A field of the wrong type throws, unlike an absent one, which keeps its default.
    EXPECT_THROW(nlohmann::json::parse(R"({"mapinfos": [{"user": "many"}]})").get<zelto::MapInfoResult>(),
                 nlohmann::json::exception);
}

}  // namespace

TEST(Counters, SaturatingAddStopsAtTheLimitsInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // The amount is 64-bit while the stored value is an int, so the amount alone can lie far
    // outside the range of the result. kMax - 230 plus 500 would pass the limit by 270 and stays
    // at kMax. kMin plus kMax is exactly -1 and must not be clamped, although both operands sit at
    // a limit.
    struct Case {
        int stored;
        int64_t amount;
        int want;
    } cases[] = {
        {4, 1, 5},
        {kMax - 1, 1, kMax},
        {kMax, 1, kMax},
        {kMax - 230, 500, kMax},  // the wrapped total of a long career
        {kMax, kMax, kMax},
        {10, -3, 7},
        {kMin, -1, kMin},
        {kMin, kMax, -1},
        {0, std::numeric_limits<int64_t>::max(), kMax},
        {0, std::numeric_limits<int64_t>::min(), kMin},
    };
    for (auto& c : cases) EXPECT_EQ(zelto::SaturatingAdd(c.stored, c.amount), c.want) << c.stored << " + " << c.amount;
}
