// The SocketIO component against the real socket.io 4.8 server (sio_test_server.js).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "NodeProcess.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"

using namespace engine;
using test::NodeProcess;
using test::Pump;
using test::PumpFor;

namespace {

// Full path of the Node script that Server() runs; it is built from a source directory fixed at
// compile time, so the tests do not depend on the working directory.
const std::string kServer = std::string(ZELTO_SOURCE_DIR) + "/tests/platform_net/sio_test_server.js";

// One handler call as it was observed. onMain tells event kinds apart: in these tests open, close
// and error run on the I/O thread, while connect, disconnect and server events run on the main
// thread.
struct Seen {
    std::string name;
    OrderedJson data;
    bool onMain;
};

// Records events with the thread they ran on. Outlives the sockets (they are joined first).
class Recorder {
public:
    // Each name is copied into its handler as a std::string, since the handler stays registered
    // long after the initializer list is gone. The handler also captures this, so the Recorder
    // must be alive whenever one of the events can fire.
    void Listen(SocketIO* s, std::initializer_list<const char*> names) {
        for (const char* n : names) s->On(n, [this, name = std::string(n)](const OrderedJson& d) { Add(name, d); });
    }
    // Called from the I/O thread as well as the main thread, hence the lock. The order of seen_ is
    // the order in which calls got the lock, which is what the Names() comparisons check.
    void Add(const std::string& name, const OrderedJson& d) {
        std::lock_guard lock(mu_);
        seen_.push_back({name, d, std::this_thread::get_id() == main_});
    }
    size_t Count(const std::string& name) const {
        std::lock_guard lock(mu_);
        size_t n = 0;
        for (auto& s : seen_) n += s.name == name;
        return n;
    }
    // Returns a copy, so callers can walk the list without holding the lock while the I/O thread
    // goes on appending.
    std::vector<Seen> All() const {
        std::lock_guard lock(mu_);
        return seen_;
    }
    // Filters the snapshot from All() and takes no lock itself: std::mutex is not recursive, so
    // locking here and then calling All() would deadlock.
    std::vector<Seen> Of(const std::string& name) const {
        std::vector<Seen> out;
        for (auto& s : All())
            if (s.name == name) out.push_back(s);
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& s : All()) out.push_back(s.name);
        return out;
    }

private:
    mutable std::mutex mu_;
    std::vector<Seen> seen_;
    // Taken when the Recorder is constructed, so a Recorder has to be created on the thread that
    // pumps the engine or onMain would be wrong.
    std::thread::id main_ = std::this_thread::get_id();
};

// The server reports what it sees as JSON lines; these predicates pick lines out by the presence
// of a key, for Count() on the process.
bool IsConnection(const Json& j) { return j.contains("connection"); }
bool IsDisconnect(const Json& j) { return j.contains("disconnect"); }

class SocketIOLive : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, though TearDown still runs. The captured log
    // is emptied so that LogHas() cannot match text left by an earlier test.
    void SetUp() override {
        if (!NodeProcess::Available()) GTEST_SKIP() << "node or service/node_modules missing";
        Engine::Reset();
        Log::ClearCaptured();
    }
    void TearDown() override { Engine::Reset(); }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void, so the process is
    // returned even when it did not start. The caller's local owns it, which means it is destroyed
    // before TearDown resets the engine.
    std::unique_ptr<NodeProcess> Server(std::vector<std::string> args = {}) {
        auto p = std::make_unique<NodeProcess>(kServer, args);
        EXPECT_TRUE(p->started()) << "test server did not start";
        return p;
    }
    // With autoConnect left on, a test never calls Connect(): the connection comes up while frames
    // are pumped, so handlers registered right after this call still hear the first open. The
    // short backoff, 0.05 s growing to at most 0.2 s, lets several retries fit in a test's time
    // limit.
    SocketIO* Socket(int port, bool autoConnect = true) {
        auto* go = GameObject::Create("net");
        auto* s = go->AddComponent<SocketIO>();
        s->autoConnect(autoConnect);
        s->reconnectDelay(0.05);
        s->reconnectDelayMax(0.2);
        s->address("ws://127.0.0.1:" + std::to_string(port));
        return s;
    }
    static bool LogHas(const std::string& text) { return Log::Contains(text); }

    // A fixture member rather than a local of the test, so it still exists when Engine::Reset() in
    // TearDown takes the sockets down and late I/O events may arrive.
    Recorder rec;
};

