// The case screen end to end on a headless scene with in-memory preferences: paying, drawing,
// granting, the slide and its end, refusals, booster cases, leaving, and the free-case offer over
// a fake clock and fake ads.
#include <chrono>

#include "EconomyFixture.h"
#include "economy/ItemCatalogue.h"
#include "economy/KutuAcManager.h"
#include "economy/KutuBicakSahneManager.h"
#include "economy/KutuScene.h"
#include "economy/RewardedAdsManagerKutu.h"
#include "persistence/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "shared/GameUtils.h"

using zelto::InventoryHelpers;
using zelto::KutuAcManager;
using zelto::KutuCesidi;
using zelto::KutuItemTipi;
using zelto::Prefs;
using zelto::RewardedAdsManagerKutu;

namespace {

// Drives the real screen with fake services and a clock the tests move by hand. Frames advance
// animations only; `now` changes when a test adds to it, so time measured by the clock and by
// frames can be checked apart.
class KutuScreenTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("kutu", zelto::BuildKutuScene);
        zelto::InventoryHelpers::ItemBilgi.reset();
        now = 1'700'000'000;
        // Captures `this`, so a change to `now` takes effect at once. TearDown has to remove the
        // override before the fixture is destroyed.
        zelto::GameUtils::NowOverride = [this] {
            return zelto::GameUtils::Clock::time_point(std::chrono::seconds(now));
        };
        fakes = engine::Services::InstallFakes();
        // Keeps a shown video pending until FinishVideo ends it, so a test can act while the video
        // is still on screen.
        fakes.ads->holdShows = true;
        // Long past the last video: the cooldown is over.
        Prefs::ExtraCaseSonGosterilme(static_cast<int>(now) - 1000);
    }
    void TearDown() override {
        Frames(1);  // let queued destroys run before the reset frees their scene
        engine::Engine::Reset();
        engine::SceneManager::ClearRegistry();
        engine::Services::Reset();
        zelto::GameUtils::NowOverride = nullptr;
        EconomyFixture::TearDown();
    }

    // Loads the screen; `tune` may change the screen's catalogue before it starts.
    KutuAcManager& Open(KutuCesidi cesit, const std::function<void(zelto::ItemBilgi&)>& tune = {}) {
        // Must be set before the scene is loaded, because the screen takes its case kind from
        // here.
        zelto::GameState::KutuCesidi = cesit;
        engine::SceneManager::LoadSceneImmediate("kutu");
        KutuAcManager* m = KutuAcManager::i.get();
        // EXPECT and not ASSERT, because ASSERT macros need a function that returns void.
        EXPECT_NE(m, nullptr);
        if (tune) tune(*m->itemBilgi);
        // The first frame starts the screen, so changes made by `tune` have to be in place by now.
        Frames(1);
        return *m;
    }
    void Frames(int n) {
        for (int f = 0; f < n; ++f) engine::Engine::Tick(1.0f / 60.0f);
    }
    // Adding 0.5 rounds to the nearest frame, so that a product just below a whole number doesn't
    // lose one. Seconds(2.5) runs 150 frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Expects the click to be accepted and prints the reason if it isn't. Where a refusal is the
    // expected result, call engine::UI::Click directly.
    bool Click(const std::string& target) {
        std::string why;
        bool ok = engine::UI::Click(target, why);
        EXPECT_TRUE(ok) << target << ": " << why;
        return ok;
    }
    // An empty handle gives "(none)", so a missing label fails the comparison and doesn't crash
    // the test.
    static std::string Text(const engine::Handle<engine::Text>& t) { return t ? t->text() : "(none)"; }
    // Looks at the whole hierarchy, so a button under a hidden parent counts as hidden. A visible
    // button that takes no clicks still counts as shown.
    static bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject().activeInHierarchy(); }

    // Ends the video on screen as watched (or not) and lets its completion arrive.
    void FinishVideo(bool watched) {
        ASSERT_TRUE(fakes.ads->Finish(watched));
        Frames(1);
    }

    engine::FakeServices fakes;
    // Fake clock in seconds since the epoch. The preferences store it as an int, which still holds
    // the starting value of 1.7 billion.
    int64_t now = 0;
};

