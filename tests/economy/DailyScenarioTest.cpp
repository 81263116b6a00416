// The daily-reward calendar played the way a device plays it: `zelto --headless` in the main menu,
// in real time, against the real game service whose "/date" is pinned with --date (years away
// from this machine's clock, so a calendar that followed the device clock would show it), the
// claims made by clicking the calendar's cells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "support/ChildProcess.h"
#include "support/HttpCapture.h"
#include "support/ServiceProcess.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

// What one launch of the game left behind: its exit code and console output, the traced frames in
// order, and the summary line, which carries the log and the prefs.
struct Played {
    int code = -1;
    std::string output;
    std::vector<Json> frames;
    Json summary;
    // Looks for the text anywhere inside a log entry, so callers can give just the telling part of
    // a message.
    bool Logged(const std::string& text) const {
        for (const Json& l : summary.value("log", Json::array()))
            if (l.value("text", "").find(text) != std::string::npos) return true;
        return false;
    }
    // Needs at least one frame, since back() on an empty vector is undefined. Callers check the
    // exit code first.
    const Json& last() const { return frames.back(); }
    // Gives null for a key that is not there, so a comparison fails cleanly instead of throwing.
    Json pref(const std::string& key) const { return summary["prefs"].value(key, Json(nullptr)); }
};

