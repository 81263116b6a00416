// The main-menu connection and the online counts against the real game service.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "online/MenuInfoBox.h"
#include "online/NetworkMainMenu.h"
#include "online/NetworkPackets.h"
#include "online/OnlineInfo.h"
#include "online/OnlineMenu.h"
#include "online/ServerDirectory.h"
#include "online/ServerListPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "platform/net/Http.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"
#include "LocalHttp.h"
#include "OnlineFixture.h"

namespace zelto::test {
namespace {

using e2e::Pump;
using e2e::PumpFor;

class MenuConnection : public OnlineFixture {
protected:
    // The menu as the app builds it, its directory fetched from `svc`, connected and registered.
    NetworkMainMenu* Menu(e2e::Service& svc) {
        // The address has to be set before the fetch, which reads the directory from it. The menu
        // connects only once the directory has arrived, and a non-empty player id is the sign of a
        // finished registration.
        InfoBase(svc.HttpBase());
        BuildMenuOnline();
        ServerDirectory::Fetch();
        // EXPECT and not ASSERT, because GoogleTest's fatal checks need a function that returns
        // void.
        EXPECT_TRUE(Pump([] { return ServerDirectory::Fetched(); }, 5));
        auto* m = NetworkMainMenu::i.get();
        EXPECT_TRUE(Pump([m] { return !m->thisPlayerId.empty(); }, 10));
        return m;
    }
    // Reads the menu singleton, so it may be called only after the menu has been built.
    static engine::SocketIO& Socket() { return *NetworkMainMenu::i->socket.get(); }
};

TEST_F(MenuConnection, JoinsTheMenuRoomTakesTheClockAndTheSaveReply) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    // Signing in comes before the menu connects, because the save document goes out on "open" only
    // for a signed-in player.
    SignIn();
    auto* m = Menu(*svc);
    // The line comes from the service's own log, so the join is proven on the other side and not
    // just by the client's word.
    ASSERT_TRUE(svc->WaitLog(m->thisPlayerId + " joined menu", 5));
    // "open" twice and "register" once: three joins, one save document per "open".
    ASSERT_TRUE(Pump([] { return LogCount("OnSaveData Restore:") >= 2; }, 5));
    EXPECT_EQ(LogCount("ConnectToRoom: menu"), 3);
    EXPECT_EQ(LogCount("+++ SendSaveData()"), 2);
    // rfind() with start 0 can match only at the very beginning, so this tests that the text
    // starts with the server's name and a space.
    EXPECT_EQ(m->txtNetworkInfo->text().rfind(GameState::ServerName + " ", 0), 0u) << m->txtNetworkInfo->text();
    ASSERT_TRUE(Pump([] { return GameState::ServerTime > 0; }, 5));
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The server time is in seconds since the Unix epoch. Five seconds of slack cover the delay
    // between receiving it and reading the clock here.
    EXPECT_NEAR(GameState::ServerTime, now, 5.0);
    // The menu's first join brings the advertising identifiers of the service's configuration.
    ASSERT_TRUE(Pump([] { return NetworkPackets::reklamIdsReceived; }, 5));
    EXPECT_EQ(NetworkPackets::reklamIds.second_inters, "and-inters-second");
}

TEST_F(MenuConnection, SignedOutTheSaveDocumentStaysHome) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    Menu(*svc);
    // One refusal per "open", and "open" comes twice, so both occasions have passed before the
    // test looks for a save that should not exist.
    ASSERT_TRUE(Pump([] { return LogCount("Social.localUser.authenticated save kaydedilmiyor") >= 2; }, 5));
    PumpFor(0.3);
    EXPECT_FALSE(Logged("+++ SendSaveData()"));
    EXPECT_FALSE(Logged("OnSaveData Restore:"));
}