// Follows one opening in order: the click takes 1000 of the 2500, draws the prize, adds it to the
// inventory and starts the slide. The viewer appears only when the slide ends.
TEST_F(KutuScreenTest, KnifeCaseFromPaymentToViewer) {
    InventoryHelpers::Coin(2500);
    KutuAcManager& m = Open(KutuCesidi::Knife);
    EXPECT_EQ(Text(m.txtHeader), "KNIFE CASE");
    EXPECT_EQ(Text(m.txtCoin), "2500");
    EXPECT_EQ(Text(m.txtBtnKutuAc), "1000  ");
    EXPECT_TRUE(m.btnKutuAc->interactable());
    EXPECT_EQ(m.itemler.size(), 50u);
    EXPECT_TRUE(m.kutuResimler[0]->activeSelf());
    EXPECT_FALSE(m.kutuResimler[1]->activeSelf());

    ASSERT_TRUE(Click("KutuAc"));
    EXPECT_EQ(InventoryHelpers::Coin(), 1500);
    EXPECT_TRUE(zelto::CachedPrefs::GetBool(zelto::PBool::FirstCaseUsed, false));
    // Copied at the click, so the viewer is later compared with the prize as it was first drawn.
    const auto prize = m.secilenItem;
    ASSERT_EQ(prize.tip, KutuItemTipi::Knife) << "the first knife case is always a knife";
    auto inv = InventoryHelpers::inventory_idler();
    EXPECT_NE(std::find(inv.begin(), inv.end(), prize.id), inv.end()) << "granted before the slide";
    EXPECT_EQ(m.itemler.size(), 50u);
    // Cell 47 is where the strip will stop. It shows a general name, so the prize can't be read as
    // it slides in.
    EXPECT_EQ(m.itemler[47]->bilgi.isimBase, "Rare Item") << "the strip hides the prize";
    EXPECT_FALSE(Shown(m.btnKutuAc));
    EXPECT_EQ(m.say_kutu, 1);
    EXPECT_EQ(m.toplam_bicak, 1);

    std::string why;
    EXPECT_FALSE(engine::UI::Click("KutuAc", why)) << "no second opening while the strip runs";

    // The extra 0.2 s is 12 frames, enough for the end of the slide to be handled.
    Seconds(zelto::KutuSeritGeometri::SureSaniye + 0.2);
    EXPECT_TRUE(Shown(m.btnKutuAc));
    EXPECT_FALSE(m.acik);
    EXPECT_EQ(m.sonSes, "caseopen");
    auto* viewer = m.bicakSahne.get();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->panel->activeSelf());
    EXPECT_EQ(Text(viewer->txtIsim), prize.isim);
    // The star is added for display only; the catalogue name stays without it, and the model
    // lookup below uses that plain name.
    EXPECT_EQ(Text(viewer->txtIsimBase), "★" + prize.isimBase);
    EXPECT_EQ(viewer->aktifModel, m.itemBilgi->ModelIdGetir(prize.isimBase));
    EXPECT_TRUE(viewer->Modeller[static_cast<size_t>(viewer->aktifModel)]->activeSelf());
    EXPECT_TRUE(engine::Log::Contains("AnalyticsKutuBicakDusuruldu " + prize.isim));
    // The strip stopped with the prize cell under the marker.
    auto* strip = m.seritKonteyner.get();
    float x = strip->anchoredPosition().x + strip->transform().localPosition().x;
    // Cell 47 spans 47 to 48 cell widths, so its middle lies 47.5 widths into the strip. With the
    // strip's own offset added, the result is the distance from the marker, and under half a cell
    // means the marker is on the prize.
    float centre = x + 47.5f * zelto::KutuSeritGeometri::HucreGenislik;
    EXPECT_LT(std::abs(centre), zelto::KutuSeritGeometri::HucreGenislik / 2);
}

