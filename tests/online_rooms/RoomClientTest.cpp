// The room client in one room of the real game service with a second member played by zelto-sio.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "level/TimeManager.h"
#include "level/objects/LevelObjectLinks.h"
#include "level/objects/Trap.h"
#include "level/objects/TrapManager.h"
#include "level/objects/TrapTrigger.h"
#include "online/Network.h"
#include "online/NetworkTransformUpdate.h"
#include "online/ServerAddress.h"
#include "online/RoomScene.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/net/SocketIO.h"
#include "platform/services/Services.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"
#include "support/GameFixture.h"
#include "support/ServiceProcess.h"

namespace zelto::test {
namespace {

using e2e::Pump;
using e2e::PumpFor;
using engine::OrderedJson;

// The other room member: zelto-sio, fed JSON lines, printing every event it gets.
class Peer {
public:
    explicit Peer(const std::string& url) {
#ifdef ZELTO_SIO_PATH
        proc = std::make_unique<e2e::ChildProcess>(ZELTO_SIO_PATH, std::vector<std::string>{url});
#endif
    }
    void Emit(const std::string& name, const OrderedJson& data) {
        proc->WriteLine(OrderedJson{{"emit", name}, {"data", data}}.dump());
    }
    std::vector<OrderedJson> Of(const std::string& name) const {
        std::vector<OrderedJson> out;
        for (auto& l : proc->Out()) {
            auto j = OrderedJson::parse(l, nullptr, false);
            if (j.is_object() && j.value("event", "") == name) out.push_back(j["data"]);
        }
        return out;
    }
    // Waits (pumping the engine) for an event of `name` satisfying pred.
    bool Wait(const std::string& name, const std::function<bool(const OrderedJson&)>& pred, double seconds) {
        return Pump(
            [&] {
                for (auto& d : Of(name))
                    if (pred(d)) return true;
                return false;
            },
            seconds);
    }
    std::string Id() const {
        auto r = Of("register");
        return r.empty() ? "" : r.back().value("id", "");
    }
    std::unique_ptr<e2e::ChildProcess> proc;
};

class RoomClient : public GameFixture {
protected:
    RoomClient() : GameFixture(EngineParts{.ui = true, .seed = 7u}) {}

    void SetUp() override {
        GameFixture::SetUp();
#ifndef ZELTO_SIO_PATH
        GTEST_SKIP() << "zelto-sio is not part of this build";
#endif
        if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
        fakes_ = engine::Services::InstallFakes();
        SelectHighlineRun();
    }

    void StartService(const std::vector<std::string>& args = {}) {
        svc = std::make_unique<e2e::Service>(args);
        ASSERT_TRUE(svc->ready());
        GameState::ServerURL = svc->SocketUrl() + "/socket.io/?EIO=4&transport=websocket";
    }

    // The game client as "game2" holds it, with a player body to send, joined to the room.
    Network* Join() {
        player = engine::GameObject::Create("Player");
        player->transform().position({1, 2, 3});
        BuildGame2Online(*engine::SceneManager::GetActiveScene());
        auto* n = Network::i.get();
        NetworkTransformUpdate::i->player = player;
        EXPECT_TRUE(Pump([n] { return n->inRoom && !n->thisPlayerId.empty(); }, 10));
        EXPECT_TRUE(svc->WaitLog(n->thisPlayerId + " joined Parkour-Highline", 5));
        return n;
    }
    // The second member in the same room, with a description.
    Peer& PeerJoins(const std::string& nick = "Peer") {
        peer = std::make_unique<Peer>(svc->SocketUrl());
        peer->Emit("joinroom", {{"room", "Parkour-Highline"}});
        peer->Emit("playerinfo", {{"nick", nick}, {"rank_str", "Silver"}, {"rank_id", 2}, {"score", 5}});
        EXPECT_TRUE(Pump([this] { return !peer->Id().empty(); }, 10));
        return *peer;
    }

