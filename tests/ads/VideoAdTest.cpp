// The house video ad over real HTTP: the document and the video from loopback servers (and the
// reference service's own pair), the box the menu builds, the fake URL opener.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "ads/VideoAdManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/media/VideoPlayer.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"
#include "support/GameFixture.h"
#include "support/HttpCapture.h"
#include "support/ServiceProcess.h"

namespace {
using namespace zelto;
namespace fs = std::filesystem;
using engine::Json;

const std::string kVideo = "RIFF-not-really-a-clip";

// Android ads "a" (weight 1) and Huawei ads "h"; every video from `videoBase`.
Json Document(const std::string& videoBase, bool androidActive = true) {
    auto ad = [&](const char* id, const char* title, const char* store) {
        return Json{{"id", id},
                    {"title", title},
                    {"android_url", store},
                    {"ios_url", ""},
                    {"video_url", videoBase + "/media/" + id + ".avi"}};
    };
    return {
        {"ads", {ad("a", "Hop Rally", "market://details?id=z.hoprally"), ad("h", "Burrow Dash", "appmarket://z.dash")}},
        {"publishers",
         {{{"pubid", "zelto_android"}, {"active_android", androidActive}, {"rates", {{{"gameid", "a"}, {"rate", 1}}}}},
          {{"pubid", "zelto_huawei"}, {"active_android", true}, {"rates", {{{"gameid", "h"}, {"rate", 1}}}}}}}};
}

class VideoAdTest : public test::GameFixture {
protected:
    VideoAdTest() : GameFixture({.ui = true, .media = true}) {}
    void SetUp() override {
        GameFixture::SetUp();
        fakes = engine::Services::InstallFakes();
        dir = fs::temp_directory_path() / ("zelto-videoad-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(doc.started() && video.started());
        video.Respond(200, kVideo, "video/x-msvideo");
    }
    void TearDown() override {
        ConfigApi::ResetForTests();
        GameState::OperatingSystem = nullptr;
        fs::remove_all(dir);
        GameFixture::TearDown();
    }
    // The menu's box, as MainMenuScene builds it, and its manager; the manager starts next frame.
    VideoAdManager* Menu(const std::string& url) {
        box = engine::GameObject::Create("pnlVideoAd");
        player = box->AddComponent<engine::VideoPlayer>();
        player->playOnAwake = false;
        auto* title = engine::GameObject::Create("txtVideoAdTitle")->AddComponent<engine::Text>();
        title->transform().SetParent(&box->transform());
        auto* time = engine::GameObject::Create("txtVideoAdTime")->AddComponent<engine::Text>();
        time->transform().SetParent(&box->transform());
        auto* m = engine::GameObject::Create("VideoAdManager")->AddComponent<VideoAdManager>();
        m->documentUrl = url;
        m->videoFolder = dir.string();
        m->videoBox = box;
        m->vp = player;
        m->txtTitle = title;
        m->txtTime = time;
        return m;
    }
    VideoAdManager* MenuOnDoc() { return Menu(doc.Base() + "/zelto-videoads.json"); }
    void ServeDocument(const Json& d) { doc.Respond(200, d.dump()); }
    bool Shown() const { return box && box->activeSelf(); }
    // Frames until the box shows or a while has passed (answers come on the main thread).
    bool WaitShown(double seconds = 5) {
        return e2e::Pump([this] { return Shown(); }, seconds);
    }
    static void Seconds(double s) {
        for (double t = 0; t < s; t += 0.1) engine::Engine::Tick(0.1f);
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void Launch() { VideoAdManager::ResetForTests(); }  // the next start of the game

    engine::FakeServices fakes;
    e2e::HttpCapture doc, video;
    fs::path dir;
    engine::GameObject* box = nullptr;
    engine::VideoPlayer* player = nullptr;
};

TEST_F(VideoAdTest, PublisherIdFollowsTheInstallingStoreAndTheSystem) {
    struct Case {
        const char* installer;
        const char* os;
        const char* pubid;
    } cases[] = {
        {"com.huawei.appmarket", "Android OS 13", "zelto_huawei"},
        {"com.android.vending", "Android OS 13", "zelto_android"},
        {"", "Android OS 13", "zelto_android"},
        {"com.huawei.appmarket.beta", "Android OS 13", "zelto_android"},
        {"com.huawei.appmarket", "iPhone OS 17", "zelto_ios"},
    };
    auto* m = Menu("");
    for (const auto& c : cases) {
        fakes.deviceInfo->installerName = c.installer;
        std::string os = c.os;
        GameState::OperatingSystem = [os] { return os; };
        EXPECT_EQ(m->PublisherId(), c.pubid) << c.installer << " / " << c.os;
    }
}

// The Huawei store's install shows the Huawei publisher's ad, over the document's HTTP.
TEST_F(VideoAdTest, HuaweiInstallShowsTheHuaweiPublishersAd) {
    fakes.deviceInfo->installerName = "com.huawei.appmarket";
    ServeDocument(Document(video.Base()));
    auto* m = MenuOnDoc();
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(m->shown);
    EXPECT_EQ(m->shown->id, "h");
    EXPECT_EQ(m->txtTitle->text(), "Burrow Dash");
    ASSERT_EQ(video.Requests().size(), 1u);
    EXPECT_EQ(video.Requests()[0].path, "/media/h.avi");
}

TEST_F(VideoAdTest, ActiveAndroidFalseWarnsAndShowsNothing) {
    ServeDocument(Document(video.Base(), /*androidActive=*/false));
    MenuOnDoc();
    ASSERT_TRUE(e2e::Pump([&] { return !doc.Requests().empty(); }, 5));
    ASSERT_TRUE(e2e::Pump([] { return Logged("icin active_android false"); }, 5));
    Seconds(1);
    EXPECT_EQ(LogCount("zelto_android icin active_android false"), 1);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(video.Requests().empty()) << "no video is fetched for an ad that is not shown";
}

// Running sums of the rates; r in [0, total) picks the first entry with r < its limit, so a
// weight-0 entry is never picked.
TEST(VideoAdPickTable, RunningLimitsAndBoundaries) {
    std::vector<VideoAdRate> rates = {{"a", 10, 0}, {"zero", 0, 0}, {"c", 25, 0}, {"d", 5, 0}};
    EXPECT_EQ(VideoAdManager::Total(rates), 40);
    struct {
        int r;
        const char* id;
    } cases[] = {{0, "a"}, {9, "a"}, {10, "c"}, {34, "c"}, {35, "d"}, {39, "d"}};
    for (const auto& c : cases) {
        auto pick = VideoAdManager::Pick(rates, c.r);
        ASSERT_TRUE(pick) << c.r;
        EXPECT_EQ(pick->gameid, c.id) << "r " << c.r;
    }
    std::vector<int> limits;
    for (const auto& e : rates) limits.push_back(e.rateTopLimit);
    EXPECT_EQ(limits, (std::vector<int>{10, 10, 35, 40}));
    EXPECT_FALSE(VideoAdManager::Pick(rates, 40)) << "r is below the total";
    std::vector<VideoAdRate> none = {{"a", 0, 0}, {"b", 0, 0}};
    EXPECT_FALSE(VideoAdManager::Pick(none, 0));
}

// Fetched once into the data folder (whole, no temporary file left), then kept: the next launch
// asks for the document again but not for the video.
TEST_F(VideoAdTest, TheVideoIsKeptInTheDataFolderAndNotFetchedAgain) {
    ServeDocument(Document(video.Base()));
    auto* m = MenuOnDoc();
    ASSERT_TRUE(WaitShown());
    const fs::path file = dir / "a.avi";
    EXPECT_EQ(m->videoPath, file.string());
    EXPECT_EQ(player->url(), file.string());
    EXPECT_EQ(Slurp(file), kVideo);
    EXPECT_FALSE(fs::exists(dir / "a.avi.part"));
    EXPECT_EQ(video.Requests().size(), 1u);

    Launch();
    MenuOnDoc();
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(doc.Requests().size(), 2u);
    EXPECT_EQ(video.Requests().size(), 1u);
}

TEST_F(VideoAdTest, AnEmptyOrPartialFileIsFetchedAgain) {
    struct Case {
        const char* name;
        bool emptyFinal;
        bool part;
    } cases[] = {{"empty file", true, false}, {"only a .part file", false, true}, {"empty file and .part", true, true}};
    ServeDocument(Document(video.Base()));
    size_t fetched = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch();
        fs::remove(dir / "a.avi");
        if (c.emptyFinal) std::ofstream(dir / "a.avi").flush();
        if (c.part) std::ofstream(dir / "a.avi.part") << kVideo.substr(0, 4);
        MenuOnDoc();
        ASSERT_TRUE(WaitShown());
        EXPECT_EQ(video.Requests().size(), ++fetched);
        EXPECT_EQ(Slurp(dir / "a.avi"), kVideo);
        engine::GameObject::Destroy(box);
    }
}

// The box: the ad's title, the seconds left; a click on the still opens the store address; the
// close button and the end of the clip close it.
TEST_F(VideoAdTest, TheBoxShowsTheAdAndClickOpensTheStore) {
    ServeDocument(Document(video.Base()));
    auto* m = MenuOnDoc();
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(m->txtTitle->text(), "Hop Rally");
    engine::Engine::Tick(0.1f);
    EXPECT_EQ(m->txtTime->text(), "15");
    EXPECT_TRUE(player->isPlaying());
    m->On_VideoAdClicked();
    EXPECT_EQ(fakes.urlOpener->urls, (std::vector<std::string>{"market://details?id=z.hoprally"}));
    m->On_VideoAdClose();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoAdTest, TheEndOfTheClipClosesTheBox) {
    ServeDocument(Document(video.Base()));
    auto* m = MenuOnDoc();
    ASSERT_TRUE(WaitShown());
    Seconds(14);
    EXPECT_TRUE(Shown()) << "still playing after 14 s";
    EXPECT_EQ(m->txtTime->text(), "1");
    Seconds(1.5);
    EXPECT_FALSE(Shown());
}

// While something lies over the box the clip waits: the countdown does not run out unseen, and it
// goes on from where it stood once the box is on top again.
TEST_F(VideoAdTest, TheClipWaitsWhileThePopupIsCovered) {
    ServeDocument(Document(video.Base()));
    auto* m = MenuOnDoc();
    bool over = false;
    m->covered = [&over] { return over; };
    ASSERT_TRUE(WaitShown());
    Seconds(5);
    const std::string before = m->txtTime->text();
    over = true;
    Seconds(20);
    EXPECT_TRUE(Shown()) << "the clip ran out under another popup";
    EXPECT_EQ(m->txtTime->text(), before);
    over = false;
    Seconds(8);
    EXPECT_TRUE(Shown()) << "the time under the popup was counted";
    Seconds(3);
    EXPECT_FALSE(Shown());
}

// The menu is built again after every run; the box opens once per launch, and again only at the
// next launch.
TEST_F(VideoAdTest, TheBoxOpensAtMostOncePerLaunch) {
    ServeDocument(Document(video.Base()));
    auto* m = MenuOnDoc();
    ASSERT_TRUE(WaitShown());
    m->On_VideoAdClose();
    engine::GameObject::Destroy(box);
    engine::GameObject::Destroy(&m->gameObject());
    MenuOnDoc();
    Seconds(2);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(doc.Requests().size(), 1u);

    Launch();
    MenuOnDoc();
    EXPECT_TRUE(WaitShown());
}

// A broken document shows nothing and is logged once; later menus of the launch ask again for
// nothing and log nothing more.
TEST_F(VideoAdTest, ABrokenDocumentShowsNothingAndIsLoggedOnce) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    } cases[] = {
        {"HTTP error", 500, Document("http://127.0.0.1:1").dump()},
        {"not JSON", 200, "<html>nope</html>"},
        {"not an object", 200, "[1,2]"},
        {"ads not an array", 200, R"({"ads":{"id":"a"},"publishers":[]})"},
        {"address of the wrong type", 200,
         R"({"ads":[{"id":"a","title":"T","video_url":7}],"publishers":[{"pubid":"zelto_android",
             "active_android":true,"rates":[{"gameid":"a","rate":1}]}]})"},
        {"rate of the wrong type", 200,
         R"({"ads":[],"publishers":[{"pubid":"zelto_android","active_android":true,"rates":[{"gameid":"a","rate":"1"}]}]})"},
        {"flag of the wrong type", 200,
         R"({"ads":[],"publishers":[{"pubid":"zelto_android","active_android":"yes"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch();
        const int before = LogCount("VideoAdManager");
        const size_t asked = doc.Requests().size();
        doc.Respond(c.status, c.body);
        MenuOnDoc();
        ASSERT_TRUE(e2e::Pump([&] { return doc.Requests().size() > asked; }, 5));
        ASSERT_TRUE(e2e::Pump([&] { return LogCount("VideoAdManager") > before; }, 5));
        MenuOnDoc();  // the next return to the menu
        Seconds(1);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(LogCount("VideoAdManager"), before + 1);
        EXPECT_EQ(doc.Requests().size(), asked + 1);
        EXPECT_TRUE(video.Requests().empty());
    }
}