// The 50 cells reach far past the screen; drawing and pointers keep to the strip's frame, which
// lies inside the case panel, all along the slide.
TEST_F(KutuScreenTest, StripIsClippedToItsFrame) {
    InventoryHelpers::Coin(2500);
    KutuAcManager& m = Open(KutuCesidi::Knife);
    const engine::Rect panel = m.kutuPanel->GetWorldRect();
    // The strip's parent is the frame that clips it; the strip itself is far wider and moves.
    const engine::Rect frame = m.seritKonteyner->transform().parent()->gameObject().GetComponent<engine::RectTransform>()->GetWorldRect();
    EXPECT_GE(frame.x, panel.x);
    EXPECT_LE(frame.xMax(), panel.xMax());
    // Looks at the draw list for items below the strip. Each must carry the frame's clip, and some
    // must lie wholly outside it, or the check would prove nothing.
    auto check = [&] {
        int cells = 0, outside = 0;
        for (const engine::UI::DrawItem& d : engine::UI::DrawList()) {
            if (!d.object->transform().IsChildOf(&m.seritKonteyner->transform())) continue;
            ++cells;
            ASSERT_TRUE(d.clipped) << d.object->name;
            EXPECT_FLOAT_EQ(d.clip.x, frame.x);
            EXPECT_FLOAT_EQ(d.clip.xMax(), frame.xMax());
            if (d.rect.xMax() < frame.x || d.rect.x > frame.xMax()) ++outside;
        }
        EXPECT_GT(cells, 0);
        EXPECT_GT(outside, 0) << "cells past the frame exist, and are clipped";
    };
    // Checked at rest, one second into the slide, and after it has ended.
    check();
    ASSERT_TRUE(Click("KutuAc"));
    Seconds(1.0);
    check();
    Seconds(zelto::KutuSeritGeometri::SureSaniye);
    check();
}

// A prize's id is its index within its kind, and only the inventory adds 1000 to a glove: index 2
// is stored as 1002. Setting KutuEldivenOlasilik to 0 makes the draw give a glove and not
// currency.
TEST_F(KutuScreenTest, GlovePrizesAreStoredAsThousandPlusIndex) {
    InventoryHelpers::Coin(5000);
    KutuAcManager& m = Open(KutuCesidi::Glove, [](zelto::ItemBilgi& k) { k.KutuEldivenOlasilik = 0; });
    EXPECT_EQ(Text(m.txtHeader), "GLOVE CASE");
    ASSERT_TRUE(Click("KutuAc"));
    ASSERT_EQ(m.secilenItem.tip, KutuItemTipi::Glove);
    EXPECT_EQ(m.secilenItem.isimBase, "Glove");
    EXPECT_EQ(m.secilenItem.isim, m.itemBilgi->IsimlerEldiven[static_cast<size_t>(m.secilenItem.id)]);
    auto inv = InventoryHelpers::inventory_idler();
    EXPECT_NE(std::find(inv.begin(), inv.end(), 1000 + m.secilenItem.id), inv.end());
    EXPECT_EQ(InventoryHelpers::Coin(), 5000 - 1200);
    EXPECT_FALSE(zelto::CachedPrefs::GetBool(zelto::PBool::FirstCaseUsed, false)) << "only knife cases spend it";
    // Longer than the slide, so the viewer is open by now.
    Seconds(5);
    EXPECT_TRUE(m.bicakSahne->eldivenGosteriliyor);
    EXPECT_EQ(Text(m.bicakSahne->txtIsimBase), "★Glove");
    EXPECT_TRUE(engine::Log::Contains("KutuAcAnimasyonBitti Glove"));
    EXPECT_EQ(m.toplam_glove, 1);
}

// With KutuSpinnerOlasilik at 1 the draw gives ZP. The prize is added at the click, after the
// price: 700 - 600 leaves 100, plus the prize.
TEST_F(KutuScreenTest, CurrencyPrizeAddsToTheBalance) {
    zelto::CachedPrefs::SetBool(zelto::PBool::FirstCaseUsed, true);
    InventoryHelpers::Coin(700);
    KutuAcManager& m = Open(KutuCesidi::Spinner, [](zelto::ItemBilgi& k) { k.KutuSpinnerOlasilik = 1; });
    EXPECT_EQ(Text(m.txtHeader), "SPINNER CASE");
    std::string before = zelto::CachedPrefs::GetString(zelto::PString::inventory, "");
    ASSERT_TRUE(Click("KutuAc"));
    ASSERT_EQ(m.secilenItem.tip, KutuItemTipi::Zp);
    EXPECT_GT(m.secilenItem.zp, 0);
    EXPECT_EQ(InventoryHelpers::Coin(), 700 - 600 + m.secilenItem.zp);
    EXPECT_EQ(m.toplam_coin, m.secilenItem.zp);
    EXPECT_EQ(zelto::CachedPrefs::GetString(zelto::PString::inventory, ""), before) << "no item";
    Seconds(5);
    // The label is compared after the slide, when it must show the balance with the prize in it.
    EXPECT_EQ(Text(m.txtCoin), std::to_string(InventoryHelpers::Coin()));
    // The viewer is for items, so a currency prize leaves it closed.
    EXPECT_FALSE(m.bicakSahne->panel->activeSelf());
}