TEST_F(SocketIOLive, ConnectsRaisesOpenTwiceAndReceivesRegister) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    rec.Listen(s, {"open", "connect", "register", "close", "error"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));
    EXPECT_TRUE(s->IsConnected());

    // One connection raises open twice: first with null data, then with the handshake object. A
    // handler that must act once per connection has to tell the two apart by the payload.
    auto opens = rec.Of("open");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_FALSE(opens[0].onMain) << "open runs on the I/O thread";
    EXPECT_FALSE(opens[1].onMain);
    EXPECT_TRUE(opens[0].data.is_null());
    EXPECT_TRUE(opens[1].data.contains("sid")) << "second open carries the handshake";
    EXPECT_TRUE(opens[1].data.contains("pingInterval"));

    auto reg = rec.Of("register");
    EXPECT_TRUE(reg[0].onMain);
    ASSERT_TRUE(reg[0].data.contains("id"));
    // The server's line comes through another process and may lag behind the client's event, so
    // this waits up to a second instead of reading once.
    EXPECT_TRUE(srv->WaitFor([&](const Json& j) { return j.value("connection", "") == reg[0].data["id"]; }, 1));
    // Names() holds everything listened for, so this exact list also proves that neither close nor
    // error was raised.
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"open", "open", "connect", "register"}));
    EXPECT_TRUE(rec.Of("connect")[0].onMain);
    EXPECT_EQ(rec.Count("error"), 0u);
}

TEST_F(SocketIOLive, EmitsAndReceivesPayloads) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    rec.Listen(s, {"echo", "connect"});
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));

    // Multi-byte text, quotes and a backslash exercise the escaping. "zeta" stands before "alpha"
    // so that the dump() comparison would catch a JSON type that sorts its keys.
    OrderedJson nested = {{"text", "Zıplayan tavşan 🐇 \"quoted\" \\ back"},
                          {"zeta", 1},
                          {"alpha", {{"list", {1, 2.5, nullptr, true, "x"}}, {"empty", OrderedJson::object()}}}};
    // 900000 bytes plus the packet's framing stays below the 1e6-byte limit, so this must go
    // through whole, while the 1100000-byte one below must not.
    OrderedJson big = {{"blob", std::string(900000, 'b')}};
    s->Emit("echo", nested);
    s->Emit("echo");
    s->Emit("echo", big);
    ASSERT_TRUE(Pump([&] { return rec.Count("echo") == 3; }, 5));
    auto echoes = rec.Of("echo");
    EXPECT_EQ(echoes[0].data, nested);
    EXPECT_EQ(echoes[0].data.dump(), nested.dump()) << "key order is kept";
    EXPECT_TRUE(echoes[1].data.is_null()) << "no payload";
    EXPECT_EQ(echoes[2].data, big);

    // Over the server's 1e6-byte limit: refused here instead of losing the connection.
    s->Emit("echo", OrderedJson{{"blob", std::string(1100000, 'b')}});
    // The refused emit leaves no echo behind, so this small one becomes the fourth echo, index 3.
    // Had the large one been sent, it would stand there instead.
    s->Emit("echo", OrderedJson{{"after", true}});
    ASSERT_TRUE(Pump([&] { return rec.Count("echo") == 4; }, 5));
    EXPECT_EQ(rec.Of("echo")[3].data, (OrderedJson{{"after", true}}));
    EXPECT_TRUE(LogHas("over the server's limit"));
    EXPECT_EQ(rec.Count("connect"), 1u) << "the connection survived";

    // The refusal is logged inside Emit itself: the check follows with no frame pumped between.
    s->Emit("disconnect");
    EXPECT_TRUE(LogHas("reserved event name"));
}