TEST_F(MenuConnection, ReconnectingRegistersOneSetOfHandlers) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    auto* m = Menu(*svc);
    // The first connection must have logged all its joins before the log is cleared, or a late
    // line would be counted for the second one.
    ASSERT_TRUE(Pump([] { return LogCount("ConnectToRoom: menu") == 3; }, 5));
    const std::string first = m->thisPlayerId;
    engine::Log::ClearCaptured();
    m->Connect();
    // A new id marks the new registration. The old id is still set right after Connect(), so
    // testing for a non-empty one would succeed too early.
    ASSERT_TRUE(Pump([&] { return m->thisPlayerId != first; }, 10));
    PumpFor(0.5);
    // One registration and three joins, the same as for a first connection. Handlers attached a
    // second time would answer each message twice and raise these counts.
    EXPECT_EQ(LogCount("Succesfully registered, with id: "), 1);
    EXPECT_EQ(LogCount("ConnectToRoom: menu"), 3);
}

TEST_F(MenuConnection, AServerButtonMovesTheMenuConnection) {
    SKIP_WITHOUT_SERVICE();
    // Started first because its port is needed on the command line of the second service.
    auto other = StartService({"--server-name", "other"});
    auto svc = StartService({"--peer", "other=127.0.0.1:" + std::to_string(other->roomPort)});
    engine::Random::Seed(3);
    auto* m = Menu(*svc);
    auto* panel = ServerListPanelManager::i.get();
    // Whichever server was drawn, the button of the other one is clicked.
    const std::string local = GameState::GameServers.at(0).name;
    const bool onLocal = GameState::ServerName != "other";
    e2e::Service& to = onLocal ? *other : *svc;
    auto* target = engine::GameObject::Find(onLocal ? "btnServer-other" : "btnServer-" + local);
    auto* current = engine::GameObject::Find("btnServer-" + GameState::ServerName);
    ASSERT_TRUE(target && current);
    // The current server's button is tinted active after the registration.
    EXPECT_EQ(current->GetComponent<engine::Image>()->color(), panel->colorActive);
    const std::string name = GameState::ServerName;
    // Taken before the click, since the service may already hold joins. Only a higher count proves
    // that the menu moved.
    const size_t before = to.CountLog(" joined menu");

    ASSERT_TRUE(engine::UI::ClickObject(*target));
    EXPECT_EQ(GameState::ServerURL, Url(to));
    EXPECT_EQ(Socket().address(), Url(to));
    EXPECT_EQ(GameState::ServerName, name) << "the name stays";
    // The old button loses its tint with the click itself, while the new one gets its tint only
    // after the connection has registered, hence the wait further down.
    EXPECT_EQ(current->GetComponent<engine::Image>()->color(), panel->colorPassive);
    ASSERT_TRUE(Pump([&] { return to.CountLog(" joined menu") > before; }, 10));
    EXPECT_TRUE(Logged("connecting: " + (onLocal ? "other " : local + " ") + Url(to)));
    ASSERT_TRUE(Pump([&] { return target->GetComponent<engine::Image>()->color() == panel->colorActive; }, 5));
    (void)m;
}