// Gives each test its own directory with a device folder inside. Play can be called several times
// on that folder, and this is how a test relaunches the game on the same device, possibly against
// a service with another date.
class DailyScenario : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("zelto-daily-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Saved data stays here between calls of Play. A test that needs a fresh device removes the
    // folder itself.
    const std::string device = (dir / "device").string();

    void SetUp() override {
        if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The menu for 5 s: the calendar entry at 2.5 s, then a click on each cell named (a cell is
    // its day's claim button).
    Played Play(const std::string& base, const std::vector<std::string>& cells, Json prefs = Json::object()) {
        // The panel has to be open before its cells can be clicked, so the menu entry comes first.
        Json actions = Json::array({Json{{"t", 2.5}, {"click", "OnDailyRewardsClicked"}}});
        double t = 3.0;
        // t is raised before it is used, so the first cell is clicked at 3.3 s and the second at
        // 3.6 s. Six cells fit before the run ends at 5 s, the sixth at 4.8 s.
        for (const auto& c : cells) actions.push_back(Json{{"t", t += 0.3}, {"click", c}});
        // Both service addresses point at the same base, so a test needs just one server. The
        // prefs passed in are the state the run starts from; an empty object leaves what the
        // device already saved.
        Json sc = {{"scene", "mainmenu"},
                   {"seconds", 5},
                   {"realtime", true},
                   {"prefs", prefs},
                   {"settings",
                    {{"online", true}, {"infoBase", base}, {"configHost", base}, {"player.id", "acct-4455667788"}}},
                   {"actions", actions},
                   {"trace",
                    {{"every", 30},
                     {"fields",
                      {"daily.today", "daily.shown", "daily.days", "daily.lastClaim", "coin", "inventory",
                       "pref.ExtraCase", "pref.BoostCaseCount", "daily.sound"}}}}};
        const fs::path scen = dir / "scenario.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the game is started to read it.
        std::ofstream(scen) << sc.dump();
        const fs::path trace = dir / "trace.jsonl";
        auto c = zelto::test::RunCommand(std::string(ZELTO_BIN) + " --headless --data-dir " + device + " --scenario " +
                                         scen.string() + " --trace " + trace.string());
        Played r{c.code, c.output, {}, Json()};
        std::ifstream in(trace);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            // Parsing with exceptions off keeps a malformed line from ending the test with a
            // throw.
            Json j = Json::parse(line, nullptr, false);
            // The summary is kept apart from the frames, so last() is the last traced moment of
            // play.
            if (j.contains("summary")) r.summary = j["summary"];
            else r.frames.push_back(j);
        }
        return r;
    }

    // Reads a missing or null value as 0, so a lost field fails the caller's check instead of
    // throwing.
    static int Int(const Json& v) { return v.is_number() ? v.get<int>() : 0; }
    // The calendar holds its amounts as texts, so they must be converted before they can be added
    // to a balance.
    static int Amount(const Json& day, const char* field) { return std::stoi(day[field].get<std::string>()); }
};

TEST_F(DailyScenario, DayOneOnceThenDayTwoOnTheServicesNextDate) {
    // The amounts are drawn at random when the calendar is created, so they are copied out here.
    // The block below ends the first service and its results before the next date is served, and
    // the second launch still needs them.
    Json day1, day2;
    {
        e2e::Service svc({"--date", "05.11.2024"});
        ASSERT_TRUE(svc.ready());
        // The starting balance of 100 makes a reward that is added differ from one that overwrites
        // the balance.
        Played first = Play(svc.HttpBase(), {"On_ClaimReward"}, {{"coin", 100}});
        ASSERT_EQ(first.code, 0) << first.output;
        ASSERT_FALSE(first.frames.empty());
        EXPECT_TRUE(first.Logged("GetDateRequest successful: 05.11.2024"));
        const Json& days = first.last()["daily.days"];
        ASSERT_EQ(days.size(), 7u);
        EXPECT_EQ(days[0]["date"], "05.11.2024");
        EXPECT_EQ(days[6]["date"], "11.11.2024");
        day1 = days[0];
        day2 = days[1];
        EXPECT_EQ(day1["badge"], "received");
        EXPECT_EQ(day1["glow"], false);
        // With a day 1 reward of 500 the balance must read 600. The amount comes from the calendar
        // itself, since it differs from run to run.
        EXPECT_EQ(first.last()["coin"], 100 + Amount(day1, "coin"));
        EXPECT_EQ(first.last()["pref.ExtraCase"], Amount(day1, "cases"));
        EXPECT_EQ(first.last()["daily.lastClaim"], "05.11.2024");
        EXPECT_EQ(first.last()["daily.sound"], "claim");
        EXPECT_EQ(days[1]["badge"], "") << "tomorrow cannot be claimed yet";

        // Same service day, a new launch: day 1 clicked again and day 2 clicked early pay nothing.
        Played again = Play(svc.HttpBase(), {"DailyDay1", "DailyDay2"});
        ASSERT_EQ(again.code, 0) << again.output;
        EXPECT_EQ(again.last()["coin"], first.last()["coin"]);
        EXPECT_EQ(again.last()["pref.ExtraCase"], first.last()["pref.ExtraCase"]);
        // The whole cell is compared, so a calendar created anew with other amounts would show.
        EXPECT_EQ(again.last()["daily.days"][0], day1) << "the same calendar, day 1 still received";
        EXPECT_EQ(again.last()["daily.days"][1]["status"], "null");
        EXPECT_TRUE(again.Logged("ClaimReward day 1 refused"));
    }
    // The same device now meets a service one day further on, which is the only thing that makes
    // day 2 claimable.
    e2e::Service next({"--date", "06.11.2024"});
    ASSERT_TRUE(next.ready());
    Played second = Play(next.HttpBase(), {"DailyDay2"});
    ASSERT_EQ(second.code, 0) << second.output;
    const Json& days = second.last()["daily.days"];
    EXPECT_EQ(days[0]["date"], "05.11.2024") << "the calendar carries on";
    EXPECT_EQ(days[0]["badge"], "received");
    EXPECT_EQ(days[1]["badge"], "received");
    // Day 2 must pay what was promised on day 1, so the amounts are not drawn again.
    EXPECT_EQ(days[1]["coin"], day2["coin"]);
    // The sum runs over all launches: with rewards of 500 and 1100 the balance is 100 + 500 + 1100
    // = 1700, so a reward paid twice or lost would show.
    EXPECT_EQ(second.last()["coin"], 100 + Amount(day1, "coin") + Amount(day2, "coin"));
    EXPECT_EQ(second.last()["pref.ExtraCase"], Amount(day1, "cases") + Amount(day2, "cases"));
    EXPECT_EQ(second.last()["daily.lastClaim"], "06.11.2024");
}

TEST_F(DailyScenario, AServiceDayBeforeTheLastClaimStartsANewCalendarButPaysNothing) {
    int coin = 0;
    {
        e2e::Service svc({"--date", "05.11.2024"});
        ASSERT_TRUE(svc.ready());
        Played first = Play(svc.HttpBase(), {"On_ClaimReward"});
        ASSERT_EQ(first.code, 0) << first.output;
        coin = Int(first.last()["coin"]);
        // The later check is that the balance does not change, which means little unless this
        // claim really paid.
        ASSERT_GT(coin, 0);
    }
    // Whatever the device's clock says, only the service's day counts; a day back gives a new
    // calendar (04.11 is not on the old one) whose first day must not pay a second claim.
    e2e::Service back({"--date", "04.11.2024"});
    ASSERT_TRUE(back.ready());
    Played r = Play(back.HttpBase(), {"DailyDay1"});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.last()["daily.days"][0]["date"], "04.11.2024");
    EXPECT_EQ(r.last()["coin"], coin);
    // The last claim keeps the later date. Moving it back to 04.11 would let 05.11 be claimed a
    // second time.
    EXPECT_EQ(r.last()["daily.lastClaim"], "05.11.2024");
    EXPECT_TRUE(r.Logged("refused: already claimed on 05.11.2024")) << r.output;
}

