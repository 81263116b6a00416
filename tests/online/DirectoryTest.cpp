// The server directory, the server panel and the room lookup against the real game service; the
// documents it never sends from a LocalHttp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "online/InfoServer.h"
#include "online/OnlineMenu.h"
#include "online/ServerDirectory.h"
#include "online/ServerListPanel.h"
#include "platform/core/Random.h"
#include "platform/net/Http.h"
#include "platform/net/SocketIO.h"
#include "shared/GameState.h"
#include "support/ServiceProcess.h"
#include "LocalHttp.h"
#include "OnlineFixture.h"

namespace zelto::test {
namespace {

using e2e::Pump;

class Directory : public OnlineFixture {
protected:
    // Waits for both signs: no request still in flight and the directory marked as fetched. The
    // flag stays false for an unusable directory, so tests of such answers need a wait of their
    // own, or this one runs into its time limit and returns false.
    bool FetchAndWait() {
        ServerDirectory::Fetch();
        return Pump([] { return engine::Http::InFlight() == 0 && ServerDirectory::Fetched(); }, 10);
    }
    // Object names in the panel's own button order. Without a panel the list is empty, so a
    // comparison fails with a readable difference and nothing is dereferenced.
    static std::vector<std::string> PanelNames() {
        std::vector<std::string> out;
        if (auto* p = ServerListPanelManager::i.get())
            for (auto* b : p->Buttons()) out.push_back(b->gameObject().name);
        return out;
    }
};

TEST_F(Directory, FetchFillsTheDirectoryInOrderAndDrawsOneOfItsServers) {
    SKIP_WITHOUT_SERVICE();
    // The service lists itself first and then its peers in argument order, which gives three
    // entries. The space in "us 2" checks that a name reaches the list and the button unchanged.
    auto svc =
        StartService({"--server-name", "eu-1", "--peer", "tr-1=127.0.0.1:4001", "--peer", "us 2=127.0.0.1:4002"});
    InfoBase(svc->HttpBase());
    BuildMenuOnline();
    ASSERT_TRUE(FetchAndWait());

    ASSERT_EQ(GameState::GameServers.size(), 3u);
    EXPECT_EQ(GameState::GameServers[0].name, "eu-1");
    EXPECT_EQ(GameState::GameServers[0].url, Url(*svc));
    EXPECT_EQ(GameState::GameServers[2].name, "us 2");
    // The draw is random, so the test asks only that the chosen address and name belong to the
    // same entry.
    bool drawnIsListed = false;
    for (auto& s : GameState::GameServers)
        drawnIsListed |= s.url == GameState::ServerURL && s.name == GameState::ServerName;
    EXPECT_TRUE(drawnIsListed) << GameState::ServerURL;
    EXPECT_TRUE(Logged("random Server url: " + GameState::ServerURL));
    // The panel: the hand-placed offline button, then one button per entry in the directory's order.
    EXPECT_EQ(PanelNames(),
              (std::vector<std::string>{"btnServerOffline", "btnServer-eu-1", "btnServer-tr-1", "btnServer-us 2"}));
    // Rebuilding removes the generated buttons first.
    ServerListPanelManager::i->ReloadServerButtons();
    // Two rebuilds in a row, with no frame between them, must not pile up buttons. If the old ones
    // stayed, the three entries would appear several times beside the offline button.
    ServerListPanelManager::i->ReloadServerButtons();
    // Gives pending removals time to finish before the buttons are counted.
    e2e::PumpFor(0.05);
    EXPECT_EQ(PanelNames().size(), 4u);
}

TEST_F(Directory, TheDrawIsUniformOverTheEntries) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService({"--peer", "b=127.0.0.1:4001", "--peer", "c=127.0.0.1:4002"});
    // The document is fetched once and then applied many times, so 3000 draws cost a single
    // request.
    auto req = engine::Http::Get(svc->HttpBase() + "/servers");
    ASSERT_TRUE(Pump([&] { return req->done(); }, 5));
    ASSERT_FALSE(req->IsError());
    // A fixed seed makes the counts below the same on each run.
    engine::Random::Seed(11);
    std::map<std::string, int> seen;
    for (int n = 0; n < 3000; ++n) {
        ServerDirectory::Apply(req->body());
        ++seen[GameState::ServerName];
    }
    ASSERT_EQ(seen.size(), 3u) << "every entry, the last one included, can be drawn";
    // 3000 draws over three entries give 1000 each on average. The standard deviation is about 26
    // (the root of 3000 * 1/3 * 2/3), so a margin of 120 leaves room for chance but still catches
    // a skewed draw.
    for (auto& [name, count] : seen) EXPECT_NEAR(count, 1000, 120) << name;
}

// Hostile or broken directories: each is logged and changes nothing, and the fetch stays "not done".
TEST_F(Directory, AnUnusableDirectoryChangesNothing) {
    // 300 << 10 is 307200 spaces inside well-formed JSON, so the size is what has to stop it. The
    // expected log text tells this apart from the plain empty list.
    const std::string big = "{\"servers\":[" + std::string(300 << 10, ' ') + "]}";
    // Each case pairs an answer with a piece of the log line it must cause. The first body is a
    // usable directory, so only its status 500 can be the reason for refusing it. The case with
    // five entries spoils each in its own way: wrong scheme, no host, an address that is a number,
    // no name, and a script address.
    struct Case {
        int status;
        std::string body, log;
    } cases[] = {
        {500, R"({"servers":[{"name":"a","url":"ws://127.0.0.1:1"}]})", "routineGetInfoServers"},
        {200, "not json", "routineGetInfoServers unreadable answer: not JSON"},
        {200, R"([{"name":"a","url":"ws://127.0.0.1:1"}])", "not an object"},
        {200, R"({"other":1})", "routineGetInfoServers resultServers.servers == null"},
        {200, R"({"servers":"ws://127.0.0.1:1"})", "not a list"},
        {200, R"({"servers":[]})", "no usable server in the directory; nothing changes"},
        {200,
         R"({"servers":[{"name":"a","url":"http://127.0.0.1:1"},{"name":"b","url":"ws:///x"},)"
         R"({"name":"c","url":7},{"url":"ws://127.0.0.1:1"},{"name":"e","url":"javascript:x"}]})",
         "no usable server in the directory"},
        {200, big, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        // The state is static, so each case starts from a reset, and only then are the address and
        // name remembered for comparison. Clearing the log keeps a line of an earlier case from
        // satisfying this one.
        GameState::ResetForTests();
        ServerDirectory::ResetForTests();
        engine::Log::ClearCaptured();
        const std::string url = GameState::ServerURL, name = GameState::ServerName;
        LocalHttp http(c.status, c.body);
        InfoBase(http.Base());
        ServerDirectory::Fetch();
        // LocalHttp counts a request before it writes the answer, so the count alone would let the
        // checks run too early. Waiting for no request in flight as well means that the answer has
        // been dealt with.
        ASSERT_TRUE(Pump([&] { return http.requests() == 1 && engine::Http::InFlight() == 0; }, 5));
        EXPECT_TRUE(Logged(c.log));
        EXPECT_FALSE(ServerDirectory::Fetched());
        EXPECT_TRUE(GameState::GameServers.empty());
        EXPECT_EQ(GameState::ServerURL, url);
        EXPECT_EQ(GameState::ServerName, name);
    }
}

TEST_F(Directory, BadEntriesAreSkippedAndTheRestIsUsed) {
    // The second entry is kept although its "online" is a text: that field does not decide whether
    // a server is usable. With a single entry left, the draw has one possible result.
    LocalHttp http(
        200,
        R"({"servers":[{"name":"bad","url":"tcp://10.0.0.1:1"},)"
        R"({"name":"good","url":"wss://play.example:443/socket.io/?EIO=4&transport=websocket","online":"many"}]})");
    InfoBase(http.Base());
    ServerDirectory::Fetch();
    ASSERT_TRUE(Pump([] { return ServerDirectory::Fetched(); }, 5));
    ASSERT_EQ(GameState::GameServers.size(), 1u);
    EXPECT_EQ(GameState::ServerName, "good");
    // The number in the log is the position in the received document, not in the filtered list.
    EXPECT_TRUE(Logged("routineGetInfoServers entry 0 skipped: address is not ws:// or wss://"));
}

TEST_F(Directory, RoomLookupTakesTheFirstEntryAndEncodesTheRoomName) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService({"--server-name", "eu-1", "--peer", "tr-1=127.0.0.1:4001"});
    InfoBase(svc->HttpBase());
    engine::GameObject::Create("info")->AddComponent<InfoServer>();
    // The key is not the room asked for below. Having counts at all is what triggers the lookup.
    GameState::dictMapOnline["Surf-x"] = 1;  // counts present: the menu looks the room up
    std::vector<std::string> shown;
    bool loaded = false;
    InfoServer::ServerForGame(
        "Parkour-Highline", [&](const std::string& t) { shown.push_back(t); }, [&] { loaded = true; });
    ASSERT_TRUE(Pump([&] { return loaded; }, 5));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"looking for best server please wait", "Connecting to eu-1 Parkour-Highline"}));
    EXPECT_EQ(GameState::ServerURL, Url(*svc));
    EXPECT_EQ(GameState::ServerName, "eu-1");

    // A room name with characters outside a path segment is sent encoded.
    int answered = 0;
    InfoServer::MapInfoGetir("a/b c", [&](const MapInfoResult&) { ++answered; });
    // Checked without pumping, so the address must be logged during the call itself. The slash
    // becomes %2F and the space %20, which keeps the name a single path segment.
    EXPECT_TRUE(Logged("mapUrl: " + svc->HttpBase() + "/map/a%2Fb%20c"));
    // The callback refers to the local `answered`, so the request gets time to end while that
    // variable still exists.
    Pump([&] { return engine::Http::InFlight() == 0; }, 5);
}

TEST_F(Directory, AFullRoomShowsAllServersFullAndStartsNothing) {
    SKIP_WITHOUT_SERVICE();
    const std::string docs = ::testing::TempDir() + "online-docs-full";
    std::filesystem::create_directories(docs);
    { std::ofstream(docs + "/zelto-config.json") << R"({"maxplayer": 1})"; }
    // The configuration is written and its stream closed before the service starts, so the limit
    // of one player is in place when the service reads it.
    auto svc = StartService({"--docs-dir", docs});
    InfoBase(svc->HttpBase());
    // One player already in the room fills it.
    auto* sock = engine::GameObject::Create("other")->AddComponent<engine::SocketIO>();
    sock->address(svc->SocketUrl());
    // Joining waits for "register", since the service has to know the player first. Both handlers
    // are attached before Connect() so that no early message is missed.
    sock->On("register", [sock](const engine::OrderedJson&) {
        sock->Emit("joinroom", {{"room", "Parkour-Highline"}});
    });
    bool joined = false;
    sock->On("connectToRoom", [&](const engine::OrderedJson&) { joined = true; });
    sock->Connect();
    // Without this wait the lookup could overtake the join and find the room still free.
    ASSERT_TRUE(Pump([&] { return joined; }, 5));

    engine::GameObject::Create("info")->AddComponent<InfoServer>();
    GameState::dictMapOnline["Parkour-Highline"] = 1;
    const std::string url = GameState::ServerURL;
    std::vector<std::string> shown;
    bool loaded = false;
    InfoServer::ServerForGame(
        "Parkour-Highline", [&](const std::string& t) { shown.push_back(t); }, [&] { loaded = true; });
    // The first text is the notice that a search is running, the second its outcome, so two
    // entries mean the lookup has ended.
    ASSERT_TRUE(Pump([&] { return shown.size() == 2; }, 5));
    EXPECT_EQ(shown[1], "All servers full for Parkour-Highline");
    EXPECT_TRUE(Logged("Uygun Sunucu Bulunamadi"));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(GameState::ServerURL, url);
}

TEST_F(Directory, WithoutCountsTheGameStartsAtOnceOnTheChosenServer) {
    engine::GameObject::Create("info")->AddComponent<InfoServer>();
    const std::string url = GameState::ServerURL;
    bool loaded = false;
    InfoServer::ServerForGame(
        "Showcase", [](const std::string&) {}, [&] { loaded = true; });
    // No pumping in between: with no counts the callback has to run inside the call, with no
    // request to wait for.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(GameState::ServerURL, url);
}

TEST_F(Directory, AnUnusableLookupAnswerCallsNobody) {
    struct Case {
        std::string body, log;
    } cases[] = {
        {R"({"mapinfos":{"map":"x"}})", "\"mapinfos\" missing or not a list"},
        {R"({"mapinfos":[{"map":"x","ipport":5,"server":"a"}]})", "\"ipport\" missing or not a text"},
        {R"({"nothing":true})", "\"mapinfos\" missing or not a list"},
    };
    engine::GameObject::Create("info")->AddComponent<InfoServer>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        LocalHttp http(200, c.body);
        InfoBase(http.Base());
        bool called = false;
        InfoServer::MapInfoGetir("Showcase", [&](const MapInfoResult&) { called = true; });
        ASSERT_TRUE(Pump([&] { return http.requests() == 1 && engine::Http::InFlight() == 0; }, 5));
        // A callback that must not come cannot be waited for, so a little extra time gives a late
        // one the chance to show up.
        e2e::PumpFor(0.05);
        EXPECT_FALSE(called);
        EXPECT_TRUE(Logged(c.log));
    }
    // An address the client would not connect to is not taken.
    LocalHttp http(200, R"({"mapinfos":[{"map":"Showcase","ipport":"evil.example/x?","server":"s","user":1}]})");
    InfoBase(http.Base());
    const std::string url = GameState::ServerURL;
    bool loaded = false;
    // The count makes the menu ask for the room. Without it the game would start at once and the
    // bad address would never be read.
    GameState::dictMapOnline["Showcase"] = 1;
    InfoServer::ServerForGame(
        "Showcase", [](const std::string&) {}, [&] { loaded = true; });
    ASSERT_TRUE(Pump([&] { return engine::Http::InFlight() == 0 && http.requests() == 1; }, 5));
    e2e::PumpFor(0.05);
    // The "ipport" here carries a path and a question mark. Refusing it must stop the game start
    // and also leave the address chosen earlier in place.
    EXPECT_FALSE(loaded);
    EXPECT_EQ(GameState::ServerURL, url);
}

}  // namespace
}  // namespace zelto::test
