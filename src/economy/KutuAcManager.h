#pragma once
// The case screen ("kutu"): pays for a case (ZP, a free case or a booster case), draws a strip of
// 50 cells, grants the prize at once and lets the strip slide to it; at the end of the slide the
// prize is shown in the 3D viewer. The case kind is GameState::KutuCesidi.
#include <string>
#include <vector>

#include "economy/ItemBilgi.h"
#include "economy/KutuCekilis.h"
#include "economy/KutuItem.h"
#include "economy/KutuItemBilgi.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zelto {

class KutuBicakSahneManager;

class KutuAcManager : public engine::Component {
public:
    ZELTO_COMPONENT(KutuAcManager)
    static inline engine::Handle<KutuAcManager> i;

    static inline const engine::Color ActiveColor{0.0f, 0.68235296f, 0.18431373f, 1.0f};
    static inline const engine::Color PassiveColor{0.5f, 0.5f, 0.5f, 1.0f};

    // --- Scene wiring ----------------------------------------------------------------------------
    engine::Handle<zelto::ItemBilgi> itemBilgi;
    engine::Handle<engine::RectTransform> seritKonteyner;  // strip container (cells are its children)
    engine::Handle<engine::GameObject> hucreSablon;        // inactive cell template with a KutuItem
    engine::Handle<engine::Animator> seritAnimator;
    engine::Handle<engine::Button> btnKutuAc;
    engine::Handle<engine::Text> txtBtnKutuAc;
    engine::Handle<engine::GameObject> btnExtraCase;  // the free-case button, hidden while the strip runs
    engine::Handle<engine::Text> txtCoin;
    engine::Handle<engine::Text> txtHeader;
    std::vector<engine::Handle<engine::GameObject>> kutuResimler;  // one per case kind, KutuCesidi order
    engine::Handle<engine::GameObject> coinIcon;
    engine::Handle<engine::GameObject> normalButonPanel;
    engine::Handle<engine::RectTransform> kutuPanel;
    engine::Handle<engine::GameObject> loadingPanel;
    engine::Handle<engine::AudioSource> ses;
    engine::Handle<KutuBicakSahneManager> bicakSahne;
    std::string acilisSesi = "caseroll";  // played when the strip starts

    // --- Screen state ----------------------------------------------------------------------------
    KutuCekilis cekilis;  // the cumulative tables and the draws
    KutuItemBilgi secilenItem;
    std::vector<engine::Handle<KutuItem>> itemler;
    int say_kutu = 0;
    int say_sn = 0;
    int toplam_bicak = 0;
    int toplam_glove = 0;
    int toplam_coin = 0;
    bool acik = false;        // the strip is running
    std::string sonSes;       // last sound played (traces)
    std::string sonAnalitik;  // last analytics record (traces)

    // --- Operations ------------------------------------------------------------------------------
    void KutuAc();
    void KutuAcAnimasyonBitti(engine::GameObject* sender, engine::GameObject* data);
    void On_BtnClose();
    static std::string BoosterText();

    int KutuFiyat() const { return cekilis.KutuFiyat(); }
    bool coin_yeterli() const;
    float KutuOlasilik() const { return cekilis.KutuOlasilik(); }
    KutuItemTipi RareItemTipi() const { return cekilis.RareItemTipi(); }
    int OlasilikToplam() const { return cekilis.OlasilikToplam(); }
    const std::vector<int>& OlasilikKumulatif() const { return cekilis.OlasilikKumulatif(); }

    // Prepares a new strip (drawing the prize into secilenItem) and shows the balance.
    void KutuAcHazirla();
    void BtnKutuAcYenile();
    // "KNIFE CASE" ... from the case kind.
    static std::string HeaderText(KutuCesidi cesit);

    void Awake() override;
    void Start() override;
    // The platform back key (Escape) leaves like the close button.
    void Update() override;
    void OnDestroy() override;

private:
    bool ayriliyor_ = false;  // leaving: the exit is reported once
    void SeritiTemizle();
    void SesCal(const std::string& clip);
};

}  // namespace zelto
