// `zelto --headless` against the real game service, in real time, as a player's device talks to
// it: the save mirror across a reinstall and a second device, the configuration document, the
// server directory and online counts, and the telemetry's run-end report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "support/ChildProcess.h"
#include "support/ServiceProcess.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

struct Played {
    int code = -1;
    std::string output;
    Json summary;
    bool Logged(const std::string& text) const {
        for (const Json& l : summary.value("log", Json::array()))
            if (l.value("text", "").find(text) != std::string::npos) return true;
        return false;
    }
};

class OnlineScenario : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("zelto-online-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A device: its own data folder, the account `account` signed in (the save document's id).
    Played Play(const e2e::Service& svc, const std::string& device, Json scenario, const std::string& account) {
        Json settings = scenario.value("settings", Json::object());
        settings["online"] = true;
        settings["infoBase"] = svc.HttpBase();
        settings["configHost"] = svc.HttpBase();
        settings["player.id"] = account;
        scenario["settings"] = settings;
        scenario["realtime"] = true;
        const fs::path scen = dir / (device + ".json");
        std::ofstream(scen) << scenario.dump();
        const fs::path trace = dir / (device + ".trace");
        auto c = zelto::test::RunCommand(std::string(ZELTO_BIN) + " --headless --data-dir " + (dir / device).string() +
                                         " --scenario " + scen.string() + " --trace " + trace.string());
        Played r{c.code, c.output, Json()};
        std::ifstream in(trace);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        if (!last.empty()) r.summary = Json::parse(last, nullptr, false).value("summary", Json::object());
        return r;
    }

    static Json Menu(double seconds, Json prefs = Json::object()) {
        return Json{{"scene", "mainmenu"}, {"seconds", seconds}, {"prefs", prefs}};
    }

    std::string Docs(const std::string& config) {
        fs::create_directories(dir / "docs");
        std::ofstream(dir / "docs" / "zelto-config.json") << config;
        return (dir / "docs").string();
    }
};

TEST_F(OnlineScenario, AReinstalledDeviceGetsItsProgressBackAndALaggingDeviceNeverOverwritesIt) {
    e2e::Service svc;
    ASSERT_TRUE(svc.ready());
    const std::string account = "acct-7788990011";

    Played first = Play(svc, "phone", Menu(4, {{"coin", 250}, {"toplam_sure", 300}, {"toplam_puan", 4200}}), account);
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_TRUE(first.Logged("OnSaveData tslocal < ts degil restore yapilmayacak")) << first.output;

    // Reinstall: the data folder is gone; the service's copy comes back, and the menu reloads.
    fs::remove_all(dir / "phone");
    Played again = Play(svc, "phone", Menu(4), account);
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_TRUE(again.Logged("Savedata RESTORED!")) << again.output;
    const Json& prefs = again.summary["prefs"];
    EXPECT_EQ(prefs.value("coin", -1), 250);
    EXPECT_EQ(prefs.value("toplam_sure", -1), 300);
    EXPECT_EQ(prefs.value("toplam_puan", -1), 4200);
    EXPECT_EQ(prefs.value("TutorialStatus", ""), "True");

    // A second device of the same account with less play time: it is brought level, the service
    // keeps the copy with more play time.
    Played tablet = Play(svc, "tablet", Menu(4, {{"coin", 5}, {"toplam_sure", 100}}), account);
    ASSERT_EQ(tablet.code, 0) << tablet.output;
    EXPECT_TRUE(tablet.Logged("Savedata RESTORED!"));
    EXPECT_EQ(tablet.summary["prefs"].value("coin", -1), 250);
    fs::remove_all(dir / "fresh");
    Played fresh = Play(svc, "fresh", Menu(4), account);
    EXPECT_EQ(fresh.summary["prefs"].value("toplam_sure", -1), 300);
    EXPECT_EQ(fresh.summary["prefs"].value("coin", -1), 250);
}

TEST_F(OnlineScenario, TheConfigurationDocumentSetsTheSilenceLimitAndTheRoomCapacity) {
    e2e::Service svc({"--docs-dir", Docs(R"({"failtime": 9.5, "maxplayer": 8})")});
    ASSERT_TRUE(svc.ready());
    Played r = Play(svc, "a", Menu(3), "acct-1234567");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(r.Logged("Network.failtime: 9.5")) << r.output;
    EXPECT_EQ(r.summary["state"].value("maxplayer", -1), 8);
    // The directory: the menu's server drawn from it, the menu connection up.
    EXPECT_TRUE(r.Logged("random Server url: " + svc.SocketUrl()));
    EXPECT_TRUE(r.Logged("connected... mainmenu socket"));
    EXPECT_TRUE(r.Logged("Succesfully registered, with id: "));
}

TEST_F(OnlineScenario, TheMenuReadsTheOnlineCountsAndLooksUpTheRoomsServerWhenAGameStarts) {
    e2e::Service other;
    ASSERT_TRUE(other.ready());
    e2e::Service svc({"--peer", "eu-2=127.0.0.1:" + std::to_string(other.roomPort)});
    ASSERT_TRUE(svc.ready());
    Json menu = Menu(7);
    // Clicking a map once the counts are in (the menu's tiles; with rooms in the counts the room's
    // server is looked up first, which the menu's own tests cover).
    menu["actions"] = Json::array({Json{{"t", 5.4}, {"click", "btnModeParkour"}},
                                   Json{{"t", 5.5}, {"click", "map Parkour-Highline"}}});
    Played r = Play(svc, "a", menu, "acct-1234567");
    ASSERT_EQ(r.code, 0) << r.output;
    // The count document arrived (its body is logged) and was read.
    EXPECT_TRUE(r.Logged("\"roomlimit\"")) << r.output;
    EXPECT_TRUE(r.summary["state"].contains("totalOnline"));
    EXPECT_TRUE(r.Logged("server name e2e"));
    EXPECT_TRUE(r.Logged("server name eu-2"));
    EXPECT_TRUE(r.Logged("map: Parkour-Highline"));
    EXPECT_EQ(r.summary.value("scene", ""), "gameHighline") << r.output;
}

TEST_F(OnlineScenario, TheTelemetryServerReceivesTheRunEndReport) {
    const int telemetryPort = e2e::UnusedPort();
    const std::string url = "ws://127.0.0.1:" + std::to_string(telemetryPort) + "/socket.io/?EIO=4&transport=websocket";
    e2e::Service svc({"--telemetry-port", std::to_string(telemetryPort), "--docs-dir",
                      Docs(R"({"SocketStatsEnabled": true, "SocketStatsUrl": ")" + url + R"("})")});
    ASSERT_TRUE(svc.ready());
    // Walking backwards off the start platform of Highline: a fall ends the run.
    Json game{{"state", {{"OyunMode", "Parkour"}, {"ParkourMap", "Highline"}}},
              {"scene", "game2"},
              {"seconds", 8},
              {"prefs", {{"ControlType", 4}, {"privacy2", "True"}}},
              {"actions", Json::array({Json{{"t", 3.0}, {"key", "S"}, {"down", true}}})}};
    Played r = Play(svc, "a", game, "acct-1234567");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(svc.WaitLog("\"playerstats\" deviceinfo", 2)) << r.output;
    EXPECT_TRUE(svc.WaitLog("\"playerstats\" playerdustu", 2)) << r.output;
    EXPECT_EQ(r.summary["prefs"].value("toplam_oyun", 0), 1);
}

}  // namespace
