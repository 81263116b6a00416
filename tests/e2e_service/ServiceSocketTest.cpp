// The SocketIO component against the real game service (service/src/main.js), as the game uses it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

#include "support/ServiceProcess.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/SocketIO.h"

using namespace engine;
using e2e::Pump;
using e2e::PumpFor;
using e2e::Service;

namespace {

struct Seen {
    std::string name;
    OrderedJson data;
    bool onMain;
};

// Records events with the thread they ran on. Outlives the sockets (Engine::Reset joins them).
class Recorder {
public:
    // Each handler keeps its own copy of the name and a pointer to this recorder, so the recorder
    // must not move or end while a socket can still call it.
    void Listen(SocketIO* s, std::initializer_list<const char*> names) {
        for (const char* n : names) s->On(n, [this, name = std::string(n)](const OrderedJson& d) { Add(name, d); });
    }
    // Runs on the thread that raised the event, which is the I/O thread for "open", "close" and
    // "error". Hence the lock, and hence the thread check is made here and not when the test reads
    // the list.
    void Add(const std::string& name, const OrderedJson& d) {
        std::lock_guard lock(mu_);
        seen_.push_back({name, d, std::this_thread::get_id() == main_});
    }
    size_t Count(const std::string& name) const { return Of(name).size(); }
    // Hands out a copy made under the lock, so callers can loop over it while new events arrive.
    // Of, Count and Names go through this and must not hold mu_ themselves, because a std::mutex
    // cannot be locked twice by one thread.
    std::vector<Seen> All() const {
        std::lock_guard lock(mu_);
        return seen_;
    }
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
    // Set when the recorder is built, so build it on the thread that pumps the engine.
    std::thread::id main_ = std::this_thread::get_id();
};

// Resets the engine around each test but leaves starting the service to the test, since some tests
// need special arguments, a restart or two services at once. rec is a member so that it outlives
// the Engine::Reset in TearDown.
class ServiceSocket : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Service::Available()) GTEST_SKIP() << Service::kSkipMessage;
        Engine::Reset();
        Log::ClearCaptured();
    }
    void TearDown() override { Engine::Reset(); }

    // ASSERT_TRUE returns nothing and so cannot be used in a function with a result. This records
    // the failure and goes on; tests that depend on a running service check ready() again.
    static std::unique_ptr<Service> Start(const std::vector<std::string>& args = {}, int roomPort = 0) {
        auto s = std::make_unique<Service>(args, roomPort);
        EXPECT_TRUE(s->ready()) << "the service did not start";
        return s;
    }
    static SocketIO* Socket(const std::string& url, bool autoConnect = true) {
        auto* s = GameObject::Create("net")->AddComponent<SocketIO>();
        s->autoConnect(autoConnect);
        // Retries wait between 0.05 and 0.2 s, so several fit into the waits of the tests, and a
        // pause of 0.5 s or more is long enough to show that there are none.
        s->reconnectDelay(0.05);
        s->reconnectDelayMax(0.2);
        s->address(url);
        return s;
    }
    static size_t SocketErrors() {
        size_t n = 0;
        for (auto& e : Log::Captured()) n += e.level == LogLevel::Error && e.text.find("SocketIO:") != std::string::npos;
        return n;
    }

    Recorder rec;
};

TEST_F(ServiceSocket, ConnectsRaisesOpenTwiceAndIsRegistered) {
    auto svc = Start({"--ping-interval", "5000", "--ping-timeout", "4000"});
    ASSERT_TRUE(svc->ready());
    auto* s = Socket(svc->SocketUrl());
    rec.Listen(s, {"open", "connect", "register", "error", "servertime"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));
    EXPECT_TRUE(s->IsConnected());

    auto opens = rec.Of("open");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_TRUE(opens[0].data.is_null()) << "the WebSocket opened";
    // "open" is raised straight from the I/O thread, while "connect" and "register" wait for the
    // engine's pump.
    EXPECT_FALSE(opens[0].onMain);
    EXPECT_FALSE(opens[1].onMain);
    const auto& hs = opens[1].data;  // the Engine.IO handshake, with the service's settings
    EXPECT_TRUE(hs.contains("sid")) << hs.dump();
    EXPECT_EQ(hs.value("pingInterval", 0), 5000);
    EXPECT_EQ(hs.value("pingTimeout", 0), 4000);
    EXPECT_EQ(hs.value("maxPayload", 0), 4 * 1024 * 1024);

    auto reg = rec.Of("register");
    EXPECT_TRUE(reg[0].onMain);
    ASSERT_TRUE(reg[0].data.contains("id")) << reg[0].data.dump();
    const std::string id = reg[0].data["id"];
    EXPECT_TRUE(svc->WaitLog(id + " connected (1 online)", 2)) << "the service names the same connection";
    EXPECT_TRUE(rec.Of("connect")[0].onMain);
    auto names = rec.Names();
    // "servertime" comes on a timer and may fall anywhere, so it is taken out before the order is
    // compared. "error" stays in, so a single one would fail the check.
    std::erase(names, "servertime");
    EXPECT_EQ(names, (std::vector<std::string>{"open", "open", "connect", "register"}));
}

