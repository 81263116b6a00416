// Daily quests: the refresh and its rows, rewards paid once with their mark, bad stored values,
// the session's real run-end path paying a quest, and the quest day taken from the service.
#include <fstream>
#include <thread>

#include "SessionFixture.h"
#include "economy/EconomyRegistration.h"
#include "economy/EconomyWidgets.h"
#include "economy/InventoryHelpers.h"
#include "economy/QuestDay.h"
#include "economy/QuestManager.h"
#include "economy/QuestScreen.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "session/GameManager.h"
#include "shared/ConfigApi.h"
#include "shared/GameUtils.h"
#include "shared/SessionLinks.h"
#include "platform/core/Settings.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/ServiceProcess.h"

namespace {

using zelto::InventoryHelpers;
using zelto::Prefs;
using zelto::QuestManager;
using zelto::QuestType;

// Runs the quests on a small quest file and a fixed clock. Row 0 is the score quest (5000 for 500
// coins) and row 1 the run quest (2 for 70 coins); the tests rely on this order and these numbers.
class QuestTest : public sessiontest::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The process id keeps test processes running side by side from sharing a file.
        file_ = std::filesystem::temp_directory_path() / ("zelto-quests-" + std::to_string(getpid()) + ".json");
        std::ofstream(file_) << R"({"Quests": [
            {"QuestName": "Score", "sprQuest": "q", "questType": "DailyScore", "max": 5000, "reward_coin": 500},
            {"QuestName": "Runs", "sprQuest": "q", "questType": "DailyGameCount", "max": 2, "reward_coin": 70}]})";
        QuestManager::Path = file_.string();
        // Drops quests already read, so that the new path is really used.
        QuestManager::Forget();
        // 5 November 2024, 12:00 UTC on the device.
        zelto::GameUtils::NowOverride = [] {
            return zelto::GameUtils::Clock::time_point(std::chrono::seconds(1730808000));
        };
        zelto::QuestDay::Install();
        // Offline unless a test starts its own service: no stray answer may move the quest day.
        std::string err;
        engine::Settings::Declare("online", false, "test");
        engine::Settings::Set("online", false, "test", err);
        zelto::ConfigApi::ResetForTests();
    }
    void TearDown() override {
        // The override is shared by the whole process and would freeze the clock for later tests.
        zelto::GameUtils::NowOverride = nullptr;
        std::filesystem::remove(file_);
        SessionFixture::TearDown();
    }
    // Building the panel already refreshes and can pay rewards, so a test that needs prepared
    // store values must write them before calling this.
    QuestManager* Panel() {
        auto* canvas = zelto::ui::MakeCanvas("QuestCanvas");
        QuestManager* m = zelto::BuildQuestPanel(&canvas->transform());
        Frames(1);  // Start: the first refresh
        return m;
    }
    static std::string Status(QuestManager* m, int row) { return m->questDatas[row].pnlQuest->txtStatus->text(); }
    static bool Done(QuestManager* m, int row) { return m->questDatas[row].pnlQuest->completed->activeSelf(); }
    std::filesystem::path file_;
};

TEST_F(QuestTest, ScoreQuestFillsThenPaysOnce) {
    QuestManager* m = Panel();
    ASSERT_EQ(m->questDatas.size(), 2u);
    auto* bar = m->questDatas[0].pnlQuest->progressBar.get();
    Prefs::QuestDailyScore(3000);
    m->ReloadQuestData();
    EXPECT_EQ(Status(m, 0), "3000 / 5000");
    // First refresh showed 0 on both bars; now A is at 3000, B still at the 0 shown before.
    EXPECT_FLOAT_EQ(bar->ProgressA(), 0.6f);
    EXPECT_FLOAT_EQ(bar->ProgressB(), 0.0f);
    EXPECT_FALSE(Done(m, 0));
    EXPECT_EQ(InventoryHelpers::Coin(), 0);
    Prefs::QuestDailyScore(5500);
    m->ReloadQuestData();
    // The text stops at the quest's maximum, although 5500 is stored.
    EXPECT_EQ(Status(m, 0), "5000 / 5000");
    EXPECT_FLOAT_EQ(bar->ProgressB(), 0.6f);
    EXPECT_TRUE(Done(m, 0));
    EXPECT_EQ(InventoryHelpers::Coin(), 500);
    EXPECT_EQ(Prefs::QuestDailyScore_Complete(), 1);
    Prefs::QuestDailyScore(9000);
    m->ReloadQuestData();
    // Rewards can be paid through the panel's refresh or through this call without a panel. Both
    // must respect the mark.
    QuestManager::OdulleriKontrolEt();
    EXPECT_EQ(InventoryHelpers::Coin(), 500);
    // The key is the quest day as ddMMyyyy, then the quest type, then \"_comp\" for the paid mark.
    EXPECT_EQ(engine::Preferences::Store().GetInt("05112024DailyScore_comp"), 1);
}