// Two free cases pay for the first two openings, and the third costs 1000. KutuBicakOlasilik is 0
// because a ZP prize would change the balance and hide who paid.
TEST_F(KutuScreenTest, FreeCasesAreSpentBeforeZp) {
    InventoryHelpers::Coin(5000);
    Prefs::ExtraCase(2);
    KutuAcManager& m = Open(KutuCesidi::Knife, [](zelto::ItemBilgi& k) { k.KutuBicakOlasilik = 0; });
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(Click("KutuAc"));
        // The open button is hidden during the slide, so the next click has to wait for its end.
        Seconds(5);
    }
    EXPECT_EQ(Prefs::ExtraCase(), 0);
    EXPECT_EQ(InventoryHelpers::Coin(), 5000);
    ASSERT_TRUE(Click("KutuAc"));
    EXPECT_EQ(InventoryHelpers::Coin(), 4000);
    EXPECT_EQ(m.say_kutu, 3);
}

// One ZP short of the price. The check is made twice, by the button's state and again inside
// KutuAc, so a direct call can't open the case either.
TEST_F(KutuScreenTest, RefusedWhenBroke) {
    InventoryHelpers::Coin(999);
    KutuAcManager& m = Open(KutuCesidi::Knife);
    EXPECT_FALSE(m.btnKutuAc->interactable());
    EXPECT_EQ(Text(m.txtBtnKutuAc), "1000  ");
    std::string why;
    EXPECT_FALSE(engine::UI::Click("KutuAc", why)) << "the grey button takes no click";
    m.KutuAc();  // even when called directly
    EXPECT_TRUE(engine::Log::Contains("Normal Case control gecemedi"));
    EXPECT_EQ(InventoryHelpers::Coin(), 999);
    EXPECT_EQ(m.say_kutu, 0);
    // The key's absence shows that the refusal came before anything touched the inventory.
    EXPECT_FALSE(store().HasKey("inventory"));
    EXPECT_FALSE(zelto::CachedPrefs::GetBool(zelto::PBool::FirstCaseUsed, false));
}

// Booster cases are counted in BoostCaseCount and earned by play time: 1200 of 3600 seconds leave
// 2400, shown as 40:00.
TEST_F(KutuScreenTest, BoosterCases) {
    Prefs::BoostCaseTimer(1200);
    KutuAcManager& m = Open(KutuCesidi::Booster);
    EXPECT_EQ(Text(m.txtHeader), "BOOSTER CASE");
    EXPECT_EQ(Text(m.txtBtnKutuAc), "PLAY 40:00 TO GET BOOSTER CASE");
    EXPECT_FALSE(m.btnKutuAc->interactable());
    EXPECT_FALSE(m.coinIcon->activeSelf());
    EXPECT_FALSE(m.normalButonPanel->activeSelf());
    m.KutuAc();
    EXPECT_TRUE(engine::Log::Contains("BoostCaseCount control gecemedi"));
    EXPECT_EQ(m.say_kutu, 0);

    Prefs::BoostCaseCount(2);
    // The preference was changed outside the screen, so the button has to be refreshed by hand.
    m.BtnKutuAcYenile();
    EXPECT_EQ(Text(m.txtBtnKutuAc), "2x BOOSTER CASE");
    InventoryHelpers::Coin(50);
    ASSERT_TRUE(Click("KutuAc"));
    EXPECT_EQ(Prefs::BoostCaseCount(), 1);
    EXPECT_EQ(InventoryHelpers::Coin(), 50) << "never paid in ZP";
    EXPECT_EQ(m.secilenItem.tip, KutuItemTipi::Knife);
    // The strip must not show currency either, since a booster case doesn't give it.
    for (auto& cell : m.itemler) EXPECT_NE(cell->bilgi.tip, KutuItemTipi::Zp);
    Seconds(5);
    EXPECT_EQ(Text(m.txtBtnKutuAc), "1x BOOSTER CASE");
}