// Padding cycles through 0 to 600 bytes (i = 13 gives 13 % 7 * 100 = 600), so messages of
// different sizes follow one another and a mix-up of boundaries or order would show in the echoed
// indices.
TEST_F(SocketIOLive, ManyEmitsWhileWritingArriveWholeAndInOrder) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    std::vector<int> back;
    // No lock is needed for back: server events are handled on the main thread, inside Pump.
    s->On("echo", [&](const OrderedJson& d) { back.push_back(d["i"].get<int>()); });
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));
    // Far more than one write at a time: the rest wait in the I/O thread's queue.
    for (int i = 0; i < 2000; ++i) s->Emit("echo", OrderedJson{{"i", i}, {"pad", std::string(i % 7 * 100, 'p')}});
    ASSERT_TRUE(Pump([&] { return back.size() == 2000; }, 10)) << back.size();
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(back[i], i);
}

TEST_F(SocketIOLive, RunsEveryHandlerInOrderOnTheMainThreadAndForgetsThemOnReset) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    std::vector<std::pair<int, int>> calls;  // (handler, i); main thread only
    bool offMain = false;
    const auto main = std::this_thread::get_id();
    s->On("seq", [&](const OrderedJson& d) {
        offMain |= std::this_thread::get_id() != main;
        calls.push_back({1, d["i"].get<int>()});
    });
    s->On("seq", [&](const OrderedJson& d) { calls.push_back({2, d["i"].get<int>()}); });
    rec.Listen(s, {"burst_done"});
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));
    // Asks for seq events 0 to 299 followed by burst_done. As events are handled in order, seeing
    // burst_done means that every seq has been handled: 300 events times two handlers is 600
    // calls.
    s->Emit("burst", OrderedJson{{"n", 300}});
    ASSERT_TRUE(Pump([&] { return rec.Count("burst_done") == 1; }, 5));
    ASSERT_EQ(calls.size(), 600u);
    // Both handlers finish with one event before the next begins, in order of registration. For i
    // = 7, calls[14] is (1, 7) and calls[15] is (2, 7).
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(calls[2 * i], std::make_pair(1, i));
        EXPECT_EQ(calls[2 * i + 1], std::make_pair(2, i));
    }
    EXPECT_FALSE(offMain);

    // Drops the recorder's burst_done handler too, so a new one is needed below to see the burst
    // end, and the recorder's count has to stay at 1. The connection itself is kept: the next Emit
    // works without a reconnect.
    s->ResetHandlers();
    calls.clear();
    bool doneAgain = false;
    s->On("burst_done", [&](const OrderedJson&) { doneAgain = true; });
    s->Emit("burst", OrderedJson{{"n", 20}});
    ASSERT_TRUE(Pump([&] { return doneAgain; }, 5));
    EXPECT_TRUE(calls.empty()) << "handlers registered before the reset are gone";
    EXPECT_EQ(rec.Count("burst_done"), 1u);
}

// An Emit from an open handler runs on the I/O thread before the join is complete, so it has to be
// held until then and not dropped. open comes twice per connection, hence two joinroom events from
// one handler.
TEST_F(SocketIOLive, EmitsFromOpenReachTheServerOncePerOpen) {
    auto srv = Server();
    // Connecting only on request guarantees that the open handler is in place before the first
    // attempt.
    auto* s = Socket(srv->port(), false);
    s->On("open", [s](const OrderedJson&) { s->Emit("joinroom", OrderedJson{{"room", "Parkour-Highline"}}); });
    s->Connect();
    auto joins = [](const Json& j) { return j.value("event", "") == "joinroom"; };
    ASSERT_TRUE(Pump([&] { return srv->Count(joins) == 2; }, 5));
    EXPECT_EQ(srv->Lines().size(), 3u) << "connection + two joinroom";
    for (auto& l : srv->Lines())
        if (joins(l)) {
            EXPECT_EQ(l["data"]["room"], "Parkour-Highline");
        }
}

