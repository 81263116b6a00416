/*
 * Builds the main menu in code: camera, map catalogue, and one canvas with the header, navigation
 * column, mode tiles, map lists, bottom bar and popups. BuildMainMenu makes the parts in order and
 * stores them in MainMenuScript, whose methods many of the buttons call. Callbacks keep
 * engine::Handle objects and test them at the click, so a part that is gone is skipped. Parts made
 * by other builders are found by name near the end and moved into the layout. Static hooks let the
 * shop, quests, daily rewards and options reach the menu.
 */
#include "frontend/MainMenuScene.h"

#include "ads/PopAd.h"
#include "ads/VideoAdManager.h"
#include "economy/BoosterCases.h"
#include "economy/DailyRewardsManager.h"
#include "economy/DailyRewardsScreen.h"
#include "economy/BoosterOffer.h"
#include "economy/BoosterPanel.h"
#include "economy/IdentityPanel.h"
#include "economy/QuestManager.h"
#include "economy/QuestScreen.h"
#include "economy/RankResimGosterici.h"
#include "economy/ShopManager.h"
#include "economy/ShopPanel.h"
#include "frontend/LanguageSystem.h"
#include "frontend/MainMenuFocus.h"
#include "frontend/MainMenuMusic.h"
#include "frontend/MainMenuParts.h"
#include "frontend/MainMenuScript.h"
#include "frontend/MainMenuStyle.h"
#include "frontend/MapItem.h"
#include "frontend/OptionsIngameManager.h"
#include "frontend/OptionsPanel.h"
#include "frontend/ReplaysPanel.h"
#include "online/OnlineInfo.h"
#include "online/OnlineMenu.h"
#include "online/RoomCodes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderer.h"
#include "platform/core/Scene.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UI.h"
#include "services/UpdateControlManager.h"
#include "services/WebReklamId.h"
#include "shared/EnumNames.h"
#include "shared/GameState.h"
#include "shared/HaritaBilgi.h"