TEST_F(ServiceSocket, AnswersItsOwnProtocol) {
    auto svc = Start();
    auto* a = Socket(svc->SocketUrl());
    auto* b = Socket(svc->SocketUrl());
    Recorder other;
    rec.Listen(a, {"pongg", "totalplayer", "connectToRoom", "register"});
    other.Listen(b, {"pongg", "register"});
    // Both must be registered first, or "totalplayer" could be answered with 1.
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1 && other.Count("register") == 1; }, 5));

    a->Emit("pingg");
    a->Emit("pingg", OrderedJson{{"any", "payload"}});
    a->Emit("totalplayer");
    a->Emit("joinroom", OrderedJson{{"room", "Parkour-Highline"}, {"v", "e2e"}});
    a->Emit("joinroom", OrderedJson{{"room", "Parkour-Highline"}, {"v", "e2e"}});
    ASSERT_TRUE(Pump([&] { return rec.Count("pongg") == 2 && rec.Count("totalplayer") == 1 && rec.Count("connectToRoom") == 2; }, 5));
    for (auto& p : rec.Of("pongg")) EXPECT_EQ(p.data, OrderedJson::object());
    EXPECT_EQ(rec.Of("totalplayer")[0].data, (OrderedJson{{"res", 2}})) << "both connections count";
    for (auto& c : rec.Of("connectToRoom")) EXPECT_EQ(c.data, (OrderedJson{{"room", "Parkour-Highline"}}));
    EXPECT_EQ(svc->CountLog(" joined Parkour-Highline"), 1u) << "a repeated join changes nothing";
    // Gives a misdirected answer time to arrive before the zero is checked.
    PumpFor(0.1);
    EXPECT_EQ(other.Count("pongg"), 0u) << "answers go to the sender only";
}

TEST_F(ServiceSocket, SendsTheServerTimeEverySecond) {
    auto svc = Start();
    auto* s = Socket(svc->SocketUrl());
    std::vector<std::pair<double, double>> ticks;  // (payload time, arrival on the wall clock)
    // ticks has no lock, so it relies on this handler running inside Pump, on the test's thread.
    s->On("servertime", [&](const OrderedJson& d) {
        ticks.push_back({d.value("time", 0.0), std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()});
    });
    ASSERT_TRUE(Pump([&] { return ticks.size() == 2; }, 4));
    for (auto& [time, arrival] : ticks) EXPECT_NEAR(time, arrival, 2.0) << "Unix seconds";
    // The times the service wrote must lie 0.75 to 1.25 s apart. Arrival gets 0.5 to 1.5 s because
    // it also includes delays of the network and the pump.
    EXPECT_NEAR(ticks[1].first - ticks[0].first, 1.0, 0.25);
    EXPECT_NEAR(ticks[1].second - ticks[0].second, 1.0, 0.5) << "as they arrive";
    EXPECT_NE(ticks[0].first, std::floor(ticks[0].first)) << "fractional seconds";
}