TEST_F(QuestTest, BadStoredValuesAreLoggedAndReadAsTheDefault) {
    // Written under the raw keys, past the accessors, and before the panel's first refresh reads
    // them.
    engine::Preferences::Store().SetInt("05112024DailyGameCount", -4);
    engine::Preferences::Store().SetInt("05112024DailyScore", 6000);
    engine::Preferences::Store().SetInt("05112024DailyScore_comp", 7);
    QuestManager* m = Panel();
    EXPECT_EQ(Status(m, 1), "0 / 2");
    EXPECT_TRUE(Logged("holds -4; read as 0"));
    // The bad count is also put right in the store, not just in what is shown.
    EXPECT_EQ(engine::Preferences::Store().GetInt("05112024DailyGameCount"), 0);
    // A mark other than 0 or 1 reads as not paid: the reward is paid, and the mark is 1 after.
    EXPECT_TRUE(Logged("not 0 or 1"));
    // The score of 6000 is over 5000 and pays 500. The run quest stands at 0 and adds nothing.
    EXPECT_EQ(InventoryHelpers::Coin(), 500);
    EXPECT_EQ(engine::Preferences::Store().GetInt("05112024DailyScore_comp"), 1);
}

TEST_F(QuestTest, RunEndsThroughTheSessionPayTheRunsQuest) {
    // Connects the quests to the session's run end. No panel is built in this test, so the payment
    // cannot come from a panel's refresh.
    QuestManager::Link();
    RegisterMap("gameHighline");
    InventoryHelpers::Coin(10);
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EnterGame();
        gm().Olay_OyuncuDustu(nullptr, {});
        Frames(2);
        // The count goes on past the quest's maximum of 2; the third run shows that this does not
        // pay again.
        EXPECT_EQ(Prefs::QuestDailyGameCount(), run);
        // Paid at the second run end, once.
        EXPECT_EQ(InventoryHelpers::Coin(), run >= 2 ? 80 : 10);
        EXPECT_EQ(Prefs::QuestDailyGameCount_Complete(), run >= 2 ? 1 : 0);
    }
}

TEST_F(QuestTest, ADateInTheWrongFormChangesNothing) {
    // In turn: another field order, a day and a month out of range, a day with one digit, nothing,
    // and a valid date with a letter after it.
    for (const char* bad : {"2024-11-06", "32.11.2024", "06.13.2024", "6.11.2024", "", "06.11.2024x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(zelto::QuestDay::Accept(bad));
        EXPECT_EQ(QuestManager::DateString(), "05112024");
    }
    EXPECT_TRUE(Logged("is not dd.MM.yyyy"));
    // A line break at the end is allowed, unlike the letter above.
    EXPECT_TRUE(zelto::QuestDay::Accept("07.11.2024\n"));
    EXPECT_EQ(QuestManager::DateString(), "07112024");
    // The device's midnight still turns the day, shifted by the service's offset.
    zelto::GameUtils::NowOverride = [] {
        return zelto::GameUtils::Clock::time_point(std::chrono::seconds(1730808000 + 86400));
    };
    // The service said the 7th while the device had the 5th, an offset of two days. One day later
    // the device has the 6th, so the quest day is the 8th.
    EXPECT_EQ(QuestManager::DateString(), "08112024");
}

// The real service pins the date; a new service date starts the quests again.
TEST_F(QuestTest, TheServicesDateResetsTheQuests) {
    if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
    // Starts a service with the given date and waits until the quest day has the given key. A
    // failed ASSERT leaves just this lambda, so the test checks DateString again after each call.
    auto ask = [&](const std::string& date, const std::string& key) {
        e2e::Service svc({"--date", date});
        ASSERT_TRUE(svc.ready());
        std::string err;
        engine::Settings::Declare("online", true, "test");
        engine::Settings::Declare("infoBase", svc.HttpBase(), "test");
        engine::Settings::Set("online", true, "test", err);
        engine::Settings::Set("infoBase", svc.HttpBase(), "test", err);
        // Done after the new address is set and before asking, so that state from an earlier
        // service does not carry over.
        zelto::ConfigApi::ResetForTests();
        zelto::QuestDay::Ask();
        // Gives up after 1000 rounds of at least 5 ms, about five seconds. The frames let the game
        // take in the answer while the test waits.
        for (int n = 0; n < 1000 && QuestManager::DateString() != key; ++n) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    QuestManager* m = Panel();
    ask("20.03.2025", "20032025");
    EXPECT_EQ(QuestManager::DateString(), "20032025");
    Prefs::QuestDailyGameCount(2);
    m->ReloadQuestData();
    EXPECT_EQ(Status(m, 1), "2 / 2");
    EXPECT_EQ(InventoryHelpers::Coin(), 70);
    EXPECT_EQ(engine::Preferences::Store().GetInt("20032025DailyGameCount_comp"), 1);
    ask("21.03.2025", "21032025");
    EXPECT_EQ(QuestManager::DateString(), "21032025");
    m->ReloadQuestData();
    // The counts are stored under the day's key, so a new date finds none and starts at 0.
    EXPECT_EQ(Status(m, 1), "0 / 2");
    Prefs::QuestDailyGameCount(2);
    m->ReloadQuestData();
    // 70 for each of the two days: the paid mark of the 20th does not block the 21st.
    EXPECT_EQ(InventoryHelpers::Coin(), 140);
}

}  // namespace