TEST_F(DailyScenario, ADateInTheWrongFormOrNoAnswerShowsNothingAndChangesNothing) {
    // A sound, unclaimed calendar that covers the dates the bad answers resemble. If one of them
    // were accepted, day 1 could be claimed and the balance would rise from 70 to 570.
    const std::string stored =
        R"({"dailyArray":[{"rewardDate":"05.11.2024","coinCount":"500","caseCount":"2","boosterCount":"0","itemActive":"0","itemId":"4","rewardStatus":"null"},)"
        R"({"rewardDate":"06.11.2024","coinCount":"1100","caseCount":"4","boosterCount":"0","itemActive":"0","itemId":"4","rewardStatus":"null"},)"
        R"({"rewardDate":"07.11.2024","coinCount":"1600","caseCount":"6","boosterCount":"0","itemActive":"0","itemId":"4","rewardStatus":"null"},)"
        R"({"rewardDate":"08.11.2024","coinCount":"2100","caseCount":"8","boosterCount":"0","itemActive":"0","itemId":"4","rewardStatus":"null"},)"
        R"({"rewardDate":"09.11.2024","coinCount":"1200","caseCount":"0","boosterCount":"1","itemActive":"0","itemId":"4","rewardStatus":"null"},)"
        R"({"rewardDate":"10.11.2024","coinCount":"1600","caseCount":"0","boosterCount":"2","itemActive":"0","itemId":"4","rewardStatus":"null"},)"
        R"({"rewardDate":"11.11.2024","coinCount":"2100","caseCount":"3","boosterCount":"0","itemActive":"1","itemId":"9","rewardStatus":"null"}]})";
    // Four bodies are close to a date but not in the exact form or not a real day. The last has a
    // perfect body with status 500, so the status must be checked as well as the text.
    struct Case {
        int status;
        std::string body;
    } cases[] = {
        {200, "2024-11-05"}, {200, "05.11.2024\n"}, {200, "5.11.2024"}, {200, "31.02.2024"}, {500, "05.11.2024"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each row starts from its own prefs, without anything an earlier row saved.
        fs::remove_all(device);
        // A capture server stands in for the real service because the test must choose the status
        // and body, and later look at the requests.
        e2e::HttpCapture http;
        ASSERT_TRUE(http.started());
        http.Respond(c.status, c.body, "text/plain");
        // Clicks both the first day's cell and the claim button, so that neither way of claiming
        // pays without a valid date.
        Played r = Play(http.Base(), {"DailyDay1", "On_ClaimReward"}, {{"coin", 70}, {"DailyRewards", stored}});
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_TRUE(r.Logged("GetDateRequest fail")) << r.output;
        EXPECT_TRUE(r.last()["daily.today"].is_null());
        EXPECT_EQ(r.last()["daily.shown"], true) << "the entry opens the panel, with no calendar in it";
        EXPECT_EQ(r.last()["coin"], 70);
        EXPECT_TRUE(r.last()["daily.lastClaim"].is_null());
        // The key was in the prefs the run began with, so this check relies on the summary listing
        // what the run wrote, not what it was given.
        EXPECT_FALSE(r.summary["prefs"].contains("DailyRewards")) << "the stored calendar is not rewritten";
        EXPECT_FALSE(r.summary["prefs"].contains("ExtraCase"));
        // Without this, a game that never asked for the date would pass the checks above for the
        // wrong reason.
        bool asked = false;
        for (const auto& q : http.Requests()) asked = asked || q.path == "/date";
        EXPECT_TRUE(asked) << "the date is asked of the information service";
    }
}

TEST_F(DailyScenario, AStoredCalendarThatDoesNotReadIsReplacedAndKeepsTodaysClaim) {
    e2e::Service svc({"--date", "05.11.2024"});
    ASSERT_TRUE(svc.ready());
    // The last claim date is stored apart from the calendar, and it alone decides these rows: the
    // service's own day means already claimed, and the day before leaves today open.
    struct Case {
        std::string lastClaim;
        bool claimable;
    } cases[] = {{"05.11.2024", false}, {"04.11.2024", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastClaim);
        fs::remove_all(device);
        // Broken in two ways: the amount is not a number and the text stops before its brackets
        // are closed.
        const std::string broken = R"({"dailyArray":[{"rewardDate":"05.11.2024","coinCount":"5x")";
        Played r = Play(svc.HttpBase(), {"DailyDay1"},
                        {{"coin", 40}, {"DailyRewards", broken}, {"DailyRewardLastClaimDate", c.lastClaim}});
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_TRUE(r.Logged("DailyRewards unreadable")) << r.output;
        EXPECT_EQ(r.pref("DailyRewards_unreadable"), broken) << "the damaged text is kept";
        const Json& days = r.last()["daily.days"];
        ASSERT_EQ(days.size(), 7u);
        EXPECT_EQ(days[0]["date"], "05.11.2024");
        // Holds in both rows. In the first the new calendar takes the mark from the last claim
        // date, in the second from the click.
        EXPECT_EQ(days[0]["badge"], "received") << "claimed today, or just now";
        if (c.claimable) {
            // The replacement calendar has amounts of its own, so the expected reward is read from
            // it and not from the damaged text.
            EXPECT_EQ(r.last()["coin"], 40 + Amount(days[0], "coin"));
            EXPECT_EQ(r.last()["daily.lastClaim"], "05.11.2024");
        } else {
            EXPECT_EQ(r.last()["coin"], 40) << "today's claim survives the lost calendar";
        }
    }
}

}  // namespace
