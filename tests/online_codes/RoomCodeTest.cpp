// Room codes against the real game service: the code of a room with players shown in the game
// scene and renewed, the number pad joining the room a code stands for; answers the service never
// sends (wrong types, foreign addresses, huge bodies) from an HttpCapture.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "online/NumberPad.h"
#include "online/RoomCodeApi.h"
#include "online/RoomCodeUI.h"
#include "online/RoomCodes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/Http.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shared/GameState.h"
#include "support/HttpCapture.h"
#include "../online/OnlineFixture.h"

namespace zelto::test {
namespace {

using e2e::Pump;

// Gives an empty name when no scene is active, which never equals a registered one.
std::string ActiveScene() {
    auto* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
}

// Printed when a wait fails. Each entry is cut to 200 characters so that one large body cannot
// bury the rest of the log.
std::string Dump() {
    std::string out;
    for (auto& e : engine::Log::Captured()) out += e.text.substr(0, 200) + "\n";
    return out;
}

// A scene without a box counts as not showing one.
bool BoxShown() {
    auto* box = engine::GameObject::Find("goRoomCodeBox");
    return box && box->activeSelf();
}

// A label that is absent yields a text naming it, so the comparison fails with a useful message
// instead of a crash.
std::string LabelText(const char* name) {
    auto* go = engine::GameObject::Find(name);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<no label " + std::string(name) + ">";
}

// Game time moves on by `seconds`, in the largest frames the engine takes (the delayed calls run on it).
void Advance(float seconds, float step = engine::Time::maximumDeltaTime()) {
    // The last tick takes only what is left, and the 1e-4 limit keeps rounding residue from adding
    // a tiny extra frame. 0.95 s in steps of 1/60 makes 57 ticks. They run back to back, so hardly
    // any real time passes for the network; waiting for answers is left to Pump.
    for (; seconds > 1e-4f; seconds -= step) engine::Engine::Tick(std::min(seconds, step));
}

class RoomCodes : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // withCodeBox is read when the scene loads, so a test can still change it after SetUp.
        engine::SceneManager::Register("game2", [this](engine::Scene&) {
            ++game2Loads;
            if (withCodeBox) BuildRoomCodeBox();
        });
        engine::SceneManager::Register("mainmenu", [](engine::Scene&) { BuildNumberPad(); });
        // Collects the lines meant for the chat, so tests can check both their text and how many
        // came.
        RoomCodeHooks().chatNotification = [this](const std::string& line) { chat.push_back(line); };
    }

