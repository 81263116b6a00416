// Http against a local node server (sio_test_server.js serves plain HTTP besides socket.io).
#include <gtest/gtest.h>

#include <thread>

#include "NodeProcess.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/net/Http.h"
#include "platform/net/Url.h"

using namespace engine;
using test::NodeProcess;
using test::Pump;

namespace {

const std::string kServer = std::string(ZELTO_SOURCE_DIR) + "/tests/platform_net/sio_test_server.js";

// Gives each test its own node server and a fresh engine. TearDown resets the engine while srv is
// still alive, since members are destroyed only after it has run.
class HttpLive : public ::testing::Test {
protected:
    void SetUp() override {
        if (!NodeProcess::Available()) GTEST_SKIP() << "node or service/node_modules missing";
        Engine::Reset();
        srv = std::make_unique<NodeProcess>(kServer);
        ASSERT_TRUE(srv->started());
        base = "http://127.0.0.1:" + std::to_string(srv->port());
    }
    void TearDown() override { Engine::Reset(); }
    // Ticks the engine until the request reports done, and returns false when the time runs out
    // first, so callers assert on the result.
    static bool Finish(const std::shared_ptr<HttpRequest>& r, double seconds = 5) {
        return Pump([&] { return r->done(); }, seconds);
    }

    std::unique_ptr<NodeProcess> srv;
    std::string base;
};

// Waits for a request in a routine, as game code does.
class Fetcher : public Component {
public:
    std::string url;
    std::string body;
    bool finished = false;
    // The test sets url after AddComponent has returned, so it relies on Start running later,
    // during a tick.
    void Start() override { StartRoutine(Run()); }
    Routine Run() {
        // The request is held in the coroutine's own frame, which keeps it alive while the routine
        // is suspended.
        auto req = Http::Get(url, {}, 5);
        co_await req->Wait();
        body = req->body();
        // Set last, because the test reads body as soon as it sees this flag.
        finished = true;
    }
};

TEST_F(HttpLive, GetSendsHeadersAndDeliversOnTheMainThread) {
    auto req = Http::Get(base + "/echo", {{"x-app-version", "1.2.3"}, {"x-app-platform", "Linux"}, {"x-empty", ""}}, 5);
    // No tick has run since the request was made, so it must not count as done yet, however fast
    // the server is.
    EXPECT_FALSE(req->done());
    const auto main = std::this_thread::get_id();
    bool calledOnMain = false;
    // The test thread is the one that ticks the engine, so its id stands for the main thread. The
    // callback also checks that the request already reports done when it is called.
    req->Then([&](const HttpRequest& r) { calledOnMain = std::this_thread::get_id() == main && r.done(); });
    ASSERT_TRUE(Finish(req));
    EXPECT_TRUE(calledOnMain);
    EXPECT_EQ(req->status(), 200);
    EXPECT_FALSE(req->IsError()) << req->error();
    EXPECT_TRUE(req->error().empty());
    auto j = Json::parse(req->body());
    EXPECT_EQ(j["method"], "GET");
    EXPECT_EQ(j["headers"]["x-app-version"], "1.2.3");
    EXPECT_EQ(j["headers"]["x-app-platform"], "Linux");
    // An empty value must still arrive as a header; a dropped one would read as null here and fail
    // the comparison.
    EXPECT_EQ(j["headers"]["x-empty"], "");
    bool late = false;
    req->Then([&](const HttpRequest&) { late = true; });
    EXPECT_TRUE(late) << "a callback added after completion runs at once";
}

TEST_F(HttpLive, RoutineResumesWithTheBody) {
    auto* f = GameObject::Create("fetch")->AddComponent<Fetcher>();
    f->url = base + "/big?n=70000";
    ASSERT_TRUE(Pump([&] { return f->finished; }, 5));
    // Comparing the whole text catches lost, repeated or reordered pieces, which a check of the
    // length alone could miss.
    EXPECT_EQ(f->body, std::string(70000, 'x'));
}

TEST_F(HttpLive, PutSendsTheUtf8BodyAsIs) {
    const std::string body = R"({"msg":"Tavşan zıpladı 🐇","n":1})";
    auto req = Http::Put(base + "/echo", body, {{"Content-Type", "application/json"}});
    ASSERT_TRUE(Finish(req));
    ASSERT_EQ(req->status(), 200) << req->error();
    auto j = Json::parse(req->body());
    EXPECT_EQ(j["method"], "PUT");
    // The server returns the body as a JSON string, so after parsing it must equal the sent text,
    // multi-byte characters included.
    EXPECT_EQ(j["body"], body);
    EXPECT_EQ(j["headers"]["content-type"], "application/json");
    EXPECT_FALSE(j["headers"].contains("expect")) << "no 100-continue stall";

    auto plain = Http::Put(base + "/echo", "text");
    ASSERT_TRUE(Finish(plain));
    EXPECT_FALSE(Json::parse(plain->body())["headers"].contains("content-type")) << "no form type made up";
}

TEST_F(HttpLive, StatusesAtOrAbove400AreErrorsWithTheirBody) {
    struct Case {
        std::string path;
        long status;
        bool error;
    };
    // 399 and 400 sit on either side of the error limit. The redirect case expects 200, the status
    // of the final answer and not that of the redirect itself.
    const Case cases[] = {{"/status/200", 200, false}, {"/status/204", 204, false}, {"/status/399", 399, false},
                          {"/status/400", 400, true},  {"/status/404", 404, true},  {"/status/500", 500, true},
                          {"/redirect", 200, false}};
    std::vector<std::shared_ptr<HttpRequest>> reqs;
    // All requests are started before the first tick, so they run side by side. reqs keeps the
    // order of cases, and the fixed indexes 4 (404) and 6 (redirect) below depend on it.
    for (auto& c : cases) reqs.push_back(Http::Get(base + c.path));
    ASSERT_TRUE(Pump([&] { return std::all_of(reqs.begin(), reqs.end(), [](auto& r) { return r->done(); }); }, 5));
    for (size_t i = 0; i < reqs.size(); ++i) {
        EXPECT_EQ(reqs[i]->status(), cases[i].status) << cases[i].path;
        EXPECT_EQ(reqs[i]->IsError(), cases[i].error) << cases[i].path;
        if (cases[i].error) {
            EXPECT_EQ(reqs[i]->error(), "HTTP " + std::to_string(cases[i].status));
        }
    }
    EXPECT_EQ(Json::parse(reqs[4]->body())["status"], 404) << "the error body is delivered";
    EXPECT_EQ(Json::parse(reqs[6]->body())["path"], "/echo?redirected=1") << "redirects are followed";
}

TEST_F(HttpLive, TimeoutIsHonoured) {
    // The server is asked to wait 3 s and the request gives up after 0.3 s. The 2.5 s bound below
    // lies between the two, so a request that waited for the answer would fail it.
    auto req = Http::Get(base + "/slow?ms=3000", {}, 0.3);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Finish(req, 5));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.5);
    EXPECT_TRUE(req->IsError());
    EXPECT_EQ(req->status(), 0);
    // Leaving out the first letter accepts both "Timed out" and "timed out".
    EXPECT_NE(req->error().find("imed out"), std::string::npos) << req->error();
}