TEST_F(SocketIOLive, ServerDisconnectRaisesDisconnectThenReconnectsWhileWanted) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    rec.Listen(s, {"connect", "disconnect", "register", "close"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));
    std::string first = rec.Of("register")[0].data["id"];
    s->Emit("kick");
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 2; }, 5));
    std::string second = rec.Of("register")[1].data["id"];
    // A different id shows that the reconnection is a new session, so anything the server tied to
    // the old id has to be set up again by the client.
    EXPECT_NE(first, second);
    // close comes before disconnect because it is raised on the I/O thread as the connection ends,
    // while disconnect waits for a frame on the main thread.
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"connect", "register", "close", "disconnect", "connect", "register"}));
    EXPECT_FALSE(rec.Of("close")[0].onMain);
    EXPECT_TRUE(rec.Of("disconnect")[0].onMain);
    EXPECT_TRUE(s->IsConnected());
}

TEST_F(SocketIOLive, OnAnyHearsEveryServerEventAfterItsNamedHandlers) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    std::vector<std::string> order;
    s->On("seq", [&](const OrderedJson&) { order.push_back("named"); });
    // Gets the event name as well as the data, and is called for register too, although that has
    // no named handler here.
    s->OnAny([&](const std::string& name, const OrderedJson& d) {
        if (name == "seq") order.push_back("any " + std::to_string(d["i"].get<int>()));
        else order.push_back("any " + name);
    });
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));
    s->Emit("burst", OrderedJson{{"n", 2}});
    // The empty() test must come first: back() on an empty vector is undefined behaviour.
    ASSERT_TRUE(Pump([&] { return !order.empty() && order.back() == "any burst_done"; }, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"any register", "named", "any 0", "named", "any 1", "any burst_done"}))
        << "connect is local, not a server event";
    // Clears the OnAny handler along with the named ones. With no handler left there is nothing to
    // wait for, so the test pumps for a fixed time and expects silence.
    s->ResetHandlers();
    order.clear();
    s->Emit("burst", OrderedJson{{"n", 1}});
    PumpFor(0.3);
    EXPECT_TRUE(order.empty());
}

TEST_F(SocketIOLive, CloseSaysGoodbyeAndStopsReconnecting) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    rec.Listen(s, {"connect", "disconnect", "register"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));
    s->Close();
    ASSERT_TRUE(srv->WaitFor([](const Json& j) { return j.value("reason", "") == "client namespace disconnect"; }, 3))
        << "the server must see the Socket.IO disconnect packet";
    ASSERT_TRUE(Pump([&] { return rec.Count("disconnect") == 1; }, 3));
    EXPECT_FALSE(s->IsConnected());
    // At a maximum delay of 0.2 s, 0.6 s leaves room for about three attempts if Close had not
    // ended the wish to be connected.
    PumpFor(0.6);  // many backoff periods
    EXPECT_EQ(srv->Count(IsConnection), 1u) << "no reconnection after Close";
    // After Close an emit is not kept for a later connection: it is dropped with a log line. The
    // check pumps because that line need not be there when Emit returns.
    s->Emit("echo", OrderedJson{{"lost", 1}});
    EXPECT_TRUE(Pump([] { return LogHas("not connected; event dropped"); }, 2));

    // Close is not final; an explicit Connect makes the same component want a connection again,
    // with its handlers still registered.
    s->Connect();
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 2; }, 5));
    // The server's own log line may arrive a moment after the client heard "register".
    EXPECT_TRUE(Pump([&] { return srv->Count(IsConnection) == 2u; }, 3));
}

TEST_F(SocketIOLive, AnswersTheServersHeartbeat) {
    auto srv = Server({"--ping-interval", "100", "--ping-timeout", "100"});
    auto* s = Socket(srv->port());
    rec.Listen(s, {"connect", "disconnect"});
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));
    PumpFor(1.2);  // a dozen pings; unanswered, the server would drop us after 0.2 s
    // Checked from both ends: the server's log would show a client it gave up on, and the recorder
    // would show a drop noticed by the client.
    EXPECT_EQ(srv->Count(IsDisconnect), 0u);
    EXPECT_EQ(rec.Count("disconnect"), 0u);
}