// The text counts down from 3600 seconds. Hours appear only when a full hour is left, 3599 leaves
// 00:01, and 5000 stops at zero and doesn't turn negative. With a case in stock the timer is
// ignored.
TEST_F(KutuScreenTest, BoosterTextFormats) {
    struct Case {
        int count, timer;
        const char* text;
    } cases[] = {
        {0, 0, "PLAY 01:00:00 TO GET BOOSTER CASE"},
        {0, 3599, "PLAY 00:01 TO GET BOOSTER CASE"},
        {0, 5000, "PLAY 00:00 TO GET BOOSTER CASE"},
        {3, 0, "3x BOOSTER CASE"},
    };
    for (const auto& c : cases) {
        Prefs::BoostCaseCount(c.count);
        Prefs::BoostCaseTimer(c.timer);
        EXPECT_EQ(KutuAcManager::BoosterText(), c.text);
    }
}

// The prize and the visit's totals are settled at the click, so leaving in the middle of the slide
// loses neither.
TEST_F(KutuScreenTest, LeavingReportsTheVisitAndKeepsThePrize) {
    InventoryHelpers::Coin(1000);
    KutuAcManager& m = Open(KutuCesidi::Knife);
    ASSERT_TRUE(Click("KutuAc"));
    int prize = m.secilenItem.id;
    // The visit's length comes from frames, because `now` stands still here: about 2.5 s is
    // reported as 2 whole seconds.
    Seconds(2.5);
    ASSERT_TRUE(Click("On_BtnClose"));  // mid-slide
    auto exits = fakes.analytics->Named("kutu_exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].params, (engine::Json{{"kutu", "Knife"},
                                             {"say_sn", 2},
                                             {"say_kutu", 1},
                                             {"toplam_bicak", 1},
                                             {"toplam_coin", 0},
                                             {"toplam_glove", 0}}));
    // The click itself is still accepted, so it's the handler that must report the exit only once.
    Click("On_BtnClose");  // a second press reports nothing more
    Frames(2);
    EXPECT_EQ(fakes.analytics->Named("kutu_exit").size(), 1u);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "mainmenu")) << "no main menu in this build yet";
    auto inv = InventoryHelpers::inventory_idler();
    EXPECT_NE(std::find(inv.begin(), inv.end(), prize), inv.end());
}

