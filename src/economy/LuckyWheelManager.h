#pragma once
// The lucky wheel screen ("wheel"): 12 segments, one wheel credit per turn. A turn draws a
// segment uniformly, resolves it (a currency amount, or a knife / glove / spinner draw from the
// case weights) and stores the spent credit and the prize in one store transaction before the
// wheel starts turning, so a turn is either wholly kept or not at all. Credits come from a
// rewarded video once 1200 play seconds (LuckyWheelTimer) have built up.
#include <functional>
#include <string>
#include <vector>

#include "economy/ItemBilgi.h"
#include "economy/KutuItemBilgi.h"
#include "economy/LuckyWheelSegments.h"
#include "economy/OlasilikManager.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace zelto {

class KutuBicakSahneManager;

class LuckyWheelManager : public engine::Component {
public:
    ZELTO_COMPONENT(LuckyWheelManager)
    static inline engine::Handle<LuckyWheelManager> i;

    static constexpr int BonusEsik = 1200;          // play seconds per video bonus
    static constexpr int IlkZiyaretTimer = 999999;  // first visit: the bonus is offered at once
    static inline const engine::Color TurnColor{0.14901961f, 0.7058824f, 0.38431373f, 1.0f};
    static inline const engine::Color PassiveColor{0.5f, 0.5f, 0.5f, 1.0f};

    // --- Content and wiring ----------------------------------------------------------------------
    std::vector<std::string> WheelItemTipleri;  // 12 segment texts, wheel order
    engine::Handle<zelto::ItemBilgi> itemBilgi;
    engine::Handle<engine::GameObject> loadingPanel;
    engine::Handle<KutuBicakSahneManager> bicakSahne;  // the prize viewer
    engine::Handle<engine::Button> btnTurn;
    engine::Handle<engine::Text> txtBtnTurn;
    engine::Handle<engine::AudioSource> ses;
    engine::Handle<engine::Text> txtCoin;
    engine::Handle<engine::Text> txtHeader;
    engine::Handle<engine::Animator> wheelAnimator;
    engine::Handle<engine::GameObject> wheelResim;  // its rotation about the view axis picks the segment
    engine::Handle<engine::Text> txtCredit;
    engine::Handle<engine::Text> txtNextBonus;
    engine::Handle<engine::Text> txtNextBonusLabel;
    engine::Handle<engine::Text> txtDescription;
    engine::Handle<engine::GameObject> videoBanner;
    engine::Handle<engine::Button> btnExtraTurn;
    std::string donusSesi = "wheelturn";

    // --- State -----------------------------------------------------------------------------------
    OlasilikManager olasilikManager;
    KutuItemBilgi secilenItem;
    bool spinning = false;
    int secilenSegment = -1;   // s of the current (last) turn
    float donusAcisi = 15.0f;  // s * 30 + 15 of the last turn
    int say_tur = 0;           // turns on this visit
    std::string sonSes;        // last sound played (traces)
    std::string sonAnalitik;   // last analytics record (traces)

    // --- Operations ------------------------------------------------------------------------------
    void On_BtnLuckyWheel();
    void LuckyWheelAnimasyonBitti();
    void OdulluVideoIzlendi();
    // The extra-turn button: shows a rewarded video; its completion calls OdulluVideoIzlendi.
    void On_BtnExtraTurn();
    int WheelCreditBonusKalanSure() const;
    void KalanSureGuncelle();
    void BtnKutuAcYenile();
    void ReloadCoinText();
    void On_BtnClose();

    // Stored counts read for the wheel: a negative value, or one that is not a number, is logged
    // and read as 0 (the key's default). A whole number kept as text reads as that number.
    static int StoredCount(PInt key);
    static int Credit() { return StoredCount(PInt::wheelcredit); }
    static int Timer() { return StoredCount(PInt::LuckyWheelTimer); }
    // The video bonus in one transaction: timer 0, one more credit, the time stamp. False (and
    // nothing kept) when the store refused it.
    static bool KrediBonusuVer();
    // "{0:D2}:{1:D2}:{2:D2}" of the seconds left; "00:00:00" when none.
    static std::string BonusText(int kalan);
    // "You must play ... minutes to turn the wheel." while time remains, else "".
    static std::string DescriptionText(int kalan);
    // The texts this screen sets from code, in the player's language. The economy sits below the
    // language system, so the front end fills `cevir` (key, English) and an empty hook keeps English.
    static inline std::function<std::string(const std::string& key, const std::string& english)> cevir;
    static std::string Metin(const std::string& key, const std::string& english);

    void Awake() override;
    void Start() override;
    void Update() override;  // the platform back key leaves like the close button
    void OnDestroy() override;

private:
    bool ayriliyor_ = false;
    bool Cozumle(int s, KutuItemBilgi& out) const;  // resolves segment s into a prize record
    void SesCal(const std::string& clip);
};

}  // namespace zelto