TEST_F(VideoAdTest, ABrokenVideoShowsNothingLeavesNoFileAndIsLoggedOnce) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    } cases[] = {{"HTTP error", 404, "missing"}, {"empty body", 200, ""}};
    ServeDocument(Document(video.Base()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch();
        const int before = LogCount("VideoAdManager");
        const size_t asked = video.Requests().size();
        video.Respond(c.status, c.body, "video/x-msvideo");
        MenuOnDoc();
        ASSERT_TRUE(e2e::Pump([&] { return video.Requests().size() > asked; }, 5));
        ASSERT_TRUE(e2e::Pump([&] { return LogCount("VideoAdManager") > before; }, 5));
        MenuOnDoc();
        Seconds(1);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(LogCount("VideoAdManager"), before + 1);
        EXPECT_EQ(video.Requests().size(), asked + 1);
        EXPECT_FALSE(fs::exists(dir / "a.avi"));
        EXPECT_FALSE(fs::exists(dir / "a.avi.part"));
    }
}

// The reference service's own document and clip.
TEST_F(VideoAdTest, TheServicesHouseVideoShows) {
    if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
    e2e::Service service;
    ASSERT_TRUE(service.ready());
    auto* m = Menu(service.HttpBase() + "/zelto-videoads.json");
    ASSERT_TRUE(WaitShown(10));
    EXPECT_EQ(m->txtTitle->text(), "Zelto Surf");
    EXPECT_EQ(Slurp(dir / "zelto-surf.avi").substr(0, 4), "RIFF");
    m->On_VideoAdClicked();
    EXPECT_EQ(fakes.urlOpener->urls, (std::vector<std::string>{"market://details?id=com.zelto.companion"}));
}

}  // namespace