TEST_F(HttpLive, TransportFailuresAndUnsafeRequestsAreErrors) {
    srv->Stop();  // nothing listens on the port now
    struct Case {
        std::string url;
        HttpHeaders headers;
        const char* error;
    };
    // The line break in the fourth case would end the header and begin another one, and the fifth
    // has a space in the header name. With the server stopped these two would fail anyway, so the
    // "invalid header" text is what shows that the headers themselves were refused.
    const Case cases[] = {
        {base + "/echo", {}, ""},
        {"file:///etc/hostname", {}, ""},
        {"not a url", {}, ""},
        {base + "/echo", {{"x-app-version", "1\r\nInjected: yes"}}, "invalid header"},
        {base + "/echo", {{"bad name", "v"}}, "invalid header"},
    };
    std::vector<std::shared_ptr<HttpRequest>> reqs;
    for (auto& c : cases) reqs.push_back(Http::Get(c.url, c.headers, 2));
    ASSERT_TRUE(Pump([&] { return std::all_of(reqs.begin(), reqs.end(), [](auto& r) { return r->done(); }); }, 5));
    for (size_t i = 0; i < reqs.size(); ++i) {
        EXPECT_TRUE(reqs[i]->IsError()) << cases[i].url;
        EXPECT_EQ(reqs[i]->status(), 0) << cases[i].url;
        EXPECT_FALSE(reqs[i]->error().empty()) << cases[i].url;
        EXPECT_NE(reqs[i]->error().find(cases[i].error), std::string::npos) << reqs[i]->error();
    }
}

TEST_F(HttpLive, ShutdownCancelsAndTheNextRequestRestartsTheWorker) {
    auto slow = Http::Get(base + "/slow?ms=5000");
    // A short run of ticks gets the request under way; the 5 s answer is still far off, so exactly
    // one must be in flight.
    test::PumpFor(0.1);
    EXPECT_EQ(Http::InFlight(), 1u);
    Http::Shutdown();
    // One second is well short of the server's 5 s delay, so finishing in time can only come from
    // the cancellation.
    ASSERT_TRUE(Finish(slow, 1));
    EXPECT_EQ(slow->error(), "cancelled");
    EXPECT_TRUE(slow->IsError());
    EXPECT_EQ(Http::InFlight(), 0u);
    auto again = Http::Get(base + "/echo");
    ASSERT_TRUE(Finish(again));
    EXPECT_EQ(again->status(), 200);
}

TEST(Url, EscapePathSegment) {
    // Letters, digits and "-._~" pass unchanged, and other bytes become % with two uppercase hex
    // digits. Escaping goes by UTF-8 byte, so the two-byte "ı" turns into %C4%B1. The slash is
    // escaped too, which keeps "../x" a single segment. The explicit length 3 keeps the NUL inside
    // the string.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Parkour-Highline", "Parkour-Highline"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a/b", "a%2Fb"},
        {"../x", "..%2Fx"},
        {"?#&=+%", "%3F%23%26%3D%2B%25"},
        {"Zıplama", "Z%C4%B1plama"},
        {"🐇", "%F0%9F%90%87"},
        {std::string("a\0b", 3), "a%00b"},
        {"\r\n", "%0D%0A"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(Url::EscapePathSegment(in), out) << in;
}

}  // namespace
