// The offer wall: region and global offers, the random offer, the partner-app flag; the document
// from the real reference service.
#include <gtest/gtest.h>

#include "ads/AdsRegistration.h"
#include "ads/WebOfferWall.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/services/Services.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"
#include "support/GameFixture.h"
#include "support/ServiceProcess.h"

namespace {
using namespace zelto;

// Feeds offer documents to a wall component, mostly as text given straight to OfferWallJson. The
// random offer and the ready flag are static, so they are read from the class and not from this
// wall.
class OfferWallTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        fakes = engine::Services::InstallFakes();
        LinkAds();
        wall = engine::GameObject::Create("WebOfferWall")->AddComponent<WebOfferWall>();
    }
    void TearDown() override {
        // Clears ConfigApi's state, since one test points it at a service that is gone afterwards.
        ConfigApi::ResetForTests();
        GameFixture::TearDown();
    }
    engine::FakeServices fakes;
    WebOfferWall* wall = nullptr;
};

TEST_F(OfferWallTest, GlobalOnlyOffersStillGiveARandomOffer) {
    const char* body = R"({"offers":[{"region":"global","appname":"Zelto Surf","android_package":"com.z.surf",
        "fullurl":"market://details?id=com.z.surf","zelto_knife":"40"}]})";
    // The region asked for is German and the document has no such offer, so the draw has to use
    // the global one.
    ASSERT_TRUE(wall->OfferWallJson(body, "German"));
    EXPECT_TRUE(wall->regionOffers.empty());
    ASSERT_TRUE(WebOfferWall::randomOffer);
    EXPECT_EQ(WebOfferWall::randomOffer->appname, "Zelto Surf");
    EXPECT_TRUE(WebOfferWall::ready);
    EXPECT_EQ(CachedPrefs::GetIntDyna("com.z.surf_installed", 0), 1);
}

TEST_F(OfferWallTest, RegionOffersComeFirstAndNoneGivesNoOffer) {
    const char* body = R"({"offers":[{"region":"global","appname":"G","android_package":"g"},
        {"region":"Turkish","appname":"T","android_package":"t"},{"region":"English","appname":"E","android_package":"e"}]})";
    // The pick is random, so one round could pass by luck; ten rounds would probably show G if
    // global offers were mixed in.
    for (int n = 0; n < 10; ++n) {
        ASSERT_TRUE(wall->OfferWallJson(body, "Turkish"));
        EXPECT_EQ(WebOfferWall::randomOffer->appname, "T");
    }
    // The wall still holds T from the loop. A document with nothing for this region must clear it,
    // not leave the old offer standing.
    ASSERT_TRUE(
        wall->OfferWallJson(R"({"offers":[{"region":"English","appname":"E","android_package":"e"}]})", "Turkish"));
    EXPECT_FALSE(WebOfferWall::randomOffer);
    // Valid JSON that is not an object is refused.
    EXPECT_FALSE(wall->OfferWallJson("[1,2]", "Turkish"));
}

TEST_F(OfferWallTest, PartnerAppInstalledUnlocksOnlyOnceReady) {
    // The app is on the device from the start; what changes below is the document. Only an offer
    // naming an installed package sets the flag, and the last document takes over from the one
    // before.
    fakes.deviceInfo->installedApps = {"com.z.surf"};
    EXPECT_FALSE(GameState::NubrelInstalled()) << "not ready yet";
    ASSERT_TRUE(wall->OfferWallJson(R"({"offers":[{"region":"global","appname":"S","android_package":"com.z.other"}]})",
                                    "English"));
    EXPECT_FALSE(GameState::NubrelInstalled());
    ASSERT_TRUE(wall->OfferWallJson(R"({"offers":[{"region":"global","appname":"S","android_package":"com.z.surf"}]})",
                                    "English"));
    EXPECT_TRUE(GameState::NubrelInstalled());
}

// The shipped service's offer document, region by the device language.
TEST_F(OfferWallTest, LoadsTheServiceDocument) {
    if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
    e2e::Service service;
    ASSERT_TRUE(service.ready());
    std::string err;
    engine::Settings::Declare("infoBase", "", "");
    // The address must be in place before getOfferWall asks for the document.
    ASSERT_TRUE(engine::Settings::Set("infoBase", service.HttpBase(), "test", err)) << err;
    ConfigApi::ResetForTests();
    fakes.deviceInfo->language = "Turkish";
    wall->getOfferWall();
    // The answer arrives over HTTP some frames later, so frames are pumped for up to 10 s.
    ASSERT_TRUE(e2e::Pump([] { return WebOfferWall::ready; }, 10.0));
    ASSERT_TRUE(WebOfferWall::randomOffer);
    EXPECT_EQ(WebOfferWall::randomOffer->appname, "Zelto Surf TR");
    EXPECT_EQ(wall->globalOffers.size(), 1u);
    // Two package names against one global offer: the list covers more than the global offers.
    EXPECT_EQ(WebOfferWall::offersAndroidPackageNames.size(), 2u);
}

}  // namespace
