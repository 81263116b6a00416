// kill -9 at random moments while the real game turns the wheel on a data folder: after every
// kill the store holds whole turns only. Each credit gone has exactly one prize beside it (an item
// more in the inventory, or one wheel amount more in the balance), and nothing was paid without
// its credit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "economy/InventoryHelpers.h"
#include "economy/LuckyWheelSegments.h"
#include "platform/core/Json.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/ChildProcess.h"
#include "support/CrashHarness.h"

namespace {

namespace fs = std::filesystem;

// The three stored values a turn can change, taken together so that two readings can be
// subtracted: the fall in credit counts the turns, coin and inventory show how they were paid.
struct Saved {
    int credit = 0, coin = 0;
    std::vector<int> inventory;
};

// The store is a local, closed on return, so the test holds no handle on the folder while a game
// process runs. A folder that a kill left unable to open for reading and writing is reported by
// the mode check.
Saved Read(const fs::path& dir) {
    engine::SqlitePreferenceStore st(dir);
    EXPECT_EQ(st.mode(), engine::SqlitePreferenceStore::Mode::ReadWrite);
    return {st.GetInt("wheelcredit"), st.GetInt("coin"),
            zelto::InventoryHelpers::ReadInventory(st.GetString("inventory"))};
}

// Whether `sum` is exactly `count` amounts of `amounts` (repeats allowed).
bool MadeOf(int sum, int count, const std::set<int>& amounts) {
    // Sums reachable with exactly n amounts, starting from 0 with none. With amounts {100, 200},
    // count 2 and sum 300 the set goes {0}, {100, 200}, {200, 300}, so the answer is yes; sum 100
    // ends in an empty set. A count of 0 accepts a sum of 0 and nothing else. Dropping sums above
    // the target loses nothing as long as no amount is negative.
    std::set<int> reach = {0};
    for (int n = 0; n < count; ++n) {
        std::set<int> next;
        for (int r : reach)
            for (int a : amounts)
                if (r + a <= sum) next.insert(r + a);
        // Replaced, not merged: keeping the old sums would also accept fewer than count amounts.
        reach = std::move(next);
    }
    return reach.count(sum) > 0;
}

// The temporary stream closes at the end of the statement, so the file is complete before a game
// process is started on it.
void Write(const fs::path& file, const engine::Json& j) { std::ofstream(file) << j.dump(); }

TEST(WheelKillTest, AKilledTurnIsWhollyKeptOrWhollyLost) {
    // Taken from the shipped wheel, so the test follows a change of its amounts. Segments that do
    // not parse or are of another kind are left out.
    std::set<int> amounts;
    for (auto& s : zelto::LuckyWheelSegments::Default())
        if (auto seg = zelto::LuckyWheelSegments::Parse(s); seg && seg->tur == zelto::WheelSegment::Tur::Zp)
            amounts.insert(seg->zp);
    ASSERT_FALSE(amounts.empty());

    // The process id keeps parallel runs apart. Clearing the folder first matters because a failed
    // ASSERT returns before the cleanup at the end.
    fs::path dir = fs::temp_directory_path() / ("zelto-wheelkill-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The starting prefs have a scenario of their own. spin.json carries none, so each round goes
    // on from what the last kill left. At one credit a click, 12 rounds of 3800 clicks need at
    // most 45600 of the 100000 credits.
    Write(dir / "seed.json", {{"scene", "wheel"},
                              {"seconds", 0},
                              {"prefs",
                               {{"wheelcredit", 100000},
                                {"FreeWheelSpended", 1},
                                {"LuckyWheelTimer", 0},
                                {"coin", 0},
                                {"inventory", "1000,2000,3000,0,48"}}}});
    engine::Json actions = engine::Json::array();
    // The last click falls at 0.1 + 5.2 * 3799 = 19754.9, inside the 20000 seconds of the
    // scenario.
    for (int n = 0; n < 3800; ++n) actions.push_back({{"t", 0.1 + 5.2 * n}, {"click", "On_BtnLuckyWheel"}});
    Write(dir / "spin.json", {{"scene", "wheel"}, {"seconds", 20000}, {"actions", actions}});

    std::string bin = ZELTO_BIN;
    auto seeded = zelto::test::RunCommand(bin + " --headless --data-dir '" + dir.string() + "' --scenario '" +
                                          (dir / "seed.json").string() + "' > /dev/null");
    ASSERT_EQ(seeded.code, 0) << seeded.output;

    // The fixed seed repeats the sequence of delays, but where in a turn each kill lands still
    // depends on the speed of the machine.
    std::mt19937 rng(16);
    int killedMidRun = 0, turnsKept = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Saved before = Read(dir);
        // Forked and executed without a shell, so pid is the game itself and SIGKILL cannot stop
        // at a wrapper.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(bin.c_str(), bin.c_str(), "--headless", "--data-dir", dir.c_str(), "--scenario",
                  (dir / "spin.json").c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed. Leaving at once keeps this copy of the test process
            // from running on into the checks, and a normal exit is not counted as a kill.
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 2500)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        // Until this wait the pid stays reserved even if the game has already ended, so the signal
        // above cannot hit another process. It also makes sure the game is gone before the store
        // is opened again.
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) ++killedMidRun;

