// The base game scene "game2", built in code: the player prefab, the HUD, the scoreboard and the
// session manager. The map of the selection is loaded on top of it by the session manager.
#include <memory>
#include <string>

#include "movement/presentation/PlayerPresentation.h"
#include "level/DeathControlPanel.h"
#include "session/HudCrosshair.h"
#include "level/PlayerDownControl.h"
#include "level/ScoreManager.h"
#include "session/SessionContent.h"
#include "level/TimeManager.h"
#include "movement/ButonManager.h"
#include "movement/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/media/Animator.h"
#include "platform/media/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/MinimapManager.h"
#include "session/ScoreBoardManager.h"
#include "session/StrafePanel.h"
#include "session/SplitsPanel.h"

namespace zelto {
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Anchors (and pivots) by name.
constexpr Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kCenter{0.5f, 0.5f}, kRight{1, 0.5f},
    kBottom{0.5f, 0}, kBottomLeft{0, 0};

// A scoreboard button that reaches the navigation buttons of the player's canvas.
GameObject* NavButton(const std::string& name, Transform* parent, Vector2 pos, const std::string& caption,
                      const std::string& handler, void (ButonManager::*action)()) {
    // The anchor and pivot are the parent's bottom centre, so pos.y is the distance of the
    // button's lower edge above the parent's, and pos.x is measured from the middle.
    GameObject* go = engine::UI::CreateAnchored(name, parent, kBottom, pos, {170, 48});
    engine::UI::AddImage(go, Color{0.15f, 0.55f, 0.95f, 1.0f}, "button");
    auto* b = go->AddComponent<engine::Button>();
    // The listener captures the method and a copy of the name, not a ButonManager. The instance is
    // looked up at each click, so the button may be built before the manager exists and holds no
    // stale pointer after it is gone.
    b->AddListener(
        [action, handler] {
            if (ButonManager* bm = ButonManager::i.get()) (bm->*action)();
            else engine::Log::Error("scoreboard button " + handler + ": no ButonManager in the scene");
        },
        handler);
    engine::UI::CreateLabel("Text", &go->transform(), kCenter, {0, 0}, {170, 48}, caption, 20);
    return go;
}

// Sets the 1280 by 720 units in which the positions and sizes of this scene are written. The
// object must already carry a Canvas and a RectTransform, as both are used without a null check;
// the two callers pass objects made by UI::CreateCanvas.
engine::Canvas* MakeCanvas(GameObject* go) {
    auto* c = go->GetComponent<engine::Canvas>();
    c->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    c->referenceResolution({1280, 720});
    c->matchWidthOrHeight(0.5f);
    go->GetComponent<engine::RectTransform>()->Stretch();
    return c;
}

// The new-rank row's animation: a pop of its scale when "Oynat" fires.
std::shared_ptr<const engine::AnimatorController> NewRankController() {
    using namespace engine;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Oynat";
    clip->length = 0.6f;
    AnimTrack scale;
    scale.property = AnimProperty::Scale;
    // Pairs of time and scale: the row starts at 0.6, overshoots to 1.15 at 0.3 seconds and
    // settles at 1 at 0.6 seconds. The last key falls on the clip's length, so changing one means
    // changing the other.
    for (auto [t, s] : {std::pair{0.0f, 0.6f}, std::pair{0.3f, 1.15f}, std::pair{0.6f, 1.0f}}) {
        AnimKey k;
        k.time = t;
        k.v[0] = k.v[1] = s;
        // Only width and height pop; the depth stays at 1.
        k.v[2] = 1.0f;
        scale.keys.push_back(k);
    }
    clip->tracks.push_back(scale);
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = "PanelNewRank";
    ctrl->parameters.push_back({"Oynat", AnimParamType::Trigger, 0});
    AnimLayer layer;
    layer.name = "Base";
    // The order of the states matters, since the transition below names its target by position:
    // Idle is 0 and Oynat is 1. Idle has no clip, so the row rests there until the trigger fires.
    layer.states.push_back(AnimState{"Idle", nullptr, 1.0f});
    layer.states.push_back(AnimState{"Oynat", clip, 1.0f});
    AnimTransition t;
    t.from = -1;
    t.to = 1;
    t.conditions.push_back({0, AnimConditionMode::If, 0});
    layer.transitions.push_back(t);
    ctrl->layers.push_back(std::move(layer));
    return ctrl;
}

// Returns null when the prefab cannot be built. BuildGame2Scene does not look at the result and
// builds the rest regardless, so code that uses the player must cope with its absence, as
// GameManager::Wire does by logging it.
GameObject* BuildPlayer() {
    GameObject* player = engine::SceneLoader::InstantiatePrefab("player");
    if (!player) {
        engine::Log::Error("game2: the player prefab could not be built, please report to dravik");
        return nullptr;
    }
    // GameManager::Wire finds the player by this tag when its own reference is empty.
    player->tag = "Player";
    BuildPlayerPresentation(*player);
    // Added only when the prefab brings none, so the player does not end up with two.
    if (!player->GetComponent<PlayerDownControl>()) player->AddComponent<PlayerDownControl>();
    // The session manager is created later than the player, so the handler looks it up when the
    // input comes instead of capturing it here. Without a session the input is ignored.
    if (InputManager* input = player->GetComponentInChildren<InputManager>(true))
        input->OnFirstInput.Add([] {
            if (GameManager* gm = GameState::gameManagerSingle.get()) gm->On_FirstInput();
        });
    return player;
}

}  // namespace

