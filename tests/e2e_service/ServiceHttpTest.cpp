// The Http client against the game service's information service and configuration host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <regex>
#include <thread>

#include "support/ServiceProcess.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/net/Http.h"
#include "platform/net/Url.h"

using namespace engine;
using e2e::Pump;
using e2e::Service;

namespace {

// Gives each test its own service process and a freshly reset engine. TearDown resets the engine
// while svc still exists, because members are destroyed after it.
class ServiceHttp : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Service::Available()) GTEST_SKIP() << Service::kSkipMessage;
        Engine::Reset();
        svc = std::make_unique<Service>();
        // A fatal failure here, like the skip above, keeps the test body from running, so the
        // bodies use svc without a null check. TearDown still runs in both cases.
        ASSERT_TRUE(svc->ready()) << "the service did not start";
    }
    void TearDown() override { Engine::Reset(); }

    // Pumps the engine until every request is done. A failed request counts as done too, which is
    // why the error tests can wait with it. The limit in seconds covers the whole wait and is
    // separate from each request's own time-out.
    static bool Finish(const std::vector<std::shared_ptr<HttpRequest>>& reqs, double seconds = 5) {
        return Pump([&] { return std::all_of(reqs.begin(), reqs.end(), [](auto& r) { return r->done(); }); }, seconds);
    }
    // Parsing with exceptions off turns bad text into a discarded value. is_object() is false for
    // that, so a test reports a failed check instead of ending in an exception.
    static Json Body(const HttpRequest& r) { return Json::parse(r.body(), nullptr, false); }

    std::unique_ptr<Service> svc;
};

// Waits for a request in a routine, as game code does.
class Fetcher : public Component {
public:
    std::string url;
    std::shared_ptr<HttpRequest> req;
    bool resumedOnMain = false;
    // url has to be set before this runs, since Run reads it straight away. The test sets it right
    // after AddComponent and before it pumps.
    void Start() override { StartRoutine(Run()); }
    Routine Run() {
        const auto main = std::this_thread::get_id();
        req = Http::Get(url, {}, 5);
        co_await req->Wait();
        // Needs both the same thread as before the co_await and a finished request. If either is
        // missing, the flag stays false and the waiting test times out.
        resumedOnMain = std::this_thread::get_id() == main && req->done();
    }
};

std::string UtcDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm);
    return buf;
}

TEST_F(ServiceHttp, SendsHeadersAndDeliversTheBodyOnTheMainThread) {
    auto req = Http::Get(svc->HttpBase() + "/servers", {{"x-app-version", "e2e-4.5"}, {"x-app-platform", "Linux"}}, 5);
    const auto main = std::this_thread::get_id();
    bool onMain = false;
    req->Then([&](const HttpRequest& r) { onMain = std::this_thread::get_id() == main && r.done(); });
    ASSERT_TRUE(Finish({req}));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(req->IsError()) << req->error();
    EXPECT_EQ(req->status(), 200);
    EXPECT_TRUE(svc->WaitLog("GET /servers -> 200 (app e2e-4.5)", 2)) << "the service saw our header";

    auto* f = GameObject::Create("fetch")->AddComponent<Fetcher>();
    f->url = svc->HttpBase() + "/zelto-config.json";
    ASSERT_TRUE(Pump([&] { return f->resumedOnMain; }, 5)) << "a waiting routine resumes on the main thread";
    EXPECT_TRUE(Body(*f->req).is_object());
}