        Saved after = Read(dir);
        int spent = before.credit - after.credit;
        ASSERT_GE(spent, 0);
        // The inventory only grows, by items appended after what was there.
        ASSERT_GE(after.inventory.size(), before.inventory.size());
        // A multiset, since an id may be owned more than once. Each earlier item takes out one
        // copy, and what is left was won in this round.
        std::multiset<int> a(after.inventory.begin(), after.inventory.end());
        for (int id : before.inventory) {
            auto it = a.find(id);
            ASSERT_NE(it, a.end()) << "item " << id << " was lost";
            // Erases by iterator to remove a single copy; erasing by id would drop duplicates too
            // and hide a newly won one.
            a.erase(it);
        }
        int items = static_cast<int>(a.size());
        // Turns that gave no item must have paid into the balance: 10 credits spent and 4 new
        // items leave 6 turns, so coin must have risen by exactly 6 wheel amounts. A negative
        // number means an item came without its credit.
        int zpTurns = spent - items;
        ASSERT_GE(zpTurns, 0) << spent << " credits spent, " << items << " items paid";
        EXPECT_TRUE(MadeOf(after.coin - before.coin, zpTurns, amounts))
            << "balance +" << after.coin - before.coin << " is not " << zpTurns << " wheel amounts";
        turnsKept += spent;
    }
    EXPECT_GT(killedMidRun, 6) << "most kills should land inside the run";
    // By the wall clock a round of at most 2.5 s would reach just the click at 0.1, giving 12
    // turns in all. More than 12 shows that the headless run gets through its clicks faster than
    // real time.
    EXPECT_GT(turnsKept, 12) << "the runs turned the wheel";
    fs::remove_all(dir);
}

// The turn's store transaction, on purpose: the probe program stops after the turn's writes and
// before COMMIT (or just after it returned) and is killed there. Before: the credit, the balance
// and the inventory untouched. After: one credit spent with exactly one prize.
class WheelCommitKill : public ::testing::TestWithParam<bool> {};

TEST_P(WheelCommitKill, TheStoreHoldsOneMomentWhole) {
    const bool after = GetParam();
    std::set<int> amounts;
    for (auto& s : zelto::LuckyWheelSegments::Default())
        if (auto seg = zelto::LuckyWheelSegments::Parse(s); seg && seg->tur == zelto::WheelSegment::Tur::Zp)
            amounts.insert(seg->zp);
    fs::path dir = fs::temp_directory_path() / ("zelto-wheelcommit-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<int> owned = {1000, 2000, 3000, 0, 48};
    Write(dir / "seed.json", {{"scene", "wheel"},
                              {"seconds", 0},
                              {"prefs",
                               {{"wheelcredit", 5},
                                {"FreeWheelSpended", 1},
                                {"LuckyWheelTimer", 0},
                                {"coin", 0},
                                {"inventory", "1000,2000,3000,0,48"}}}});
    Write(dir / "spin.json",
          {{"scene", "wheel"}, {"seconds", 30}, {"actions", {{{"t", 0.1}, {"click", "On_BtnLuckyWheel"}}}}});
    std::string bin = ZELTO_BIN;
    auto seeded = zelto::test::RunCommand(bin + " --headless --data-dir '" + dir.string() + "' --scenario '" +
                                          (dir / "seed.json").string() + "' > /dev/null");
    ASSERT_EQ(seeded.code, 0) << seeded.output;
    ASSERT_EQ(Read(dir).credit, 5);

    auto r = zelto::test::KillAtCommit(
        {ZELTO_PROBE_BIN, "--headless", "--data-dir", dir.string(), "--scenario", (dir / "spin.json").string()},
        after ? "after:wheelcredit" : "before:wheelcredit", std::chrono::seconds(60));
    // If the process ended by itself, the store would show an ordinary run and the checks below
    // would prove nothing about the commit.
    ASSERT_TRUE(r.killed) << "the turn never reached its commit (exit " << r.exitCode << ")";
    Saved s = Read(dir);
    if (!after) {
        EXPECT_EQ(s.credit, 5);
        EXPECT_EQ(s.coin, 0);
        EXPECT_EQ(s.inventory, owned);
    } else {
        EXPECT_EQ(s.credit, 4);
        // The old items must stand unchanged and in order with one appended. The size is compared
        // first, so std::equal cannot read past the end of a shorter inventory.
        const bool item =
            s.inventory.size() == owned.size() + 1 && std::equal(owned.begin(), owned.end(), s.inventory.begin());
        const bool zp = s.inventory == owned && amounts.count(s.coin) > 0;
        // The two sizes exclude each other, so this fails when neither prize is there. An item
        // together with coins is caught by the next check.
        EXPECT_TRUE(item != zp) << "coin " << s.coin << ", " << s.inventory.size() << " items";
        if (item) EXPECT_EQ(s.coin, 0);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterCommit, WheelCommitKill, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "After" : "Before"); });

}  // namespace