TEST_F(MenuConnection, TheOfflineButtonEmptiesTheAddressAndTheCounts) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    // A player in a game room, so the service's counts are not empty.
    auto* player = engine::GameObject::Create("player")->AddComponent<engine::SocketIO>();
    player->address(svc->SocketUrl());
    // The room is joined from the "register" handler, so the join is sent only once the service
    // knows this player.
    player->On("register", [player](const engine::OrderedJson&) { player->Emit("joinroom", {{"room", "Showcase"}}); });
    player->Connect();
    Menu(*svc);
    ASSERT_TRUE(Pump([] { return GameState::dictMapOnline.contains("Showcase"); }, 8));
    // With hide false the box does not close on its own, so finding it closed later is the work of
    // the offline button.
    MenuInfoBox::i->Show("hello", 0, false);
    auto* offline = engine::GameObject::Find("btnServerOffline");
    ASSERT_TRUE(offline);
    const size_t connections = svc->Connections();
    ASSERT_TRUE(engine::UI::ClickObject(*offline));
    EXPECT_TRUE(GameState::ServerURL.empty());
    EXPECT_TRUE(Socket().address().empty());
    // An empty address alone is not enough: automatic connecting has to be off too, or the socket
    // could try again.
    EXPECT_FALSE(Socket().autoConnect());
    EXPECT_TRUE(GameState::dictMapOnline.empty());
    EXPECT_FALSE(MenuInfoBox::i->Shown());
    EXPECT_TRUE(Logged("disconnect"));
    // Nothing reconnects, and the count poll stays quiet so the next game starts offline.
    PumpFor(6);
    EXPECT_FALSE(Socket().IsConnected());
    // An upper bound, because what matters is that no new connection appears.
    EXPECT_LE(svc->Connections(), connections);
    EXPECT_TRUE(GameState::dictMapOnline.empty());
}

TEST_F(MenuConnection, InfoMessagesFillTheBoxAndHideOnTime) {
    BuildMenuOnline();
    auto* m = NetworkMainMenu::i.get();
    auto* box = MenuInfoBox::i.get();
    // No service is needed here: the handlers are called directly with the documents they would
    // receive. The box closes after 0.5, so the check at 0.8 finds it hidden.
    m->OnInfo({{"msg", "please login to keep your progress"}, {"time", 0.5}, {"hide", true}});
    EXPECT_TRUE(box->Shown());
    // This message is recognised and replaced by a fixed text. Others, such as "stays", are shown
    // as they come.
    EXPECT_EQ(box->text(), "Please login to Google Play Game Services to keep your progress");
    PumpFor(0.8);
    EXPECT_FALSE(box->Shown());
    // With hide false the time is ignored, so the box is still there at 0.5 although the time
    // given was 0.2.
    m->OnInfo({{"msg", "stays"}, {"time", 0.2}, {"hide", false}});
    PumpFor(0.5);
    EXPECT_TRUE(box->Shown());
    // Hostile forms: ignored or bounded, never thrown.
    m->OnInfo({{"msg", 42}});
    EXPECT_EQ(box->text(), "stays");
    // Two faults at once: the text is cut to kMaxChars, and a time that is not a number sets no
    // timer even though hide is true.
    m->OnInfo({{"msg", std::string(100000, 'x')}, {"time", "soon"}, {"hide", true}});
    EXPECT_EQ(box->text().size(), MenuInfoBox::kMaxChars);
    PumpFor(0.3);
    EXPECT_TRUE(box->Shown()) << "no usable time: shown until replaced";
    // Neither a word as the time nor a list in place of an object may touch the clock, which stays
    // at 0.
    m->OnServerTime({{"time", "noon"}});
    m->OnServerTime(engine::OrderedJson::array());
    EXPECT_EQ(GameState::ServerTime, 0.0);
    const ReklamIds before = NetworkPackets::reklamIds;
    m->OnAdsUpdate({{"andinters", 5}});
    EXPECT_TRUE(Logged("Network OnAdsUpdate: "));
    // The update is logged on arrival, but a number where a text belongs keeps the identifiers
    // from being marked as received.
    EXPECT_FALSE(NetworkPackets::reklamIdsReceived);
}

TEST_F(MenuConnection, DcClosesTheConnectionAndTheMenuStays) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    auto* m = Menu(*svc);
    ASSERT_TRUE(Pump([] { return Socket().IsConnected(); }, 5));
    m->OnDc({});
    EXPECT_TRUE(Logged("OnDc"));
    ASSERT_TRUE(Pump([] { return !Socket().IsConnected(); }, 5));
    // Leaves time for an automatic reconnect to show itself. The socket must still be closed
    // afterwards.
    PumpFor(1.5);
    EXPECT_FALSE(Socket().IsConnected());
    EXPECT_TRUE(NetworkMainMenu::i);
}

