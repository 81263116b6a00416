// The telemetry manager against the real telemetry server: registration, the device report, the
// periodic reports and the run-end reports, and the switch that keeps all of it off.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "online/SocketStatsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"
#include "platform/services/Services.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"
#include "support/GameFixture.h"
#include "support/ServiceProcess.h"

namespace zelto {
namespace {

using engine::OrderedJson;

// The service's stored reports, read from its database file (WAL: readable while it writes).
class ServiceDb {
public:
    explicit ServiceDb(std::string path) : path_(std::move(path)) {}
    // The payload of the report of that kind whose payload satisfies `pred`, if stored.
    std::vector<OrderedJson> Reports(const std::string& tip) const {
        // Returns the stored payloads of one kind in id order, so back() is the newest. If the
        // database can't be opened or queried the result is empty, which a polling caller sees as
        // "not there yet".
        std::vector<OrderedJson> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and that handle has to be
            // closed too.
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT payload FROM telemetry WHERE tip = ? ORDER BY id", -1, &st, nullptr) ==
            SQLITE_OK) {
            // SQLITE_TRANSIENT makes SQLite keep its own copy of the text, so the binding doesn't
            // depend on the lifetime of `tip`.
            sqlite3_bind_text(st, 1, tip.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                out.push_back(OrderedJson::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        }
        // The statement has to go before the connection, since an unfinished one keeps
        // sqlite3_close from closing it. After a failed prepare `st` is null, which finalize
        // accepts.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

private:
    std::string path_;
};

// Gives each test its own service process and database file. The tests drive the manager on one
// side and read the stored reports on the other.
class Telemetry : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The skip leaves SetUp at this point with no service started. TearDown still runs, which
        // is why it tests `svc_` before stopping it.
        if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
        fakes_ = engine::Services::InstallFakes();
        // The process id and the test name in the file name keep test runs that go on at the same
        // time from sharing a database.
        dbPath_ = (std::filesystem::temp_directory_path() /
                   ("zelto-telemetry-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                      .string();
        std::filesystem::remove(dbPath_);
        svc_ = std::make_unique<e2e::Service>(std::vector<std::string>{"--db", dbPath_});
        ASSERT_TRUE(svc_->ready());
        GameState::SocketStatsUrl =
            "ws://127.0.0.1:" + std::to_string(svc_->telemetryPort) + "/socket.io/?EIO=4&transport=websocket";
        // These settings are in place before a test creates its manager. A test that needs other
        // values changes them before it calls ReloadConnection.
        GameState::SocketStatsFreq = 1.0f;
        GameState::ActiveSceneName = [this] { return scene_; };
        db_ = std::make_unique<ServiceDb>(dbPath_);
    }
    void TearDown() override {
        // The service is stopped before its files are removed, as it holds the database open. In
        // WAL mode SQLite keeps "-wal" and "-shm" files beside the main one.
        if (svc_) svc_->Stop();
        GameFixture::TearDown();
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(dbPath_ + ext);
    }

    // Only creates the component. The connection is asked for separately by ReloadConnection, so a
    // test can change the settings in between.
    SocketStatsManager* Manager() {
        auto* go = engine::GameObject::Create("SocketStats");
        return go->AddComponent<SocketStatsManager>();
    }
    bool HasReport(const std::string& tip, const std::function<bool(const OrderedJson&)>& pred) const {
        // Reads the database afresh on each call, so it can serve as the condition that Pump
        // repeats until the report has arrived.
        for (auto& r : db_->Reports(tip))
            if (pred(r)) return true;
        return false;
    }

    engine::FakeServices fakes_;
    std::string dbPath_;
    std::string scene_ = "game2";
    std::unique_ptr<e2e::Service> svc_;
    std::unique_ptr<ServiceDb> db_;
};

TEST_F(Telemetry, RegisterBringsTheDeviceReportWithItsFieldTypes) {
    // The fake hardware is filled in before the connection starts, because the device report goes
    // out on registration.
    fakes_.deviceInfo->hardware.graphicsDeviceID = 4242;
    fakes_.deviceInfo->hardware.graphicsDeviceType = "OpenGLCore";
    fakes_.deviceInfo->hardware.systemMemorySize = 16000;
    GameState::SocketStatsEnabled = true;
    auto* m = Manager();
    m->ReloadConnection();
    for (int n = 0; n < 90; ++n) engine::Engine::Tick(1.0f / 60.0f);  // 1.5 s of game time
    EXPECT_EQ(m->socket(), nullptr) << "the connection starts 2 seconds after the restart, not at once";
    ASSERT_TRUE(e2e::Pump([&] { return HasReport("deviceinfo", [](auto&) { return true; }); }, 8));
    EXPECT_TRUE(Logged("++++++++ SOCKET STATS ++++++++"));
    EXPECT_FALSE(m->thisPlayerId().empty());
    EXPECT_TRUE(Logged("thisPlayerId: " + m->thisPlayerId()));

    OrderedJson d = db_->Reports("deviceinfo").back();
    EXPECT_EQ(d["tip"], "deviceinfo");
    EXPECT_EQ(d["deviceUniqueIdentifier"], "fake-unique-device-id");
    EXPECT_EQ(d["graphicsDeviceID"], 4242);
    // Checked apart from the value, because the JSON comparison would also accept 4242.0.
    EXPECT_TRUE(d["graphicsDeviceID"].is_number_integer());
    EXPECT_EQ(d["systemMemorySize"], 16000);
    EXPECT_EQ(d["graphicsMultiThreaded"], "False") << "the one flag sent as text";
    EXPECT_TRUE(d["supportsShadows"].is_boolean());
    EXPECT_EQ(d["supportsShadows"], true);
    EXPECT_EQ(d["supportsAccelerometer"], true) << "the fake is a phone";
    EXPECT_EQ(d["Applicationplatform"], "Android");
    // Pins the whole set of fields: one added or dropped fails here even when no check above names
    // it.
    EXPECT_EQ(d.size(), 31u) << d.dump();
}

TEST_F(Telemetry, RunEndReportsReachTheServiceCompletedAndFallen) {
    GameState::SocketStatsEnabled = true;
    GameState::OyunMode = OyunMode::Parkour;
    GameState::ParkourMap = ParkourMap::Highline;
    GameState::ControlTypeCache = ControlTypes::Standart;
    auto* m = Manager();
    m->ReloadConnection();
    // Waits for the registration, which brings the id that the reports carry as "playerid".
    ASSERT_TRUE(e2e::Pump([&] { return !m->thisPlayerId().empty(); }, 8));

    // The session reaches the manager only through its link, filled when the manager registered.
    auto& fell = SessionHooks().telemetryPlayerFell;
    ASSERT_TRUE(fell);
    // The arguments are score, seconds, last plane and completion, and they come back below under
    // those keys.
    fell(120, 33, "Plane (4)", "no");
    ASSERT_TRUE(e2e::Pump([&] { return HasReport("playerdustu", [](auto& r) { return r["complete"] == "no"; }); }, 5));
    OrderedJson r = db_->Reports("playerdustu").back();
    EXPECT_EQ(r["score"], 120);
    EXPECT_EQ(r["seconds"], 33);
    EXPECT_EQ(r["lastPlane"], "Plane (4)");
    EXPECT_EQ(r["ServerMapIsim"], "Parkour-Highline");
    EXPECT_EQ(r["gameMode"], "Parkour");
    EXPECT_EQ(r["ControlType"], "Standart");
    EXPECT_EQ(r["playerid"], m->thisPlayerId());
    // The run's fields come right after "playerid".
    std::vector<std::string> keys;
    // OrderedJson keeps the keys in the order in which they were sent, so their positions can be
    // compared.
    for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
    auto at = std::find(keys.begin(), keys.end(), "playerid");
    ASSERT_NE(at, keys.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 5),
              (std::vector<std::string>{"score", "seconds", "lastPlane", "complete"}));

    // The second run differs in "complete", so the report already stored can't satisfy the wait,
    // and back() is then the newer one with 300.
    fell(300, 41, "LevelEnd", "yes");
    ASSERT_TRUE(e2e::Pump([&] { return HasReport("playerdustu", [](auto& r) { return r["complete"] == "yes"; }); }, 5));
    EXPECT_EQ(db_->Reports("playerdustu").back()["score"], 300);
}

TEST_F(Telemetry, OffMeansNoConnectionAndNoReports) {
    GameState::SocketStatsEnabled = false;
    auto* m = Manager();
    m->ReloadConnection();
    // Longer than the 2 seconds between a restart and its connection, so a connection that was
    // going to start would have done so by now.
    e2e::PumpFor(3.5);
    // The three ways of sending are also called directly, since being off has to hold for each of
    // them and not just for the periodic reports. The short pump after them leaves time for a
    // report to arrive before the database is read.
    SessionHooks().telemetryPlayerFell(10, 5, "Plane", "no");
    m->SendStats();
    m->SendDeviceInfo();
    e2e::PumpFor(0.5);
    EXPECT_EQ(m->socket(), nullptr);
    EXPECT_FALSE(m->running());
    EXPECT_TRUE(db_->Reports("deviceinfo").empty());
    EXPECT_TRUE(db_->Reports("playerdustu").empty());
    EXPECT_FALSE(Logged("++++++++ SOCKET STATS ++++++++"));
}

TEST_F(Telemetry, ALaterRestartThatFindsItOffEndsTheConnection) {
    GameState::SocketStatsEnabled = true;
    auto* m = Manager();
    m->ReloadConnection();
    ASSERT_TRUE(e2e::Pump([&] { return !m->thisPlayerId().empty(); }, 8));
    GameState::SocketStatsEnabled = false;
    m->ReloadConnection();
    // The restart has the same 2 second delay, and the switch is read when it runs out. The loop
    // has then ended, but the socket object remains and is only disconnected, so closing is polled
    // for below.
    e2e::PumpFor(2.5);
    EXPECT_FALSE(m->running());
    ASSERT_NE(m->socket(), nullptr);
    EXPECT_TRUE(e2e::Pump([&] { return !m->socket()->IsConnected(); }, 3));
}

TEST_F(Telemetry, AddressThatIsNotASocketAddressIsRefusedWithALogLine) {
    GameState::SocketStatsEnabled = true;
    // The port is that of the running service, so the missing connection comes from the form of
    // the address and not from a server that isn't there.
    GameState::SocketStatsUrl = "http://127.0.0.1:" + std::to_string(svc_->telemetryPort);
    auto* m = Manager();
    m->ReloadConnection();
    e2e::PumpFor(3.0);
    EXPECT_EQ(m->socket(), nullptr);
    EXPECT_TRUE(Logged("telemetry address is not a socket address"));
    EXPECT_TRUE(db_->Reports("deviceinfo").empty());
}

// The service keeps the periodic reports in memory only; what shows from outside is its rate
// limit ("playerstats": 10 a second, bursts of 20). A period of 1 s stays far below it, a period
// of 0.02 s goes over it: the reports come at the configured period.
TEST_F(Telemetry, PeriodicReportsFollowTheConfiguredPeriod) {
    GameState::SocketStatsEnabled = true;
    GameState::SocketStatsFreq = 1.0f;
    auto* m = Manager();
    m->ReloadConnection();
    ASSERT_TRUE(e2e::Pump([&] { return !m->thisPlayerId().empty(); }, 8));
    // About three reports in this time, far below the limit, so the service logs nothing about it.
    e2e::PumpFor(3.0);
    EXPECT_EQ(svc_->CountLog("over its rate limit"), 0u);

    // Up to 50 reports a second against 10 allowed: a burst of 20 would be used up after about
    // half a second. The new period is set before the restart that follows.
    GameState::SocketStatsFreq = 0.02f;
    m->ReloadConnection();
    EXPECT_TRUE(e2e::Pump(
        [&] { return svc_->CountLog("\"playerstats\" from") > 0 && svc_->CountLog("over its rate limit") > 0; }, 8));
}

TEST(TelemetryReports, MenuStatsLeaveOutTheRoomAndMode) {
    // StatsReport is static and takes the id as an argument, so the scene name alone decides here
    // which fields appear, with no manager or connection.
    GameState::ActiveSceneName = [] { return std::string(GameState::MainMenuSceneName); };
    OrderedJson menu = SocketStatsManager::StatsReport("abc");
    EXPECT_FALSE(menu.contains("ServerMapIsim"));
    EXPECT_FALSE(menu.contains("gameMode"));
    EXPECT_EQ(menu["scene"], GameState::MainMenuSceneName);
    EXPECT_FALSE(menu.contains("fps")) << "no frame-rate counter measures anything";
    GameState::ActiveSceneName = [] { return std::string("game2"); };
    OrderedJson game = SocketStatsManager::StatsReport("abc");
    EXPECT_TRUE(game.contains("ServerMapIsim"));
    EXPECT_TRUE(game.contains("gameMode"));
    // The function is global state and is cleared, so that later tests don't inherit this scene
    // name.
    GameState::ActiveSceneName = nullptr;
}

// A separate fixture without the service, because the payloads are handed straight to OnRegister
// and nothing goes over the network.
class TelemetryRegister : public test::GameFixture {};

TEST_F(TelemetryRegister, HostileRegisterPayloadsChangeNothing) {
    auto* m = engine::GameObject::Create("SocketStats")->AddComponent<SocketStatsManager>();
    // A good id is set first, so that a payload wrongly taken would show as a change.
    m->OnRegister(OrderedJson{{"id", "good-id"}});
    ASSERT_EQ(m->thisPlayerId(), "good-id");
    // Payloads that aren't objects, one without an id, and ids of the wrong type, empty, too long
    // at 129 characters or with a line break.
    const std::vector<OrderedJson> bad = {
        OrderedJson(nullptr),
        OrderedJson("just-text"),
        OrderedJson::array({"id"}),
        OrderedJson::object(),
        OrderedJson{{"id", 12345}},
        OrderedJson{{"id", ""}},
        OrderedJson{{"id", std::string(129, 'x')}},
        OrderedJson{{"id", "line\nbreak"}},
        OrderedJson{{"id", OrderedJson{{"nested", 1}}}},
    };
    for (const auto& p : bad) {
        // Cleared for each payload, so the message found below was written for this one and not
        // for an earlier one.
        engine::Log::ClearCaptured();
        m->OnRegister(p);
        EXPECT_EQ(m->thisPlayerId(), "good-id") << p.dump();
        EXPECT_TRUE(Logged("without a usable id")) << p.dump();
    }
    // The payload in the log is cut short, whatever the server sends.
    engine::Log::ClearCaptured();
    // A refused id of 100000 characters must still leave each log entry shorter than 400.
    m->OnRegister(OrderedJson{{"id", std::string(100000, 'y')}});
    for (auto& e : engine::Log::Captured()) EXPECT_LT(e.text.size(), 400u);
}

}  // namespace
}  // namespace zelto
