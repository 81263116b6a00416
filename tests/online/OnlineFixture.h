/*
 * Gives online tests a game with interface content, fake phone services and an information service
 * address of their choice. A test starts a service process or a capture, points the base at it,
 * then pumps frames until the answer shows. The fakes go in after the base set-up, and ConfigApi
 * is reset after the base tear-down.
 */
#pragma once
// Game statics reset, the interface content, the fake phone services, and the information
// service's base pointed at a given address (a real service, or a LocalHttp).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/services/Services.h"
#include "shared/ConfigApi.h"
#include "support/GameFixture.h"
#include "support/ServiceProcess.h"

namespace zelto::test {

class OnlineFixture : public GameFixture {
protected:
    OnlineFixture() : GameFixture(EngineParts{.ui = true, .seed = 7u}) {}

    void SetUp() override {
        GameFixture::SetUp();
        fakes_ = engine::Services::InstallFakes();
    }
    void TearDown() override {
        GameFixture::TearDown();
        ConfigApi::ResetForTests();
    }

    static void InfoBase(const std::string& base) {
        engine::Settings::Declare("infoBase", base, "test");
        std::string err;
        engine::Settings::Set("infoBase", base, "test", err);
        // Comes after the new address is set, so ConfigApi starts again against that address.
        ConfigApi::ResetForTests();
    }
    std::unique_ptr<e2e::Service> StartService(const std::vector<std::string>& args = {}) {
        auto s = std::make_unique<e2e::Service>(args);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return the service.
        EXPECT_TRUE(s->ready()) << "the service did not start";
        return s;
    }
    static std::string Url(const e2e::Service& s) { return s.SocketUrl() + "/socket.io/?EIO=4&transport=websocket"; }
    void SignIn() {
        fakes_.signIn->Authenticate([](bool) {});
        // The callback above ignores its result, so completion is seen by polling the sign-in
        // state.
        e2e::Pump([] { return engine::Services::SignIn().IsAuthenticated(); }, 2);
    }

    engine::FakeServices fakes_;
};

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test body
// itself.
#define SKIP_WITHOUT_SERVICE() \
    if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage

}  // namespace zelto::test
