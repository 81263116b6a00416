// The zelto-sio tool (tools/zelto-sio) against the game service, as an operator pipes into it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "support/ServiceProcess.h"
#include "platform/core/Json.h"

using e2e::ChildProcess;
using e2e::Service;
using engine::OrderedJson;

namespace {

// Runs the zelto-sio program as a child process against a service started afresh for each test,
// and checks its output, its exit code and what the service logs. A test writes JSON lines to the
// child's stdin, waits for a stdout line with the Event predicate, then closes stdin or sends a
// signal. Output read back through Events and Of is complete only once WaitExit has returned.
// Where the tool is not built or the service is not available, SetUp skips the test before a child
// is started.
class ZeltoSio : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef ZELTO_SIO_PATH
        GTEST_SKIP() << "zelto-sio is not part of this build (tools/zelto-sio)";
#else
        if (!Service::Available()) GTEST_SKIP() << Service::kSkipMessage;
        svc = std::make_unique<Service>();
        ASSERT_TRUE(svc->ready()) << "the service did not start";
#endif
    }

    // The null return belongs to builds without the tool, where SetUp has already skipped the
    // test, so callers use the pointer unchecked. EXPECT is used because ASSERT needs a function
    // that returns void.
    static std::unique_ptr<ChildProcess> Run(const std::vector<std::string>& args) {
#ifdef ZELTO_SIO_PATH
        auto p = std::make_unique<ChildProcess>(ZELTO_SIO_PATH, args);
        EXPECT_TRUE(p->started());
        return p;
#else
        return nullptr;
#endif
    }
    // Every stdout line as JSON (a line that is not JSON fails the test).
    static std::vector<OrderedJson> Events(const ChildProcess& p) {
        std::vector<OrderedJson> out;
        for (auto& l : p.Out()) {
            // With exceptions turned off, a bad line parses to a discarded value: it fails the
            // check below and is left out of the result, and the remaining lines are still read.
            auto j = OrderedJson::parse(l, nullptr, false);
            EXPECT_TRUE(j.is_object()) << "not a JSON line: " << l.substr(0, 200);
            if (j.is_object()) out.push_back(std::move(j));
        }
        return out;
    }
    static std::vector<OrderedJson> Of(const ChildProcess& p, const std::string& name) {
        std::vector<OrderedJson> out;
        for (auto& e : Events(p))
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
    static e2e::LinePred Event(const std::string& name) {
        // Matching at position 0 requires "event" to be the first key, written without spaces. The
        // closing quote keeps a name from matching a longer one that starts the same way.
        return [name](const std::string& l) { return l.find("{\"event\":\"" + name + "\"") == 0; };
    }

    std::unique_ptr<Service> svc;
};

TEST_F(ZeltoSio, PrintsEventsEmitsLinesAndExitsCleanlyWhenStdinCloses) {
    auto sio = Run({svc->SocketUrl(), "--linger", "0"});
    ASSERT_TRUE(sio->WaitOut(Event("register"), 5));
    ASSERT_TRUE(sio->WriteLine(R"({"emit":"pingg"})"));
    ASSERT_TRUE(sio->WaitOut(Event("pongg"), 3));
    sio->CloseStdin();
    EXPECT_EQ(sio->WaitExit(5), 0);
    EXPECT_TRUE(svc->WaitLog("disconnected (client namespace disconnect)", 2)) << "a clean close, goodbye packet first";

    auto events = Events(*sio);
    // Seven is the five leading names compared below plus the final close and disconnect.
    ASSERT_GE(events.size(), 7u);
    std::vector<std::string> names;
    double t = 0;
    for (auto& e : events) {
        names.push_back(e.value("event", ""));
        EXPECT_TRUE(e.contains("data")) << e.dump();
        ASSERT_TRUE(e["t"].is_number()) << e.dump();
        EXPECT_GE(e["t"].get<double>(), t) << "seconds since start, in order";
        t = e["t"].get<double>();
    }
    // Only the list of names loses servertime, so that its timing cannot upset the order check;
    // events keeps it, and the indices 0 and 1 below count the unfiltered output.
    std::erase(names, "servertime");
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"open", "open", "connect", "register", "pongg"}));
    EXPECT_TRUE(events[0]["data"].is_null());
    EXPECT_TRUE(events[1]["data"].contains("sid")) << "the handshake";
    EXPECT_EQ(Of(*sio, "pongg")[0]["data"], OrderedJson::object());
    EXPECT_EQ(Of(*sio, "close").size(), 1u);
    EXPECT_EQ(Of(*sio, "disconnect").size(), 1u) << "the socket's own events, to the end";
}