    // A player of the test connected to the service's room port and in `room`.
    engine::SocketIO* PlayerIn(const e2e::Service& svc, const std::string& room) {
        auto* go = engine::GameObject::Create("player " + room);
        engine::GameObject::DontDestroyOnLoad(go);  // stays in the room while scenes change
        auto* sock = go->AddComponent<engine::SocketIO>();
        sock->address(svc.SocketUrl());
        // Joins from inside the register handler, so the request goes out only after the server
        // has announced the connection.
        sock->On("register", [sock, room](const engine::OrderedJson&) { sock->Emit("joinroom", {{"room", room}}); });
        bool joined = false;
        sock->On("connectToRoom", [&joined](const engine::OrderedJson&) { joined = true; });
        sock->Connect();
        // Returns only after the server confirms the join, because a code asked for earlier could
        // find the room still empty.
        EXPECT_TRUE(Pump([&] { return joined; }, 5)) << "could not join " << room;
        return sock;
    }
    // The code the service hands out for `room` on its server "e2e".
    static std::string CodeOf(const e2e::Service& svc, const std::string& room) {
        // Asks the service directly, without the client under test, so the shown code is compared
        // with an independent answer. Server and room are the two path parts after /code.
        auto req = engine::Http::Get(svc.HttpBase() + "/code/e2e/" + room);
        EXPECT_TRUE(Pump([&] { return req->done(); }, 5));
        // Parsing with exceptions off turns a bad body into a value that is not an object, which
        // the next line maps to an empty code.
        auto j = engine::Json::parse(req->body(), nullptr, false);
        if (req->status() != 200 || !j.is_object() || !j["doc"].is_object()) return "";
        return std::to_string(j["doc"]["_id"].get<int>());
    }
    // Clicks the real key objects, named "key " plus the character, so the path from button to pad
    // is tested too. It returns void because the ASSERT macros need that; a failed one ends this
    // helper, not the calling test.
    static void Type(const std::string& keys) {
        for (char c : keys) {
            auto* key = engine::GameObject::Find(std::string("key ") + c);
            ASSERT_TRUE(key) << c;
            ASSERT_TRUE(engine::UI::ClickObject(*key)) << c;
        }
    }
    // The menu with its pad open.
    static void OpenPad() {
        engine::SceneManager::LoadSceneImmediate("mainmenu");
        // Frames between loading and clicking let the new objects start, and the second wait does
        // the same for the opened pad.
        e2e::PumpFor(0.05);
        auto* open = engine::GameObject::Find("btnJoinByCode");
        ASSERT_TRUE(open);
        ASSERT_TRUE(engine::UI::ClickObject(*open));
        e2e::PumpFor(0.05);
    }
    // An empty code is allowed: Type then clicks nothing and only ok is pressed.
    static void Join(const std::string& code) {
        Type(code);
        auto* ok = engine::GameObject::Find("key ok");
        ASSERT_TRUE(ok);
        ASSERT_TRUE(engine::UI::ClickObject(*ok));
    }

    int game2Loads = 0;
    bool withCodeBox = true;
    std::vector<std::string> chat;
};

// --- the code in the game scene ------------------------------------------------------------------

TEST_F(RoomCodes, AGameSceneShowsItsRoomsCodeAfterOneSecondAndAsksAgainEveryMinute) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    InfoBase(svc->HttpBase());
    // The service gives a code only to a room with someone in it; the next test covers the empty
    // one.
    PlayerIn(*svc, "Parkour-Highline");
    // Server name, mode and map together form the address checked below,
    // /code/e2e/Parkour-Highline.
    GameState::ServerName = "e2e";
    GameState::ServerURL = Url(*svc);
    GameState::OyunMode = OyunMode::Parkour;
    GameState::ParkourMap = ParkourMap::Highline;
    engine::SceneManager::LoadSceneImmediate("game2");
    auto* box = engine::GameObject::Find("goRoomCodeBox");
    ASSERT_TRUE(box);

    // 57 small frames stop just short of the one-second delay. With the largest frames the step
    // that crosses the second would be harder to place.
    Advance(0.95f, 1.0f / 60);
    EXPECT_EQ(LogCount("GetCode url"), 0) << "asked before the first second was up";
    EXPECT_FALSE(box->activeSelf()) << "the box is hidden until a code comes";
    // Pump runs frames as well, so this carries the clock over the first second and then waits for
    // the answer.
    ASSERT_TRUE(Pump([] { return Logged("roomid id code: "); }, 5)) << Dump();
    EXPECT_TRUE(Logged("GetCode url " + svc->HttpBase() + "/code/e2e/Parkour-Highline"));

    const std::string code = CodeOf(*svc, "Parkour-Highline");
    // Also guards the comparisons below: CodeOf returns an empty text on failure, which must not
    // pass as a code.
    ASSERT_EQ(code.size(), 5u);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(LabelText("txtRoomCode"), "ROOM CODE: " + code);
    EXPECT_EQ(LabelText("txtServerName"), "serv: e2e");
    EXPECT_EQ(LabelText("txtRoomName"), "room: Parkour-Highline");
    EXPECT_EQ(InviteUI::roomcode, code);
    // The leading space is part of the line handed to the chat.
    EXPECT_EQ(chat, std::vector<std::string>{" Room code to join: " + code});

    // Renewed once a minute: nothing more at 59 s, a second answer by 61 s. (The wait for stray
    // answers ticks without game time: pumped frames of 1/60 s would move the clock past the
    // minute on a fast machine.)
    Advance(57.5f);
    for (int k = 0; k < 30; ++k) {
        engine::Engine::Tick(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checks that exactly one request was sent, since a second one before the minute is up would
    // already be logged.
    EXPECT_EQ(LogCount("GetCode url"), 1);
    Advance(2.0f);
    ASSERT_TRUE(Pump([] { return LogCount("roomid id code: ") == 2; }, 5));
    // Each answer posts its own chat line, even when the code has not changed.
    EXPECT_EQ(chat.size(), 2u);
    EXPECT_EQ(InviteUI::roomcode, code) << "the service keeps a room's code";
}

TEST_F(RoomCodes, ARoomNobodyIsInGetsNoCodeAndShowsNone) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    InfoBase(svc->HttpBase());
    GameState::ServerName = "e2e";
    GameState::ServerURL = Url(*svc);
    GameState::OyunMode = OyunMode::Speedrun;
    engine::SceneManager::LoadSceneImmediate("game2");
    // Passes the one-second delay so that the request is sent; the Pump after it waits for the
    // refusal.
    Advance(1.1f);
    ASSERT_TRUE(Pump([] { return Logged("routimeGetCode error"); }, 5));
    // The log joins the HTTP status and the error name from the service's body, so the reason can
    // be read without the body.
    EXPECT_TRUE(Logged("routimeGetCode error: HTTP 404 room-has-no-players"));
    EXPECT_FALSE(BoxShown());
    // "---" is what roomcode holds while there is no code.
    EXPECT_EQ(InviteUI::roomcode, "---");
    EXPECT_TRUE(chat.empty());
}

