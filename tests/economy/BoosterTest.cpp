// The booster's menu parts on their own: the score-booster check against a pinned clock (its
// expiry, the stored stamp in bad forms), the rewarded video on the fake ads, the booster-case
// clock, and the booster case's prize draw against the catalogue weights.
#include <chrono>

#include "EconomyFixture.h"
#include "economy/BoosterCases.h"
#include "economy/BoosterOffer.h"
#include "economy/BoosterPanel.h"
#include "economy/EconomyWidgets.h"
#include "economy/ItemCatalogue.h"
#include "economy/KutuCekilis.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/ui/UI.h"
#include "shared/GameUtils.h"

namespace {

using zelto::BoostCaseManager;
using zelto::GameState;
using zelto::Prefs;
using zelto::RewardedAdsManager;

// Drives the booster offer and the booster case through a small test scene, with a pinned clock,
// fake ads and a preference store the tests write to directly. SetUp registers the scene and Open
// builds it and ticks until the first check has run; tests then compare the widgets, GameState and
// the stored values. Two clocks matter: now is the wall time the game reads, while Frames advances
// engine time, so an expiry shows only after now is moved and enough frames have run. The
// play-time and prize-draw tests need no scene.
class BoosterTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("boostmenu", [](engine::Scene&) {
            engine::GameObject* canvas = zelto::ui::MakeCanvas("Canvas");
            engine::GameObject* pop = zelto::ui::Widget("pop", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {700, 400});
            zelto::BuildBoosterMenu(pop, &canvas->transform(), &canvas->transform());
        });
        now = 1'700'000'000;
        zelto::GameUtils::NowOverride = [this] {
            return zelto::GameUtils::Clock::time_point(std::chrono::seconds(now));
        };
        fakes = engine::Services::InstallFakes();
        // A shown video stays open until the test calls Finish, which lets each test choose its
        // outcome.
        fakes.ads->holdShows = true;
        GameState::BoostEnabled = true;
    }
    void TearDown() override {
        Frames(1);
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::Services::Reset();
        // The override captures this fixture, so it must be cleared before the fixture is
        // destroyed, or a later time query would call into a dead object.
        zelto::GameUtils::NowOverride = nullptr;
        EconomyFixture::TearDown();
    }
    // Ten frames are about 0.17 s, enough for that first check. The menu is built again on each
    // call, so take the manager anew after a second Open instead of keeping the old reference.
    RewardedAdsManager& Open() {
        engine::SceneManager::LoadSceneImmediate("boostmenu");
        Frames(10);  // the first check runs after 0.1 s
        EXPECT_NE(RewardedAdsManager::i.get(), nullptr);
        return *RewardedAdsManager::i;
    }
    void Frames(int n) {
        for (int f = 0; f < n; ++f) engine::Engine::Tick(1.0f / 60.0f);
    }
    // Shown within the offer (the pop-up around it may be closed).
    static bool Shown(engine::Component* c) { return c && c->gameObject().activeSelf(); }
    // A switched-off label reads as "(hidden)", so one string comparison covers both its
    // visibility and its text.
    static std::string Remaining(RewardedAdsManager& m) {
        return Shown(m.txtRemaining.get()) ? m.txtRemaining->text() : "(hidden)";
    }
    engine::FakeServices fakes;
    int64_t now = 0;
};

