// The update check against the real service's update document: the text comparison, the panel,
// the store address, and one check per process.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "services/UpdateControlManager.h"
#include "shared/GameState.h"
#include "shared/ZeltoVersionInfo.h"
#include "ServicesTestSupport.h"

namespace zelto::test {
namespace {

// Runs the update check against a local service process that serves a JSON document written by the
// test. Check writes the document, starts the service, points both web addresses at it, creates
// the component and pumps until the result line is logged. The tests then read the panel, the
// static results and the service's request log. The fixture owns the service, so it keeps running
// after Check returns. The check's flag and the kept document are static, so a test that checks
// several times has to reset them in between.
class UpdateControlTest : public ServicesFixture {
protected:
    UpdateControlTest() : ServicesFixture(EngineParts{.ui = true}) {}

    // Serves an update document naming `remote`, runs the check and waits for its answer.
    UpdateControlManager* Check(const std::string& remote, e2e::Service*& svcOut) {
        WriteDoc("zelto-update.json", {{"android_version", remote},
                                       {"android_url", "https://store.test/zelto"},
                                       {"android_message", "New maps!"},
                                       {"adnet3_ratio", "0.25"}});
        svc_ = std::make_unique<e2e::Service>(DocsArgs());
        // Handed out before the readiness test, so the caller can still ask the service about its
        // state when null is returned.
        svcOut = svc_.get();
        if (!svc_->ready()) return nullptr;
        PointAt(svc_->HttpBase(), svc_->HttpBase());
        UpdateControlManager* m = CreateUpdateControl();
        // The wait's result is dropped here; if no line comes within the 5 s, the failure shows in
        // the caller's own expectations.
        e2e::Pump([] { return Logged("updatedurum: "); }, 5);
        return m;
    }
    // A panel under an inactive parent counts as hidden, and so does a missing one.
    static bool PanelShown(UpdateControlManager* m) {
        auto* p = m->PanelUpdateKontrol.get();
        return p && p->activeInHierarchy();
    }
    std::unique_ptr<e2e::Service> svc_;
};

TEST_F(UpdateControlTest, ANewerVersionByTextOrderShowsThePanel) {
    struct Case {
        const char* remote;
        const char* installed;
        bool shows;
    } cases[] = {
        {"1.5.2", "1.5.1", true},   {"1.5.1", "1.5.1", false}, {"1.10", "1.9", false},  // text order, not version order
        {"1.5.1.1", "1.5.1", true}, {"1.5.0", "1.5.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + " vs " + c.installed);
        ResetGameStatics();
        engine::Engine::Reset();
        // Check waits for a logged line, so a line left from the previous case would end the wait
        // before the new answer arrived.
        engine::Log::ClearCaptured();
        fakes = engine::Services::InstallFakes();
        fakes.deviceInfo->app.version = c.installed;
        e2e::Service* svc = nullptr;
        UpdateControlManager* m = Check(c.remote, svc);
        ASSERT_TRUE(m && svc->ready());
        ASSERT_TRUE(GameState::Json()) << "the document is kept";
        EXPECT_EQ(GameState::Json()->android_version, c.remote);
        EXPECT_EQ(PanelShown(m), c.shows);
        EXPECT_EQ(UpdateControlManager::url_update, "https://store.test/zelto");
        EXPECT_FLOAT_EQ(GameState::ChartboostGosterimOran, 0.25f);
        if (c.shows) {
            EXPECT_EQ(m->txt_updateMessage->text(), "New maps!");
            EXPECT_EQ(m->txt_updateVersion->text(), c.remote);
        }
    }
}

TEST_F(UpdateControlTest, TheButtonOpensTheStoreAddressAndCloseHidesThePanel) {
    e2e::Service* svc = nullptr;
    UpdateControlManager* m = Check("9.0.0", svc);
    ASSERT_TRUE(m && PanelShown(m));
    ASSERT_TRUE(engine::UI::ClickByName("btnUpdate"));
    EXPECT_EQ(fakes.urlOpener->urls, std::vector<std::string>{"https://store.test/zelto"});
    EXPECT_TRUE(Logged("UpdateZelto: https://store.test/zelto"));
    ASSERT_TRUE(engine::UI::ClickByName("btnCloseUpdate"));
    EXPECT_FALSE(PanelShown(m));
}

TEST_F(UpdateControlTest, OneCheckPerProcess) {
    e2e::Service* svc = nullptr;
    ASSERT_TRUE(Check("9.0.0", svc));
    // Proves that the first request reached the service, so the count of 1 below is that request
    // and not a late one from the second component.
    ASSERT_TRUE(svc->WaitLog("GET /zelto-update.json", 2));
    UpdateControlManager* again = CreateUpdateControl();  // the menu built once more
    e2e::PumpFor(0.5);
    EXPECT_EQ(svc->CountLog("GET /zelto-update.json"), 1u);
    EXPECT_FALSE(PanelShown(again)) << "no panel without a check";
}

// Nothing listens on the port, so the request fails. The flag is set all the same, which is why
// the second component asks nothing and the log count stays at 2.
TEST_F(UpdateControlTest, AnUnreachableDocumentIsLoggedAndNotRetried) {
    const std::string gone = "http://127.0.0.1:" + std::to_string(e2e::UnusedPort());
    PointAt(gone, gone);
    UpdateControlManager* m = CreateUpdateControl();
    ASSERT_TRUE(e2e::Pump([] { return Logged("UpdateKontrol: "); }, 5));
    EXPECT_FALSE(PanelShown(m));
    EXPECT_TRUE(UpdateControlManager::updateKontrolEdildi);
    EXPECT_FALSE(GameState::Json());
    CreateUpdateControl();
    e2e::PumpFor(0.3);
    EXPECT_EQ(LogCount("UpdateKontrol"), 2) << "the start line and its error, once";
}

}  // namespace
}  // namespace zelto::test
