#pragma once
// The main menu's controller: mode and map selection written into GameState, the Casual and Surf
// lists, statistics and rank, the header, the music / effects / hints toggles, the info line, the
// partner-app offer and the room lookup before a game starts. Its widgets are built by
// BuildMainMenu (MainMenuScene.h) and handed over in the fields below.
#include <any>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "shared/GameEnums.h"

namespace engine {
class Button;
class Object;
}  // namespace engine

namespace zelto {

// The close button of the topmost open menu popup (what Escape presses); null when none is open.
engine::Button* TopPopupClose();

class HaritaBilgi;
class RankResimGosterici;
class PanelBicakGoster;

class MainMenuScript : public engine::Component {
public:
    ZELTO_COMPONENT(MainMenuScript)
    static inline engine::Handle<MainMenuScript> i;

    // Toggles.
    bool b_music = true, b_fx = true, b_hints = false;
    engine::Handle<engine::Image> m_music, m_fx, m_hints;
    engine::Handle<engine::Text> t_hints;
    float ButonAktifAlpha = 0.5f;
    float ButonPasifAlpha = 0.25f;
    static constexpr engine::Color kHintsOff{0.39215687f, 0.39215687f, 0.39215687f, 1};
    static constexpr engine::Color kHintsOn{0.1882353f, 0.73333335f, 0.19215687f, 1};

    // Statistics.
    engine::Handle<engine::GameObject> m_statsPanel, m_ranksPanel;
    engine::Handle<RankResimGosterici> m_imgRank;
    engine::Handle<engine::Text> txtTotalScore, txtGames, txtPlayTime, txtAvgScore, txtScoreTime;
    engine::Handle<engine::Text> rankText;  // the rank's name beside the emblem
    std::string rank;
    int rank_id = 0;

    // Header.
    engine::Handle<engine::Text> txtCoin, txtNick, txtVersion;
    int version = 110;

    // Panels.
    engine::Handle<engine::GameObject> pnlMods, glowMods;
    engine::Handle<engine::GameObject> pnlCasualMaps, pnlCasualMapsContent, pnlCasualMapItem;
    engine::Handle<engine::GameObject> pnlSurfMaps, pnlSurfMapsContent, pnlSurfMapItem;
    engine::Handle<engine::ScrollRect> pnlSurfMapsScroll, pnlCasualMapsScroll;
    engine::Handle<engine::GameObject> pnlLoading, pnlQuit, pnlPrivacy, PanelSupport, pnlBuyComplete;
    std::vector<engine::Handle<engine::GameObject>> PanellerGizlenecek;
    engine::Handle<engine::GameObject> pnlParkourMaps, pnlParkourSurfMaps, pnlDeathRunMaps, pnlInfiniteMaps,
        pnlSpeedrunMaps;

    // Info line.
    engine::Handle<engine::GameObject> goInfo;
    engine::Handle<engine::Text> txtInfo;

    // Partner-app offer.
    engine::Handle<engine::GameObject> pnlGivewayItem, pnlGivewayItemMarket, btnGiveaways;
    engine::Handle<engine::Text> txtOffer1, txtOffer2;

    // Other.
    engine::Handle<HaritaBilgi> haritaBilgi;
    engine::Handle<PanelBicakGoster> panelBicakGoster;
    engine::Handle<engine::GameObject> btnFeedback;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- selection ---
    void OnBtnCasualClicked(engine::Object* gonderen, const std::any& veri);
    void OnBtnCasualRandomClicked(OyunSeviye seviye);
    void OnBtnSurfClicked(engine::Object* gonderen, const std::any& veri);
    void OnBtnSurfRandomClicked();
    void OnBtnRandomModeClicked();
    void OnSurfModeClicked();
    void OnCompetitiveClicked();
    void OnShowcaseClicked();
    void OnParkourModeClicked(const std::string& map);
    void OnHighlineClicked();
    void OnInfinityClicked();
    void OnIceWorldClicked();
    void OnOperationSafeBounceClicked();
    void OnInfiniteModeClicked();
    void OnInfiniteMapClicked(const std::string& map);
    void OnSpeedrunMapClicked(const std::string& map);

    // --- other handlers ---
    void OnCasualClicked();
    void OnSurfClicked();
    // Shows one of the further map panels (Parkour, Deathrun, Infinite, Speedrun), panels closed.
    void ShowMapPanel(engine::GameObject* panel);
    void MenuPopGoster(engine::GameObject* go);
    void loadKutuScene(const std::string& kutuTipi);
    void LoadScene(const std::string& scene);
    void InfoGoster(const std::string& info, float sure, bool hide);
    void infoKapat();
    void OnMusicClicked();
    void OnFxClicked();
    void OnTutorialHintsClicked();
    void OnStatsClicked();
    void OnStatsClose();
    void OnRanksClicked();
    void OnResetClicked();
    void OnExitClicked();
    void On_PrivacyButton();
    void OnVersionNumberClicked();
    void OnShareClicked();
    void ReklamGoster();
    void RefreshOnlinePanels();
    void OnInstallGivewayOfferClicked();
    void panelModsRenklerAyarla(bool karart);

    // --- algorithms ---
    void StartMenu();
    void PanelleriGizle();
    void EscapeKey();
    void panelCasualMapsDuzenle();
    void panelSurfMapDuzenle();
    void loadGame();
    void butonlariGuncelleKaydet();
    void StatYukle();
    void RefreshGiveaway();
    void CoinGoster();

    // The game scene loader; tests may watch it. Default: LoadingManager shown, "game2" loaded.
    static void LoadGameScene();

private:
    void SelectThenLoad();
    void ToggleModsPanel(engine::GameObject* show);
    void SetCodeTexts();  // the labels set here, again after a change of language
    int languageListener_ = -1;
};

}  // namespace zelto