TEST_F(ServiceHttp, DocumentsParseAsJson) {
    const std::string port = std::to_string(svc->roomPort);
    struct Case {
        std::string path;
        std::function<void(const Json&)> check;
    };
    // value() gets a fallback that differs from the expected result, so a missing key fails its
    // comparison: no failtime gives 0, not 6. The map's name has a space and a non-ASCII letter
    // and must be escaped to fit in a path.
    const Case cases[] = {
        {"/servers",
         [&](const Json& j) {
             ASSERT_TRUE(j["servers"].is_array() && !j["servers"].empty()) << j.dump();
             const auto& self = j["servers"][0];
             EXPECT_EQ(self.value("name", ""), "e2e");
             EXPECT_NE(self.value("url", "").find("127.0.0.1:" + port), std::string::npos) << self.dump();
             EXPECT_TRUE(self["online"].is_number());
         }},
        {"/zelto-config.json",
         [&](const Json& j) {
             EXPECT_EQ(j.value("failtime", 0), 6);
             EXPECT_EQ(j.value("maxplayer", 0), 16);
             EXPECT_DOUBLE_EQ(j.value("analog_bunny_mult", 0.0), 1.5);
             EXPECT_NE(j.value("SocketStatsUrl", "").find(":" + std::to_string(svc->telemetryPort)), std::string::npos)
                 << "the telemetry address of this service";
         }},
        {"/infototal", [&](const Json& j) { EXPECT_EQ(j.value("roomlimit", 0), 16) << j.dump(); }},
        {"/map/" + Url::EscapePathSegment("Parkour-Zıplama Yolu"),
         [&](const Json& j) {
             ASSERT_TRUE(j["mapinfos"].is_array() && !j["mapinfos"].empty()) << j.dump();
             EXPECT_NE(j["mapinfos"][0].value("ipport", "").find(port), std::string::npos) << j.dump();
         }},
        {"/zelto-update.json", [&](const Json& j) { EXPECT_TRUE(j.contains("android_version")) << j.dump(); }},
    };
    std::vector<std::shared_ptr<HttpRequest>> reqs;
    // Requests go out together, and reqs keeps the order of cases so that index i pairs them
    // below. date joins last, at index 5, past the end of that loop.
    for (auto& c : cases) reqs.push_back(Http::Get(svc->HttpBase() + c.path, {}, 5));
    auto date = Http::Get(svc->HttpBase() + "/date", {}, 5);
    const std::time_t before = std::time(nullptr);
    reqs.push_back(date);
    ASSERT_TRUE(Finish(reqs));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(reqs[i]->status(), 200) << reqs[i]->error();
        auto j = Body(*reqs[i]);
        ASSERT_TRUE(j.is_object()) << reqs[i]->body().substr(0, 200);
        cases[i].check(j);
    }
    // The one plain-text answer: today's UTC date, dd.MM.yyyy.
    EXPECT_EQ(date->status(), 200);
    EXPECT_TRUE(std::regex_match(date->body(), std::regex(R"(\d\d\.\d\d\.\d{4})"))) << date->body();
    // Two dates are allowed because UTC midnight may pass between the request and this line.
    EXPECT_TRUE(date->body() == UtcDate(before) || date->body() == UtcDate(std::time(nullptr))) << date->body();
}

TEST_F(ServiceHttp, HttpErrorsAreErrorsWithTheirBodies) {
    struct Case {
        std::string method, path;
        long status;
        std::string error;  // the body's "error"
    };
    const Case cases[] = {
        {"GET", "/no-such-document", 404, "not-found"},
        {"GET", "/code/no-such-server/Parkour-Highline", 404, "server-not-found"},
        {"GET", "/map/" + std::string(65, 'r'), 400, "bad-room-name"},
        {"PUT", "/servers", 405, "method-not-allowed"},
    };
    std::vector<std::shared_ptr<HttpRequest>> reqs;
    for (auto& c : cases)
        reqs.push_back(c.method == "PUT" ? Http::Put(svc->HttpBase() + c.path, "{}", {{"Content-Type", "application/json"}}, 5)
                                         : Http::Get(svc->HttpBase() + c.path, {}, 5));
    ASSERT_TRUE(Finish(reqs));
    for (size_t i = 0; i < reqs.size(); ++i) {
        SCOPED_TRACE(cases[i].method + " " + cases[i].path);
        // An HTTP error still carries its real status and body. That sets it apart from the
        // transport errors in the next test, where status is 0.
        EXPECT_TRUE(reqs[i]->IsError());
        EXPECT_EQ(reqs[i]->status(), cases[i].status);
        EXPECT_EQ(reqs[i]->error(), "HTTP " + std::to_string(cases[i].status));
        EXPECT_EQ(Body(*reqs[i]).value("error", ""), cases[i].error) << "the error body is delivered: " << reqs[i]->body();
    }
}

TEST_F(ServiceHttp, TimeOutAndAStoppedServiceAreTransportErrors) {
    e2e::SilentListener silent;  // accepts the connection, never answers
    ASSERT_GT(silent.port(), 0);
    const auto t0 = std::chrono::steady_clock::now();
    // The request's limit is 0.5 s, well inside the 5 s that Finish waits. Ending after more than
    // 0.4 s shows that it hung until its limit instead of failing at once.
    auto hung = Http::Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/servers", {}, 0.5);
    ASSERT_TRUE(Finish({hung}));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GT(took, 0.4);
    EXPECT_LT(took, 2.5) << "the time-out is honoured";
    EXPECT_TRUE(hung->IsError());
    EXPECT_EQ(hung->status(), 0);
    // Leaves out the first letter to match both "Timed out" and "timed out".
    EXPECT_NE(hung->error().find("imed out"), std::string::npos) << hung->error();

    // Taken before Stop, so the second request goes to the address where the service was just
    // listening.
    const std::string base = svc->HttpBase();
    svc->Stop();
    auto gone = Http::Get(base + "/servers", {}, 2);
    ASSERT_TRUE(Finish({gone}));
    EXPECT_TRUE(gone->IsError());
    EXPECT_EQ(gone->status(), 0);
    EXPECT_FALSE(gone->error().empty());
}

}  // namespace