// With the boost time of 600 s, a stamp 1 s old leaves 599 s, shown as 09:59. At exactly 600 s the
// boost still holds with 00:00 left, and at 601 s it is over. A stamp 30 s ahead counts as a fresh
// boost and is capped at 10:00 instead of showing 10:30, while one 100000 s ahead gives no boost
// and a warning.
TEST_F(BoosterTest, TheCheckFollowsTheStoredStampInEveryForm) {
    struct Case {
        const char* name;
        std::function<void(int now)> store;
        float active;
        const char* remaining;
        // Null means that no warning is looked for, not that the log must be empty.
        const char* logged;
    } cases[] = {
        {"never watched", [](int) {}, 1.0f, "(hidden)", nullptr},
        {"1 s ago", [](int n) { store().SetInt("BoosterSonGosterilme", n - 1); }, 3.0f, "09:59", nullptr},
        {"exactly the boost time ago", [](int n) { store().SetInt("BoosterSonGosterilme", n - 600); }, 3.0f, "00:00",
         nullptr},
        {"one second past", [](int n) { store().SetInt("BoosterSonGosterilme", n - 601); }, 1.0f, "(hidden)", nullptr},
        {"a whole number as text", [](int n) { store().SetString("BoosterSonGosterilme", std::to_string(n - 10)); },
         3.0f, "09:50", nullptr},
        {"text that does not parse", [](int) { store().SetString("BoosterSonGosterilme", "abc"); }, 1.0f, "(hidden)",
         "BoosterSonGosterilme is not a whole number"},
        {"negative", [](int) { store().SetInt("BoosterSonGosterilme", -5); }, 1.0f, "(hidden)", "is negative"},
        {"far future", [](int n) { store().SetInt("BoosterSonGosterilme", n + 100000); }, 1.0f, "(hidden)",
         "is in the future"},
        {"a clock set back a little", [](int n) { store().SetInt("BoosterSonGosterilme", n + 30); }, 3.0f, "10:00",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        // The cases write straight to the store, so values cached from the case before have to be
        // dropped or the check would read those instead.
        zelto::CachedPrefs::ResetPrefCache();
        BoostCaseManager::ResetForTests();
        // Capture has to begin before Open, because the check that warns runs in there.
        engine::Log::StartCapture();
        c.store(static_cast<int>(now));
        RewardedAdsManager& m = Open();
        EXPECT_EQ(GameState::ActiveBoost, c.active);
        EXPECT_EQ(Remaining(m), c.remaining);
        EXPECT_EQ(Shown(m.btnBooster.get()), c.active == 1.0f) << "the video is offered only without a boost";
        EXPECT_EQ(m.txtFactor->text(), "3x");
        EXPECT_EQ(m.txtDuration->text(), "10:00");
        if (c.logged) EXPECT_TRUE(Logged(engine::LogLevel::Warning, c.logged));
    }
}

TEST_F(BoosterTest, AWatchedVideoBoostsUntilItsTimeIsUp) {
    // Both values are set before Open and differ from the 10:00 and 3x of the test above, so the
    // menu must follow the configuration and not fixed numbers.
    GameState::BoostTime = 120;
    GameState::BoostFactor = 2.0f;
    RewardedAdsManager& m = Open();
    ASSERT_TRUE(m.popBooster);
    // Opened by hand so that finding it closed later shows that the video's end closed it.
    m.popBooster->SetActive(true);
    std::string why;
    ASSERT_TRUE(engine::UI::Click("OnShowAdClicked", why)) << why;
    ASSERT_TRUE(fakes.ads->Finish(true));
    Frames(10);
    EXPECT_EQ(store().GetInt("BoosterSonGosterilme"), now);
    EXPECT_FALSE(m.popBooster->activeSelf()) << "the video's end closes the pop-up";
    EXPECT_EQ(GameState::ActiveBoost, 2.0f);
    EXPECT_EQ(Remaining(m), "02:00");
    now += 120;
    // 61 frames are just over one second of engine time, enough for the check to run again and see
    // the moved clock. Here 120 - 120 leaves 0 s, which still counts as boosted; the one second
    // added next ends it.
    Frames(61);
    EXPECT_EQ(GameState::ActiveBoost, 2.0f);
    EXPECT_EQ(Remaining(m), "00:00");
    now += 1;
    Frames(61);
    EXPECT_EQ(GameState::ActiveBoost, 1.0f);
    EXPECT_EQ(Remaining(m), "(hidden)");
    EXPECT_TRUE(Shown(m.btnBooster.get())) << "a new video is offered";
}

TEST_F(BoosterTest, AVideoNotWatchedToTheEndStoresNothing) {
    RewardedAdsManager& m = Open();
    std::string why;
    ASSERT_TRUE(engine::UI::Click("OnShowAdClicked", why)) << why;
    // The argument is the reward outcome. The returned value is not: it is expected to be true
    // here as well.
    ASSERT_TRUE(fakes.ads->Finish(false));
    Frames(10);
    // HasKey also catches a stamp stored as 0, which reading the number would not tell from a
    // missing one.
    EXPECT_FALSE(store().HasKey("BoosterSonGosterilme"));
    EXPECT_EQ(GameState::ActiveBoost, 1.0f);
    EXPECT_TRUE(Shown(m.btnBooster.get()));
}

TEST_F(BoosterTest, TheOfferIsHiddenWhenTheConfigurationTurnsItOff) {
    GameState::BoostEnabled = false;
    RewardedAdsManager& m = Open();
    EXPECT_FALSE(m.pnlBooster->activeInHierarchy());
    GameState::BoostEnabled = true;  // the configuration arrives
    // The panel must only be hidden while the offer is off, not destroyed, since the same object
    // has to come back when this runs again.
    m.BoosterBaslat();
    EXPECT_TRUE(m.pnlBooster->activeInHierarchy());
}

TEST_F(BoosterTest, AFreshInstallGetsOneStarterCaseOnce) {
    Open();
    BoostCaseManager* c = BoostCaseManager::i.get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->txtCount->text(), "1x");
    EXPECT_EQ(store().GetInt("BoostCaseGiven"), 2);
    // The second load finds the given mark in the store, so the count stays at 1 instead of rising
    // to 2.
    Open();  // the menu again
    EXPECT_EQ(BoostCaseManager::i->txtCount->text(), "1x");
    EXPECT_EQ(store().GetInt("BoostCaseCount"), 1);
}

