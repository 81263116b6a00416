// Every web request of the game carries the five information headers: checked at a real HTTP
// server on the loopback interface, request by request.
#include "persistence/Util.h"

#include <functional>

#include "SaveFixture.h"
#include "support/HttpCapture.h"
#include "support/ServiceProcess.h"

using zelto::Util;

namespace {

// Each test gets its own capture server and a fake device. Installer, install mode and identifier
// differ from the fixture's usual values, so a header that ignored the device info and sent a
// fixed text would be caught.
class InfoHeadersTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no request is sent to a
        // server that did not start.
        ASSERT_TRUE(server.started());
        auto& d = *fakes.deviceInfo;
        d.app.version = "2.4.1";
        d.app.identifier = "com.zelto.test";
        d.installerName = "com.huawei.appmarket";
        d.installMode = "Adhoc";
        d.platformName = "Android";
    }
    e2e::HttpCapture server;
};

// Each row pairs a call with what the server should see of it. The call receives the base address
// as an argument because it is taken from the running server.
struct Kind {
    const char* name;
    const char* method;
    const char* path;
    const char* body;  // what the server must receive
    std::function<std::shared_ptr<engine::HttpRequest>(const std::string& base)> send;
};

TEST_F(InfoHeadersTest, EveryKindOfRequestReachesTheServerWithTheFiveHeaders) {
    server.Respond(200, R"({"ok":true})");
    const Kind kinds[] = {
        {"GET", "GET", "/infototal", "", [](const std::string& b) { return Util::InfoGet(b + "/infototal", 5); }},
        {"GET with a query", "GET", "/map/Parkour-Highline?x=1", "",
         [](const std::string& b) { return Util::InfoGet(b + "/map/Parkour-Highline?x=1"); }},
        {"PUT", "PUT", "/logs", R"({"event":"start"})",
         [](const std::string& b) {
             return Util::InfoPut(b + "/logs", R"({"event":"start"})", {{"Content-Type", "application/json"}}, 5);
         }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // The server keeps the requests of earlier rows, so the count is taken before sending.
        // Exactly one more afterwards means that nothing was sent twice and that back() is this
        // row's request.
        size_t seen = server.Requests().size();
        auto r = k.send(server.Base());
        // The request finishes while Pump runs, so status, body and the server's record are read
        // only once done() is true. A timeout ends the test here.
        ASSERT_TRUE(e2e::Pump([&] { return r->done(); }, 5));
        EXPECT_FALSE(r->IsError()) << r->error();
        EXPECT_EQ(r->body(), R"({"ok":true})");
        auto all = server.Requests();
        ASSERT_EQ(all.size(), seen + 1);
        const auto& got = all.back();
        EXPECT_EQ(got.method, k.method);
        EXPECT_EQ(got.path, k.path);
        EXPECT_EQ(got.body, k.body);
        const std::pair<const char*, const char*> headers[] = {{"x-app-version", "2.4.1"},
                                                               {"x-app-installerName", "com.huawei.appmarket"},
                                                               {"x-app-installMode", "Adhoc"},
                                                               {"x-app-platform", "Android"},
                                                               {"x-app-identifier", "com.zelto.test"}};
        for (auto [name, value] : headers) {
            // The count is checked apart from the value, because a header sent twice could still
            // show the right value.
            EXPECT_EQ(got.HeaderCount(name), 1) << name;
            EXPECT_EQ(got.Header(name), value) << name;
        }
        // The caller's own header has to arrive along with the five added ones.
        if (std::string(k.method) == "PUT") {
            EXPECT_EQ(got.Header("Content-Type"), "application/json");
        }
    }
}

// An error status such as 503 makes IsError true, but the status and the body stay readable, so a
// caller can still see what the server said.
TEST_F(InfoHeadersTest, TheServerAnswersWithTheConfiguredStatus) {
    server.Respond(503, "busy", "text/plain");
    auto r = Util::InfoGet(server.Base() + "/servers", 5);
    ASSERT_TRUE(e2e::Pump([&] { return r->done(); }, 5));
    EXPECT_EQ(r->status(), 503);
    EXPECT_TRUE(r->IsError());
    EXPECT_EQ(r->body(), "busy");
    // The server belongs to the fixture, which is built anew for each test, so the request at
    // index 0 is the one sent above.
    EXPECT_EQ(server.Requests().at(0).Header("x-app-platform"), "Android");
}

}  // namespace