TEST_F(ServiceSocket, EchoesPayloadsIntactAndInOrder) {
    auto svc = Start();
    auto* s = Socket(svc->SocketUrl());
    rec.Listen(s, {"echo", "disconnect"});
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));

    // Comes to 1,000,000 bytes, below the 4,194,304 of maxPayload that the first test expects.
    std::string megabyte;
    for (int i = 0; i < 500000; ++i) megabyte += "ı";  // two bytes each: 1 MB on the wire
    // Text with escapes, emoji and a zero byte, where the explicit length 3 stops the string from
    // ending at "a". Keys out of alphabetical order would show any sorting. 9007199254740991 is
    // 2^53 - 1, the largest integer up to which a JavaScript number is exact.
    const OrderedJson cases[] = {
        {{"text", "Zıplayan tavşan 🐇 ğüşöçİ — \"quoted\" \\ / \t\n"}, {"emoji", "👍🏽"}, {"nul", std::string("a\0b", 3)}},
        OrderedJson::parse(R"({"zeta":1,"alpha":{"list":[1,2.5,null,true,"x",{"deep":[[[]]]}],"empty":{}},"middle":-3})"),
        OrderedJson::parse(R"({"max_safe":9007199254740991,"min_safe":-9007199254740991,"frac":0.1,"huge":1e300,"zero":0})"),
        OrderedJson::array({1, "two", {{"3", 3}}}),
        "plain text",
        42,
        false,
        {{"blob", megabyte}, {"after", "the blob"}},
    };
    for (auto& c : cases) s->Emit("echo", c);
    s->Emit("echo");  // no payload comes back as none
    const size_t n = std::size(cases) + 1;
    ASSERT_TRUE(Pump([&] { return rec.Count("echo") == n; }, 10)) << rec.Count("echo");
    auto echoes = rec.Of("echo");
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(echoes[i].data, cases[i]) << "case " << i;
        // Comparing the text is stricter than ==, which takes 1 and 1.0 as equal.
        EXPECT_EQ(echoes[i].data.dump(), cases[i].dump()) << "case " << i << ": key order and text are kept";
    }
    EXPECT_TRUE(echoes.back().data.is_null());
    EXPECT_EQ(rec.Count("disconnect"), 0u);
}

TEST_F(ServiceSocket, ReceivesAFloodOfBatchedFramesWholeAndInOrder) {
    auto svc = Start();
    auto* s = Socket(svc->SocketUrl());
    size_t blobs = 0, bad = 0, blobsAtDone = 0;
    OrderedJson done;
    s->On("blob", [&](const OrderedJson& d) {
        ++blobs;
        bad += !d.contains("d") || !d["d"].is_string();
    });
    s->On("flood_done", [&](const OrderedJson& d) {
        done = d;
        // Taken at the moment the end mark is handled, so blobs that came after it would be
        // missing from the count.
        blobsAtDone = blobs;
    });
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));
    s->Emit("flood", OrderedJson{{"n", 20000}, {"size", 200}});
    ASSERT_TRUE(Pump([&] { return !done.is_null(); }, 10)) << blobs;
    EXPECT_EQ(blobsAtDone, 20000u) << "every frame before the end mark";
    EXPECT_EQ(done, (OrderedJson{{"n", 20000}}));
    EXPECT_EQ(bad, 0u);
}

TEST_F(ServiceSocket, RunsEveryHandlerInOrderOnTheMainThreadAndResetForgetsThem) {
    auto svc = Start();
    auto* s = Socket(svc->SocketUrl());
    const auto main = std::this_thread::get_id();
    std::vector<std::string> calls;
    bool offMain = false;
    auto add = [&](std::string tag) {
        offMain |= std::this_thread::get_id() != main;
        calls.push_back(std::move(tag));
    };
    s->On("echo", [&](const OrderedJson& d) { add("first " + std::to_string(d["i"].get<int>())); });
    s->On("echo", [&](const OrderedJson& d) { add("second " + std::to_string(d["i"].get<int>())); });
    s->On("pongg", [&](const OrderedJson&) { add("pongg"); });
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));

    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        s->Emit("echo", OrderedJson{{"i", i}});
        expected.push_back("first " + std::to_string(i));
        expected.push_back("second " + std::to_string(i));
        // After i = 9, 19, 29 and 39 a "pongg" must sit between the echoes, which checks the order
        // across event names too. In all, 40 * 2 + 4 = 84 calls are expected.
        if (i % 10 == 9) {
            s->Emit("pingg");
            expected.push_back("pongg");
        }
    }
    ASSERT_TRUE(Pump([&] { return calls.size() == expected.size(); }, 5)) << calls.size();
    EXPECT_EQ(calls, expected) << "handlers in the order added, events in arrival order";
    EXPECT_FALSE(offMain);

    s->ResetHandlers();
    calls.clear();
    bool after = false;
    s->On("pongg", [&](const OrderedJson&) { after = true; });
    // The echo goes first. Answers come in order, so once "pongg" is here the echo has arrived as
    // well, and an empty calls means that no old handler ran.
    s->Emit("echo", OrderedJson{{"i", 99}});
    s->Emit("pingg");
    ASSERT_TRUE(Pump([&] { return after; }, 5));
    EXPECT_TRUE(calls.empty()) << "handlers added before the reset are gone";
}