TEST_F(SocketIOLive, SilentServerIsDetectedAndTheConnectionRebuilt) {
    auto srv = Server({"--ping-interval", "200", "--ping-timeout", "200"});
    auto* s = Socket(srv->port());
    rec.Listen(s, {"register", "close", "disconnect"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));
    // The connection stays open at TCP level but carries nothing more, so only the missing
    // heartbeat can reveal the loss. The limit is ping interval plus ping timeout, 200 + 200 ms.
    s->Emit("go_silent");
    ASSERT_TRUE(srv->WaitFor([](const Json& j) { return j.contains("silent"); }, 3));
    ASSERT_TRUE(Pump([&] { return rec.Count("disconnect") == 1; }, 3)) << "silence past 0.4 s must end the connection";
    EXPECT_TRUE(LogHas("no heartbeat"));
    ASSERT_EQ(rec.Count("close"), 1u);
    EXPECT_EQ(rec.Of("close")[0].data["reason"], "ping timeout");
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 2; }, 5)) << "reconnects while wanted";
}

TEST_F(SocketIOLive, MalformedPacketsAreLoggedAndDropped) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    rec.Listen(s, {"garbage_done", "disconnect", "x", "wrong_namespace", "b"});
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));
    // Start-up messages must not count towards the exact number of errors compared below.
    Log::ClearCaptured();
    s->Emit("garbage");
    // garbage_done follows the malformed packets on the same connection, so once it is handled
    // they have all been processed.
    ASSERT_TRUE(Pump([&] { return rec.Count("garbage_done") == 1; }, 5));
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"garbage_done"})) << "nothing of the garbage reaches handlers";
    EXPECT_TRUE(s->IsConnected());
    size_t errors = 0;
    for (auto& e : Log::Captured())
        if (e.level == LogLevel::Error && e.text.find("SocketIO:") != std::string::npos) ++errors;
    // Tied to what the test server sends for "garbage": 9 + 1 + 1 = 11. A packet added or removed
    // there changes this number.
    EXPECT_EQ(errors, 11u) << "9 malformed packets (one an unsupported binary event), the second open, the binary frame";
    EXPECT_TRUE(LogHas("second open packet ignored"));
    EXPECT_TRUE(LogHas("binary frame"));
    EXPECT_TRUE(LogHas("malformed packet ignored"));
    PumpFor(0.2);
    EXPECT_EQ(rec.Count("disconnect"), 0u);
}

TEST_F(SocketIOLive, UnreachableServerReportsErrorsAndRetriesUntilClosed) {
    // A port nobody listens on: bind one, note it, close it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so sin_port is 0 and bind lets the kernel choose a free port; getsockname
    // then reads back which one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);

    auto* s = Socket(ntohs(a.sin_port));
    rec.Listen(s, {"error", "open", "connect"});
    ASSERT_TRUE(Pump([&] { return rec.Count("error") >= 3; }, 5)) << "keeps trying while wanted";
    EXPECT_FALSE(rec.Of("error")[0].onMain);
    EXPECT_NE(rec.Of("error")[0].data.value("message", "").find("cannot connect"), std::string::npos);
    s->Close();
    // Lets an attempt already under way report its error before the count is taken; from then on
    // the number must not move.
    PumpFor(0.1);
    size_t after = rec.Count("error");
    PumpFor(0.6);
    EXPECT_EQ(rec.Count("error"), after) << "Close stops the attempts";
    EXPECT_EQ(rec.Count("open") + rec.Count("connect"), 0u);
}

// The server turns down the WebSocket upgrade, so the connection never opens and the HTTP status
// reaches the user only through the error message. The count is tested with >= because retries go
// on meanwhile.
TEST_F(SocketIOLive, RefusedUpgradeIsAnErrorWithTheStatus) {
    auto srv = Server({"--refuse-upgrade"});
    auto* s = Socket(srv->port());
    rec.Listen(s, {"error", "open"});
    ASSERT_TRUE(Pump([&] { return rec.Count("error") >= 1; }, 5));
    EXPECT_NE(rec.Of("error")[0].data.value("message", "").find("HTTP 403"), std::string::npos)
        << rec.Of("error")[0].data.dump();
    EXPECT_EQ(rec.Count("open"), 0u);
}