TEST_F(MenuConnection, NoServerDrawnNoConnection) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    InfoBase(svc->HttpBase());
    BuildMenuOnline();
    // The directory is never fetched in this test, so the menu has an address base but no
    // permission yet to connect.
    PumpFor(1.5);
    EXPECT_EQ(svc->Connections(), 0u) << "the menu waits for the directory";
    GameState::ServerURL.clear();
    // Setting the flag by hand lets the menu go on to its next check, where the empty address
    // stops it with a log line.
    ServerDirectory::menuRandomSocketServerFetched = true;
    PumpFor(1.5);
    EXPECT_TRUE(Logged("GameState.ServerURL.Length < 0 baglanilmayacak"));
    EXPECT_EQ(svc->Connections(), 0u);
}

// Adds nothing to the fixture. It only gives the count tests a suite name of their own.
class OnlineCounts : public OnlineFixture {};

TEST_F(OnlineCounts, TheServiceCountsFillTheStateAndTheTiles) {
    SKIP_WITHOUT_SERVICE();
    const std::string docs = ::testing::TempDir() + "online-docs-counts";
    std::filesystem::create_directories(docs);
    { std::ofstream(docs + "/zelto-config.json") << R"({"maxplayer": 12})"; }
    auto svc = StartService({"--docs-dir", docs});
    InfoBase(svc->HttpBase());
    const std::string room = "Parkour-Highline";
    auto* sock = engine::GameObject::Create("player")->AddComponent<engine::SocketIO>();
    sock->address(svc->SocketUrl());
    sock->On("register", [sock, room](const engine::OrderedJson&) { sock->Emit("joinroom", {{"room", room}}); });
    bool joined = false;
    sock->On("connectToRoom", [&](const engine::OrderedJson&) { joined = true; });
    sock->Connect();
    ASSERT_TRUE(Pump([&] { return joined; }, 5));

    // Builds a menu tile with its own label. The tile forms its room name from mode and map, so
    // "Parkour" and "Highline" give "Parkour-Highline".
    auto tile = [](const std::string& mode, const std::string& map) {
        auto* go = engine::GameObject::Create("tile " + mode + map);
        auto* t = go->AddComponent<PnlOnlineSay>();
        t->gameMode = mode;
        t->ServerMapIsim = map;
        t->mainmenuElle = true;
        t->txt_onlinesay = engine::UI::CreateLabel("n", &go->transform(), {0, 0}, {0, 0}, {10, 10}, "", 10);
        return t;
    };
    auto* surf = tile("Parkour", "Highline");  // the room from mode and map
    auto* parkour = tile("Speedrun", "Go");
    // The tiles exist before the menu begins to poll, so the first answer already finds them.
    BuildMenuOnline();
    ASSERT_TRUE(Pump([] { return GameState::totalOnline > 0; }, 5));
    EXPECT_EQ(GameState::dictMapOnline.at(room), 1);
    EXPECT_EQ(GameState::maxplayer, 12);
    // Compared with the state and not with a fixed number, so the check is about the label
    // following the total.
    EXPECT_EQ(OnlineSayManager::i->txtTotalOnline->text(), std::to_string(GameState::totalOnline) + " GAMERS ONLINE");
    EXPECT_EQ(surf->ServerMapIsimKontrol, room);
    EXPECT_TRUE(surf->gameObject().activeSelf());
    EXPECT_EQ(surf->txt_onlinesay->text(), "1 Players");
    EXPECT_FALSE(parkour->gameObject().activeSelf()) << "a room absent from the answer is hidden";

    // The poll repeats: the player leaves and the next answer drops the room.
    sock->Close();
    // The answer is replaced as a whole: a room that no longer appears in it leaves the map, and
    // its tile is hidden again.
    ASSERT_TRUE(Pump([&] { return !GameState::dictMapOnline.contains(room); }, 8));
    EXPECT_FALSE(surf->gameObject().activeSelf());
}

