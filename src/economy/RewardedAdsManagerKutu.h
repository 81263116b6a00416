#pragma once
// The free-case offer of the case screen: free cases left are spent through the free-case
// button; with none left, an unaffordable case and the cooldown over, a rewarded video grants
// ExtraCaseCount free cases. Re-evaluated every 0.1 s. The videos come from the platform's ad
// mediation (engine::Services::Ads()).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zelto {

class RewardedAdsManagerKutu : public engine::Component {
public:
    ZELTO_COMPONENT(RewardedAdsManagerKutu)
    static inline engine::Handle<RewardedAdsManagerKutu> i;

    engine::Handle<engine::Button> btnExtraCase;
    engine::Handle<engine::Text> txtExtraCase;
    engine::Handle<engine::Button> btnBanner;
    engine::Handle<engine::Text> txtBanner;
    std::string sablon_btnwait = "GET __ FREE CASE IN _";
    std::string sablon_extracase = "EXTRA CASE: _";
    std::string sablon_video = "GET _ FREE CASE WITH VIDEO AD";
    engine::Color renk_aktif{0.0f, 0.68235296f, 0.18431373f, 1.0f};
    engine::Color renk_pasif{0.5f, 0.5f, 0.5f, 1.0f};
    bool anim_ready = true;  // false while the strip runs
    int kalanSure = 0;       // seconds left of the cooldown

    void OnShowAdClicked();
    void OnShowAdBannerClicked();
    // The video's end: a completed one grants the free cases (even when the screen is gone by
    // then), then the offer is re-evaluated.
    void rewardedComplete(bool completed);
    static int CurrentTime();
    void extra_case_kontrol();
    void extra_case_banner_kontrol();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int KalanSureHesapla() const;
    bool VideoHazir() const;
    bool Karsilanabilir() const;  // the case is affordable
    std::string BeklemeText(int kalan) const;
    std::string VideoText() const;
    void VideoGoster();
    static void Gorun(const engine::Handle<engine::Button>& b, bool on);
    static void Boya(const engine::Handle<engine::Button>& b, const engine::Color& c);
};

}  // namespace zelto