TEST_F(RoomCodes, TheMenuAsksForNoCode) {
    engine::SceneManager::LoadSceneImmediate("mainmenu");
    // Well past the one second after which a game scene would have asked.
    Advance(3);
    e2e::PumpFor(0.1);
    EXPECT_TRUE(Logged("InviteUI Invoke yok 11mainmenu|mainmenu"));
    EXPECT_EQ(LogCount("GetCode url"), 0);
    // Catches a request that was sent without the log line counted above.
    EXPECT_EQ(engine::Http::InFlight(), 0u);
}

TEST_F(RoomCodes, ACodeAnswerOfTheWrongFormShowsNothing) {
    e2e::HttpCapture http;
    InfoBase(http.Base());
    GameState::ServerName = "e2e";
    GameState::OyunMode = OyunMode::Parkour;
    // 20 << 10 is 20480 filler characters around a valid positive _id, so size is the only ground
    // for refusing this answer.
    const std::string big = R"({"doc":{"_id":12345,"ip":")" + std::string(20 << 10, 'x') + "\"}}";
    // Each row breaks one thing: an _id that is a text or negative, a doc that is null, a room
    // that is a list, an array at the top, and too large a body. The log fragment ties the refusal
    // to that reason.
    struct Case {
        std::string body, log;
    } cases[] = {
        {R"({"doc":{"_id":"12345"}})", "doc.\"_id\" missing or not a whole number"},
        {R"({"doc":{"_id":-4}})", "doc.\"_id\" missing or not a whole number"},
        {R"({"doc":null,"error":""})", "\"doc\" missing or not an object"},
        {R"({"doc":{"_id":1,"room":["x"]}})", "doc.\"room\" is not a text"},
        {"[12345]", "not an object"},
        {big, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        // Without this, the refusal logged by the previous case would satisfy the wait below at
        // once.
        engine::Log::ClearCaptured();
        http.Respond(200, c.body);
        // Loading the scene again restarts the one-second delay, so each case sends a request of
        // its own.
        engine::SceneManager::LoadSceneImmediate("game2");
        Advance(1.1f);
        ASSERT_TRUE(Pump([] { return Logged("routimeGetCode answer refused"); }, 5));
        EXPECT_TRUE(Logged(c.log));
        EXPECT_FALSE(BoxShown());
        EXPECT_EQ(InviteUI::roomcode, "---");
        EXPECT_TRUE(chat.empty());
    }
}

