#pragma once
// Shared set-up of the services suites: the fakes of the phone facilities, the web addresses
// pointed at a test service, documents served from a fresh folder, and engine time driven in
// fixed steps so the 10 s and 15 s checks come quickly.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "online/Network.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "services/AnalyticsManager.h"
#include "services/ConfigRegistration.h"
#include "shared/ConfigApi.h"
#include "support/GameFixture.h"
#include "support/ServiceProcess.h"

namespace zelto::test {

class ServicesFixture : public GameFixture {
protected:
    using GameFixture::GameFixture;

    void SetUp() override {
        GameFixture::SetUp();
        if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
        fakes = engine::Services::InstallFakes();
        fakes.deviceInfo->app.version = "1.5.1";
        DeclareConfigSettings();
        for (const char* key : {"infoBase", "configHost", "altInfoHost"}) engine::Settings::Declare(key, "", "");
        SetSetting("configTimeout", 3.0);
        SetSetting("altInfoHost", "http://127.0.0.1");
        // The room client's and the analytics' values have no reset of their own yet.
        Network::failtime = 6.0f;
        Network::reset_playerinfosent = false;
        AnalyticsManager::jsonFetched = false;
        static int n = 0;
        docs = std::filesystem::temp_directory_path() /
               ("zelto-services-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(docs);
    }
    void TearDown() override {
        ConfigApi::ResetForTests();
        std::error_code ec;
        if (!docs.empty()) std::filesystem::remove_all(docs, ec);
        GameFixture::TearDown();
    }

    static void SetSetting(const std::string& key, const engine::Json& v) {
        std::string err;
        ASSERT_TRUE(engine::Settings::Set(key, v, "test", err)) << err;
    }
    // Both hosts of the web-address table.
    static void PointAt(const std::string& infoBase, const std::string& configHost) {
        SetSetting("infoBase", infoBase);
        SetSetting("configHost", configHost);
        ConfigApi::ResetForTests();
    }
    void WriteDoc(const std::string& name, const engine::Json& doc) const { std::ofstream(docs / name) << doc.dump(); }
    std::vector<std::string> DocsArgs() const { return {"--docs-dir", docs.string()}; }

    // Engine time up to `gameSeconds` in steps of `step`, pausing briefly so web answers land.
    static void TickUntil(float gameSeconds, float step = 0.25f) {
        while (engine::Time::time() < gameSeconds) {
            engine::Engine::Tick(step);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    engine::FakeServices fakes;
    std::filesystem::path docs;
};

}  // namespace zelto::test