TEST_F(ServiceSocket, CloseSaysGoodbyeAndConnectOpensAgain) {
    auto svc = Start();
    auto* s = Socket(svc->SocketUrl());
    rec.Listen(s, {"register", "disconnect", "close"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));
    const std::string first = rec.Of("register")[0].data["id"];

    s->Close();
    // This log text names the reason, which tells a goodbye packet from a connection that merely
    // broke off.
    EXPECT_TRUE(svc->WaitLog(first + " disconnected (client namespace disconnect)", 3)) << "the goodbye packet was sent";
    ASSERT_TRUE(Pump([&] { return rec.Count("disconnect") == 1; }, 3));
    EXPECT_FALSE(s->IsConnected());
    PumpFor(0.6);  // several backoff periods
    EXPECT_EQ(svc->Connections(), 1u) << "no reconnection after Close";

    s->Connect();
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 2; }, 5));
    EXPECT_NE(rec.Of("register")[1].data["id"], first);
    // The service's log line of the connection may come a moment after the client heard "register".
    EXPECT_TRUE(Pump([&] { return svc->Connections() == 2u; }, 3));
    auto names = rec.Names();  // "close" runs on the I/O thread, so it has no fixed place
    // Erasing must remove exactly one, so the check also counts the closes.
    EXPECT_EQ(std::erase(names, "close"), 1u);
    EXPECT_EQ(names, (std::vector<std::string>{"register", "disconnect", "register"}));
}

TEST_F(ServiceSocket, ServerRestartIsFollowedWhileWantedAndNotAfterClose) {
    auto svc = Start();
    ASSERT_TRUE(svc->ready());
    const int port = svc->roomPort;
    auto* s = Socket(svc->SocketUrl());
    rec.Listen(s, {"register", "disconnect", "error", "open"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));

    EXPECT_EQ(svc->Stop(), 0) << "the service stops cleanly when its stdin closes";
    ASSERT_TRUE(Pump([&] { return rec.Count("disconnect") == 1; }, 3));
    ASSERT_TRUE(Pump([&] { return rec.Count("error") >= 2; }, 3)) << "keeps trying while the server is down";

    // The new service starts before the assignment destroys the old one, so the port is free only
    // because Stop ran first. Nobody calls Connect; the socket's own retries have to find the
    // service.
    svc = Start({}, port);  // the same address again
    ASSERT_TRUE(svc->ready());
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 2; }, 5)) << "reconnects to the restarted server";
    EXPECT_TRUE(s->IsConnected());

    s->Close();
    ASSERT_TRUE(Pump([&] { return rec.Count("disconnect") == 2; }, 3));
    // The restart offers the closed socket a working address again, so a retry left running would
    // show up as a connection.
    svc->Stop();
    svc = Start({}, port);
    ASSERT_TRUE(svc->ready());
    const size_t opens = rec.Count("open");
    PumpFor(1.0);
    EXPECT_EQ(svc->Connections(), 0u) << "no reconnection once closed";
    EXPECT_EQ(rec.Count("open"), opens);
    EXPECT_FALSE(s->IsConnected());
}