// --- the number pad ------------------------------------------------------------------------------

TEST_F(RoomCodes, NumberPadKeys) {
    // 4, 2, del, 7 gives "47", and del on an empty pad does nothing. Of ten digits the tenth is
    // dropped, leaving 123456789. Pressing ok on an empty pad still sends an empty code, which is
    // why "" and "-" are different expectations.
    struct Case {
        std::vector<std::string> keys;
        std::string sent;  // "-" when "ok" is not pressed
        std::string shown;
    } cases[] = {
        {{"4", "2", "del", "7", "ok"}, "47", "47"},
        {{"del", "del", "1", "ok"}, "1", "1"},
        {{"del"}, "-", ""},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "ok"}, "123456789", "123456789"},
        {{"ok"}, "", ""},
    };
    for (const auto& c : cases) {
        // The component sits on a bare object and gets its keys by direct calls, so these rules
        // are tested without a scene or clicks.
        auto* jc = engine::GameObject::Create("pad")->AddComponent<JoinCanvas>();
        std::vector<std::string> sent;
        jc->OnJoinRoomIdSendEvent.Add([&](std::string code) { sent.push_back(code); });
        for (auto& k : c.keys) jc->numpadNum(k);
        EXPECT_EQ(jc->roomId, c.shown);
        if (c.sent == "-") EXPECT_TRUE(sent.empty());
        else EXPECT_EQ(sent, std::vector<std::string>{c.sent});
        // ok leaves the typed digits in place, so emptying the pad takes a separate call.
        jc->ClearRoomId();
        EXPECT_EQ(jc->roomId, "");
    }
    EXPECT_TRUE(Logged("numpadNum: del"));
    EXPECT_TRUE(Logged("RoomId ok: 47"));
}

// Rooms of every form that reads back into a selection: the pad sets mode, map, difficulty and
// server from the code's room and loads the game scene.
TEST_F(RoomCodes, TheNumberPadJoinsTheRoomTheCodeStandsFor) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    InfoBase(svc->HttpBase());
    // Leaves out the box so that the loaded game scene does not ask for a code of its own.
    withCodeBox = false;
    // Taken from the game's own lists, so the indices 3 and 1 expected below match the names by
    // construction.
    const std::string casual = GameState::CasualMapNames().at(3), surf = GameState::SurfMapNames().at(1);
    // Modes whose map is not picked by index expect mapIdx -1, and rooms without a difficulty in
    // their name expect Unset.
    struct Case {
        std::string room;
        OyunMode mode;
        int mapIdx;
        OyunSeviye seviye;
    } cases[] = {
        {"Parkour-Highline", OyunMode::Parkour, -1, OyunSeviye::Unset},
        {"Casual-" + casual + "-Easy", OyunMode::Casual, 3, OyunSeviye::Easy},
        {"Surf-" + surf, OyunMode::Surf, 1, OyunSeviye::Unset},
        {"Infinite-Helena", OyunMode::Infinite, -1, OyunSeviye::Unset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        GameState::ResetForTests();
        InfoBase(svc->HttpBase());
        // Starts from a different server and name, so that the checks at the end can only pass if
        // joining replaced both.
        GameState::ServerURL = "ws://127.0.0.1:1/socket.io/?EIO=4&transport=websocket";
        GameState::ServerName = "elsewhere";
        PlayerIn(*svc, c.room);
        const std::string code = CodeOf(*svc, c.room);
        ASSERT_FALSE(code.empty());
        // The counter runs on across cases, while the wait below expects exactly one load.
        game2Loads = 0;
        OpenPad();
        Join(code);
        // Read straight after the click, with no frame in between: the pad shows that it is
        // connecting before any answer can arrive.
        EXPECT_EQ(LabelText("txtJoinTitle"), "CONNECTING...");
        EXPECT_EQ(LabelText("txtLoading"), "Connecting to Room");
        ASSERT_TRUE(Pump([&] { return game2Loads == 1; }, 5));
        EXPECT_EQ(ActiveScene(), "game2");
        EXPECT_EQ(GameState::OyunMode, c.mode);
        EXPECT_EQ(GameState::mapIdx, c.mapIdx);
        EXPECT_EQ(GameState::OyunSeviye, c.seviye);
        // Builds the room name back from the mode, map and difficulty just set. A mistake in
        // reading the code's room would send the room client to another room than the one the code
        // stands for.
        EXPECT_EQ(GameState::ServerMapIsimGetir(), c.room) << "the room client joins the code's room";
        EXPECT_EQ(GameState::ServerURL, Url(*svc));
        EXPECT_EQ(GameState::ServerName, "e2e");
        EXPECT_EQ(InviteUI::ServerName, "e2e");
        EXPECT_EQ(InviteUI::RoomName, c.room);
        EXPECT_TRUE(Logged("GetRoom url " + svc->HttpBase() + "/room/" + code));
    }
}