TEST_F(ZeltoSio, SkipsMalformedLinesAndKeepsGoing) {
    auto sio = Run({svc->SocketUrl(), "--linger", "0"});
    const std::string bad[] = {
        "not json",
        "[1, 2]",
        R"("text")",
        "{}",
        R"({"emit": ""})",
        R"({"emit": 5})",
        R"({"emit": "disconnect"})",  // the client's own name
        R"({"emit": "echo", "data": )",
        // Nested far past the limit: printing or encoding it would exhaust the stack.
        "{\"emit\":\"echo\",\"data\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (auto& line : bad) ASSERT_TRUE(sio->WriteLine(line));
    ASSERT_TRUE(sio->WriteLine("   "));  // blank: nothing to say
    // The key "b" comes before "a" on purpose: a JSON type that sorts its keys would swap them,
    // and the comparison of the dumps would fail.
    const std::string payload = R"({"ı":"🐇 tavşan","nested":{"b":[1,{"c":null}],"a":true}})";
    ASSERT_TRUE(sio->WriteLine(R"({"emit":"echo","data":)" + payload + "}"));
    ASSERT_TRUE(sio->WriteLine(R"({"emit":"echo"})"));
    ASSERT_TRUE(sio->WriteLine("{\"emit\":\"echo\",\"data\":[1,2]}\r"));  // CRLF input
    // The predicate carries its own counter and turns true at the third echo line it is shown, so
    // the answers are in before stdin closes; with a linger of 0 they could otherwise be cut off.
    ASSERT_TRUE(sio->WaitOut([n = 0](const std::string& l) mutable { return l.find("{\"event\":\"echo\"") == 0 && ++n == 3; }, 5));
    sio->CloseStdin();
    EXPECT_EQ(sio->WaitExit(5), 0);

    auto echoes = Of(*sio, "echo");
    ASSERT_EQ(echoes.size(), 3u);
    EXPECT_EQ(echoes[0]["data"].dump(), OrderedJson::parse(payload).dump()) << "unicode and key order intact";
    EXPECT_TRUE(echoes[1]["data"].is_null());
    EXPECT_EQ(echoes[2]["data"], OrderedJson::parse("[1,2]"));
    auto err = sio->Err();
    for (size_t i = 0; i < std::size(bad); ++i) {
        const std::string tag = "line " + std::to_string(i + 1) + " skipped";
        EXPECT_EQ(sio->CountErr([&](const std::string& l) { return l.find(tag) != std::string::npos; }), 1u) << bad[i];
    }
    // The total proves that neither the blank line nor the three valid echoes were reported as
    // skipped.
    EXPECT_EQ(sio->CountErr([](const std::string& l) { return l.find("skipped") != std::string::npos; }), std::size(bad));
}

TEST_F(ZeltoSio, ATermSignalAlsoClosesCleanly) {
    auto sio = Run({svc->SocketUrl()});
    ASSERT_TRUE(sio->WaitOut(Event("register"), 5));
    // Stdin is still open here, so the signal alone must end the tool; exit code 0 means it
    // handled the signal instead of being killed by it.
    sio->Signal(SIGTERM);
    EXPECT_EQ(sio->WaitExit(5), 0);
    EXPECT_TRUE(svc->WaitLog("disconnected (client namespace disconnect)", 2));
    EXPECT_EQ(Of(*sio, "disconnect").size(), 1u);
}

TEST_F(ZeltoSio, LinesPipedBeforeTheConnectionStillGoOut) {
    auto sio = Run({svc->SocketUrl()});  // default linger: answers still get printed
    // Nothing waits for "register" first, so the tool has to hold these lines until it is
    // connected, and then stay past the end of stdin until the answers arrive.
    ASSERT_TRUE(sio->WriteLine(R"({"emit":"pingg"})"));
    ASSERT_TRUE(sio->WriteLine(R"({"emit":"totalplayer","data":{}})"));
    sio->CloseStdin();  // at once, as `echo ... | zelto-sio URL` does
    EXPECT_EQ(sio->WaitExit(6), 0);
    EXPECT_EQ(Of(*sio, "pongg").size(), 1u);
    auto total = Of(*sio, "totalplayer");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0]["data"], (OrderedJson{{"res", 1}}));
}

TEST_F(ZeltoSio, AnUnreachableServerIsReportedAndStdinStillEndsIt) {
    auto sio = Run({"ws://127.0.0.1:" + std::to_string(e2e::UnusedPort()), "--linger", "0"});
    ASSERT_TRUE(sio->WaitOut(Event("error"), 5));
    EXPECT_NE(Of(*sio, "error")[0]["data"].value("message", "").find("cannot connect"), std::string::npos);
    // Timed from after the error was seen, so only the shutdown is measured. The 3 s bound is
    // tighter than the 5 s wait, which would let a slow exit pass.
    const auto t0 = std::chrono::steady_clock::now();
    sio->CloseStdin();
    EXPECT_EQ(sio->WaitExit(5), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 3.0);
    EXPECT_TRUE(Of(*sio, "open").empty());
}

TEST_F(ZeltoSio, RefusesBadArguments) {
    // The last two cases start with the URL the other tests connect to, so only the flag after it
    // can be the reason for the refusal.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"127.0.0.1:8888"},
        {"ftp://127.0.0.1:21"},
        {"ws://user:secret@127.0.0.1:1"},
        {svc->SocketUrl(), "--linger", "-1"},
        {svc->SocketUrl(), "--no-such-flag"},
    };
    for (auto& args : cases) {
        // back() on an empty vector is undefined, hence the separate text for the case without
        // arguments.
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args.back());
        auto sio = Run(args);
        EXPECT_EQ(sio->WaitExit(5), 2);
        EXPECT_TRUE(sio->Out().empty());
        EXPECT_FALSE(sio->Err().empty()) << "says why";
    }
    EXPECT_EQ(svc->Connections(), 0u);
}

}  // namespace