TEST_F(OnlineCounts, AHostileCountDocumentChangesNothing) {
    // The valid fields without braces. Cases built from it are wrong only in "mapstotal", so
    // nothing else can be the reason for the refusal.
    const std::string ok = R"("dt":"x","roomlimit":16,"totaluser":57)";
    // The cases cover a negative total, one too large for an int (1e12), a text, a limit of zero,
    // a missing list, negative and fractional counts, a room named twice, a room without a name,
    // an oversized document and a list at the top level.
    const std::string cases[] = {
        R"({"dt":"x","roomlimit":16,"totaluser":-5,"mapstotal":[]})",
        R"({"dt":"x","roomlimit":16,"totaluser":1e12,"mapstotal":[]})",
        R"({"dt":"x","roomlimit":16,"totaluser":"57","mapstotal":[]})",
        R"({"dt":"x","roomlimit":0,"totaluser":57,"mapstotal":[]})",
        R"({"dt":"x","roomlimit":16,"totaluser":57})",
        "{" + ok + R"(,"mapstotal":[{"map":"Surf-a","online":-3}]})",
        "{" + ok + R"(,"mapstotal":[{"map":"Surf-a","online":2.5}]})",
        "{" + ok + R"(,"mapstotal":[{"map":"Surf-a","online":1},{"map":"Surf-a","online":2}]})",
        "{" + ok + R"(,"mapstotal":[{"online":1}]})",
        "{" + ok + R"(,"mapstotal":[)" + std::string(300 << 10, ' ') + "]}",
        "[1,2]",
    };
    auto* m = engine::GameObject::Create("poll")->AddComponent<OnlineInfoApiManager>();
    // Disabled so that its own polling cannot change the counts while Apply() is called by hand.
    m->enabled(false);
    for (const auto& body : cases) {
        SCOPED_TRACE(body.substr(0, 100));
        // These values differ from the 57 and 16 in the documents, so a partly applied answer
        // would show. A bad room entry must also keep the valid total and limit from being stored.
        GameState::totalOnline = 9;
        GameState::maxplayer = 4;
        GameState::dictMapOnline = {{"Showcase", 2}};
        engine::Log::ClearCaptured();
        EXPECT_FALSE(m->Apply(body));
        EXPECT_TRUE(Logged("infototal refused, counts unchanged: "));
        EXPECT_EQ(GameState::totalOnline, 9);
        EXPECT_EQ(GameState::maxplayer, 4);
        EXPECT_EQ(GameState::dictMapOnline.size(), 1u);
    }
    // A count answer of the usual shape.
    EXPECT_TRUE(m->Apply("  {" + ok + R"(,"mapstotal":[{"map":"Surf-a","online":3}]}  )"));
    EXPECT_EQ(GameState::totalOnline, 57);
    EXPECT_EQ(GameState::maxplayer, 16);
    // The new map replaces the old one, so "Showcase" from the last case is gone. The spaces
    // around the document do no harm.
    EXPECT_EQ(GameState::dictMapOnline, (std::map<std::string, int, std::less<>>{{"Surf-a", 3}}));
}

TEST_F(OnlineCounts, AnUnreachableServiceEmptiesTheCounts) {
    // Nothing listens on this port, so the request fails without any answer. Unlike a malformed
    // answer, which keeps the old counts, this must empty them.
    InfoBase("http://127.0.0.1:" + std::to_string(e2e::UnusedPort()));
    // Filled beforehand, since an empty map would satisfy the wait below before any request had
    // failed.
    GameState::dictMapOnline = {{"Showcase", 2}};
    engine::GameObject::Create("poll")->AddComponent<OnlineInfoApiManager>();
    ASSERT_TRUE(Pump([] { return GameState::dictMapOnline.empty(); }, 5));
    EXPECT_TRUE(Logged("infototal: "));
}

}  // namespace
}  // namespace zelto::test
