/*
 * Offers extra cases in return for a rewarded video, through a main button and a banner. Start
 * polls extra_case_kontrol ten times a second; each pass hides both buttons and shows again what
 * the stored free cases, the waiting time, the player's coins and the video's readiness allow.
 * Clicks lead to VideoGoster, whose callback grants the cases and refreshes the buttons. The free
 * case count and the time of the last grant live in Prefs, so a grant works without this
 * component.
 */
#include "economy/RewardedAdsManagerKutu.h"

#include <cstdio>

#include "economy/KutuAcManager.h"
#include "persistence/Prefs.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "shared/Counters.h"
#include "shared/GameState.h"
#include "shared/GameUtils.h"

namespace zelto {

namespace {

std::string ReplaceFirst(std::string s, const std::string& what, const std::string& with) {
    if (auto at = s.find(what); at != std::string::npos) s.replace(at, what.size(), with);
    return s;
}

void GrantFreeCases() {
    Prefs::ExtraCase(SaturatingAdd(Prefs::ExtraCase(), GameState::ExtraCaseCount));
    // Stamping the time restarts the wait for the next video.
    Prefs::ExtraCaseSonGosterilme(RewardedAdsManagerKutu::CurrentTime());
}

}  // namespace

void RewardedAdsManagerKutu::Awake() { i = this; }

void RewardedAdsManagerKutu::Start() {
    i = this;
    InvokeRepeating([this] { extra_case_kontrol(); }, 0.0f, 0.1f, "extra_case_kontrol");
}

void RewardedAdsManagerKutu::OnDestroy() {
    if (i.get() == this) i.reset();
}

int RewardedAdsManagerKutu::CurrentTime() { return GameUtils::unixTime(); }

int RewardedAdsManagerKutu::KalanSureHesapla() const {
    // Seconds left to wait, negative once the wait is over. With the last grant at 1000 and a wait
    // of 600, time 1250 gives 350 and time 1601 gives -1.
    return Prefs::ExtraCaseSonGosterilme() + GameState::ExtraCaseTime - CurrentTime();
}

bool RewardedAdsManagerKutu::VideoHazir() const { return engine::Services::Ads().IsRewardedReady(); }

bool RewardedAdsManagerKutu::Karsilanabilir() const {
    auto* kutu = KutuAcManager::i.get();
    return kutu && kutu->coin_yeterli();
}

std::string RewardedAdsManagerKutu::BeklemeText(int kalan) const {
    char mmss[16];
    std::snprintf(mmss, sizeof mmss, "%02d:%02d", (kalan / 60) % 60, kalan % 60);
    // The double underscore has to be replaced first, or the search for a single one would hit its
    // first character. With a count of 3 and 125 seconds, "__ in _" becomes "3 in 02:05".
    return ReplaceFirst(ReplaceFirst(sablon_btnwait, "__", std::to_string(GameState::ExtraCaseCount)), "_", mmss);
}

std::string RewardedAdsManagerKutu::VideoText() const {
    return ReplaceFirst(sablon_video, "_", std::to_string(GameState::ExtraCaseCount));
}

void RewardedAdsManagerKutu::Gorun(const engine::Handle<engine::Button>& b, bool on) {
    if (auto* x = b.get()) x->gameObject().SetActive(on);
}

void RewardedAdsManagerKutu::Boya(const engine::Handle<engine::Button>& b, const engine::Color& c) {
    if (auto* x = b.get())
        if (auto* img = x->GetComponent<engine::Image>()) img->color(c);
}

void RewardedAdsManagerKutu::extra_case_kontrol() {
    extra_case_banner_kontrol();
    // Hidden first, so each early return and each case without a branch below leaves the button
    // off.
    Gorun(btnExtraCase, false);
    if (!GameState::ExtraCaseEnabled) return;
    kalanSure = KalanSureHesapla();
    if (!anim_ready) return;

    auto* txt = txtExtraCase.get();
    int free = Prefs::ExtraCase();
    // Free cases in hand come before everything else. The video and the countdown appear on this
    // button just when there are none and the player cannot pay for a case.
    if (free > 0) {
        if (txt) txt->text(ReplaceFirst(sablon_extracase, "_", std::to_string(free)));
        Boya(btnExtraCase, renk_aktif);
        Gorun(btnExtraCase, true);
    } else if (kalanSure < 0 && !Karsilanabilir() && VideoHazir()) {
        if (txt) txt->text(VideoText());
        Boya(btnExtraCase, renk_aktif);
        Gorun(btnExtraCase, true);
    } else if (kalanSure > 0 && !Karsilanabilir()) {
        if (txt) txt->text(BeklemeText(kalanSure));
        Boya(btnExtraCase, renk_pasif);
        Gorun(btnExtraCase, true);
    }
}

void RewardedAdsManagerKutu::extra_case_banner_kontrol() {
    Gorun(btnBanner, false);
    if (!GameState::ExtraCaseEnabled || !anim_ready) return;
    // Without free cases or enough coins, the main button carries the video offer, so the banner
    // stays away and the two do not show it together.
    if (Prefs::ExtraCase() <= 0 && !Karsilanabilir()) return;
    int kalan = KalanSureHesapla();
    auto* txt = txtBanner.get();
    if (kalan < 0) {
        if (!VideoHazir()) return;
        if (txt) txt->text(VideoText());
        Boya(btnBanner, renk_aktif);
    } else {
        if (txt) txt->text(BeklemeText(kalan));
        Boya(btnBanner, renk_pasif);
    }
    Gorun(btnBanner, true);
}

void RewardedAdsManagerKutu::VideoGoster() {
    kalanSure = KalanSureHesapla();
    // The state is checked again at the click, because the buttons reflect the last poll and the
    // banner also appears during the wait. A remaining time of 0 still counts as waiting.
    if (kalanSure >= 0 || !VideoHazir()) return;
    engine::IAds& ads = engine::Services::Ads();
    // The video can outlast the screen. The callback finds the component through this handle, and
    // a completed video is still rewarded when it is gone.
    engine::Handle<RewardedAdsManagerKutu> self(this);
    bool shown = ads.ShowRewarded([self](bool completed) {
        if (auto* m = self.get())
            m->rewardedComplete(completed);
        else if (completed)
            GrantFreeCases();  // the screen was left while the video ran
    });
    if (!shown) engine::Log::Warning("RewardedAdsManagerKutu: the rewarded video did not start");
}

void RewardedAdsManagerKutu::OnShowAdClicked() {
    // The same button opens a free case while there are some and starts the video otherwise.
    if (Prefs::ExtraCase() > 0) {
        if (auto* kutu = KutuAcManager::i.get()) kutu->KutuAc();
        return;
    }
    VideoGoster();
}

void RewardedAdsManagerKutu::OnShowAdBannerClicked() { VideoGoster(); }

void RewardedAdsManagerKutu::rewardedComplete(bool completed) {
    engine::Log::Info(std::string("RewardedAdsManagerKutu rewardedComplete: ") + (completed ? "true" : "false"));
    if (completed) GrantFreeCases();
    // Refreshes at once, so the new count shows without waiting for the next poll.
    extra_case_kontrol();
}

}  // namespace zelto