    engine::FakeServices fakes_;
    std::unique_ptr<e2e::Service> svc;
    std::unique_ptr<Peer> peer;
    engine::GameObject* player = nullptr;
};

TEST_F(RoomClient, PosesGoOutOnlyWhenChangedAndComeBackFromThePeer) {
    StartService();
    auto* n = Join();
    Peer& p = PeerJoins();
    // The forced pose of the join reached the room.
    ASSERT_TRUE(p.Wait(
        "playersPos", [&](const OrderedJson& d) { return d["res"].contains(n->thisPlayerId); }, 5));
    // Standing still: nothing more goes out ("move" is counted by the client's log-free path, so
    // the peer's view is what counts).
    PumpFor(0.6);
    const size_t still = p.Of("playersPos").size();
    PumpFor(1.0);
    EXPECT_EQ(p.Of("playersPos").size(), still) << "a player standing still sent poses";
    // Turning in place is a change.
    player->transform().rotation(engine::Quaternion::Euler({0, 90, 0}));
    ASSERT_TRUE(p.Wait(
        "playersPos",
        [&](const OrderedJson& d) {
            auto& e = d["res"][n->thisPlayerId];
            return e.is_object() && std::abs(e.value("ry", 0.0) - 0.7071) < 0.01;
        },
        3));
    player->transform().position({40, 2, 3});
    ASSERT_TRUE(p.Wait(
        "playersPos",
        [&](const OrderedJson& d) {
            auto& e = d["res"][n->thisPlayerId];
            return e.is_object() && e.value("x", 0.0) == 40.0;
        },
        3));

    // The peer moves: the roster lists it and its pose reaches the avatar hook.
    std::vector<PoseRecord> got;
    Network::Links().playerPos = [&](const PoseRecord& r, engine::GameObject*) { got.push_back(r); };
    p.Emit("move",
           {{"x", 7.5}, {"y", 1}, {"z", -2}, {"lx", 0}, {"ly", 0}, {"lz", 0}, {"ry", 0}, {"rw", 1}, {"pr", "-"}});
    ASSERT_TRUE(Pump([&] { return !got.empty(); }, 5));
    EXPECT_EQ(got.back().id, p.Id());
    EXPECT_FLOAT_EQ(got.back().x, 7.5f);
    for (auto& r : got) EXPECT_NE(r.id, n->thisPlayerId);
    ASSERT_FALSE(Network::AllPlayers.empty());
}

TEST_F(RoomClient, LevelCompleteCarriesTheCutNickAndTheKingOncePerSecond) {
    StartService({"--zelto-bin", e2e::Service::FakeRunner()});
    // The run's replay goes with its time; the stand-in runner replays it to the same time.
    SessionHooks().runReplay = [] {
        return std::string(R"({"print":{"verified":true,"reason":"","scene":"gameHighline","mapHash":"h",)"
                           R"("finished":true,"time":12.4,"score":120,"claimedTime":12.4,"claimedScore":120,)"
                           R"("room":"Parkour-Highline"}})");
    };
    auto* n = Join();
    Peer& p = PeerJoins();
    TimeManager::hudTimeFloat = 12.4f;
    TimeManager::hudTime = "00:12.400";
    PumpFor(1.1);  // clear of the one-second guard from process start
    n->SendLevelComplete("ABCDEFGHIJKLMNOPQRST", 120, 12.0f);
    n->SendLevelComplete("ABCDEFGHIJKLMNOPQRST", 130, 12.0f);  // 0 s later: dropped
    ASSERT_TRUE(p.Wait(
        "levelcomplete", [](const OrderedJson&) { return true; }, 5));
    ASSERT_TRUE(p.Wait(
        "chatking", [](const OrderedJson&) { return true; }, 5));
    PumpFor(0.5);
    auto lc = p.Of("levelcomplete");
    ASSERT_EQ(lc.size(), 1u);
    EXPECT_EQ(lc[0]["res"]["nick"], "ABCDEFGHIJKLMNO [00:12.400]");
    EXPECT_EQ(lc[0]["res"]["score"], 120);
    EXPECT_EQ(p.Of("chatking").at(0)["newking"], "ABCDEFGHIJKLMNO");
    EXPECT_EQ(LogCount("SendLevelComplete iptal seri gonderme koruma"), 1);
    // The room's list comes back from the report, under the uncut stored nick: the service kept
    // it once the replay agreed.
    ASSERT_TRUE(Pump([] { return Network::scoresData.find("\"Tester\"") != std::string::npos; }, 5));
    EXPECT_TRUE(Network::scoresChanged);
    EXPECT_TRUE(svc->WaitLog("in Parkour-Highline: 12.3", 1) && svc->WaitLog("s verified by replay (created)", 1));

    // Under half a second the nick goes out whole, and the session's seam reaches the client.
    TimeManager::hudTimeFloat = 0.4f;
    TimeManager::hudTime = "00:00.400";
    PumpFor(1.1);
    ASSERT_TRUE(SessionHooks().sendLevelComplete);
    SessionHooks().sendLevelComplete("ABCDEFGHIJKLMNOPQRST", 9, 0.4f);
    ASSERT_TRUE(p.Wait(
        "levelcomplete", [](const OrderedJson& d) { return d["res"]["nick"] == "ABCDEFGHIJKLMNOPQRST"; }, 5));
}

TEST_F(RoomClient, ARaceWinnerEliminatesTheOthers) {
    StartService();
    Join();
    Peer& p = PeerJoins();
    std::vector<std::string> kings;
    Network::Links().king = [&](const std::string& k, const std::string&) { kings.push_back(k); };
    GameState::DieOnLevelComplete = true;
    p.Emit("levelcomplete", {{"nick", "Peer [00:03.000]"}, {"score", 3}, {"time", 3}});
    ASSERT_TRUE(Pump([&] { return !kings.empty(); }, 5));
    EXPECT_EQ(kings.back(), "Peer [00:03.000]");
    EXPECT_TRUE(Logged("DieOnLevelComplete: nick: Peer [00:03.000] Prefs.ServerNick: Tester"));
}

class RoomTraps : public RoomClient {
protected:
    // A map with two traps and their triggers, as the trap manager lists them.
    void BuildTraps() {
        auto* mgr = engine::GameObject::Create("TrapManager");
        auto* tm = mgr->AddComponent<TrapManager>();
        for (int k = 0; k < 2; ++k) {
            auto* t = engine::GameObject::Create("Trap" + std::to_string(k));
            tm->ListTraps.emplace_back(t->AddComponent<Trap>());
            auto* g = engine::GameObject::Create("Trigger" + std::to_string(k));
            auto* trig = g->AddComponent<TrapTrigger>();
            trig->trap = tm->ListTraps.back();
            tm->ListTrapsTriggers.emplace_back(trig);
        }
        PumpFor(0.1);  // triggers start and learn their numbers
    }
    static int Plays(int k) { return LogCount("Trap 'Trap" + std::to_string(k) + "': no animator to play"); }
};

TEST_F(RoomTraps, ATrapPlaysOnceWhenTheRoomEchoesItAndNeverWithoutTheEcho) {
    StartService();
    Join();
    Peer& p = PeerJoins();
    BuildTraps();
    auto* trig = TrapManager::i->ListTrapsTriggers[1].get();
    trig->ActivateTrapTrigger();
    EXPECT_EQ(Plays(1), 0) << "played before the room answered";
    ASSERT_TRUE(p.Wait(
        "trap", [](const OrderedJson& d) { return d["trapIdx"] == 1 && d["nick"] == "Tester"; }, 5));
    ASSERT_TRUE(Pump([] { return Plays(1) == 1; }, 5));
    PumpFor(0.5);
    EXPECT_EQ(Plays(1), 1);
    EXPECT_EQ(Plays(0), 0);

    // A trap number the map does not have (or a huge one) is ignored, not played.
    p.Emit("trap", {{"trapIdx", 0}, {"nick", "Peer"}});
    ASSERT_TRUE(Pump([] { return Plays(0) == 1; }, 5));

    // The server goes silent for this connection (and takes it out of the room): the trap goes
    // out, nothing comes back, nothing plays.
    Network::failtime = 1000;  // keep the watch from rebuilding the connection meanwhile
    Network::i->SendCommand("go_silent");
    ASSERT_TRUE(svc->WaitLog(" is silent now", 5));
    TrapManager::i->ListTrapsTriggers[0]->ActivateTrapTrigger();
    EXPECT_EQ(LogCount("-- SendTrapActivated: 0"), 1);
    PumpFor(1.5);
    EXPECT_EQ(Plays(0), 1) << "a trap the room did not echo was played";
}

TEST_F(RoomClient, ChatBothWaysIsCutAndShownAsText) {
    StartService();
    auto* n = Join();
    Peer& p = PeerJoins();
    struct Line {
        std::string kind, nick, text;
    };
    std::vector<Line> lines;
    Network::Links().chatLine = [&](const std::string& k, const std::string& who, const std::string& t) {
        lines.push_back({k, who, t});
    };
    const std::string hundred(100, 'm');
    n->SendMessage(hundred, "ABCDEFGHIJKLMNOPQRST");
    ASSERT_TRUE(p.Wait(
        "chatmessage", [](const OrderedJson&) { return true; }, 5));
    auto sent = p.Of("chatmessage").at(0);
    EXPECT_EQ(sent["msg"].get<std::string>(), std::string(80, 'm'));
    EXPECT_EQ(sent["nick"], "ABCDEFGHIJKLMNO");

    p.Emit("chatmessage", {{"msg", "<size=400>big</size> <color=red>red"}, {"nick", "<b>Bob</b>"}});
    ASSERT_TRUE(Pump([&] { return lines.size() >= 2; }, 5));
    const Line& in = lines.back();
    EXPECT_EQ(in.kind, "chatmessage");
    EXPECT_EQ(in.text, "big red");
    EXPECT_EQ(in.nick, "Bob");
    EXPECT_EQ(in.text.find('<'), std::string::npos);
}

TEST_F(RoomClient, ALeaverIsDroppedFromTheAvatarMap) {
    StartService();
    auto* n = Join();
    std::vector<std::string> left;
    Network::Links().playerInfo = [](const PlayerInfoRecord& r, engine::GameObject* existing) {
        return existing ? existing : engine::GameObject::Create("Avatar-" + r.row.nick);
    };
    Network::Links().playerLeft = [&](const std::string& id) { left.push_back(id); };
    Peer& p = PeerJoins("Leaver");
    const std::string id = p.Id();
    ASSERT_TRUE(Pump([&] { return n->players.count(id) == 1; }, 5));
    EXPECT_EQ(n->players.count(n->thisPlayerId), 0u) << "an avatar for ourselves";
    engine::Handle<engine::GameObject> avatar = n->players[id];
    ASSERT_EQ(avatar->name, "Avatar-Leaver");
    p.proc->CloseStdin();  // zelto-sio leaves cleanly
    ASSERT_TRUE(Pump([&] { return n->players.count(id) == 0; }, 8));
    PumpFor(0.1);
    EXPECT_FALSE(avatar.get()) << "the avatar was not destroyed";
    EXPECT_EQ(left, std::vector<std::string>{id});
}

TEST_F(RoomClient, ASilentServerIsRebuiltAfterFailtime) {
    StartService();
    Network::failtime = 3.0f;
    auto* n = Join();
    const std::string first = n->thisPlayerId;
    // The clock every second keeps the connection as it is.
    PumpFor(4.5);
    EXPECT_FALSE(Logged("ConnectionCheck FAIL"));
    EXPECT_TRUE(Network::connectionChecked);
    n->SendCommand("go_silent");
    ASSERT_TRUE(Pump([] { return Logged("ConnectionCheck FAIL - diff: "); }, 8));
    ASSERT_TRUE(Pump([&] { return n->inRoom && n->thisPlayerId != first; }, 10)) << "no new connection";
    EXPECT_TRUE(svc->WaitLog(n->thisPlayerId + " joined Parkour-Highline", 5));
    EXPECT_EQ(n->thisPlayerIds.size(), 2u);
}

TEST_F(RoomClient, TheServerClockEveryFiveSecondsIsNeverAFailure) {
    StartService({"--servertime-ms", "5000"});
    auto* n = Join();
    PumpFor(8);
    EXPECT_FALSE(Logged("ConnectionCheck FAIL"));
    (void)n;
}

TEST_F(RoomClient, TheSaveDocumentGoesOutSignedInAndStaysHomeSignedOut) {
    StartService();
    Join();
    ASSERT_TRUE(Pump([] { return LogCount("Social.localUser.authenticated save kaydedilmiyor") >= 1; }, 5));
    EXPECT_FALSE(Logged("+++ SendSaveData()"));
    Network::i->StartConnection();  // signed in this time
    fakes_.signIn->Authenticate([](bool) {});
    ASSERT_TRUE(Pump([] { return LogCount("+++ SendSaveData()") >= 1; }, 10));
    EXPECT_TRUE(svc->WaitLog("savedata", 5));
}

// Two servers of one room, each holding one player (the configuration's capacity), the first
// listing the second as its peer; the room lookup is asked of the first.
class RoomFull : public RoomClient {
protected:
    void StartServers(bool secondFull) {
        const std::string docs = ::testing::TempDir() + "room-full-docs";
        std::filesystem::create_directories(docs);
        { std::ofstream(docs + "/zelto-config.json") << R"({"maxplayer": 1})"; }
        second = std::make_unique<e2e::Service>(std::vector<std::string>{"--docs-dir", docs, "--server-name", "b"});
        ASSERT_TRUE(second->ready());
        svc = std::make_unique<e2e::Service>(std::vector<std::string>{
            "--docs-dir", docs, "--server-name", "a", "--peer", "b=127.0.0.1:" + std::to_string(second->roomPort)});
        ASSERT_TRUE(svc->ready());
        engine::Settings::Declare("infoBase", svc->HttpBase(), "test");
        std::string err;
        engine::Settings::Set("infoBase", svc->HttpBase(), "test", err);
        ConfigApi::ResetForTests();
        GameState::ServerURL = Url(*svc);
        GameState::ServerName = "a";
        fillers.push_back(Fill(svc->SocketUrl()));
        if (secondFull) fillers.push_back(Fill(second->SocketUrl()));
    }
    static std::string Url(const e2e::Service& s) {
        return GameServerSocketUrl("127.0.0.1:" + std::to_string(s.roomPort));
    }
    // A player already in the room on that server.
    std::unique_ptr<Peer> Fill(const std::string& url) {
        auto p = std::make_unique<Peer>(url);
        p->Emit("joinroom", {{"room", "Parkour-Highline"}});
        EXPECT_TRUE(p->Wait(
            "connectToRoom", [](const OrderedJson&) { return true; }, 10));
        return p;
    }
    Network* Build() {
        player = engine::GameObject::Create("Player");
        BuildGame2Online(*engine::SceneManager::GetActiveScene());
        NetworkTransformUpdate::i->player = player;
        Network::Links().chatLine = [this](const std::string& kind, const std::string&, const std::string& text) {
            lines.push_back(kind + " " + text);
        };
        return Network::i.get();
    }
    static std::string Refused(const std::string& name, const e2e::Service& s) {
        return "roomfull: Parkour-Highline is full (1 players) on " + name + " " + Url(s) +
               "; looking for another server";
    }
    std::unique_ptr<e2e::Service> second;
    std::vector<std::unique_ptr<Peer>> fillers;
    std::vector<std::string> lines;
};

TEST_F(RoomFull, ARefusedJoinMovesToTheRoomsNextServer) {
    StartServers(false);
    auto* n = Build();
    ASSERT_TRUE(Pump([n] { return n->inRoom; }, 15)) << "never joined anywhere";
    EXPECT_TRUE(Logged(Refused("a", *svc)));
    EXPECT_TRUE(Logged("roomfull: trying b " + Url(*second) + " for Parkour-Highline"));
    EXPECT_EQ(GameState::ServerURL, Url(*second));
    EXPECT_TRUE(second->WaitLog(n->thisPlayerId + " joined Parkour-Highline", 5));
    EXPECT_EQ(LogCount(Refused("a", *svc)), 1);
    EXPECT_EQ(LogCount("roomfull: trying "), 1);
    EXPECT_TRUE(n->RefusedServers().empty()) << "a join keeps the refusals of the search before it";
    // The roster of the second server's room: ourselves alone.
    ASSERT_TRUE(Pump([] { return Network::AllPlayers.size() == 1; }, 5));
}

TEST_F(RoomFull, WhenNoServerHasRoomThePlayerIsToldAndTheRunStaysOffline) {
    StartServers(true);
    auto* n = Build();
    ASSERT_TRUE(Pump([n] { return n->OfflineRoomFull(); }, 20)) << "the client never gave up";
    // The first server is asked again after the second refused; it lists only the second, which
    // has just refused: nobody is tried twice.
    EXPECT_EQ(LogCount(Refused("a", *svc)), 1);
    EXPECT_EQ(LogCount(Refused("b", *second)), 1);
    EXPECT_EQ(LogCount("roomfull: trying "), 1);
    EXPECT_TRUE(
        Logged("roomfull: no server has room for Parkour-Highline (the lookup lists no other server); "
               "playing offline"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "chatinfo All servers full for Parkour-Highline, playing offline");
    // Offline for the rest of the run: no new connection, no new lookup, the watch is quiet.
    const size_t a = svc->Connections(), b = second->Connections();
    const int lookups = LogCount("mapUrl: ");
    PumpFor(Network::kWatchPeriod * 2 + 1);
    EXPECT_EQ(svc->Connections(), a);
    EXPECT_EQ(second->Connections(), b);
    EXPECT_EQ(LogCount("mapUrl: "), lookups);
    EXPECT_FALSE(n->inRoom);
    EXPECT_FALSE(n->Connected());
    EXPECT_FALSE(Logged("ConnectionCheck"));
}

}  // namespace
}  // namespace zelto::test