TEST_F(BoosterTest, TheMenuClockEarnsACaseEveryHourAndStoresEveryTenthSecond) {
    // Marks the starter case as already given; otherwise opening the menu would add one to the
    // count of 2.
    Prefs::BoostCaseGiven(true);
    store().SetInt("BoostCaseCount", 2);
    store().SetInt("BoostCaseTimer", 3580);
    Open();
    BoostCaseManager& c = *BoostCaseManager::i;
    // From 3580, the tenth second stores 3590 and the five after it live only in memory, giving
    // 3595. Five more seconds reach 3600, which pays a case and sets the timer back to 0.
    for (int k = 0; k < 15; ++k) c.BoostCaseUpdate();
    EXPECT_EQ(c.timer, 3595) << "the seconds between two stores are kept";
    EXPECT_EQ(store().GetInt("BoostCaseTimer"), 3590);
    EXPECT_NEAR(c.progress->transform().localScale().x, 3595.0f / 3600.0f, 1e-6);
    for (int k = 0; k < 5; ++k) c.BoostCaseUpdate();
    EXPECT_EQ(store().GetInt("BoostCaseCount"), 3);
    EXPECT_EQ(store().GetInt("BoostCaseTimer"), 0);
    EXPECT_EQ(c.txtCount->text(), "3x");
}