TEST_F(ServiceSocket, SilentServerIsDetected) {
    // Ping interval plus time-out gives the limit: 300 + 300 = 600 ms without a ping.
    auto svc = Start({"--ping-interval", "300", "--ping-timeout", "300"});
    auto* s = Socket(svc->SocketUrl());
    rec.Listen(s, {"register", "close", "disconnect"});
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 1; }, 5));
    PumpFor(1.0);  // three pings, each answered, or the service would drop us after 0.6 s
    EXPECT_EQ(rec.Count("disconnect"), 0u);
    EXPECT_EQ(svc->CountLog("disconnected"), 0u);

    s->Emit("go_silent");
    ASSERT_TRUE(svc->WaitLog("is silent now", 3));
    const auto silentAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(Pump([&] { return rec.Count("disconnect") == 1; }, 3)) << "silence past 0.6 s ends the connection";
    // The limit runs from the last ping, which may be 0.3 s old when the silence begins. That
    // leaves 0.6 - 0.3 = 0.3 s, and 0.2 allows some slack.
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - silentAt).count(), 0.2) << "not before the limit";
    // "close" must already be recorded when "disconnect" reaches the main thread. The ASSERT also
    // guards the [0] below.
    ASSERT_EQ(rec.Count("close"), 1u);
    EXPECT_EQ(rec.Of("close")[0].data.value("reason", ""), "ping timeout");
    EXPECT_TRUE(Log::Contains("no heartbeat"));
    ASSERT_TRUE(Pump([&] { return rec.Count("register") == 2; }, 5)) << "a new connection while wanted";
}

TEST_F(ServiceSocket, GarbageFramesAreLoggedAndDroppedAndTheConnectionStays) {
    auto svc = Start();
    auto* s = Socket(svc->SocketUrl());
    // "x" is the name inside one of the broken frames, so a handler on it would notice if that
    // frame got through.
    rec.Listen(s, {"garbage_done", "disconnect", "x", "", "pongg"});
    ASSERT_TRUE(Pump([&] { return s->IsConnected(); }, 5));
    // Drops lines logged while connecting, so that the six below come from the garbage alone.
    Log::ClearCaptured();
    s->Emit("garbage");
    ASSERT_TRUE(Pump([&] { return rec.Count("garbage_done") == 1; }, 5));
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"garbage_done"})) << "nothing of the garbage reaches a handler";
    // service/src/bench.js sends six: "4", "42[", "42{}", "4zzz", "9", "42[\"x\"," (bad JSON among them).
    EXPECT_EQ(SocketErrors(), 6u);
    EXPECT_TRUE(Log::Contains("malformed packet ignored"));
    EXPECT_TRUE(s->IsConnected());
    s->Emit("pingg");
    ASSERT_TRUE(Pump([&] { return rec.Count("pongg") == 1; }, 3)) << "the connection still works";
    EXPECT_EQ(rec.Count("disconnect"), 0u);
    EXPECT_EQ(svc->CountLog("disconnected"), 0u);
}

TEST_F(ServiceSocket, WrongAddressesAreErrorsRetriedUntilClosed) {
    auto svc = Start();
    auto refusing = Start({"--refuse-upgrade"});
    ASSERT_TRUE(svc->ready() && refusing->ready());
    struct Case {
        std::string url;
        std::string error;
    };
    // Failures at three stages: no one listens on the port, a plain HTTP server answers 404, and a
    // running service turns down the upgrade with 403.
    const Case cases[] = {
        {"ws://127.0.0.1:" + std::to_string(e2e::UnusedPort()), "cannot connect"},
        {"http://127.0.0.1:" + std::to_string(svc->httpPort), "HTTP 404"},  // a plain HTTP server
        {refusing->SocketUrl(), "HTTP 403"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        Recorder r;
        auto* s = Socket(c.url);
        r.Listen(s, {"error", "open", "connect"});
        ASSERT_TRUE(Pump([&] { return r.Count("error") >= 2; }, 5)) << "retried while wanted";
        auto errors = r.Of("error");
        EXPECT_FALSE(errors[0].onMain);
        EXPECT_NE(errors[0].data.value("message", "").find(c.error), std::string::npos) << errors[0].data.dump();
        s->Close();
        // An attempt already under way at Close may still report its error, so the count is taken
        // after this pause.
        PumpFor(0.1);
        const size_t after = r.Count("error");
        PumpFor(0.5);
        EXPECT_EQ(r.Count("error"), after) << "Close stops the attempts";
        EXPECT_EQ(r.Count("open") + r.Count("connect"), 0u);
        EXPECT_FALSE(s->IsConnected());
        // The handlers point to r, which ends with this pass of the loop. The socket is therefore
        // destroyed, and one tick run, while r still exists.
        GameObject::Destroy(&s->gameObject());
        Engine::Tick(0.016f);
    }
    EXPECT_EQ(svc->Connections() + refusing->Connections(), 0u);
}

}  // namespace