namespace zelto {

using engine::UI;
using engine::Vector2;
using namespace menu;

namespace {

// The area right of the navigation column, between the header and the bottom bar (1920x1080 units).
constexpr float kLeft = 440, kTop = 120, kBottom = 100;
// A tile is a 180-high picture over a 56-high name bar, 236 together. Four tiles fit a row of the
// 1440-wide area: 4 * 336 + 3 * 18 + 2 * 14 = 1426.
constexpr Vector2 kMapCell{336, 236};

engine::GameObject* Area(engine::Transform* root, const std::string& name, bool active) {
    auto* go = UI::CreateWidget(name, root);
    auto& rt = engine::RectOf(*go);
    // Stretched over the canvas and then cut down: at 1920x1080 the size is 1440x860, and the
    // centre moves by (200, -10). That puts the left edge at 440 and the right edge 40 short of
    // the canvas, and leaves 120 above and 100 below.
    rt.SetAnchors({0, 0}, {1, 1});
    rt.pivot({0.5f, 0.5f});
    rt.sizeDelta({-kLeft - 40, -kTop - kBottom});
    rt.anchoredPosition({(kLeft - 40) / 2, (kBottom - kTop) / 2});
    go->SetActive(active);
    return go;
}

// Plain pointers for use while the menu is being built; callbacks made from them turn them into
// handles first.
struct MapPanel {
    engine::GameObject* panel = nullptr;
    engine::GameObject* header = nullptr;
    engine::GameObject* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
};

// A map panel: header with back button and title, and a scrolling grid of map tiles.
MapPanel BuildMapPanel(engine::Transform* root, const std::string& name, const std::string& title, MainMenuScript* m) {
    MapPanel mp;
    mp.panel = Area(root, name, false);
    auto* p = &mp.panel->transform();
    mp.header = UI::CreateWidget(name + "Header", p);
    auto& hr = engine::RectOf(*mp.header);
    // Held to the top edge at 76 high; the list below starts 92 down, which leaves a gap of 16.
    hr.SetAnchors({0, 1}, {1, 1});
    hr.pivot({0.5f, 1});
    hr.sizeDelta({0, 76});
    hr.anchoredPosition({0, 0});
    engine::Handle<MainMenuScript> mh(m);
    Button(&mp.header->transform(), "btn" + name + "Back", "txt" + name + "Back", "< BACK", {0, 0.5f}, {0, 0},
           {180, 64}, kNav, "OnBackToModes", [mh] {
               // PanelleriGizle comes first: the mode panel is itself one of PanellerGizlenecek,
               // so it is switched on after the others have been put away.
               if (auto* s = mh.get()) {
                   s->PanelleriGizle();
                   if (auto* g = s->pnlMods.get()) g->SetActive(true);
               }
           });
    UI::CreateLabel("txt" + name + "Title", &mp.header->transform(), {0, 0.5f}, {210, 0}, {600, 64},
                    "<b>" + title + "</b>", 40, engine::TextAnchor::MiddleLeft);
    auto* view = UI::CreateWidget(name + "View", p);
    auto& vr = engine::RectOf(*view);
    vr.SetAnchors({0, 0}, {1, 1});
    // Takes 92 off the height and shifts by half of that, 46, about the centre: the bottom edge
    // stays where it was and only the top comes down.
    vr.sizeDelta({0, -92});
    vr.anchoredPosition({0, -46});
    UI::AddImage(view, {0, 0, 0, 0.25f});
    view->AddComponent<engine::RectMask2D>();
    mp.content = UI::CreateWidget(name + "Content", &view->transform());
    auto& cr = engine::RectOf(*mp.content);
    cr.SetAnchors({0, 1}, {1, 1});
    // With the pivot at the top, the height that resizeToContent gives grows downwards, so the
    // first row stays at the top of the window. The width follows the view through the anchors.
    cr.pivot({0.5f, 1});
    cr.sizeDelta({0, 0});
    auto* grid = mp.content->AddComponent<engine::LayoutGroup>();
    grid->kind(engine::LayoutGroup::Kind::Grid);
    grid->cellSize(kMapCell);
    grid->gridSpacing({18, 18});
    grid->padding({14, 14, 14, 14});
    grid->resizeToContent(true);
    mp.scroll = view->AddComponent<engine::ScrollRect>();
    mp.scroll->content(&cr);
    mp.scroll->viewport(&vr);
    mp.scroll->horizontal(false);
    mp.scroll->scrollSensitivity(60);
    return mp;
}

// A map tile's parts, all direct children (the list entries find them by name).
engine::GameObject* MapTile(engine::Transform* parent, const std::string& name, const std::string& caption,
                            engine::Text** onlineLabel, engine::GameObject** onlineBox) {
    // The size is the grid's cell size. In a list the LayoutGroup decides the place, so the centre
    // anchor matters only for a tile outside one.
    auto* go = UI::CreateAnchored(name, parent, {0.5f, 0.5f}, {0, 0}, kMapCell);
    UI::AddImage(go, kNav);
    go->AddComponent<engine::Button>();
    auto* pic = UI::CreateAnchored(MapItemParts::Picture, &go->transform(), {0.5f, 1}, {0, 0}, {kMapCell.x, 180});
    // The picture, the bar and the name ignore raycasts. If one of them caught the ray at the
    // tile's centre, MainMenuFocus would pass the tile over, since it wants UI::Raycast there to
    // find the button's own object.
    UI::AddImage(pic, {1, 1, 1, 1})->raycastTarget(false);
    auto* bar = UI::CreateAnchored("imgMapNameBar", &go->transform(), {0.5f, 0}, {0, 0}, {kMapCell.x, 56});
    UI::AddImage(bar, kTileBar)->raycastTarget(false);
    UI::CreateLabel(MapItemParts::Name, &go->transform(), {0, 0}, {14, 0}, {220, 56}, caption, 26,
                    engine::TextAnchor::MiddleLeft)
        ->raycastTarget(false);
    engine::Text* label = nullptr;
    auto* box = CountPill(&go->transform(), MapItemParts::Online, MapItemParts::OnlineText, {1, 1}, {-10, -10}, &label);
    auto* say = box->AddComponent<PnlOnlineSay>();
    say->txt_onlinesay = label;
    // Both out parameters are optional: FillMapPanel passes null and reaches the label through
    // PnlOnlineSay instead.
    if (onlineLabel) *onlineLabel = label;
    if (onlineBox) *onlineBox = box;
    return go;
}

engine::GameObject* Badge(engine::Transform* parent, const char* name, const char* textName, const char* caption,
                          engine::Color c) {
    auto* b = UI::CreateAnchored(name, parent, {1, 0}, {-10, 10}, {88, 36});
    UI::AddImage(b, c)->raycastTarget(false);
    UI::CreateLabel(textName, &b->transform(), {0.5f, 0.5f}, {0, 0}, {88, 36}, caption, 20)->raycastTarget(false);
    return b;
}

// The index is cast straight to E, so the enum's values have to run from 0 without gaps, in the
// order of EnumNames<E>::names. The result keeps that order, which is also the order of the tiles.
template <class E>
std::vector<std::string> Members(const std::function<bool(E)>& keep) {
    std::vector<std::string> out;
    for (size_t k = 0; k < std::size(EnumNames<E>::names); ++k)
        if (keep(static_cast<E>(k))) out.emplace_back(EnumNames<E>::names[k]);
    return out;
}

// Tiles of a further map panel: each calls `pick` with its map's member name.
void FillMapPanel(MapPanel& mp, const std::string& mode, const std::vector<std::string>& maps,
                  const std::function<std::string(const std::string&)>& sceneOf, const std::string& handler,
                  const std::function<void(const std::string&)>& pick) {
    for (const std::string& map : maps) {
        // Mode "Parkour" and map "Arena" give the tile name "map Parkour-Arena". The "map " start
        // is what MainMenuFocus::Move looks for when it picks the first button to focus, so keep
        // it.
        std::string room = mode + "-" + map;
        auto* tile = MapTile(&mp.content->transform(), "map " + room, map, nullptr, nullptr);
        // The parts are found by their shared names and then renamed with mode and map, which
        // tells the texts of different tiles apart. The lookup has to come before the rename; the
        // list templates keep the shared names.
        tile->transform().Find(MapItemParts::Name)->gameObject().name = "txtMap" + mode + map;
        auto* say = tile->GetComponentInChildren<PnlOnlineSay>(true);
        say->gameObject().name = "pnlOnlineSay" + mode + map;
        say->txt_onlinesay->gameObject().name = "txtOnlineSay" + mode + map;
        say->mainmenuElle = true;
        say->gameMode = mode;
        say->ServerMapIsim = map;
        auto* pic = tile->transform().Find(MapItemParts::Picture)->gameObject().GetComponent<engine::Image>();
        MainMenuParts::PaintPicture(pic, MainMenuParts::ThemeOf(sceneOf(map)), map);
        // pick and map are captured by value: the click comes long after this loop has ended and
        // the caller's arguments are gone.
        tile->GetComponent<engine::Button>()->AddListener([pick, map] { pick(map); }, handler);
    }
}

// One mode tile. `key` goes into object names and is also the seed of the skyline, so changing it
// alters both; rooms and except are handed to ModeOnlineSay as name prefixes.
struct ModeSpec {
    const char* key;  // object names
    const char* title;
    const char* subtitle;
    const char* scene;  // its colours
    std::vector<std::string> rooms, except;
    const char* handler;
    std::function<void()> fn;
};

void ModeTile(engine::Transform* grid, const ModeSpec& s) {
    const Vector2 size{460, 240};
    auto* go = UI::CreateAnchored(std::string("btnMode") + s.key, grid, {0.5f, 0.5f}, {0, 0}, size);
    auto* bg = UI::AddImage(go, kNav);
    go->AddComponent<engine::Button>()->AddListener(s.fn, s.handler);
    // The caption bar takes 80 of 240, and base 0.3 starts the landscape at 72. The ground strip
    // then ends at 0.384 * 240 = 92, so a thin band of it shows above the bar.
    MainMenuParts::PaintPicture(bg, MainMenuParts::ThemeOf(s.scene), s.key, 0.3f);
    auto* bar =
        UI::CreateAnchored(std::string("imgModeBar") + s.key, &go->transform(), {0.5f, 0}, {0, 0}, {size.x, 80});
    UI::AddImage(bar, kTileBar)->raycastTarget(false);
    UI::CreateLabel(std::string("txtMode") + s.key, &bar->transform(), {0, 1}, {20, -2}, {420, 46},
                    std::string("<b>") + s.title + "</b>", 38, engine::TextAnchor::MiddleLeft)
        ->raycastTarget(false);
    UI::CreateLabel(std::string("txtModeInfo") + s.key, &bar->transform(), {0, 0}, {20, 6}, {420, 30}, s.subtitle, 21,
                    engine::TextAnchor::MiddleLeft, kMuted)
        ->raycastTarget(false);
    engine::Text* label = nullptr;
    auto* pill = CountPill(&go->transform(), std::string("pnlModeOnline") + s.key, std::string("txtModeOnline") + s.key,
                           {1, 1}, {-10, -10}, &label);
    // The counter sits on the tile and not on the pill: Refresh switches the pill off at zero
    // players, and that must not switch off the object that does the counting.
    auto* count = go->AddComponent<ModeOnlineSay>();
    count->rooms = s.rooms;
    count->except = s.except;
    count->label = label;
    count->box = pill;
}

}  // namespace

// Steps depend on each other: the coin label exists before the daily rewards take it, the cases
// popup before the booster buttons go into it, and MainMenuScript before the callbacks that make
// handles to it. Keep that order when moving blocks.
void BuildMainMenu(engine::Scene& scene) {
    scene.environment().skyTop = {0.05f, 0.07f, 0.14f};
    scene.environment().skyHorizon = {0.1f, 0.12f, 0.22f};
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<engine::Camera>();

    auto* catGo = engine::GameObject::Create("HaritaBilgi");
    auto* cat = catGo->AddComponent<HaritaBilgi>();
    cat->Fill(MapCatalogue::Default());

    auto* canvasGo = UI::CreateCanvas("MainMenu");
    engine::RectOf(*canvasGo).Stretch();
    canvasGo->GetComponent<engine::Canvas>()->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    engine::Transform* root = &canvasGo->transform();
    auto* m = canvasGo->AddComponent<MainMenuScript>();
    m->haritaBilgi = cat;
    engine::Handle<MainMenuScript> mh(m);
    // Turns a MainMenuScript method into a click callback. The handle is copied into the callback
    // and tested at the click, so a callback that outlives the menu does nothing.
    auto call = [mh](void (MainMenuScript::*fn)()) {
        return [mh, fn] {
            if (auto* s = mh.get()) (s->*fn)();
        };
    };

    // Backdrop: one of a few deep tones each visit.
    auto* back = UI::CreateWidget("imgBackdrop", root);
    engine::RectOf(*back).Stretch();
    auto* backImg = UI::AddImage(back, kBackdrop);
    backImg->raycastTarget(false);
    auto* tint = canvasGo->AddComponent<ChangePanelColor>();
    tint->target = backImg;
    tint->panelColors = {kBackdrop, {0.06f, 0.05f, 0.12f, 1}, {0.04f, 0.08f, 0.11f, 1}, {0.07f, 0.06f, 0.1f, 1}};

    // --- header ---
    auto* header = UI::CreateWidget("pnlHeader", root);
    auto& hr = engine::RectOf(*header);
    hr.SetAnchors({0, 1}, {1, 1});
    hr.pivot({0.5f, 1});
    hr.sizeDelta({0, 100});
    hr.anchoredPosition({0, 0});
    UI::AddImage(header, kBar);
    auto* accent = UI::CreateWidget("imgHeaderLine", &header->transform());
    auto& ar = engine::RectOf(*accent);
    ar.SetAnchors({0, 0}, {1, 0});
    ar.sizeDelta({0, 4});
    ar.anchoredPosition({0, 2});
    UI::AddImage(accent, kAccent)->raycastTarget(false);
    UI::CreateLabel("txtLogo", &header->transform(), {0, 0.5f}, {40, 0}, {300, 80}, "<b>ZELTO</b>", 60,
                    engine::TextAnchor::MiddleLeft, kAccent);
    auto* rankGo = UI::CreateAnchored("imgRank", &header->transform(), {0, 0.5f}, {360, 0}, {72, 72});
    auto* rankImg = UI::AddImage(rankGo, {1, 1, 1, 1});
    rankGo->AddComponent<engine::Button>()->AddListener(call(&MainMenuScript::OnRanksClicked), "OnRanksClicked");
    auto* rr = rankGo->AddComponent<RankResimGosterici>();
    rr->resim = rankImg;
    m->m_imgRank = rr;
    m->txtNick = UI::CreateLabel("txtNick", &header->transform(), {0, 0.5f}, {450, 16}, {420, 44}, "", 32,
                                 engine::TextAnchor::MiddleLeft);
    m->rankText = UI::CreateLabel("txtRankName", &header->transform(), {0, 0.5f}, {450, -22}, {420, 32}, "", 22,
                                  engine::TextAnchor::MiddleLeft, kMuted);
    auto* coinBox = UI::CreateAnchored("pnlCoin", &header->transform(), {1, 0.5f}, {-40, 0}, {280, 64});
    UI::AddImage(coinBox, {0.12f, 0.13f, 0.22f, 1})->raycastTarget(false);
    UI::AddImage(UI::CreateAnchored("imgCoin", &coinBox->transform(), {0, 0.5f}, {14, 0}, {50, 50}), {1, 1, 1, 1},
                 "coin")
        ->raycastTarget(false);
    m->txtCoin = UI::CreateLabel("txtCoin", &coinBox->transform(), {0, 0.5f}, {76, 0}, {190, 56}, "0", 34,
                                 engine::TextAnchor::MiddleLeft, kGold);

    // Daily rewards: its own canvas; the header entry opens it (it also opens by itself when due).
    engine::Handle<DailyRewardsManager> daily(BuildDailyRewards({m->txtCoin.get()}));
    Button(
        &header->transform(), "btnDailyRewards", "txtDailyRewards", "DAILY REWARDS", {0.5f, 0.5f}, {90, 0}, {240, 64},
        kAccent, "OnDailyRewardsClicked",
        [daily] {
            if (auto* d = daily.get()) d->Show();
        },
        22);

    // --- navigation column ---
    std::vector<std::pair<std::string, std::function<void()>>> navs;
    auto* nav = UI::CreateWidget("pnlNav", root);
    auto& nr = engine::RectOf(*nav);
    nr.SetAnchors({0, 1}, {0, 1});
    nr.pivot({0, 1});
    nr.sizeDelta({360, 600});
    nr.anchoredPosition({40, -kTop - 10});
    // Top of the next entry, counted down from the column's top; entries appear in the order of
    // the navButton calls.
    float y = 0;
    auto navButton = [&](const std::string& key, const std::string& caption, const std::string& handler,
                         std::function<void()> fn, engine::Color c = kNav) {
        // Ten entries with the score booster shown: 56 apart, so the last stays clear of the
        // server block below the column.
        auto* b = Button(&nav->transform(), "btnNav" + key, "txtNav" + key, caption, {0, 1}, {0, y}, {360, 50}, c,
                         handler, std::move(fn), 26);
        // Ten rows end 9 * 56 + 50 = 554 below the column's top, which is 130 below the screen's:
        // at 1080 high that leaves 396, against 384 for the top of the server block.
        y -= 56;
        return b;
    };
    navButton("Play", "PLAY", "OnPlayClicked",
              [mh] {
                  if (auto* s = mh.get()) {
                      s->PanelleriGizle();
                      if (auto* g = s->pnlMods.get()) g->SetActive(true);
                  }
              },
              {0.75f, 0.38f, 0.08f, 1});
    engine::GameObject* casesPop = Popup(root, "pnlCases", "CASES & WHEEL", {760, 420}, "OnCasesClose", {});
    casesPop->tag = "menupop";
    engine::Handle<engine::GameObject> casesH(casesPop);
    // The popup is made with an empty close callback, because the callback needs a handle that
    // exists only once Popup has returned; the listener is added afterwards. Bar and button are
    // found by names built from the popup's own, so a renamed popup needs both strings changed.
    casesPop->transform()
        .Find("pnlCasesBar")
        ->Find("btnpnlCasesClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->AddListener([casesH] {
            if (auto* g = casesH.get()) g->SetActive(false);
        });
    navButton("Cases", "CASES & WHEEL", "OnCasesClicked", [mh, casesH] {
        if (auto* s = mh.get()) s->MenuPopGoster(casesH.get());
    });
    {
        struct Kind {
            const char* key;
            const char* caption;
            const char* kind;
        } kinds[] = {{"Knife", "KNIFE CASE", "knife"},
                     {"Glove", "GLOVE CASE", "glove"},
                     {"Spinner", "SPINNER", "spinner"},
                     {"Booster", "BOOSTER CASE", "booster"},
                     {"Wheel", "LUCKY WHEEL", "wheel"}};
        int k = 0;
        for (auto& kd : kinds) {
            std::string kind = kd.kind;
            // Two columns 340 apart and rows of 90: entry 3 gets x 170 and y 90 - 90 * (3 / 2) =
            // 0, with whole-number division. The fifth entry has a row to itself at -90.
            Vector2 pos{k % 2 == 0 ? -170.0f : 170.0f, 90.0f - 90.0f * static_cast<float>(k / 2)};
            if (k == 4) pos = {0, -90};
            Button(&casesPop->transform(), std::string("btnKutu") + kd.key, std::string("txtKutu") + kd.key, kd.caption,
                   {0.5f, 0.5f}, pos, {320, 70}, k == 4 ? kAccent : kNav, "loadKutuScene", [mh, kind] {
                       if (auto* s = mh.get()) s->loadKutuScene(kind);
                   });
            ++k;
        }
    }
    // The shop and its inventory panel (one object), bought items announced by the menu's panel.
    engine::Handle<ShopManager> shopH(BuildShopPanel(root));
    navButton("Shop", "SHOP", "OnShopClicked", [shopH] {
        if (auto* s = shopH.get()) s->OpenShop();
    });
    engine::Handle<engine::GameObject> identity(BuildIdentityPanel(nullptr).panel);
    navButton("Identity", "AVATAR & FLAG", "OnIdentityClicked", [identity] {
        if (auto* p = identity.get()) p->SetActive(true);
    });
    // Keeps the row below AVATAR & FLAG free. Four entries are placed by now, so joinY is -224;
    // the number pad's button is put there near the end, when it exists.
    float joinY = y;
    y -= 56;  // the number pad's own button goes here
    engine::GameObject* options = BuildOptionsPanel(root);
    (void)options;
    navButton("Options", "OPTIONS", "OnOptionsClicked", [] { OpenOptionsPanel(); });
    navButton("Stats", "STATISTICS", "OnStatsClicked", call(&MainMenuScript::OnStatsClicked));
    engine::Handle<ReplaysPanel> replaysH(BuildReplaysPopup(root)->GetComponent<ReplaysPanel>());
    navButton("Replays", "REPLAYS", "OnReplaysClicked", [mh, replaysH] {
        if (auto* r = replaysH.get()) {
            if (auto* s = mh.get()) s->MenuPopGoster(r->popup.get());
            r->Open();
        }
    });
    navButton("Quit", "QUIT", "OnQuitClicked",
              [mh] {
                  if (auto* s = mh.get())
                      if (auto* q = s->pnlQuit.get()) q->SetActive(true);
              },
              {0.35f, 0.12f, 0.16f, 1});
    // Score booster, last in the column (offline it is hidden and leaves no gap): its pop-up (the video's end closes it), the booster cases under the case
    // buttons, the header's badge while a boost runs.
    engine::GameObject* boosterPop = Popup(root, "pnlBoosterPop", "SCORE BOOSTER", {760, 420}, "OnBoosterClose", {});
    boosterPop->tag = "menupop";
    engine::Handle<engine::GameObject> boosterH(boosterPop);
    boosterPop->transform()
        .Find("pnlBoosterPopBar")
        ->Find("btnpnlBoosterPopClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->AddListener([boosterH, mh] {
            if (auto* g = boosterH.get()) g->SetActive(false);
            // Opening this popup switched the mode panel off, so closing has to switch it on
            // again; popupClosed below does the same for the booster offer.
            if (auto* s = mh.get())
                if (auto* g = s->pnlMods.get()) g->SetActive(true);
        });
    engine::GameObject* boosterNav = navButton("Booster", "SCORE BOOSTER", "OnBoosterClicked", [mh, boosterH] {
        if (auto* s = mh.get()) {
            if (auto* g = s->pnlMods.get()) g->SetActive(false);  // the mode tiles would cover it
            s->MenuPopGoster(boosterH.get());
        }
    });
    // Booster parts go to three places: the popup, the cases popup and the header. menuEntry gives
    // the offer its entry in the column, the one that is hidden offline.
    BoosterMenuParts booster = BuildBoosterMenu(boosterPop, &casesPop->transform(), &header->transform());
    booster.offer->menuEntry = boosterNav;
    booster.offer->popupClosed = [mh] {
        if (auto* s = mh.get())
            if (auto* g = s->pnlMods.get()) g->SetActive(true);
    };
    // The booster cases' menu clock ticks with the quest refresh; a daily claim redraws their count.
    QuestManager::BoostCaseUpdate = [] {
        // This hook and the two after it hold no pointer: each looks up the current instance when
        // called and does nothing without one, so they may stay set after this menu is gone.
        if (auto* b = BoostCaseManager::i.get()) b->BoostCaseUpdate();
    };
    DailyRewardsManager::BoostCaseGuiUpdate = [] {
        if (auto* b = BoostCaseManager::i.get()) b->BoostCaseGuiUpdate();
    };
    WebReklamId::Links().startBoosterOffer = [] {
        if (auto* o = RewardedAdsManager::i.get()) o->BoosterBaslat();
    };

    // --- mode panel ---
    auto* mods = Area(root, "pnlMods", true);
    // Among the mode panel and the map panels this is the only one created active, so the menu
    // opens on the mode tiles.
    m->pnlMods = mods;
    auto* modsGrid = UI::CreateWidget("pnlModsGrid", &mods->transform());
    auto& gr = engine::RectOf(*modsGrid);
    gr.SetAnchors({0, 1}, {1, 1});
    gr.pivot({0.5f, 1});
    gr.sizeDelta({0, 0});
    auto* gl = modsGrid->AddComponent<engine::LayoutGroup>();
    gl->kind(engine::LayoutGroup::Kind::Grid);
    gl->cellSize({460, 240});
    gl->gridSpacing({20, 20});
    gl->padding({0, 0, 4, 0});
    // Three tiles across take 3 * 460 + 2 * 20 = 1420 of the area's 1440. The nine modes make
    // three rows, 760 in all out of 860, which leaves the bottom for the tip line.
    gl->constraint(engine::LayoutGroup::Constraint::FixedColumnCount);
    gl->constraintCount(3);
    gl->resizeToContent(true);
    auto* glow = UI::CreateWidget("glowMods", &mods->transform());
    engine::RectOf(*glow).Stretch();
    glow->SetActive(false);
    m->glowMods = glow;

    MapPanel casual = BuildMapPanel(root, "pnlCasualMaps", "CASUAL", m);
    MapPanel surf = BuildMapPanel(root, "pnlSurfMaps", "SURF", m);
    MapPanel parkour = BuildMapPanel(root, "pnlParkourMaps", "PARKOUR", m);
    MapPanel parkourSurf = BuildMapPanel(root, "pnlParkourSurfMaps", "SURF PARKOUR", m);
    MapPanel deathrun = BuildMapPanel(root, "pnlDeathRunMaps", "DEATHRUN", m);
    MapPanel infinite = BuildMapPanel(root, "pnlInfiniteMaps", "INFINITE", m);
    MapPanel speedrun = BuildMapPanel(root, "pnlSpeedrunMaps", "SPEEDRUN", m);
    // Only the casual and surf lists also hand over their content and scroll view: their entries
    // come from the templates below. The other five panels get their tiles here, from
    // FillMapPanel.
    m->pnlCasualMaps = casual.panel;
    m->pnlCasualMapsContent = casual.content;
    m->pnlCasualMapsScroll = casual.scroll;
    m->pnlSurfMaps = surf.panel;
    m->pnlSurfMapsContent = surf.content;
    m->pnlSurfMapsScroll = surf.scroll;
    m->pnlParkourMaps = parkour.panel;
    m->pnlParkourSurfMaps = parkourSurf.panel;
    m->pnlDeathRunMaps = deathrun.panel;
    m->pnlInfiniteMaps = infinite.panel;
    m->pnlSpeedrunMaps = speedrun.panel;
    // Like `call`, for a map panel: the raw pointer becomes a handle at once, and the callback
    // keeps only handles.
    auto panel = [mh](engine::GameObject* p) {
        engine::Handle<engine::GameObject> ph(p);
        return [mh, ph] {
            if (auto* s = mh.get()) s->ShowMapPanel(ph.get());
        };
    };

    // Random picks in the list headers.
    Button(&casual.header->transform(), "btnCasualRandomEasy", "txtCasualRandomEasy", "RANDOM EASY", {1, 0.5f},
           {-270, 0}, {240, 60}, kGreen, "OnBtnCasualRandomEasy", [mh] {
               if (auto* s = mh.get()) s->OnBtnCasualRandomClicked(OyunSeviye::Easy);
           });
    Button(&casual.header->transform(), "btnCasualRandomPro", "txtCasualRandomPro", "RANDOM PRO", {1, 0.5f}, {-10, 0},
           {240, 60}, {0.6f, 0.2f, 0.22f, 1}, "OnBtnCasualRandomPro", [mh] {
               // PRO asks for OyunSeviye::Normal; caption and enum member do not share a name.
               if (auto* s = mh.get()) s->OnBtnCasualRandomClicked(OyunSeviye::Normal);
           });
    Button(&surf.header->transform(), "btnSurfRandom", "txtSurfRandom", "RANDOM", {1, 0.5f}, {-10, 0}, {240, 60},
           kGreen, "OnBtnSurfRandomClicked", call(&MainMenuScript::OnBtnSurfRandomClicked));
    Button(&surf.header->transform(), "btnSurfParkour", "txtSurfParkour", "SURF PARKOUR", {1, 0.5f}, {-270, 0},
           {240, 60}, kNav, "OnParkourSurfPanelClicked", panel(parkourSurf.panel));
    // The same panel opens from the surf and the parkour header. Its back button goes to the mode
    // tiles in both cases, not to the list the player came from.
    Button(&parkour.header->transform(), "btnParkourSurf", "txtParkourSurf", "SURF PARKOUR", {1, 0.5f}, {-10, 0},
           {240, 60}, kNav, "OnParkourSurfPanelClicked", panel(parkourSurf.panel));

    // List templates (hidden, outside the content).
    {
        auto* t = MapTile(&casual.panel->transform(), "pnlCasualMapItem", "", nullptr, nullptr);
        // Both badges take the same corner, so an entry can show only one of them properly.
        Badge(&t->transform(), MapItemParts::Easy, "txtBadgeEasy", "EASY", kGreen);
        Badge(&t->transform(), MapItemParts::Pro, "txtBadgePro", "PRO", {0.75f, 0.2f, 0.22f, 1});
        t->AddComponent<MapItem>();
        // The template stands for no map yet, so its button gets the handler's name only, without
        // a function.
        t->GetComponent<engine::Button>()->onClick.AddBinding("On_MapClicked");
        t->SetActive(false);
        m->pnlCasualMapItem = t;
        auto* s = MapTile(&surf.panel->transform(), "pnlSurfMapItem", "", nullptr, nullptr);
        s->AddComponent<MapItemSurf>();
        s->GetComponent<engine::Button>()->onClick.AddBinding("On_SurfMapClicked");
        s->SetActive(false);
        m->pnlSurfMapItem = s;
    }

    // Further map panels: every Parkour, Speedrun and Infinite map.
    auto parkourScene = [](const std::string& map) {
        // A name that is no ParkourMap member is used as the scene name itself. A new member needs
        // an entry in ParkourSceneNames, since `at` does not make one.
        auto v = ParseEnumExact<ParkourMap>(map);
        return v ? GameState::ParkourSceneNames.at(*v) : map;
    };
    auto pickParkour = [mh](const std::string& map) {
        if (auto* s = mh.get()) s->OnParkourModeClicked(map);
    };
    // Goes by the member's name: one that begins with "Surf" moves to the surf parkour panel, and
    // its rooms count on the SURF tile through the prefix "Parkour-Surf".
    auto isSurf = [](ParkourMap p) { return std::string(EnumToString(p)).rfind("Surf", 0) == 0; };
    // A fixed list: a new map whose name does not begin with "Surf" appears under PARKOUR until it
    // is added here.
    auto isDeath = [](ParkourMap p) {
        switch (p) {
            case ParkourMap::Eztrap:
            case ParkourMap::Arena:
            case ParkourMap::Skyscraper:
            case ParkourMap::Danger:
            case ParkourMap::Square:
            case ParkourMap::DontFall:
            case ParkourMap::Magma:
            case ParkourMap::Pool:
            case ParkourMap::Survival: return true;
            default: return false;
        }
    };
    // With the two calls below, each ParkourMap member gets one tile in one panel: surf names, the
    // death list, and the rest here. Tutorial is left out because it has a mode tile of its own.
    FillMapPanel(parkour, "Parkour", Members<ParkourMap>([&](ParkourMap p) {
                     return !isSurf(p) && !isDeath(p) && p != ParkourMap::Tutorial;
                 }),
                 parkourScene, "OnParkourModeClicked", pickParkour);
    FillMapPanel(parkourSurf, "Parkour", Members<ParkourMap>(isSurf), parkourScene, "OnParkourModeClicked",
                 pickParkour);
    FillMapPanel(deathrun, "Parkour", Members<ParkourMap>(isDeath), parkourScene, "OnParkourModeClicked", pickParkour);
    // Every speedrun map has a tile. The scene name is "game" plus the map's, so a map called Go
    // would take its colours from gameGo.
    FillMapPanel(
        speedrun, "Speedrun", Members<SpeedrunMap>([](SpeedrunMap) { return true; }),
        [](const std::string& map) { return "game" + map; }, "OnSpeedrunMapClicked",
        [mh](const std::string& map) {
            if (auto* s = mh.get()) s->OnSpeedrunMapClicked(map);
        });
    FillMapPanel(
        infinite, "Infinite", Members<InfiniteMap>([](InfiniteMap) { return true; }),
        [](const std::string& map) {
            auto v = ParseEnumExact<InfiniteMap>(map);
            return v ? GameState::InfiniteSceneNames.at(*v) : map;
        },
        "OnInfiniteMapClicked",
        [mh](const std::string& map) {
            if (auto* s = mh.get()) s->OnInfiniteMapClicked(map);
        });

    // Mode tiles.
    std::vector<ModeSpec> modes = {
        {"Casual",
         "CASUAL",
         "Open maps, Easy or Pro",
         "gameCasualCompetitive",
         {"Casual-"},
         {},
         "OnCasualClicked",
         call(&MainMenuScript::OnCasualClicked)},
        {"Surf",
         "SURF",
         "Slide the ramps",
         "gameSurf",
         {"Surf-", "Parkour-Surf"},
         {},
         "OnSurfClicked",
         call(&MainMenuScript::OnSurfClicked)},
        {"Competitive",
         "COMPETITIVE",
         "Race the room",
         "gameArena",
         {"Competitive"},
         {},
         "OnCompetitiveClicked",
         call(&MainMenuScript::OnCompetitiveClicked)},
        {"Parkour",
         "PARKOUR",
         "Hand-built courses",
         "gameHighline",
         {"Parkour-"},
         {"Parkour-Surf"},
         "OnParkourPanelClicked",
         panel(parkour.panel)},
        {"Deathrun",
         "DEATHRUN",
         "Traps and falls",
         "gameMagma",
         {},
         {},
         "OnDeathRunPanelClicked",
         panel(deathrun.panel)},
        {"Speedrun",
         "SPEEDRUN",
         "Against the clock",
         "gameGo",
         {"Speedrun-"},
         {},
         "OnSpeedrunPanelClicked",
         panel(speedrun.panel)},
        {"Infinite",
         "INFINITE",
         "Endless columns",
         "infiniteColumns",
         {"Infinite-"},
         {},
         "OnInfinitePanelClicked",
         panel(infinite.panel)},
        {"Showcase",
         "SHOWCASE",
         "Your knife collection",
         "gameShowcase",
         {"Showcase"},
         {},
         "OnShowcaseClicked",
         call(&MainMenuScript::OnShowcaseClicked)},
        {"Tutorial",
         "TUTORIAL",
         "Learn to bunny hop",
         "gameTutorial",
         {"Parkour-Tutorial"},
         {},
         "OnTutorialClicked",
         [mh] {
             // No list in between: the tutorial is opened directly as the parkour map "Tutorial".
             if (auto* s = mh.get()) s->OnParkourModeClicked("Tutorial");
         }},
    };
    // Tiles follow the order above, three to a row. A room whose name begins with Parkour-Surf
    // counts for SURF and is taken out of PARKOUR. DEATHRUN has no prefixes, so its count stays 0
    // and its pill hidden; its rooms count under PARKOUR.
    for (const auto& s : modes) ModeTile(&modsGrid->transform(), s);

    // --- bottom bar ---
    auto* bottom = UI::CreateWidget("pnlBottom", root);
    auto& br = engine::RectOf(*bottom);
    br.SetAnchors({0, 0}, {1, 0});
    br.pivot({0.5f, 0});
    br.sizeDelta({0, 80});
    br.anchoredPosition({0, 0});
    UI::AddImage(bottom, kBar);
    // Makes a switch of the bottom bar and returns the icon's image instead of the button, since
    // the icon is what shows the state. Steps of 160 for 150-wide buttons leave 10 between them.
    auto toggle = [&](const char* key, const char* caption, float x, const char* handler,
                      void (MainMenuScript::*fn)()) {
        auto* b = Button(&bottom->transform(), std::string("btn") + key, std::string("txt") + key, caption, {0, 0.5f},
                         {x, 0}, {150, 56}, kNav, handler, call(fn), 22);
        // Moves the caption 24 to the right, clear of the icon that covers 10 to 40 at the
        // button's left.
        auto& cap = engine::RectOf(b->transform().Find(std::string("txt") + key)->gameObject());
        cap.anchoredPosition({24, 0});
        // The icon's alpha shows the switch.
        auto* icon =
            UI::CreateAnchored(std::string("img") + key + "Icon", &b->transform(), {0, 0.5f}, {10, 0}, {30, 30});
        return UI::AddImage(icon, kGreen);
    };
    m->m_music = toggle("Music", "MUSIC", 40, "OnMusicClicked", &MainMenuScript::OnMusicClicked);
    m->m_fx = toggle("Fx", "SOUND FX", 200, "OnFxClicked", &MainMenuScript::OnFxClicked);
    auto* hints = Button(&bottom->transform(), "btnHints", "txtHintsTitle", "", {0, 0.5f}, {360, 0}, {190, 56}, kGreen,
                         "OnTutorialHintsClicked", call(&MainMenuScript::OnTutorialHintsClicked), 22);
    m->m_hints = hints->GetComponent<engine::Image>();
    hints->transform().Find("txtHintsTitle")->gameObject().GetComponent<engine::Text>()->text("");
    // The button's own caption stays empty: a fixed word on the left and the state on the right
    // need two labels, and MainMenuScript is given only the second, t_hints.
    UI::CreateLabel("txtHintsCaption", &hints->transform(), {0, 0.5f}, {16, 0}, {110, 56}, "HINTS", 22)
        ->raycastTarget(false);
    m->t_hints = UI::CreateLabel("txtHints", &hints->transform(), {1, 0.5f}, {-12, 0}, {70, 56}, "On", 22);
    m->t_hints->raycastTarget(false);
    // On the mode panel only: the map lists reach down to the bar.
    auto* tip = UI::CreateLabel("txtTip", &mods->transform(), {0.5f, 0}, {0, 6}, {1400, 44}, "", 23,
                                engine::TextAnchor::MiddleCenter, kMuted);
    // The component is on the bar while its text is on the mode panel: the bar is not among the
    // panels in PanellerGizlenecek, so hiding the mode tiles does not switch off the object that
    // changes the tips.
    auto* tips = bottom->AddComponent<MainMenuInfoText>();
    tips->txt_info = tip;
    // Order matters: the place in this list makes the translation key, so the third line is
    // txtTip3. Add new tips at the end, or the translations of the later ones shift.
    tips->messages = {"Turn while in the air to gain speed: chain your jumps.",
                      "Release forward in the air and strafe with the turn.",
                      "Score boxes give ZP: spend it on cases.",
                      "Pro maps ask for cleaner jumps than Easy ones.",
                      "Press Tab in a room to see who is playing.",
                      "Your rank grows with your lifetime score and runs."};
    auto* support = UI::CreateWidget("CanvasSupport", root);
    engine::RectOf(*support).Stretch();
    auto* cs = support->AddComponent<CanvasSupport>();
    Button(
        &bottom->transform(), "btnSupport", "txtSupport", "SUPPORT", {1, 0.5f}, {-640, 0}, {150, 56}, kNav,
        "OnSupportClicked",
        [mh] {
            // PanelSupport is read at the click: the popup is made further down, so there is
            // nothing to take a handle of yet.
            if (auto* s = mh.get())
                if (auto* p = s->PanelSupport.get()) p->SetActive(true);
        },
        22);
    auto* store = Button(&bottom->transform(), "btnMoreGames", "txtMoreGames", "MORE GAMES", {1, 0.5f}, {-480, 0},
                         {150, 56}, kNav, "OpenStore", {}, 22);
    // The component goes on the button, so its handle exists only after the button does; the
    // listener is added afterwards for that reason.
    auto* og = store->AddComponent<OpenGameStore>();
    engine::Handle<OpenGameStore> ogh(og);
    store->GetComponent<engine::Button>()->AddListener([ogh] {
        if (auto* o = ogh.get()) o->OpenStore();
    });
    auto* ver = Button(&bottom->transform(), "btnVersion", "txtVersion", "", {1, 0.5f}, {-330, 0}, {130, 56},
                       {0, 0, 0, 0}, "OnVersionNumberClicked", call(&MainMenuScript::OnVersionNumberClicked), 20);
    m->txtVersion = ver->transform().Find("txtVersion")->gameObject().GetComponent<engine::Text>();
    m->txtVersion->color(kMuted);
    // The field btnFeedback holds the PRIVACY button. It only opens pnlPrivacy; the web page has
    // its own button inside that popup.
    m->btnFeedback = Button(
        &bottom->transform(), "btnFeedback", "txtFeedback", "PRIVACY", {1, 0.5f}, {-800, 0}, {150, 56}, kNav,
        "OnPrivacyClicked",
        [mh] {
            if (auto* s = mh.get())
                if (auto* p = s->pnlPrivacy.get()) p->SetActive(true);
        },
        22);
    auto* give = Button(&bottom->transform(), "btnGiveaways", "txtGiveaways", "GIFTS", {1, 0.5f}, {-960, 0}, {150, 56},
                        kAccent, "OnGiveawaysClicked", {}, 22);
    m->btnGiveaways = give;

    // --- popups ---
    auto hide = [](engine::GameObject* p) {
        // The callback keeps a handle to this one popup and hides it, and has no effect once the
        // popup is gone.
        engine::Handle<engine::GameObject> ph(p);
        return [ph] {
            if (auto* g = ph.get()) g->SetActive(false);
        };
    };
    // The close callback is a MainMenuScript method and needs no handle of the popup, so it can go
    // straight into Popup.
    auto* stats =
        Popup(root, "pnlStats", "STATISTICS", {760, 520}, "OnStatsClose", call(&MainMenuScript::OnStatsClose));
    m->m_statsPanel = stats;
    const char* statRows[][2] = {{"txtTotalScore", "Total score"},
                                 {"txtGames", "Games played"},
                                 {"txtPlayTime", "Play time"},
                                 {"txtAvgScore", "Score per game"},
                                 {"txtScoreTime", "Score per second"}};
    // The bound has to match the number of rows in statRows. Rows step down by 66 from 130 to
    // -134. The value label has the plain name, the caption the same name with "Label" added.
    for (int r = 0; r < 5; ++r) {
        float ry = 130 - r * 66.0f;
        UI::CreateLabel(std::string(statRows[r][0]) + "Label", &stats->transform(), {0.5f, 0.5f}, {-150, ry}, {380, 52},
                        statRows[r][1], 28, engine::TextAnchor::MiddleLeft, kMuted);
        UI::CreateLabel(statRows[r][0], &stats->transform(), {0.5f, 0.5f}, {200, ry}, {300, 52}, "0", 30,
                        engine::TextAnchor::MiddleRight);
    }
    Button(&stats->transform(), "btnResetStats", "txtResetStats", "RESET PROGRESS", {0.5f, 0}, {0, 24}, {300, 56},
           {0.5f, 0.15f, 0.18f, 1}, "OnResetClicked", call(&MainMenuScript::OnResetClicked), 22);
    auto* ranks = Popup(root, "pnlRanks", "RANK", {600, 420}, "OnRanksClose", {});
    m->m_ranksPanel = ranks;
    ranks->transform()
        .Find("pnlRanksBar")
        ->Find("btnpnlRanksClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->AddListener(hide(ranks));
    auto* bigRank = UI::CreateAnchored("imgRankBig", &ranks->transform(), {0.5f, 0.5f}, {0, 20}, {180, 180});
    auto* bigImg = UI::AddImage(bigRank, {1, 1, 1, 1});
    auto* rr2 = bigRank->AddComponent<RankResimGosterici>();
    rr2->resim = bigImg;
    UI::CreateLabel("txtRankHint", &ranks->transform(), {0.5f, 0}, {0, 24}, {540, 44},
                    "Rise through 18 ranks by score and runs.", 22, engine::TextAnchor::MiddleCenter, kMuted);
    auto* quit = Popup(root, "pnlQuit", "QUIT ZELTO?", {560, 300}, "OnQuitCancel", {});
    m->pnlQuit = quit;
    quit->transform()
        .Find("pnlQuitBar")
        ->Find("btnpnlQuitClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->AddListener(hide(quit));
    // Leaving takes this second press: QUIT in the column only opens the popup. STAY and the close
    // button both hide it.
    Button(&quit->transform(), "btnQuitYes", "txtQuitYes", "QUIT", {0.5f, 0.5f}, {-130, -40}, {220, 70},
           {0.6f, 0.18f, 0.2f, 1}, "OnExitClicked", call(&MainMenuScript::OnExitClicked));
    Button(&quit->transform(), "btnQuitNo", "txtQuitNo", "STAY", {0.5f, 0.5f}, {130, -40}, {220, 70}, kGreen,
           "OnQuitCancel", hide(quit));
    // The cross-promotion pop-up: once per device after five minutes of play (ads/PopAd.h).
    auto* popAd = Popup(root, "pnlPopAd", "MORE FROM ZELTO", {640, 300}, "OnPopAdClose", {});
    popAd->tag = "menupop";
    popAd->transform()
        .Find("pnlPopAdBar")
        ->Find("btnpnlPopAdClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->AddListener(hide(popAd));
    UI::CreateLabel("txtPopAdText", &popAd->transform(), {0.5f, 0.5f}, {0, 10}, {580, 80},
                    "More bunny-hop games are waiting in the store.", 24);
    engine::Handle<PopAdCanvas> popStore(popAd->AddComponent<PopAdCanvas>());
    Button(&popAd->transform(), "btnPopAdStore", "txtPopAdStore", "OPEN STORE", {0.5f, 0.5f}, {0, -80}, {260, 60},
           kAccent, "On_OpenStoreUrl", [popStore] {
               if (auto* c = popStore.get()) c->On_OpenStoreUrl();
           });
    // PopAdShow is on a widget of its own, apart from the popup it is given, so hiding the popup
    // does not switch it off as well.
    UI::CreateWidget("PopAdShow", root)->AddComponent<PopAdShow>()->popup = popAd;
    // The house video ad: shown by its manager once an ad and its file are there (ads/VideoAdManager.h).
    auto* videoBox = Popup(root, "pnlVideoAd", "", {720, 500}, "On_VideoAdClose", {});
    // The manager too is kept outside its box, and is given the box, the player and the texts
    // further down.
    auto* videoAd = UI::CreateWidget("VideoAdManager", root)->AddComponent<VideoAdManager>();
    engine::Handle<VideoAdManager> videoAdH(videoAd);
    auto* videoClose = videoBox->transform()
                           .Find("pnlVideoAdBar")
                           ->Find("btnpnlVideoAdClose")
                           ->gameObject()
                           .GetComponent<engine::Button>();
    // Closing goes to the manager and not to `hide`, so the manager takes part when the player
    // ends the ad.
    videoClose->AddListener([videoAdH] {
        if (auto* v = videoAdH.get()) v->On_VideoAdClose();
    });
    // The clip waits while another popup (the daily calendar at start-up) lies over the box.
    engine::Handle<engine::Button> videoCloseH(videoClose);
    videoAd->covered = [videoCloseH] {
        // Popups are told apart by their close buttons. When TopPopupClose gives null nothing
        // counts as covering; with this box on top the two buttons are the same, which gives false
        // too.
        engine::Button* top = TopPopupClose();
        return top && top != videoCloseH.get();
    };
    // No video decoding on the desktop: the picture is a still; a click opens the store page.
    auto* still = Button(
        &videoBox->transform(), "btnVideoAdStill", "txtVideoAdTitle", "", {0.5f, 0.5f}, {0, 0}, {640, 340},
        {0.12f, 0.16f, 0.3f, 1}, "On_VideoAdClicked",
        [videoAdH] {
            if (auto* v = videoAdH.get()) v->On_VideoAdClicked();
        },
        40);
    auto* player = videoBox->AddComponent<engine::VideoPlayer>();
    player->playOnAwake = false;
    UI::CreateLabel("txtVideoAdTime", &videoBox->transform(), {1, 0}, {-60, 40}, {100, 50}, "", 28);
    UI::CreateLabel("txtVideoAdHint", &videoBox->transform(), {0.5f, 0}, {-40, 40}, {480, 50},
                    "Click to open the store page", 22, engine::TextAnchor::MiddleCenter, kMuted);
    videoAd->videoBox = videoBox;
    videoAd->vp = player;
    videoAd->txtTitle = still->transform().Find("txtVideoAdTitle")->gameObject().GetComponent<engine::Text>();
    videoAd->txtTime = videoBox->transform().Find("txtVideoAdTime")->gameObject().GetComponent<engine::Text>();
    auto* sup = Popup(&support->transform(), "PanelSupport", "SUPPORT", {700, 360}, "OnSupportClose", {});
    m->PanelSupport = sup;
    sup->transform()
        .Find("PanelSupportBar")
        ->Find("btnPanelSupportClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->AddListener(hide(sup));
    UI::CreateLabel("txtSupportHelp", &sup->transform(), {0.5f, 0.5f}, {0, 60}, {620, 50},
                    "Tell us what went wrong; your player ID helps.", 24, engine::TextAnchor::MiddleCenter, kMuted);
    // CanvasSupport::Start writes the player ID here, and OnContactClicked reads it back from this
    // label for the mail.
    cs->txtPlayerId = UI::CreateLabel("txtPlayerId", &sup->transform(), {0.5f, 0.5f}, {0, 0}, {620, 50}, "", 30);
    engine::Handle<CanvasSupport> csh(cs);
    Button(&sup->transform(), "btnContact", "txtContact", "SEND A MAIL", {0.5f, 0}, {0, 30}, {300, 64}, kAccent,
           "OnContactClicked", [csh] {
               if (auto* c = csh.get()) c->OnContactClicked();
           });
    auto* priv = Popup(root, "pnlPrivacy", "PRIVACY", {700, 340}, "OnPrivacyClose", {});
    m->pnlPrivacy = priv;
    priv->transform()
        .Find("pnlPrivacyBar")
        ->Find("btnpnlPrivacyClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->AddListener(hide(priv));
    UI::CreateLabel("txtPrivacyText", &priv->transform(), {0.5f, 0.5f}, {0, 30}, {620, 100},
                    "Your progress is stored on this device and mirrored to the game service.", 24,
                    engine::TextAnchor::MiddleCenter, kMuted);
    Button(&priv->transform(), "btnPrivacyPage", "txtPrivacyPage", "OPEN PRIVACY PAGE", {0.5f, 0}, {0, 30}, {340, 64},
           kNav, "On_PrivacyButton", call(&MainMenuScript::On_PrivacyButton));
    auto* bought = Popup(root, "pnlBuyComplete", "PURCHASE COMPLETE", {560, 240}, "OnBuyCompleteClose", {});
    m->pnlBuyComplete = bought;
    bought->transform()
        .Find("pnlBuyCompleteBar")
        ->Find("btnpnlBuyCompleteClose")
        ->gameObject()
        .GetComponent<engine::Button>()
        ->AddListener(hide(bought));
    engine::Handle<engine::Text> boughtText(
        UI::CreateLabel("txtBuyComplete", &bought->transform(), {0.5f, 0.5f}, {0, -20}, {520, 90}, "", 28));
    engine::Handle<engine::GameObject> boughtH(bought);
    // Called with an item's name and price: the text is set before the popup shows, then
    // CoinGoster is called on the menu. The sentence is a template, looked up under the key
    // shop.bought and then filled in by SatinAlmaMetni.
    ShopManager::satinAlindi = [mh, boughtText, boughtH](const std::string& isim, int fiyat) {
        if (auto* t = boughtText.get())
            t->text(ShopManager::SatinAlmaMetni(isim, fiyat, Tr("shop.bought", ShopManager::SatinAlmaSablonu)));
        if (auto* g = boughtH.get()) g->SetActive(true);
        if (auto* s = mh.get()) s->CoinGoster();
    };
    ShopManager::teklifYenile = [mh] {
        if (auto* s = mh.get()) s->RefreshGiveaway();
    };
    ShopManager::cevir = [](const std::string& key, const std::string& english) { return Tr(key, english); };
    // The daily quests: a panel of the menu, refreshed when it opens.
    engine::Handle<QuestManager> questH(BuildQuestPanel(root));
    Button(
        &bottom->transform(), "btnQuests", "txtQuests", "QUESTS", {0, 0.5f}, {570, 0}, {150, 56}, kAccent,
        "OnQuestsClicked",
        [questH] {
            if (auto* q = questH.get()) {
                // Data first, then the panel, so it opens on the reloaded quests.
                q->ReloadQuestData();
                if (auto* p = q->panel.get()) p->SetActive(true);
            }
        },
        22);
    auto* offer = UI::CreateAnchored("pnlGivewayItem", root, {1, 0}, {-40, 170}, {480, 70}, false);
    UI::AddImage(offer, kPanel);
    m->txtOffer1 = UI::CreateLabel("txtOffer1", &offer->transform(), {0.5f, 0.5f}, {0, 0}, {460, 60}, "", 22);
    m->pnlGivewayItem = offer;
    auto* market = Button(root, "pnlGivewayItemMarket", "txtOffer2", "", {1, 0}, {-40, 250}, {480, 70}, kAccent,
                          "OnInstallGivewayOfferClicked", call(&MainMenuScript::OnInstallGivewayOfferClicked), 22);
    // Starts hidden. It sits 10 above the offer box, which ends at 170 + 70 = 240 against 250
    // here.
    market->SetActive(false);
    m->pnlGivewayItemMarket = market;
    m->txtOffer2 = market->transform().Find("txtOffer2")->gameObject().GetComponent<engine::Text>();

    // Info line: the room lookup's texts.
    auto* info = UI::CreateAnchored("goInfo", root, {0.5f, 0}, {(kLeft - 40) / 2, 160}, {1000, 64}, false);
    // The x of 200 is the same shift that Area uses, so the line is centred under the panels and
    // not on the screen.
    UI::AddImage(info, {0.02f, 0.03f, 0.07f, 0.92f})->raycastTarget(false);
    m->txtInfo = UI::CreateLabel("txtMenuInfo", &info->transform(), {0.5f, 0.5f}, {0, 0}, {980, 60}, "", 26,
                                 engine::TextAnchor::MiddleCenter, kGold);
    m->goInfo = info;

    auto* loading = UI::CreateWidget("pnlLoading", root);
    engine::RectOf(*loading).Stretch();
    // Left as a raycast target, unlike the decorative images, so it takes the clicks while it
    // covers the menu. The end of the build moves it to the last place among its siblings, over
    // the shop and the purchase notice.
    UI::AddImage(loading, {0.02f, 0.02f, 0.05f, 0.94f});
    UI::CreateLabel("txtMenuLoading", &loading->transform(), {0.5f, 0.5f}, {0, 0}, {900, 80}, "Loading, please wait.",
                    40);
    loading->SetActive(false);
    m->pnlLoading = loading;

    // Panels that give way to one another: the mode panel, its glow, the seven map panels and
    // several popups. A new panel in the same area belongs in this list, or it stays up with the
    // next one. The header, the column and the bottom bar are left out.
    m->PanellerGizlenecek = {
        mods,           glow,           casual.panel,   surf.panel, parkour.panel, parkourSurf.panel,
        deathrun.panel, infinite.panel, speedrun.panel, quit,       casesPop,      stats,
        ranks};
    m->PanellerGizlenecek.push_back(boosterPop);

    // --- parts of other folders, placed into the layout ---
    BuildMenuOnline();
    CreateUpdateControl();
    BuildNumberPad();
    // Moves an object made by another builder, found by name. One that is not there is skipped,
    // and the rest of the layout goes on without it. The default size is negative and means that
    // the object keeps its own.
    auto place = [](const char* name, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size = {-1, -1}) {
        auto* go = engine::GameObject::Find(name);
        if (!go) return;
        auto& rt = engine::RectOf(*go);
        rt.SetAnchors(anchor, anchor);
        rt.pivot(pivot);
        rt.anchoredPosition(pos);
        if (size.x > 0) rt.sizeDelta(size);
    };
    // The free row: its top is at -130 - 224 = -354, and with the pivot at half height a 50-high
    // button has its centre 25 lower, at -379.
    place("btnJoinByCode", {0, 1}, {0, 0.5f}, {40, -kTop - 10 + joinY - 25}, {360, 50});
    if (auto* j = engine::GameObject::Find("btnJoinByCode")) j->GetComponent<engine::Image>()->color(kNav);
    // Left of the coin box: that one reaches from -40 to -320, and this text ends at -340. The y
    // of -50 is the middle of the 100-high header.
    place("txtTotalOnline", {1, 1}, {1, 0.5f}, {-340, -50}, {340, 40});
    // The server block, from the bottom up: the list from 110 to 340, then a row from 344 to 384
    // with the title on the left and the probe button on the right.
    place("pnlServerListPanel", {0, 0}, {0, 0}, {40, kBottom + 10}, {360, 230});
    place("btnProbeServers", {0, 0}, {0, 0}, {240, kBottom + 244}, {160, 40});
    UI::CreateLabel("txtServerTitle", root, {0, 0}, {44, kBottom + 244}, {180, 40}, "SERVER", 22,
                    engine::TextAnchor::MiddleLeft, kMuted);
    // Two lines at the right end of the bottom bar, 10 to 40 and 42 to 72 of its 80. They are 300
    // wide and reach to -324, just clear of the version button at -330.
    place("txtNetworkInfo", {1, 0}, {1, 0}, {-24, 10}, {300, 30});
    place("txtPing", {1, 0}, {1, 0}, {-24, 42}, {300, 30});
    // Same x as the info line; that one covers 160 to 224, so this box starts 10 above it.
    place("MenuInfoBox", {0.5f, 0}, {0.5f, 0}, {(kLeft - 40) / 2, 234});

    // The economy panels draw over the menu, the purchase notice over the shop.
    for (const char* name : {"ShopPanel", "InventoryPanel", "QuestPanel", "pnlBuyComplete", "pnlLoading"})
        if (auto* t = root->Find(name)) t->SetSiblingIndex(1 << 30);  // clamped: the last one
    // The in-game options' music switch refreshes the menu music too.
    OptionsIngameManager::hooks().refreshMenuMusic = [] { MainMenuMusic::RefreshAll(); };
    // Keyboard and controller: arrows move the focus, Enter confirms.
    engine::GameObject::Create("MenuFocus")->AddComponent<MainMenuFocus>();
}

}  // namespace zelto
