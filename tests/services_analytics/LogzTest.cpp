// The log-service record against a small local HTTP listener: what is PUT, and that the token
// shows in the request's query and nowhere in the log.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"
#include "services/Logz.h"
#include "support/GameFixture.h"

namespace zelto {
namespace {

// Answers every request with `status` and `reply`, keeping the request line and body.
class Listener {
public:
    // Leaves the port at zero so that the system picks a free one, then reads it back with
    // getsockname for Url(). The socket is listening before the constructor returns, so a request
    // sent right away waits in the backlog until Run accepts it.
    Listener(int status, std::string reply) : status_(status), reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started in the body and not in the initialiser list: mu_ and requests_ are declared
        // after thread_ and would not exist yet, and fd_ must be listening when Run reaches
        // accept.
        thread_ = std::thread([this] { Run(); });
    }
    // The order matters. The flag stops the loop, the shutdown wakes a blocked accept on Linux,
    // and the join has to finish before the members go, because Run uses them and destroying a
    // joinable std::thread ends the process.
    ~Listener() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/listener"; }
    struct Request {
        std::string line, head, body;
    };
    // Hands out a copy made under the lock, so a test can inspect it while Run goes on appending.
    std::vector<Request> Requests() const {
        std::lock_guard lock(mu_);
        return requests_;
    }

private:
    // Serves one connection at a time: it reads until the announced body is complete, records the
    // request, replies and closes.
    void Run() {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string in;
            char buf[4096];
            // Total bytes expected for the request; npos until the end of the head has been seen.
            size_t need = std::string::npos;
            for (;;) {
                auto end = in.find("\r\n\r\n");
                if (end != std::string::npos && need == std::string::npos) {
                    size_t len = 0;
                    // Header names may come in either spelling, and both search texts are 16
                    // characters long, hence the fixed offset. The test against end keeps a match
                    // inside the body from counting.
                    auto cl = in.find("Content-Length: ");
                    if (cl == std::string::npos) cl = in.find("content-length: ");
                    if (cl != std::string::npos && cl < end) len = std::stoul(in.substr(cl + 16));
                    // A head of 120 bytes with a length of 30 gives 120 + 4 + 30 = 154, the 4
                    // being the blank-line marker.
                    need = end + 4 + len;
                }
                if (need != std::string::npos && in.size() >= need) break;
                ssize_t n = recv(c, buf, sizeof buf, 0);
                // A closed or failed connection ends the reading, and whatever arrived is still
                // recorded.
                if (n <= 0) break;
                in.append(buf, static_cast<size_t>(n));
            }
            auto end = in.find("\r\n\r\n");
            Request r;
            r.line = in.substr(0, in.find("\r\n"));
            r.head = in.substr(0, end);
            r.body = end == std::string::npos ? "" : in.substr(end + 4);
            {
                // Recorded before the reply is sent, so a client that has its answer can count on
                // the request being in Requests().
                std::lock_guard lock(mu_);
                requests_.push_back(r);
            }
            std::string out = "HTTP/1.1 " + std::to_string(status_) +
                              " X\r\nContent-Length: " + std::to_string(reply_.size()) +
                              "\r\nConnection: close\r\n\r\n" + reply_;
            // MSG_NOSIGNAL turns a client that has already hung up into a failed send; a SIGPIPE
            // would end the whole test process.
            send(c, out.data(), out.size(), MSG_NOSIGNAL);
            close(c);
        }
    }
    int fd_ = -1, port_ = 0, status_;
    std::string reply_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mu_;
    std::vector<Request> requests_;
};

// Letters only, so it needs no percent-escaping and can be compared and searched for as it stands.
const std::string kToken = "QwErTyUiOpAsDfGhJkLzXcVbNmQwErTy";

class LogzTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Settings::Declare("logService.url", "", "log service listener");
        engine::Settings::Declare("logService.token", "", "log service token", true);
    }
    void TearDown() override {
        engine::Http::Shutdown();
        engine::Settings::Reset();
        GameFixture::TearDown();
    }
    // ASSERT_TRUE leaves only this helper: after a refused setting the test is marked failed but
    // its body runs on.
    void Use(const std::string& url, const std::string& token) {
        std::string err;
        ASSERT_TRUE(engine::Settings::Set("logService.url", url, "test", err)) << err;
        ASSERT_TRUE(engine::Settings::Set("logService.token", token, "test", err)) << err;
    }
    // Each turn ticks the engine by 0.01 s and sleeps 10 ms, so the default of 5 seconds is at
    // most 500 turns. A predicate that stays false makes this a plain timed wait, with the engine
    // still running.
    static bool PumpUntil(const std::function<bool()>& pred, double seconds = 5) {
        for (int n = 0; n < seconds * 100; ++n) {
            engine::Engine::Tick(0.01f);
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static void ExpectNoTokenInLog() {
        for (auto& e : engine::Log::Captured()) EXPECT_EQ(e.text.find(kToken), std::string::npos) << e.text;
    }
};

TEST_F(LogzTest, StartRecordIsPutWithTheTokenInTheQueryOnly) {
    Listener server(200, "{\"ok\":true}");
    Use(server.Url(), kToken);
    engine::GameObject::Create("Logz")->AddComponent<Logz>();
    // Waiting for the success line, and not for the request to reach the listener, covers the
    // whole round trip including the reply.
    ASSERT_TRUE(PumpUntil([&] { return engine::Log::Contains("game-started OK - stat sent!"); }));
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].line, "PUT /listener?token=" + kToken + "&type=stats HTTP/1.1");
    auto body = engine::Json::parse(reqs[0].body);
    EXPECT_EQ(body,
              (engine::Json{{"testdata", 100}, {"message", "logz io game started!"}, {"statname", "game-started"}}));
    // The head begins with the request line, where the token belongs, so the search starts just
    // past it.
    EXPECT_EQ(reqs[0].head.find(kToken, reqs[0].line.size()), std::string::npos) << "the token is in no header";
    EXPECT_EQ(reqs[0].body.find(kToken), std::string::npos);
    EXPECT_TRUE(engine::Log::Contains("Logz started url: " + server.Url()));
    ExpectNoTokenInLog();

    // A second log-service component in the same process sends no second start record.
    engine::GameObject::Create("Logz2")->AddComponent<Logz>();
    // Gives a second record about 0.3 seconds to turn up before the count is checked again.
    PumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(LogzTest, MessageDefaultsToTheStatNameAndTheCallbackGetsTheReply) {
    Listener server(200, "accepted");
    Use(server.Url(), kToken);
    auto* l = engine::GameObject::Create("Logz")->AddComponent<Logz>();
    Logz::startedSent = true;  // the start record is not this test's subject
    std::string got;
    l->SendStat("run", engine::Json{{"score", 5}}, [&](const std::string& r) { got = r; });
    // An empty text stands for "not answered yet", which works because the reply is not empty.
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "accepted");
    auto reqs = server.Requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(engine::Json::parse(reqs.back().body),
              (engine::Json{{"score", 5}, {"statname", "run"}, {"message", "run"}}));
}

// The reply itself repeats the token, so masking the address the client built is not enough: the
// logged error and the text given to the callback must both be masked.
TEST_F(LogzTest, AnErrorThatEchoesTheAddressIsLoggedWithoutTheToken) {
    Listener server(500, "bad request to /listener?token=" + kToken + "&type=stats");
    Use(server.Url(), kToken);
    auto* l = engine::GameObject::Create("Logz")->AddComponent<Logz>();
    std::string got;
    l->SendStat("boom", engine::Json::object(), [&](const std::string& r) { got = r; });
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    EXPECT_TRUE(engine::Log::Contains("boom ERROR send http stats error..."));
    // Shows that the address is still logged, with the token's value replaced.
    EXPECT_TRUE(engine::Log::Contains("token=***"));
    EXPECT_EQ(got.find(kToken), std::string::npos);
    ExpectNoTokenInLog();
}

TEST_F(LogzTest, UnreachableServiceErrorNamesNoToken) {
    // Nothing is expected to listen on port 1, so the connection fails and the error text comes
    // from the client side, with no reply involved.
    Use("http://127.0.0.1:1/listener", kToken);
    auto* l = engine::GameObject::Create("Logz")->AddComponent<Logz>();
    std::string got;
    l->SendStat("gone", engine::Json::object(), [&](const std::string& r) { got = r; });
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    EXPECT_TRUE(engine::Log::Contains("gone ERROR send http stats error..."));
    ExpectNoTokenInLog();
}

TEST_F(LogzTest, MissingAddressOrTokenSendsNothingAndSaysSoOnce) {
    struct Case {
        std::string url, token, says;
    };
    Listener server(200, "ok");
    // The last case uses the real listener's address, so a request sent without a token would
    // arrive there and fail the final check.
    for (const Case& c : {Case{"", kToken, "no log service address"}, Case{"ftp://127.0.0.1/x", kToken, "not http://"},
                          Case{server.Url(), "", "no log service token"}}) {
        engine::Log::ClearCaptured();
        // Static state such as startedSent outlives a component, so each case has to start afresh.
        Logz::ResetForTests();
        Use(c.url, c.token);
        auto* l = engine::GameObject::Create("Logz")->AddComponent<Logz>();
        int answers = 0;
        PumpUntil([] { return false; }, 0.1);
        // The engine is not ticked between these calls and the check of answers, so both callbacks
        // must have run inside SendStat.
        l->SendStat("x", engine::Json::object(), [&](const std::string&) { ++answers; });
        l->SendStat("y", engine::Json::object(), [&](const std::string&) { ++answers; });
        EXPECT_EQ(answers, 2) << c.url;
        // One line in total, although two records were refused.
        EXPECT_EQ(LogCount(c.says), 1) << c.url;
        engine::GameObject::Destroy(&l->gameObject());
    }
    PumpUntil([] { return false; }, 0.3);
    EXPECT_TRUE(server.Requests().empty());
    ExpectNoTokenInLog();
}

}  // namespace
}  // namespace zelto
