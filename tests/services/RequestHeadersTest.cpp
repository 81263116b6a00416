// Every kind of web request the game makes to its service carries the five information headers,
// seen at a real HTTP server: configuration, server directory, room lookup, online counts and the
// update check.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "online/InfoServer.h"
#include "online/OnlineInfo.h"
#include "platform/core/GameObject.h"
#include "services/UpdateControlManager.h"
#include "services/WebReklamId.h"
#include "shared/GameState.h"
#include "ServicesTestSupport.h"
#include "support/HttpCapture.h"

namespace zelto::test {
namespace {

class RequestHeaders : public ServicesFixture {};

TEST_F(RequestHeaders, EachKindOfRequestCarriesTheFiveInformationHeaders) {
    e2e::HttpCapture capture;
    ASSERT_TRUE(capture.started());
    capture.Respond(200, "{}");
    // Both service addresses lead to the capture server, set before any component exists to send a
    // request.
    PointAt(capture.Base(), capture.Base());
    // The five values all differ, so a value sent under the wrong header name is noticed.
    fakes.deviceInfo->app.version = "2.4.6";
    fakes.deviceInfo->app.identifier = "com.zelto.headers";
    fakes.deviceInfo->installerName = "com.store.test";
    fakes.deviceInfo->installMode = "Store";
    fakes.deviceInfo->platformName = "Android";

    auto* go = engine::GameObject::Create("Service traffic");
    go->AddComponent<WebReklamId>();  // configuration + server directory
    go->AddComponent<UpdateControlManager>();
    go->AddComponent<InfoServer>();
    go->AddComponent<OnlineInfoApiManager>();
    engine::Engine::Tick(0.02f);
    // The space in the name has to arrive as %20 in the path expected below. The answer does not
    // matter here, so the callback is empty.
    InfoServer::MapInfoGetir("Parkour-High line", [](const MapInfoResult&) {});

    const std::set<std::string> wanted{"/zelto-config.json", "/servers", "/zelto-update.json",
                                       "/map/Parkour-High%20line", "/infototal"};
    std::set<std::string> seen;
    // Requests go out as the engine ticks, so ticking and waiting alternate until enough paths
    // have been seen. The 200 rounds bound the loop, at 0.02 each 4 seconds of engine time, if a
    // request never comes.
    for (int tries = 0; tries < 200 && seen.size() < wanted.size(); ++tries) {
        engine::Engine::Tick(0.02f);
        capture.WaitForRequests(wanted.size(), 0.01);
        seen.clear();
        for (const auto& r : capture.Requests()) seen.insert(r.path);
    }
    // The loop above stops on the number of distinct paths alone, so each wanted path is checked
    // by name here.
    for (const std::string& path : wanted) EXPECT_TRUE(seen.count(path)) << "no request for " << path;

    const std::vector<std::pair<std::string, std::string>> headers{{"x-app-version", "2.4.6"},
                                                                   {"x-app-installerName", "com.store.test"},
                                                                   {"x-app-installMode", "Store"},
                                                                   {"x-app-platform", "Android"},
                                                                   {"x-app-identifier", "com.zelto.headers"}};
    for (const auto& r : capture.Requests()) {
        EXPECT_EQ(r.method, "GET") << r.path;
        for (const auto& [name, value] : headers) {
            // Counting catches a header that is added twice, which comparing the value alone could
            // miss.
            EXPECT_EQ(r.HeaderCount(name), 1) << r.path << " " << name;
            EXPECT_EQ(r.Header(name), value) << r.path << " " << name;
        }
    }
}

}  // namespace
}  // namespace zelto::test
