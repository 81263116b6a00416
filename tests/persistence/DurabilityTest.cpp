// The save data on the real file store: what a killed process wrote is there on the next launch,
// and a preference file that cannot be used costs nothing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "PrefsFixture.h"
#include "persistence/CachedPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/ChildProcess.h"

namespace fs = std::filesystem;
using zelto::CachedPrefs;
using zelto::GameUtils;
using zelto::PInt;
using zelto::Prefs;

namespace {

class DataFolder : public PrefsFixture {
protected:
    fs::path dir;
    void SetUp() override {
        PrefsFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "zelto-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        engine::Preferences::Use(nullptr);  // closes the file before it goes
        std::error_code ec;
        fs::remove_all(dir, ec);
        PrefsFixture::TearDown();
    }
    // A new launch: a fresh store on the folder, an empty cache.
    void Launch() { engine::Preferences::Use(std::make_unique<engine::SqlitePreferenceStore>(dir)); }

    // Runs `body` as a separate process that dies without closing anything; returns how it ended.
    static int InDoomedChild(const std::function<void()>& body, bool kill) {
        return zelto::test::RunInChild([&] {
            body();
            if (kill) ::kill(getpid(), SIGKILL);
            return 0;  // left by _exit: no destructors, no checkpoint
        });
    }

    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

void EarnThings() {
    Prefs::ServerNick("Tavşan");
    CachedPrefs::SetInt(PInt::coin, 1500);
    CachedPrefs::SetInt(PInt::toplam_puan, 98765);
    Prefs::FirstStart(false);
    Prefs::FirstStartSent(true);
    Prefs::Sensivity(1.25f);
    Prefs::ControlType(zelto::ControlTypes::Joystick);
    Prefs::QuestDailyScore(3000);
    Prefs::BoostCaseGiven(true);
}

void ExpectEarnedThings() {
    EXPECT_EQ(Prefs::ServerNick(), "Tavşan");
    EXPECT_EQ(CachedPrefs::GetInt(PInt::coin), 1500);
    EXPECT_EQ(CachedPrefs::GetInt(PInt::toplam_puan), 98765);
    EXPECT_FALSE(Prefs::FirstStart());
    EXPECT_TRUE(Prefs::FirstStartSent());
    EXPECT_EQ(Prefs::Sensivity(), 1.25f);
    EXPECT_EQ(Prefs::ControlType(), zelto::ControlTypes::Joystick);
    EXPECT_EQ(Prefs::QuestDailyScore(), 3000);
    EXPECT_TRUE(Prefs::BoostCaseGiven());
}

TEST_F(DataFolder, WritesSurviveAProcessThatIsKilledOrExitsWithoutClosing) {
    for (bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "SIGKILL" : "_exit");
        std::error_code ec;
        fs::remove_all(dir, ec);
        auto now = GameUtils::Clock::from_time_t(1730808000);  // 5 November 2024, 12:00 UTC
        GameUtils::NowOverride = [now] { return now; };
        int how = InDoomedChild(
            [&] {
                Launch();
                EarnThings();
            },
            kill);
        ASSERT_EQ(how, kill ? -SIGKILL : 0);
        ASSERT_TRUE(fs::exists(dir / "prefs.db-wal"));  // nothing was checkpointed

        Launch();
        ExpectEarnedThings();
        EXPECT_EQ(engine::Preferences::Store().GetInt("05112024DailyScore", 0), 3000);
        engine::Preferences::Use(nullptr);
    }
}

TEST_F(DataFolder, FullResetReachesTheFileAtOnce) {
    InDoomedChild(
        [&] {
            Launch();
            EarnThings();
            Prefs::FullReset();
            Prefs::SelectedAvatar(2);
        },
        true);
    Launch();
    EXPECT_EQ(CachedPrefs::GetInt(PInt::coin), 0);
    EXPECT_TRUE(Prefs::FirstStart());
    EXPECT_EQ(Prefs::SelectedAvatar(), 2);
    EXPECT_EQ(engine::Preferences::Store().Entries().size(), 1u);
}

TEST_F(DataFolder, CorruptFileIsKeptAndTheGameRunsFromMemory) {
    const std::string garbage = "SQLite format 3" + std::string(4000, '\x5a');  // right magic, wrong insides
    {
        std::ofstream out(dir / "prefs.db", std::ios::binary);
        out << garbage;
    }
    Launch();
    EXPECT_FALSE(engine::Preferences::Store().Persistent());
    EXPECT_TRUE(engine::Log::Contains("corrupt"));
    EXPECT_TRUE(engine::Log::Contains((dir / "prefs.db").string()));
    EarnThings();  // the session plays on
    ExpectEarnedThings();
    engine::Preferences::Use(nullptr);
    EXPECT_EQ(Bytes(dir / "prefs.db"), garbage);  // the player's file is never rewritten or removed
}

}  // namespace
