#pragma once
// The session manager of the base game scene "game2": it loads the selected map scene on top of
// the base scene, finds and freezes the player, sets gravity, starts runs, does the bookkeeping
// of a fall or a completed level (records, lifetime counters, quests, economy timers, the
// advertisement request, the scoreboard), keeps the rank and rewards the score boxes. What differs
// between modes lives in the map's mode manager (IGameManager), which forwards here.
#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Json.h"
#include "shared/SessionLinks.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class Image;
class Rigidbody;
class Text;
}  // namespace engine

namespace zelto {

class RigidbodyFirstPersonController;
class TimeManager;
class ScoreManager;
class ScoreBoardManager;

class GameManager : public engine::Component {
public:
    ZELTO_COMPONENT(GameManager)

    // The shared table of SessionHooks(), under the name the session's code uses.
    static SessionLinks& Links() { return SessionHooks(); }

    using ObjRef = engine::Handle<engine::GameObject>;

    // --- Scene references (set by the scene, found at start where stated) -----------------------
    ObjRef m_player;                                               // tag "Player"
    engine::Handle<RigidbodyFirstPersonController> m_playerController;
    engine::Handle<TimeManager> m_TimeManager;                     // on the own object
    engine::Handle<ScoreManager> m_ScoreManager;                   // on the own object
    engine::Handle<ScoreBoardManager> m_ScoreBoardManager;         // on the own object
    float ZpCarpan = 1.0f;    // coins per score box (Casual sets it)
    float SkorCarpan = 1.0f;  // score per score box (Casual sets it)
    ObjRef m_PanelRankedEndGame;
    ObjRef m_oyunSonuTacAnimasyonu;
    int rank_id = 0;
    std::string rank_str;
    engine::Handle<engine::Animator> m_AnimNewRank;
    ObjRef btnEasy, btnPro;
    ObjRef PanelFbFriendScores;
    ObjRef ParticleKarlar;
    std::vector<ObjRef> showcaseGizlenecekler;
    engine::Handle<engine::Rigidbody> m_playerRigidBody;
    ObjRef directionalLight;  // tag "mainLight"
    ObjRef RankPanel3D;
    engine::Handle<engine::Image> OldRank3D, NewRank3D;
    engine::Handle<engine::Text> RankText3D;
    bool NewRankAktif = false;

    // --- Session counters ------------------------------------------------------------------------
    int say_dusme = 0;  // falls
    int say_sn = 0;     // seconds since the session began
    int say_coin = 0;   // coins earned
    int toplam_oyun = 0, toplam_sure = 0;
    int coinstart = 0, totalcoin = 0;

    std::vector<ObjRef> disableButtonItems;  // hidden without network
    engine::Handle<engine::Camera> cameraMain;
    bool cameraDepthActive = false;

    std::array<float, 10> speedList{};
    std::array<float, 10> lookList{};

    // Map scene name of the current selection ("" when the selection names none).
    static std::string MapSceneName();

    // --- Runs --------------------------------------------------------------------------------------
    void StartGame();
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri);
    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri);
    void Olay_CarpismaSkorKutusu(engine::Object* gonderen, const std::any& veri);
    void Olay_CarpismaZiplamaKutusu(engine::Object* gonderen, const std::any& veri);

    // --- Helpers used by the mode managers ---------------------------------------------------------
    void RandomizePlayerLocation();
    void baslangiclarlGizle();
    void ShowcaseHudGizle();
    void SurfSkyboxAyarla(int mapIdx);
    void ScoreBoardGoster();
    void NewRank3DGoster();
    void Rank3dClose();
    void ToplamPuanGuncelle();
    void CoinHesapla();
    void KolaylastirKontrol();
    void rankGuncelle();
    void AnalyticsBolumdenCikildi();
    void On_FirstInput();

    // The run's score (0 without a score holder) and the timer's whole seconds.
    int CurrentScore() const;
    int CurrentSeconds() const;

    // Engine hooks (main thread).
    void Awake() override;      // registers, loads the map scene on top
    void OnEnable() override;   // log output off while a map runs
    void OnDisable() override;  // log output on again
    void Start() override;      // gravity, wiring, player frozen, session clock

private:
    void Wire();
    void SetPlayerKinematic(bool on);
    void ResetCameraRotation();
    void CloseOptionsIfOpen();
    void ResetRunState();
    engine::Routine SampleFirstInput();
    void CheckModeManager();

    engine::RoutineId sampling_;
    bool boostWarned_ = false;
};

}  // namespace zelto