TEST_F(SocketIOLive, DisablingClosesCleanlyAndEnablingReconnects) {
    auto srv = Server();
    auto* s = Socket(srv->port());
    rec.Listen(s, {"register"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));
    // IsConnected() turns false at once, without a frame, while the goodbye reaches the server as
    // it does after Close. Enabling again reconnects with no call to Connect().
    s->enabled(false);
    EXPECT_FALSE(s->IsConnected());
    ASSERT_TRUE(srv->WaitFor([](const Json& j) { return j.value("reason", "") == "client namespace disconnect"; }, 3));
    s->enabled(true);
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 2; }, 5));
}

TEST_F(SocketIOLive, DestroyingDuringAStalledHandshakeDoesNotHang) {
    // Accepts TCP (the kernel does) but never answers the upgrade.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // accept is never called: the kernel completes the TCP connection from the backlog, so the
    // client gets as far as sending its upgrade request and then waits for a reply.
    ASSERT_EQ(listen(fd, 4), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);

    auto* s = Socket(ntohs(a.sin_port));
    // Far longer than the 3 s allowed below, so a destruction that merely waited for the handshake
    // to time out would fail the test.
    s->connectTimeout(60);
    PumpFor(0.2);
    auto t0 = std::chrono::steady_clock::now();
    // The clock covers both Destroy and the following Tick, so the bound holds whichever of them
    // does the waiting.
    GameObject::Destroy(&s->gameObject());
    Engine::Tick(0.016f);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(took, 3.0) << "shutdown is bounded";
    close(fd);
}

TEST_F(SocketIOLive, StalledHandshakeTimesOutAndRetries) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Timed-out attempts may stay in the backlog since nothing accepts them; 16 places leave room
    // for the retries this test waits for.
    ASSERT_EQ(listen(fd, 16), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);

    auto* s = Socket(ntohs(a.sin_port));
    s->connectTimeout(0.2);
    rec.Listen(s, {"error"});
    ASSERT_TRUE(Pump([&] { return rec.Count("error") >= 2; }, 5));
    EXPECT_NE(rec.Of("error")[0].data.value("message", "").find("timed out"), std::string::npos)
        << rec.Of("error")[0].data.dump();
    s->Close();
    close(fd);
}

TEST_F(SocketIOLive, SecureSocketVerifiesTheServer) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/zelto-tls-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string key = std::string(dir) + "/key.pem", cert = std::string(dir) + "/cert.pem";
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
                            " -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";
    auto srv = Server({"--tls-key", key, "--tls-cert", cert});

    auto* trusting = Socket(srv->port(), false);
    trusting->address("wss://127.0.0.1:" + std::to_string(srv->port()));
    trusting->caFile(cert);
    Recorder ok;
    ok.Listen(trusting, {"register", "echo"});
    trusting->Connect();
    ASSERT_TRUE(Pump([&] { return ok.Count("register") == 1; }, 5)) << "wss with the server's certificate trusted";
    trusting->Emit("echo", OrderedJson{{"over", "tls"}});
    ASSERT_TRUE(Pump([&] { return ok.Count("echo") == 1; }, 5));
    EXPECT_EQ(ok.Of("echo")[0].data["over"], "tls");

    auto* wary = Socket(srv->port(), false);
    wary->address("https://127.0.0.1:" + std::to_string(srv->port()));
    rec.Listen(wary, {"error", "open"});
    wary->Connect();
    ASSERT_TRUE(Pump([&] { return rec.Count("error") >= 1; }, 5));
    EXPECT_NE(rec.Of("error")[0].data.value("message", "").find("TLS handshake failed"), std::string::npos)
        << rec.Of("error")[0].data.dump();
    EXPECT_EQ(rec.Count("open"), 0u) << "an unknown certificate is refused";
    trusting->Close();
    wary->Close();
    std::filesystem::remove_all(dir);
}

// An address without a scheme is rejected inside Connect() itself: the log line is expected with
// no frame pumped, and no server is needed.
TEST_F(SocketIOLive, BadAddressIsLoggedAndNothingStarts) {
    auto* go = GameObject::Create("net");
    auto* s = go->AddComponent<SocketIO>();
    s->address("127.0.0.1:8888");
    s->Connect();
    EXPECT_TRUE(LogHas("SocketIO: cannot connect to \"127.0.0.1:8888\""));
    EXPECT_FALSE(s->IsConnected());
}

}  // namespace