TEST_F(BoosterTest, BadStoredCaseValuesReadAsTheirDefaultsAndLoseNothing) {
    struct Case {
        const char* name;
        std::function<void()> store;
        int timer, count;
        const char* logged;
    } cases[] = {
        {"timer text", [] { store().SetString("BoostCaseTimer", "abc"); }, 0, 4,
         "BoostCaseTimer is not a whole number"},
        {"negative timer", [] { store().SetInt("BoostCaseTimer", -50); }, 0, 4, "BoostCaseTimer is negative"},
        {"timer past the target", [] { store().SetInt("BoostCaseTimer", 99999); }, 3600, 4, "past the target"},
        {"negative count", [] { store().SetInt("BoostCaseCount", -3); }, 0, 0, "BoostCaseCount is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        zelto::CachedPrefs::ResetPrefCache();
        BoostCaseManager::ResetForTests();
        engine::Log::StartCapture();
        Prefs::BoostCaseGiven(true);
        store().SetInt("BoostCaseCount", 4);
        // Runs after the count of 4 is stored, so the negative-count case can overwrite it, and
        // the timer cases show that a bad timer leaves the count alone.
        c.store();
        EXPECT_EQ(BoostCaseManager::StoredTimer(), c.timer);
        EXPECT_EQ(BoostCaseManager::StoredCount(), c.count);
        EXPECT_TRUE(Logged(engine::LogLevel::Warning, c.logged));
    }
    // A timer past the target still pays its case on the next second.
    store().DeleteAll();
    zelto::CachedPrefs::ResetPrefCache();
    Prefs::BoostCaseGiven(true);
    store().SetInt("BoostCaseTimer", 99999);
    store().SetInt("BoostCaseCount", 1);
    Open();
    // The stored 99999 is read as 3600, so this second pays a single case, from 1 to 2, and the
    // rest of the excess earns nothing.
    BoostCaseManager::i->BoostCaseUpdate();
    EXPECT_EQ(store().GetInt("BoostCaseCount"), 2);
    EXPECT_EQ(store().GetInt("BoostCaseTimer"), 0);
}

TEST_F(BoosterTest, PlaySecondsPastTheHourGiveOneCaseAndDropTheSurplus) {
    // 3700 s is one hour and 100 s over. The timer is expected at 0, so the surplus is gone, and
    // the next 100 s bring it to 100 and not 200. The menu was not opened, so no starter case is
    // in the count.
    BoostCaseManager::AddPlaySeconds(3700);
    EXPECT_EQ(store().GetInt("BoostCaseCount"), 1);
    EXPECT_EQ(store().GetInt("BoostCaseTimer"), 0);
    BoostCaseManager::AddPlaySeconds(100);
    EXPECT_EQ(store().GetInt("BoostCaseTimer"), 100);
}

// The booster case's prize follows the shipped catalogue's knife weights (Kuru1Olasilik), and
// decoys never replace it.
TEST_F(BoosterTest, TheBoosterPrizeFollowsTheCatalogueWeights) {
    const zelto::ItemBilgiData& k = zelto::ItemCatalogue::Default().items;
    zelto::KutuCekilis draw;
    draw.cesit = zelto::KutuCesidi::Booster;
    draw.BaslangicDegerleriniAyarla(k);
    const auto& w = k.Kuru1Olasilik;
    double total = 0;
    for (int x : w) total += x;
    ASSERT_GT(total, 0);
    // A fixed seed makes the draws repeatable, so the statistical bound below cannot fail by
    // chance on one run and pass on the next.
    engine::Random::Seed(777);
    const int n = 200000;
    std::vector<int> seen(w.size(), 0);
    for (int d = 0; d < n; ++d) {
        zelto::KutuItemBilgi b = draw.RastgeleItem(true, false);
        ASSERT_EQ(b.tip, zelto::KutuItemTipi::Knife);
        // Checked before the id is used as an index; a negative id becomes a huge size_t and fails
        // here too.
        ASSERT_LT(static_cast<size_t>(b.id), w.size());
        ++seen[static_cast<size_t>(b.id)];
    }
    // Each knife within 4 standard deviations of its share, and none of weight 0 ever drawn.
    for (size_t j = 0; j < w.size(); ++j) {
        const double p = w[j] / total;
        // Weight 0 needs its own exact check: its deviation is 0, and the + 1 in the tolerance
        // below would let a single forbidden draw pass.
        if (w[j] == 0) {
            EXPECT_EQ(seen[j], 0) << "knife " << j;
            continue;
        }
        // Standard deviation of a binomial count. A knife with a 1% share is expected 2000 times
        // in 200000 draws with a deviation of about 44.5, so the test accepts roughly 179 either
        // way.
        const double sd = std::sqrt(n * p * (1 - p));
        EXPECT_NEAR(seen[j], n * p, 4 * sd + 1) << "knife " << j << " weight " << w[j];
    }
}

}  // namespace