TEST_F(RoomCodes, AWrongCodeIsShownInRedAndNothingChanges) {
    SKIP_WITHOUT_SERVICE();
    auto svc = StartService();
    InfoBase(svc->HttpBase());
    const std::string url = GameState::ServerURL, name = GameState::ServerName;
    OpenPad();
    Join("10001");  // no room has it
    // A wrong code is an ordinary answer carrying an error text. The HTTP error path would leave
    // the title at CONNECTING..., as the 429 row below shows.
    ASSERT_TRUE(Pump([] { return Logged("routimeGetRoom complete!"); }, 5));
    EXPECT_EQ(LabelText("txtJoinTitle"), "<COLOR=\"#E31734FF\">ROOM NOT FOUND</COLOR>");
    EXPECT_EQ(ActiveScene(), "mainmenu");
    EXPECT_EQ(game2Loads, 0);
    EXPECT_EQ(GameState::ServerURL, url);
    EXPECT_EQ(GameState::ServerName, name);
}

// Answers the service never sends: each is refused with a message on the pad and a log line, and
// neither the selection nor the server changes.
TEST_F(RoomCodes, HostileRoomAnswersChangeNothing) {
    e2e::HttpCapture http;
    InfoBase(http.Base());
    // Builds an answer that is well formed apart from the room and address passed in, so a refusal
    // must come from one of those two.
    auto doc = [](const std::string& room, const std::string& ipport) {
        return R"({"error":"","code":12345,"doc":{"room":")" + room + R"(","server":"eu","ipport":")" + ipport +
               R"(","mapid":"m","mapver":"1"}})";
    };
    const std::string unknown = "<COLOR=\"#E31734FF\">UNKNOWN ROOM</COLOR>",
                      address = "<COLOR=\"#E31734FF\">BAD SERVER ADDRESS</COLOR>",
                      invalid = "<COLOR=\"#E31734FF\">INVALID ANSWER FROM SERVICE</COLOR>";
    // Room names must match exactly, so "parkour-highline" in lower case is unknown. An address
    // may hold only host and port: a path, a user part or one trailing space is refused. In
    // "<b>room-gone</b>" the brackets and the hyphen become spaces and the letters capitals,
    // giving " B ROOM GONE /B ".
    struct Case {
        int status;
        std::string body, title, log;
    } cases[] = {
        {200, doc("Competitive", "127.0.0.1:4000"), unknown, "join by code refused (unknown-room)"},
        {200, doc("Parkour-NoSuchMap", "127.0.0.1:4000"), unknown, "join by code refused (unknown-room)"},
        {200, doc("parkour-highline", "127.0.0.1:4000"), unknown, "join by code refused (unknown-room)"},
        {200, doc("Casual-NoSuchMap-Easy", "127.0.0.1:4000"), unknown, "join by code refused (unknown-room)"},
        {200, doc("Parkour-Highline", "evil.example/x?y="), address, "join by code refused (bad-server-address)"},
        {200, doc("Parkour-Highline", "user@127.0.0.1:4000"), address, "join by code refused (bad-server-address)"},
        {200, doc("Parkour-Highline", "127.0.0.1:4000 "), address, "join by code refused (bad-server-address)"},
        {200, R"({"error":"","doc":{"room":7,"server":"eu","ipport":"127.0.0.1:4000"}})", invalid,
         "doc.\"room\" missing or not a printable text"},
        {200, R"({"error":"","doc":{"room":"Parkour-Highline","server":"eu","ipport":["127.0.0.1:4000"]}})", invalid,
         "doc.\"ipport\" missing"},
        {200, R"({"error":"","doc":"Parkour-Highline"})", invalid, "\"doc\" missing or not an object"},
        {200, R"({"error":404})", invalid, "\"error\" is not a text"},
        {200, "{\"error\":\"\",\"doc\":{\"room\":\"" + std::string(40 << 10, 'x') + "\"}}", invalid, "larger than"},
        {200, "<html>no</html>", invalid, "not JSON"},
        // A service's error text never becomes markup.
        {200, R"({"error":"<b>room-gone</b>"})", "<COLOR=\"#E31734FF\"> B ROOM GONE /B </COLOR>", "<b>room-gone</b>"},
        // Network or HTTP errors call nobody: the pad keeps saying it is connecting.
        {429, R"({"error":"rate-limited","retry_after":3})", "CONNECTING...",
         "routimeGetRoom error: HTTP 429 rate-limited"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 90));
        GameState::ResetForTests();
        InfoBase(http.Base());
        // Values an accepted answer would overwrite: joining Parkour-Highline would change both
        // the mode and the map, so any partial change shows in the checks below.
        GameState::OyunMode = OyunMode::Speedrun;
        GameState::SpeedrunMap = SpeedrunMap{};
        GameState::ParkourMap = ParkourMap::Survival;
        GameState::mapIdx = 5;
        const std::string url = GameState::ServerURL, name = GameState::ServerName;
        // The wait below looks for a log line that each case produces, so older ones have to go
        // first.
        engine::Log::ClearCaptured();
        http.Respond(c.status, c.body);
        OpenPad();
        Join("12345");
        // The fragment matches the success and the error line alike, and waiting for no open
        // request makes sure the answer has been dealt with.
        ASSERT_TRUE(Pump([&] { return Logged("routimeGetRoom") && engine::Http::InFlight() == 0; }, 5));
        // Gives a wrongly started scene change time to happen before the checks that rule it out.
        e2e::PumpFor(0.05);
        EXPECT_EQ(LabelText("txtJoinTitle"), c.title);
        EXPECT_TRUE(Logged(c.log));
        // Not reset between cases, since no row may load the game scene.
        EXPECT_EQ(game2Loads, 0);
        EXPECT_EQ(ActiveScene(), "mainmenu");
        EXPECT_EQ(GameState::OyunMode, OyunMode::Speedrun);
        EXPECT_EQ(GameState::ParkourMap, ParkourMap::Survival);
        EXPECT_EQ(GameState::mapIdx, 5);
        EXPECT_EQ(GameState::ServerURL, url);
        EXPECT_EQ(GameState::ServerName, name);
    }
}

TEST_F(RoomCodes, JoiningWithNothingTypedAsksNobody) {
    e2e::HttpCapture http;
    InfoBase(http.Base());
    OpenPad();
    Join("");
    // Leaves time for a request to reach the capture, since nothing arriving is the expected
    // result and cannot be waited for.
    e2e::PumpFor(0.2);
    EXPECT_TRUE(http.Requests().empty());
    // The pad does send an empty code, as NumberPadKeys shows, so the refusal comes in the step
    // after it, before any request.
    EXPECT_EQ(LabelText("txtJoinTitle"), "<COLOR=\"#E31734FF\">ENTER A ROOM CODE</COLOR>");
}

}  // namespace
}  // namespace zelto::test