// Walks the offer through its states in one visit: video offer, free cases in stock, strip
// running, cooldown, no video ready, affordable case, and switched off. The steps build on each
// other's preferences and clock, so their order matters.
TEST_F(KutuScreenTest, FreeCaseOfferOverTime) {
    InventoryHelpers::Coin(0);
    KutuAcManager& m = Open(KutuCesidi::Knife, [](zelto::ItemBilgi& k) { k.KutuBicakOlasilik = 0; });
    RewardedAdsManagerKutu* offer = RewardedAdsManagerKutu::i.get();
    ASSERT_NE(offer, nullptr);
    // Seven frames are about 0.12 s, the time given to the offer to notice a change before its
    // buttons are read.
    Frames(7);

    // No free case, broke, cooldown over, a video ready: the video offer.
    EXPECT_TRUE(Shown(offer->btnExtraCase));
    EXPECT_EQ(Text(offer->txtExtraCase), "GET 3 FREE CASE WITH VIDEO AD");
    EXPECT_FALSE(Shown(offer->btnBanner)) << "neither free cases nor ZP";

    // A video closed early grants nothing.
    ASSERT_TRUE(Click("OnShowAdClicked"));
    EXPECT_EQ(fakes.ads->rewardedShows, 1);
    FinishVideo(false);
    // The cooldown hasn't started either, as the next click can show a video straight away.
    EXPECT_EQ(Prefs::ExtraCase(), 0);

    // Watched to the end: three free cases and the cooldown starts now.
    ASSERT_TRUE(Click("OnShowAdClicked"));
    FinishVideo(true);
    EXPECT_EQ(Prefs::ExtraCase(), 3);
    // The cooldown is measured from this stored time, so it must be when the video ended.
    EXPECT_EQ(Prefs::ExtraCaseSonGosterilme(), static_cast<int>(now));
    EXPECT_EQ(Text(offer->txtExtraCase), "EXTRA CASE: 3");
    EXPECT_TRUE(Shown(offer->btnExtraCase));
    Frames(7);
    EXPECT_TRUE(Shown(offer->btnBanner));
    // The full 60 seconds are left although frames have run, because the clock hasn't moved.
    EXPECT_EQ(Text(offer->txtBanner), "GET 3 FREE CASE IN 01:00");

    // The free-case button opens a case with a free one, no ZP.
    ASSERT_TRUE(Click("OnShowAdClicked"));
    // The same button now opens a case and shows no video: the stock goes from 3 to 2 and one
    // opening is counted.
    EXPECT_EQ(Prefs::ExtraCase(), 2);
    EXPECT_EQ(m.say_kutu, 1);
    EXPECT_EQ(InventoryHelpers::Coin(), 0);
    Frames(7);
    EXPECT_FALSE(Shown(offer->btnExtraCase)) << "hidden while the strip runs";
    EXPECT_FALSE(Shown(offer->btnBanner));
    Seconds(5);
    // Moves the clock to match the five seconds of frames; ticking alone would leave the countdown
    // at 01:00.
    now += 5;
    Frames(7);
    EXPECT_EQ(Text(offer->txtExtraCase), "EXTRA CASE: 2");

    // None left, cooldown running: the countdown in the passive colour; no video meanwhile.
    Prefs::ExtraCase(0);
    // 5 + 10 seconds have passed since the video, and 60 - 15 is 45.
    now += 10;  // 45 s of the 60 left
    Frames(7);
    EXPECT_TRUE(Shown(offer->btnExtraCase));
    EXPECT_EQ(Text(offer->txtExtraCase), "GET 3 FREE CASE IN 00:45");
    EXPECT_EQ(offer->btnExtraCase->GetComponent<engine::Image>()->color(), offer->renk_pasif);
    // Called directly to show that the handler checks the cooldown itself and doesn't rely on the
    // button. The count stays at the two videos shown earlier.
    offer->OnShowAdClicked();
    EXPECT_EQ(fakes.ads->rewardedShows, 2) << "no video during the cooldown";

    // Cooldown over but no video ready: hidden.
    now += 60;
    // 75 seconds have passed, so the cooldown is over and the missing video alone must hide the
    // button.
    fakes.ads->rewardedReady = false;
    Frames(7);
    EXPECT_FALSE(Shown(offer->btnExtraCase));
    fakes.ads->rewardedReady = true;
    Frames(7);
    EXPECT_EQ(Text(offer->txtExtraCase), "GET 3 FREE CASE WITH VIDEO AD");

    // An affordable case needs no offer.
    InventoryHelpers::Coin(1000);
    // The balance was changed behind the screen's back; this refresh lets it see that the case can
    // be paid for.
    m.BtnKutuAcYenile();
    Frames(7);
    EXPECT_FALSE(Shown(offer->btnExtraCase));
    EXPECT_TRUE(Shown(offer->btnBanner));
    // With 1000 ZP the case itself is affordable, so the same offer moves from the large button to
    // the banner.
    EXPECT_EQ(Text(offer->txtBanner), "GET 3 FREE CASE WITH VIDEO AD");

    // Switched off by the configuration.
    zelto::GameState::ExtraCaseEnabled = false;
    // The switch is read while the screen runs, so both buttons disappear without a reload.
    Frames(7);
    EXPECT_FALSE(Shown(offer->btnExtraCase));
    EXPECT_FALSE(Shown(offer->btnBanner));
}

// The reward must not depend on the screen still existing: the completion arrives after its
// objects are gone, so it may write the preference but must not touch them.
TEST_F(KutuScreenTest, VideoFinishedAfterLeavingStillGrantsTheFreeCases) {
    InventoryHelpers::Coin(0);
    Open(KutuCesidi::Knife);
    Frames(7);
    ASSERT_TRUE(Click("OnShowAdClicked"));
    engine::Engine::Reset();  // the screen is gone
    // The fake ads outlive the engine reset, so the pending video can still be finished and its
    // completion delivered on the next frame.
    FinishVideo(true);
    EXPECT_EQ(Prefs::ExtraCase(), 3);
}

}  // namespace
