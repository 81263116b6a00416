// The server-probe screen and its selection rule: real services that answer, a listener that
// never does.
#include <gtest/gtest.h>

#include "online/ServerListManager.h"
#include "online/OnlineMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "shared/GameState.h"
#include "OnlineFixture.h"

namespace zelto::test {
namespace {

using e2e::Pump;

class Probe : public OnlineFixture {
protected:
    void RegisterContent() override {
        RegisterOnlineScenes();
        engine::SceneManager::Register("mainmenu", [](engine::Scene&) {});
    }
    static std::string ActiveScene() {
        auto* s = engine::SceneManager::GetActiveScene();
        // An empty name when no scene is active makes comparisons fail normally instead of reading
        // through null.
        return s ? s->name() : "";
    }
    // A manager over made-up buttons, for the selection rule alone.
    ServerListManager* Manager(const std::vector<std::tuple<std::string, int, double>>& rows) {
        auto* m = engine::GameObject::Create("mgr")->AddComponent<ServerListManager>();
        // Manager and buttons are disabled so that frames do not probe or choose by themselves;
        // the test calls SelectionCheck by hand.
        m->enabled(false);
        for (auto& [label, say, avg] : rows) {
            auto* b = engine::GameObject::Create(label)->AddComponent<BtnServerList>();
            b->enabled(false);
            b->label = label;
            b->address = "ws://" + label + ":1/socket.io/?EIO=4&transport=websocket";
            b->pingsay = say;
            b->avgping = avg;
            // The list keeps the order of the rows, which the tie rule depends on.
            m->serverlist.emplace_back(b);
        }
        return m;
    }
};

TEST_F(Probe, TheBuiltInListReadsItsHostsFromTheSettings) {
    engine::Settings::Declare("probeHosts.tr", "", "test");
    engine::Settings::Declare("probeHosts.ovh-fr", "", "test");
    std::string err;
    engine::Settings::Set("probeHosts.tr", "tr.example", "test", err);
    engine::Settings::Set("probeHosts.ovh-fr", "10.1.2.3:4000", "test", err);
    auto list = ServerListManager::BuiltInServers();
    std::vector<std::pair<std::string, std::string>> want = {
        {"tr", "ws://tr.example:3000/socket.io/?EIO=4&transport=websocket"},
        {"ovh-fr", "ws://10.1.2.3:4000/socket.io/?EIO=4&transport=websocket"},
        {"127", "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket"}};
    EXPECT_EQ(list, want);
}

TEST_F(Probe, AnsweringServersAreMeasuredAndASilentOneNeverCounts) {
    SKIP_WITHOUT_SERVICE();
    auto a = StartService({"--bench"});
    auto b = StartService({"--bench"});
    e2e::SilentListener silent;
    // Otherwise the screen could choose and leave by itself before the test has read the
    // measurements.
    ServerListManager::AutoSelectServer = false;
    BuildServersScene();
    auto* m = engine::GameObject::FindObjectOfType<ServerListManager>();
    ASSERT_TRUE(m);
    // The silent server sits between the two that answer, so a result stored under the wrong index
    // would show up.
    m->servers = {{"a", Url(*a)}, {"dead", "ws://127.0.0.1:" + std::to_string(silent.port())}, {"b", Url(*b)}};
    ASSERT_TRUE(Pump([&] { return m->serverlist.size() == 3; }, 2));
    auto btn = [&](size_t n) { return m->serverlist[n].get(); };
    EXPECT_EQ(btn(1)->gameObject().name, "socketio-dead");
    // Five answers is the mark at which a choice is made; with four each, the rule test below
    // expects none.
    ASSERT_TRUE(Pump([&] { return btn(0)->pingsay >= 5 && btn(2)->pingsay >= 5; }, 20));
    EXPECT_EQ(btn(1)->pingsay, 0);
    // 999 is the average a button starts with, so a server that never answers keeps it.
    EXPECT_EQ(btn(1)->avgping, 999);
    EXPECT_LT(btn(0)->avgping, 500);
    EXPECT_EQ(btn(0)->txt_players.Get(*btn(0))->text().find(" players") != std::string::npos, true);
    // Real latencies differ from run to run, so the expected winner is worked out from the
    // measured averages. No frame runs before SelectionCheck, so it sees the same numbers. The <=
    // mirrors the rule that the first wins a tie.
    const std::string want = btn(0)->avgping <= btn(2)->avgping ? "a" : "b";
    const std::string wantUrl = want == "a" ? Url(*a) : Url(*b);
    m->SelectionCheck();
    EXPECT_EQ(ServerListManager::SelectedServerName, want);
    EXPECT_EQ(ServerListManager::SelectedServerAdress, wantUrl);
    EXPECT_EQ(GameState::ServerURL, wantUrl);
    ASSERT_TRUE(Pump([] { return ActiveScene() == "mainmenu"; }, 2));
}

TEST_F(Probe, TheLowestAverageAmongAnsweredWinsAndTheFirstOnATie) {
    // A choice needs one server with at least five answers; then the lowest average wins among
    // those with at least one. In the last row a has 7 answers and opens the choice, yet b wins
    // with 5.0 against 10.0 after only two answers.
    struct Case {
        std::vector<std::tuple<std::string, int, double>> rows;
        std::string chosen;  // "" = no choice yet
    } cases[] = {
        {{{"a", 5, 40.0}, {"b", 5, 20.0}, {"c", 3, 30.0}}, "b"},
        {{{"a", 5, 20.0}, {"b", 5, 20.0}}, "a"},
        {{{"a", 0, 1.0}, {"b", 5, 80.0}}, "b"},  // never answered: never chosen, whatever its average
        {{{"a", 4, 10.0}, {"b", 4, 20.0}}, ""},
        {{{"a", 7, 10.0}, {"b", 2, 5.0}}, "b"},  // the mark passed between checks; any answered server competes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The selection is static and would carry over from the previous case; the row without a
        // choice expects the name "local".
        ServerListManager::ResetForTests();
        const std::string url = GameState::ServerURL;
        auto* m = Manager(c.rows);
        m->SelectionCheck();
        // The scene change requested by SelectionCheck needs frames to take effect.
        e2e::PumpFor(0.05);
        if (c.chosen.empty()) {
            EXPECT_EQ(ServerListManager::SelectedServerName, "local");
            EXPECT_EQ(GameState::ServerURL, url);
        } else {
            EXPECT_EQ(ServerListManager::SelectedServerName, c.chosen);
            EXPECT_EQ(ActiveScene(), "mainmenu");
        }
        for (auto* go : engine::GameObject::FindAll(true)) engine::GameObject::Destroy(go);
        // Lets the destroyed objects go before the next case creates its own manager and buttons.
        e2e::PumpFor(0.02);
    }
}

TEST_F(Probe, TheAverageIsThePlainMeanOfAnsweredProbes) {
    auto* b = engine::GameObject::Create("b")->AddComponent<BtnServerList>();
    b->enabled(false);
    b->OnPong(500);  // no probe out: not a latency
    EXPECT_EQ(b->pingsay, 0);
    EXPECT_EQ(b->avgping, 999);
    for (double ping : {10.0, 20.0, 60.0}) {
        // Each pong is measured against the last send time: 1010, 1020 and 1060 against 1000 give
        // 10, 20 and 60, whose mean is 30. If the second answers counted too, there would be six
        // values with a mean of 30.5.
        b->Sent(1000);
        b->OnPong(1000 + ping);
        b->OnPong(1000 + ping + 1);  // a second answer to one probe is not counted
    }
    EXPECT_EQ(b->pingsay, 3);
    EXPECT_NEAR(b->avgping, 30.0, 1e-4);
}

}  // namespace
}  // namespace zelto::test