// Widgets come first and the session components last, because the latter are handed pointers to
// the former. A trailing false in CreateAnchored makes an object that starts hidden and waits for
// its manager to show it.
void BuildGame2Scene(engine::Scene& scene) {
    RegisterSessionContent();
    scene.environment().sky = "day";

    GameObject* light = GameObject::Create("Directional Light");
    // GameManager gets this light directly at the end of the build; the tag is what Wire falls
    // back on when that reference is empty.
    light->tag = "mainLight";
    light->transform().eulerAngles({50, -30, 0});

    BuildPlayer();

    // --- HUD ---------------------------------------------------------------------------------------
    GameObject* hud = engine::UI::CreateCanvas("HUD", 5);
    MakeCanvas(hud);
    Transform* h = &hud->transform();
    // Offsets run from the named anchor with y pointing up, so {20, -16} is 20 units in from the
    // left edge and 16 down from the top.
    engine::Text* timeText = engine::UI::CreateLabel("TimeText", h, kTopLeft, {20, -16}, {260, 44}, "00:00.000", 30,
                                                     engine::TextAnchor::UpperLeft);
    engine::Text* scoreText = engine::UI::CreateLabel("ScoreText", h, kTopRight, {-20, -16}, {260, 44}, "0", 30,
                                                      engine::TextAnchor::UpperRight);
    // The caption is a child, so whatever hides the number hides it too.
    engine::UI::CreateLabel("Caption", &scoreText->transform(), kTopRight, {0, -34}, {260, 18}, "SCORE", 14,
                            engine::TextAnchor::UpperRight, Color{1, 1, 1, 0.6f});

    // Crosshair: four short arms around a gap, each on a darker outline so it reads on a bright sky.
    GameObject* crosshair = engine::UI::CreateAnchored("Crosshair", h, kCenter, {0, 0}, {32, 32});
    // The arms hang under a child of their own, which HudCrosshair receives as its mark. Hiding
    // the mark therefore leaves the object that carries the component active.
    GameObject* mark = engine::UI::CreateAnchored("Mark", &crosshair->transform(), kCenter, {0, 0}, {32, 32});
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        // An arm is 8 long and centred 9 from the middle, so it covers 5 to 13 and the four leave
        // a gap of 10 across. The outline, one unit larger on each side, reaches 14 and still fits
        // the 32 unit square.
        const Vector2 at{dx * 9.0f, dy * 9.0f};
        const Vector2 size = dx != 0 ? Vector2{8, 2} : Vector2{2, 8};
        // Created before the arm so that the arm, the later sibling, is drawn over it. Neither
        // takes raycasts, so the crosshair does not swallow clicks in the middle of the screen.
        engine::UI::AddImage(
            engine::UI::CreateAnchored("Outline", &mark->transform(), kCenter, at, {size.x + 2, size.y + 2}),
            Color{0, 0, 0, 0.45f})
            ->raycastTarget(false);
        engine::UI::AddImage(engine::UI::CreateAnchored("Arm", &mark->transform(), kCenter, at, size),
                             Color{1, 1, 1, 0.85f})
            ->raycastTarget(false);
    }
    mark->SetActive(false);
    crosshair->AddComponent<HudCrosshair>()->mark = mark;

    GameObject* feed = engine::UI::CreateAnchored("DeathFeed", h, kRight, {-20, 120}, {280, 200});
    // This row stays inactive here and is handed to DeathControlPanel as its panelItem further
    // down. Its label must be set in txt_namedeath, the row's own reference to the text.
    GameObject* feedItem =
        engine::UI::CreateAnchored("DeathItem", &feed->transform(), kTopRight, {0, 0}, {280, 28}, false);
    auto* feedLine = feedItem->AddComponent<DeathControlPanelItem>();
    feedLine->txt_namedeath = engine::UI::CreateLabel("Text", &feedItem->transform(), kCenter, {0, 0}, {280, 28}, "",
                                                      18, engine::TextAnchor::MiddleRight, Color{1, 0.4f, 0.4f, 1});

    // The two badges mirror each other about the middle: 120 wide at -70 and 70, they cover -130
    // to -10 and 10 to 130. Both start hidden and go to GameManager as btnEasy and btnPro.
    GameObject* btnEasy = engine::UI::CreateAnchored("BadgeEasy", h, kTop, {-70, -70}, {120, 32}, false);
    engine::UI::AddImage(btnEasy, Color{0.2f, 0.75f, 0.3f, 0.9f}, "badge_easy");
    engine::UI::CreateLabel("Text", &btnEasy->transform(), kCenter, {0, 0}, {120, 32}, "EASY", 18);
    GameObject* btnPro = engine::UI::CreateAnchored("BadgePro", h, kTop, {70, -70}, {120, 32}, false);
    engine::UI::AddImage(btnPro, Color{0.85f, 0.25f, 0.2f, 0.9f}, "badge_pro");
    engine::UI::CreateLabel("Text", &btnPro->transform(), kCenter, {0, 0}, {120, 32}, "PRO", 18);

    GameObject* rankedEnd = engine::UI::CreateAnchored("PanelRankedEndGame", h, kCenter, {0, 120}, {520, 170}, false);
    engine::UI::AddImage(rankedEnd, Color{0, 0, 0, 0.6f});
    // Raised by 35 to clear the buttons: the caption covers -10 to 80 from the panel's centre,
    // while the buttons, 48 high and 16 above the lower edge at -85, end at -21.
    engine::UI::CreateLabel("Text", &rankedEnd->transform(), kCenter, {0, 35}, {520, 90}, "LEVEL COMPLETE", 40);
    // No scoreboard follows a Competitive completion: the panel itself leads on.
    NavButton("BtnRankedTryAgain", &rankedEnd->transform(), {-100, 16}, "TRY AGAIN", "OnTryAgain", &ButonManager::OnTryAgain);
    NavButton("BtnRankedMenu", &rankedEnd->transform(), {100, 16}, "MENU", "OnMainMenu", &ButonManager::OnMainMenu);
    GameObject* crown = engine::UI::CreateAnchored("TacAnimasyonu", h, kCenter, {0, 220}, {120, 120}, false);
    engine::UI::AddImage(crown, Color{1, 0.8f, 0.1f, 1}, "crown");
    GameObject* fbScores =
        engine::UI::CreateAnchored("PanelFbFriendScores", h, kBottomLeft, {20, 20}, {240, 160}, false);

    // Hidden until GameManager::NewRank3DGoster finds a changed rank; that method also sets both
    // pictures and the text, and closes the panel again after 8 seconds.
    GameObject* rankPanel = engine::UI::CreateAnchored("RankPanel3D", h, kTop, {0, -120}, {420, 150}, false);
    engine::UI::AddImage(rankPanel, Color{0, 0, 0, 0.55f});
    GameObject* oldRank =
        engine::UI::CreateAnchored("OldRank3D", &rankPanel->transform(), kCenter, {-120, 15}, {80, 80});
    GameObject* newRank =
        engine::UI::CreateAnchored("NewRank3D", &rankPanel->transform(), kCenter, {120, 15}, {80, 80});
    // The images start without a sprite and in white, which leaves the colours of a rank picture
    // unchanged once it is set.
    auto* oldRankImg = engine::UI::AddImage(oldRank, Color::white());
    auto* newRankImg = engine::UI::AddImage(newRank, Color::white());
    engine::Text* rankText3D =
        engine::UI::CreateLabel("RankText3D", &rankPanel->transform(), kBottom, {0, 10}, {400, 36}, "", 24);

    // Active from the start but without an image and with an empty label, so nothing is seen until
    // a text is set. The same holds for the centred one below.
    GameObject* kose = engine::UI::CreateAnchored("KingKose", h, kTopLeft, {20, -70}, {300, 30}, true);
    engine::Text* kingKose = engine::UI::CreateLabel("Text", &kose->transform(), kCenter, {0, 0}, {300, 30}, "", 18,
                                                     engine::TextAnchor::MiddleLeft, Color{1, 0.8f, 0, 1});
    GameObject* orta = engine::UI::CreateAnchored("KingOrta", h, kCenter, {0, 60}, {600, 60}, true);
    engine::Text* kingOrta = engine::UI::CreateLabel("Text", &orta->transform(), kCenter, {0, 0}, {600, 60}, "", 36,
                                                     engine::TextAnchor::MiddleCenter, Color{1, 0.8f, 0, 1});
    GameObject* info = engine::UI::CreateAnchored("Info", h, kTop, {0, -160}, {640, 60}, true);
    engine::UI::AddImage(info, Color{0, 0, 0, 0.6f});
    engine::Text* infoText = engine::UI::CreateLabel("Text", &info->transform(), kCenter, {0, 0}, {620, 60}, "", 22);

    // Hidden until the minimap has a picture (MinimapManager shows it).
    GameObject* minimapPnl = engine::UI::CreateAnchored("PnlMinimap", h, kBottomLeft, {20, 20}, {200, 200}, false);
    // The picture is a separate child so that it can be hidden on its own while the toggle button
    // beside it stays visible. Hiding the parent takes both away.
    GameObject* minimapHud =
        engine::UI::CreateAnchored("PnlMinimapHud", &minimapPnl->transform(), kBottomLeft, {0, 0}, {200, 200}, false);
    // No snapshot is drawn yet, so the picture is a quiet frame rather than a bright block.
    engine::UI::AddImage(minimapHud, Color{0.25f, 0.3f, 0.35f, 0.55f}, "minimap");
    // The pivot is the top left corner, so at y 36 with a height of 32 the button sits outside the
    // panel, 4 units above its upper edge.
    GameObject* minimapToggle =
        engine::UI::CreateAnchored("BtnToggleMinimap", &minimapPnl->transform(), kTopLeft, {0, 36}, {120, 32});
    engine::UI::AddImage(minimapToggle, Color{0, 0, 0, 0.5f});
    engine::UI::CreateLabel("Text", &minimapToggle->transform(), kCenter, {0, 0}, {120, 32}, "MAP", 18);
    auto* toggleBtn = minimapToggle->AddComponent<engine::Button>();
    // The MinimapManager is created near the end of this function, so the click looks it up;
    // without one the click does nothing.
    toggleBtn->AddListener(
        [] {
            if (MinimapManager* m = MinimapManager::i.get()) m->On_ToggleMinimap();
        },
        "On_ToggleMinimap");

    // --- Scoreboard --------------------------------------------------------------------------------
    GameObject* sbCanvas = engine::UI::CreateCanvas("ScoreboardCanvas", 20);
    MakeCanvas(sbCanvas);
    // The scoreboard's header, texts and buttons hang under this object, so its active flag
    // governs them together. ScoreBoardManager receives it as m_ScoreBoard.
    GameObject* board = engine::UI::CreateAnchored("ScoreBoard", &sbCanvas->transform(), kCenter, {0, 0}, {640, 440});
    engine::UI::AddImage(board, Color{0.08f, 0.09f, 0.12f, 0.92f});
    Transform* b = &board->transform();
    // Created before the texts and pictures that lie on it, so they are drawn over it. The rank
    // picture starts 14 below the top and is 80 high, ending at 94, inside the header's 107.
    GameObject* header = engine::UI::CreateAnchored("ScoreBoardBg", b, kTop, {0, 0}, {640, 107});
    engine::UI::AddImage(header, Color{0.14f, 0.16f, 0.22f, 1});
    engine::Text* nick =
        engine::UI::CreateLabel("Nick", b, kTopLeft, {110, -14}, {300, 30}, "", 22, engine::TextAnchor::MiddleLeft);
    GameObject* flag = engine::UI::CreateAnchored("Flag", b, kTopLeft, {20, -14}, {60, 40});
    auto* flagImg = engine::UI::AddImage(flag, Color::white(), "flag_empty");
    GameObject* rankImg = engine::UI::CreateAnchored("RankImage", b, kTopRight, {-20, -14}, {80, 80});
    auto* rankImage = engine::UI::AddImage(rankImg, Color::white());
    engine::Text* rankLabel = engine::UI::CreateLabel("RankText", b, kTopRight, {-110, -50}, {320, 30}, "", 20,
                                                      engine::TextAnchor::MiddleRight);
    engine::Text* score = engine::UI::CreateLabel("Score", b, kCenter, {0, 90}, {400, 70}, "0", 56);
    // The rows are placed by their centres and are 30 high: best score covers 25 to 55, time -7 to
    // 23, the coins -43 to -13 and the new-rank row -77 to -47. Moving one means checking its
    // neighbours.
    engine::Text* best = engine::UI::CreateLabel("BestScore", b, kCenter, {0, 40}, {400, 30}, "BEST SCORE : 0", 20);
    engine::Text* time = engine::UI::CreateLabel("Time", b, kCenter, {0, 8}, {400, 30}, "time: 00:00.000", 20);
    // The earned amount stands left and the balance right; 180 wide at -90 and 90, the labels meet
    // in the middle. GameManager::CoinHesapla forms both texts.
    engine::Text* coin = engine::UI::CreateLabel("Coin", b, kCenter, {-90, -28}, {180, 30}, "+0 zp", 20,
                                                 engine::TextAnchor::MiddleCenter, Color{1, 0.85f, 0.2f, 1});
    engine::Text* coinTotal = engine::UI::CreateLabel("CoinTotal", b, kCenter, {90, -28}, {180, 30}, "0", 20,
                                                      engine::TextAnchor::MiddleCenter, Color{1, 0.85f, 0.2f, 1});
    GameObject* newRankRow = engine::UI::CreateAnchored("PanelNewRank", b, kCenter, {0, -62}, {400, 30}, false);
    engine::UI::CreateLabel("Text", &newRankRow->transform(), kCenter, {0, 0}, {400, 30}, "NEW RANK!", 22,
                            engine::TextAnchor::MiddleCenter, Color{0.3f, 1, 0.4f, 1});
    // The animator sits on the row itself, so the scale track of its clip pops the caption along
    // with it. GameManager holds it as m_AnimNewRank.
    auto* newRankAnim = newRankRow->AddComponent<engine::Animator>();
    newRankAnim->controller(NewRankController());

    GameObject* ranking = engine::UI::CreateAnchored("RankingBox", b, kTopLeft, {20, -60}, {260, 40});
    // The box is two lines of 20 high; the upper one is split into a caption of 120 and a value of
    // 140, which fill its width of 260.
    engine::Text* bestTimeLbl = engine::UI::CreateLabel("LblBestTime", &ranking->transform(), kTopLeft, {0, 0},
                                                        {120, 20}, "best time", 14, engine::TextAnchor::MiddleLeft);
    engine::Text* bestTime = engine::UI::CreateLabel("BestTime", &ranking->transform(), kTopLeft, {120, 0}, {140, 20},
                                                     "", 14, engine::TextAnchor::MiddleLeft);
    engine::Text* rankingText = engine::UI::CreateLabel("Ranking", &ranking->transform(), kTopLeft, {0, -20}, {260, 20},
                                                        "", 14, engine::TextAnchor::MiddleLeft);

    // The buttons have a panel of their own, so the board can be visible while they are still
    // hidden. At 170 wide and 200 apart, they leave gaps of 30.
    GameObject* buttons = engine::UI::CreateAnchored("ScoreboardButtons", b, kBottom, {0, 0}, {640, 80}, false);
    Transform* bt = &buttons->transform();
    NavButton("BtnTryAgain", bt, {-200, 16}, "TRY AGAIN", "OnTryAgain", &ButonManager::OnTryAgain);
    NavButton("BtnRandom", bt, {0, 16}, "RANDOM MAP", "OnRandomClicked", &ButonManager::OnRandomClicked);
    NavButton("BtnMenu", bt, {200, 16}, "MENU", "OnMainMenu", &ButonManager::OnMainMenu);
    // Placed at 84, just above the 80 high button row, and hidden separately because the offer
    // does not belong to every result.
    GameObject* rewarded = engine::UI::CreateAnchored("PnlResetRewarded", b, kBottom, {0, 84}, {640, 60}, false);
    // The button is kept in a variable because it also goes into disableButtonItems, the list that
    // GameManager::Awake switches off when the network is reported unreachable.
    GameObject* btnContinue = NavButton("BtnContinue", &rewarded->transform(), {0, 6}, "CONTINUE (VIDEO)",
                                        "OnRewardedButton", &ButonManager::OnRewardedButton);

    // Takes the HUD, the scoreboard canvas and the board, so it has to follow the building of all
    // three.
    AttachStrafeStats(*h, sbCanvas->transform(), *board);

    // --- Minimap camera (rendered on demand) -------------------------------------------------------
    GameObject* minimapPlane = GameObject::Create("MinimapPlane");
    GameObject* minimapCam = GameObject::Create("MinimapCamera", &minimapPlane->transform());
    // A pitch of 90 degrees points the camera straight down in the plane's space; as a child it
    // follows the plane when that is moved or turned.
    minimapCam->transform().localEulerAngles({90, 0, 0});
    auto* cam = minimapCam->AddComponent<engine::Camera>();
    cam->depth = -10;
    GameObject* snow = GameObject::Create("ParticleKarlar");
    snow->SetActive(false);

    // --- Session manager ---------------------------------------------------------------------------
    GameObject* session = GameObject::Create("GameManager");
    // TimeManager, ScoreManager and ScoreBoardManager share one object with GameManager. Wire
    // relies on this, as it looks for them with GetComponent on its own object when a reference is
    // empty.
    auto* timer = session->AddComponent<TimeManager>();
    timer->UITextTime = timeText;
    auto* scoreManager = session->AddComponent<ScoreManager>();
    scoreManager->UITextScore = scoreText;
    auto* sb = session->AddComponent<ScoreBoardManager>();
    sb->m_ScoreBoard = board;
    sb->m_PnlResetRewarded = rewarded;
    sb->m_PnlScoreboardButtons = buttons;
    sb->m_score = score;
    sb->m_hiscore = best;
    sb->m_time = time;
    sb->m_rankText = rankLabel;
    sb->txtScoreboardNick = nick;
    sb->txtCoin = coin;
    sb->txtCoinTotal = coinTotal;
    sb->m_rankImage = rankImage;
    sb->flagImage = flagImg;
    // The go fields hold the object to show or hide and the txt fields the label inside it, so a
    // message needs both of its pair. Swapping the corner and centre pairs would put texts in the
    // wrong place.
    sb->goInfo = info;
    sb->txtInfo = infoText;
    sb->goTxtKose = kose;
    sb->txtKingKose = kingKose;
    sb->goTxtOrta = orta;
    sb->txtKingOrta = kingOrta;
    sb->m_PnlRankingBox = ranking;
    sb->m_txtBestTime = bestTime;
    sb->m_txtRanking = rankingText;
    sb->m_lblBesttime = bestTimeLbl;
    // Passed as a RectTransform rather than an image, which gives the manager the header's size
    // and position.
    sb->m_ScoreBoardBg = header->GetComponent<engine::RectTransform>();

    auto* feedPanel = feed->AddComponent<DeathControlPanel>();
    feedPanel->panelItem = feedItem;

    // Added after the three managers it refers to, so their pointers exist by now.
    auto* gm = session->AddComponent<GameManager>();
    gm->m_TimeManager = timer;
    gm->m_ScoreManager = scoreManager;
    gm->m_ScoreBoardManager = sb;
    gm->m_PanelRankedEndGame = rankedEnd;
    gm->m_oyunSonuTacAnimasyonu = crown;
    gm->m_AnimNewRank = newRankAnim;
    gm->btnEasy = btnEasy;
    gm->btnPro = btnPro;
    gm->PanelFbFriendScores = fbScores;
    gm->ParticleKarlar = snow;
    // GameManager::ShowcaseHudGizle deactivates exactly these. The score's caption and the
    // minimap's toggle button are children of listed objects and vanish with them; a new HUD
    // element that should not appear in a showcase has to be added here.
    gm->showcaseGizlenecekler = {&timeText->gameObject(), &scoreText->gameObject(), feed, minimapPnl, crosshair};
    gm->directionalLight = light;
    gm->RankPanel3D = rankPanel;
    gm->OldRank3D = oldRankImg;
    gm->NewRank3D = newRankImg;
    gm->RankText3D = rankText3D;
    // The video needs the advertising network.
    gm->disableButtonItems = {btnContinue};

    // The manager lives on its own object, not on the panel it controls, so hiding that panel does
    // not switch the manager off.
    auto* minimap = GameObject::Create("MinimapManager")->AddComponent<MinimapManager>();
    minimap->go_MinimapPlane = minimapPlane;
    minimap->cam_Minimap = cam;
    minimap->go_pnlMinimap = minimapPnl;
    minimap->go_pnlMinimapHud = minimapHud;
    minimap->go_btnToggleMinimap = minimapToggle;

    // Comes last because it takes the session object, which by now carries its managers, along
    // with the finished HUD and board.
    AttachSplits(*hud, *board, *session);
}

}  // namespace zelto
