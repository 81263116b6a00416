/*
 * Turns presses in the main menu into writes to the static GameState fields, followed by a
 * deferred load of the game scene. Awake, OnEnable and Start publish the instance, restore the
 * saved settings and fill the map lists; after that the button handlers do the work, and Update
 * only polls for Escape. A selection handler writes its mode and map first, then goes through
 * SelectThenLoad to loadGame, which reads the choice back from GameState as a room name. If
 * GameState::dictMapOnline has entries, the scene waits for a callback from InfoServer; otherwise
 * it loads at once. Panels are opened by hiding the listed ones first, which also schedules a
 * refresh of the online lists.
 */
#include "frontend/MainMenuScript.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "economy/PanelBicakGoster.h"
#include "economy/RankResimGosterici.h"
#include "frontend/LanguageSystem.h"
#include "frontend/LoadingManager.h"
#include "frontend/MainMenuMusic.h"
#include "frontend/MainMenuParts.h"
#include "frontend/MainMenuStyle.h"
#include "frontend/MapItem.h"
#include "movement/TouchDebug.h"
#include "movement/presentation/AudioManager.h"
#include "online/InfoServer.h"
#include "online/OnlineInfo.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Kullanici.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"
#include "services/DebugHook.h"
#include "session/GameManagerHelpers.h"
#include "shared/EnumNames.h"
#include "shared/GameState.h"
#include "shared/HaritaBilgi.h"

namespace zelto {

using engine::Log;

namespace {

// An empty handle is skipped silently, here and in the two helpers below, so the controller also
// runs when some of its widgets were not handed over.
void Show(const engine::Handle<engine::GameObject>& h, bool on) {
    if (auto* go = h.get()) go->SetActive(on);
}
// Reads the object's own active flag through activeSelf; an empty handle counts as hidden.
bool Shown(const engine::Handle<engine::GameObject>& h) {
    auto* go = h.get();
    return go && go->activeSelf();
}
void SetText(const engine::Handle<engine::Text>& h, const std::string& s) {
    if (auto* t = h.get()) t->text(s);
}

// The entry `key` with "{0}" replaced by `arg` (languages differ in where the name goes).
std::string TrWith(std::string_view key, std::string_view english, const std::string& arg) {
    std::string s = Tr(key, english);
    // Only the first "{0}" is filled in. A translation without the placeholder is returned as it
    // is, and `arg` then does not appear in the text.
    size_t at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, arg);
    return s;
}

// The room lookup's messages come in English from src/online; shown in the player's language.
std::string RoomLookupText(const std::string& english) {
    // These prefixes must match the lookup's English wording exactly, trailing space included,
    // because the rest of the message is taken as the name. "Connecting to Dust" gives "Dust",
    // which is then put into the translated sentence.
    static const std::string full = "All servers full for ", connecting = "Connecting to ";
    if (english == "looking for best server please wait") return Tr("txtLookingForServer", english);
    if (english.rfind(full, 0) == 0)
        return TrWith("txtAllServersFull", "All servers full for {0}", english.substr(full.size()));
    if (english.rfind(connecting, 0) == 0)
        return TrWith("txtConnectingTo", "Connecting to {0}", english.substr(connecting.size()));
    // A message that matches none of the known forms is shown untranslated rather than dropped.
    return english;
}

// A real number as the general format writes it: whole values without a fraction.
std::string General(double v) {
    std::ostringstream o;
    // With the stream's default of 6 digits, 1234567 would print as 1.23457e+06. With 15 digits,
    // every whole number an int can hold prints in full.
    o.precision(15);
    o << v;
    return o.str();
}
std::string TwoDecimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Looks up an enum member by its exact name. On failure `out` is left untouched and a warning is
// logged, so callers can return before they have changed anything in GameState.
template <class E>
bool ExactMember(const std::string& name, E& out) {
    auto v = ParseEnumExact<E>(name);
    if (!v) {
        Log::Warning("no map named '" + name + "'");
        return false;
    }
    out = *v;
    return true;
}

// The click payload must hold exactly an int: any_cast yields null for an empty std::any or for
// another type such as long, and the result is then -1, the same value the random handlers store
// in mapIdx.
int IndexOf(const std::any& veri) {
    if (auto* p = std::any_cast<int>(&veri)) return *p;
    return -1;
}

}  // namespace

void MainMenuScript::Awake() {
    i = this;
    // The knife preview registers with the controller's creation.
    if (auto* p = PanelBicakGoster::i.get()) panelBicakGoster = p;
}

// StartMenu is scheduled with zero delay instead of being called here, while the coin label is
// filled immediately. This runs on each enable, whereas the one-time setup is in Start.
void MainMenuScript::OnEnable() {
    Invoke([this] { StartMenu(); }, 0, "StartMenu");
    MainMenuMusic::Ensure();
    CoinGoster();
}

void MainMenuScript::Start() {
    // 1.
    i = this;
    Show(goInfo, false);
    // The audio manager is optional here; without one, the rest of the setup still runs.
    if (auto* a = AudioManager::i.get()) a->soundMusic("menusong");
    GameState::mainMenuManager = this;
    GameState::haritaBilgi = haritaBilgi;
    // 2.
    if (Prefs::Sensivity() < 0.5f) Prefs::Sensivity(1.0f);
    // 3.
    SetText(txtVersion, "v" + engine::Services::DeviceInfo().AppVersion());
    Kullanici::KayitKontrol();
    version = 110;
    if (CachedPrefs::GetInt(PInt::version) < 100) CachedPrefs::SetInt(PInt::version, 110);
    // 4.
    SetText(txtNick, Prefs::ServerNick());
    // Any stored text other than "False" counts as on. b_hints works the other way round: true
    // means that the hints are disabled.
    b_music = CachedPrefs::GetString(PString::b_music) != "False";
    b_fx = CachedPrefs::GetString(PString::b_fx) != "False";
    b_hints = Prefs::InGameHintsDisabled();
    Show(m_ranksPanel, false);
    // Must come after the three flags have been read, because this call also writes them back. Run
    // earlier, it would overwrite the player's saved choices with the field defaults.
    butonlariGuncelleKaydet();
    // 5.
    auto find = [](const char* name) {
        // Yields an empty handle when no object has that name, and SetText then ignores the label.
        engine::Handle<engine::Text> h;
        if (auto* go = engine::GameObject::Find(name)) h = go->GetComponent<engine::Text>();
        return h;
    };
    txtTotalScore = find("txtTotalScore");
    txtGames = find("txtGames");
    txtPlayTime = find("txtPlayTime");
    txtAvgScore = find("txtAvgScore");
    txtScoreTime = find("txtScoreTime");
    StatYukle();
    // The order matters: rank_id is derived from the rank's name, SetCodeTexts prints that name,
    // and the emblem below is chosen by rank_id.
    rank = GameManagerHelpers::RankBelirle();
    rank_id = GameManagerHelpers::RankIndexBul(rank);
    SetCodeTexts();
    Show(m_statsPanel, false);
    if (auto* r = m_imgRank.get()) r->RankResmiDegistir(rank_id);
    // 6.
    Show(pnlPrivacy, false);
    Show(PanelSupport, false);
    Show(pnlBuyComplete, false);
    CoinGoster();
    // Repeats every second, so a balance changed elsewhere in the preferences reaches the header
    // without a notification.
    InvokeRepeating([this] { CoinGoster(); }, 1, 1, "CoinGoster");
    // 7.
    panelCasualMapsDuzenle();
    panelSurfMapDuzenle();
    // 8.
    RefreshGiveaway();
    Show(btnFeedback, true);
    // The id is kept because the lambda captures this; OnDestroy uses it to unregister, otherwise
    // a later language change would call into a destroyed object.
    languageListener_ = LanguageSystem::LanguageChanged().Add([this] { SetCodeTexts(); });
}

void MainMenuScript::SetCodeTexts() {
    // An empty rank name means no rank yet. The name itself is shown as it is; only the fallback
    // goes through the translation.
    SetText(rankText, rank.empty() ? Tr("txtUnranked", "Unranked") : rank);
    SetText(t_hints, b_hints ? Tr("txtOff", "Off") : Tr("txtOn", "On"));
}

void MainMenuScript::OnDestroy() {
    LanguageSystem::LanguageChanged().Remove(languageListener_);
    // Clears the shared handle only while it still points here, so a newer menu that has already
    // registered itself keeps its entry.
    if (i.get() == this) i = {};
}

void MainMenuScript::Update() { EscapeKey(); }

void MainMenuScript::StartMenu() {
    if (auto* l = LoadingManager::i.get()) l->Gizle();
    MainMenuMusic::RefreshAll();
    engine::Input::cursorLocked(false);
    engine::Input::cursorVisible(true);
    // Hides first and shows second, so the mode tiles end up visible even if pnlMods is itself in
    // PanellerGizlenecek.
    PanelleriGizle();
    Show(pnlMods, true);
}

// Hides the panels listed in PanellerGizlenecek and nothing else; callers show their own panel
// afterwards. The online lists are refreshed a quarter of a second later, once the caller has
// opened its panel.
void MainMenuScript::PanelleriGizle() {
    Log::Info("PanelleriGizle");
    for (auto& p : PanellerGizlenecek) Show(p, false);
    Invoke([this] { RefreshOnlinePanels(); }, 0.25f, "RefreshOnlinePanels");
}

// The close button of the topmost open popup (the one whose object name ends in "Close").
engine::Button* TopPopupClose() {
    engine::Button* best = nullptr;
    // Starts one below the popup layer, so the first button that qualifies is accepted whatever
    // its order within the popup range.
    int top = menu::kPopupLayer - 1;
    for (const auto& it : engine::UI::DrawList()) {
        auto* b = dynamic_cast<engine::Button*>(it.widget);
        // Skips buttons that cannot be pressed, either by their own state or by the draw entry's,
        // along with those in world space or without a canvas to take an order from.
        if (!b || !b->IsInteractable() || !it.interactable || it.worldSpace || !it.canvas) continue;
        const int order = it.canvas->sortingOrder();
        // The loading screen (100) and the developer log panel sit above every popup.
        if (order < menu::kPopupLayer || order >= 100 || order < top) continue;
        const std::string& name = it.object->name;
        // The length test has to come first: size() is unsigned, so for a shorter name size() - 5
        // would wrap round to a huge position and compare would throw.
        if (name.size() < 5 || name.compare(name.size() - 5, 5, "Close") != 0) continue;
        // Only lower orders were skipped above, so equal ones pass. With two popups open on
        // kPopupLayer, the one later in the draw list replaces the earlier one.
        top = order;
        best = b;
    }
    return best;
}

namespace {
// Escape closes the topmost open popup through its own close button, so the popup does what its
// X does.
bool CloseTopPopup() {
    engine::Button* best = TopPopupClose();
    return best && best->Click();
}
}  // namespace

// Handles one step per key press: an open popup is closed first; failing that, the mode screen
// toggles the quit question; from any other panel the player returns to the mode screen.
void MainMenuScript::EscapeKey() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (CloseTopPopup()) return;
    if (Shown(pnlMods)) {
        Show(pnlQuit, !Shown(pnlQuit));
        return;
    }
    PanelleriGizle();
    Show(pnlMods, true);
    Show(glowMods, true);
}

// --- selection ---------------------------------------------------------------------------------

void MainMenuScript::SelectThenLoad() {
    Invoke([this] { loadGame(); }, 0, "loadGame");
}

void MainMenuScript::OnBtnCasualClicked(engine::Object*, const std::any& veri) {
    int idx = IndexOf(veri);
    Log::Info("OnBtnCasualClicked: " + std::to_string(idx));
    GameState::randomMap = false;
    GameState::OyunMode = OyunMode::Casual;
    GameState::mapIdx = idx;
    SelectThenLoad();
}

// Stores the difficulty together with the random flag. mapIdx becomes -1 because no particular map
// has been chosen.
void MainMenuScript::OnBtnCasualRandomClicked(OyunSeviye seviye) {
    GameState::randomMap = true;
    GameState::OyunSeviye = seviye;
    GameState::OyunMode = OyunMode::Casual;
    GameState::mapIdx = -1;
    SelectThenLoad();
}

void MainMenuScript::OnBtnSurfClicked(engine::Object*, const std::any& veri) {
    GameState::randomMap = false;
    GameState::OyunMode = OyunMode::Surf;
    GameState::mapIdx = IndexOf(veri);
    SelectThenLoad();
}

void MainMenuScript::OnBtnSurfRandomClicked() {
    GameState::randomMap = true;
    GameState::OyunMode = OyunMode::Surf;
    GameState::mapIdx = -1;
    SelectThenLoad();
}

// Leaves OyunMode alone, so the random map is drawn for whichever mode was set last.
void MainMenuScript::OnBtnRandomModeClicked() {
    GameState::randomMap = true;
    GameState::mapIdx = -1;
    SelectThenLoad();
}

void MainMenuScript::OnSurfModeClicked() {
    GameState::OyunMode = OyunMode::Surf;
    GameState::randomMap = false;
    SelectThenLoad();
}

void MainMenuScript::OnCompetitiveClicked() {
    PanelleriGizle();
    GameState::OyunMode = OyunMode::Competitive;
    SelectThenLoad();
}

void MainMenuScript::OnShowcaseClicked() {
    GameState::OyunMode = OyunMode::Showcase;
    SelectThenLoad();
}

void MainMenuScript::OnParkourModeClicked(const std::string& map) {
    zelto::ParkourMap m{};
    // Returns before GameState is touched, so an unknown name keeps the previous selection and
    // starts no load.
    if (!ExactMember(map, m)) return;
    GameState::OyunMode = OyunMode::Parkour;
    GameState::ParkourMap = m;
    SelectThenLoad();
}

// In these four shortcuts the comma operator runs the selection first and then hides the panels.
// The hiding happens even when the map name is rejected.
void MainMenuScript::OnHighlineClicked() { OnParkourModeClicked("Highline"), PanelleriGizle(); }
void MainMenuScript::OnInfinityClicked() { OnParkourModeClicked("Infinity"), PanelleriGizle(); }
void MainMenuScript::OnIceWorldClicked() { OnParkourModeClicked("Iceworld"), PanelleriGizle(); }
void MainMenuScript::OnOperationSafeBounceClicked() { OnParkourModeClicked("Safebounce"), PanelleriGizle(); }

void MainMenuScript::OnInfiniteModeClicked() {
    // The mode tile starts on Columns; OnInfiniteMapClicked is the way to any other map of this
    // mode.
    GameState::OyunMode = OyunMode::Infinite;
    GameState::InfiniteMap = InfiniteMap::Columns;
    GameState::randomMap = false;
    SelectThenLoad();
}

void MainMenuScript::OnInfiniteMapClicked(const std::string& map) {
    zelto::InfiniteMap m{};
    if (!ExactMember(map, m)) return;
    GameState::OyunMode = OyunMode::Infinite;
    GameState::InfiniteMap = m;
    GameState::randomMap = false;
    SelectThenLoad();
}

void MainMenuScript::OnSpeedrunMapClicked(const std::string& map) {
    zelto::SpeedrunMap m{};
    if (!ExactMember(map, m)) return;
    GameState::OyunMode = OyunMode::Speedrun;
    GameState::SpeedrunMap = m;
    GameState::randomMap = false;
    SelectThenLoad();
}

// --- other handlers ----------------------------------------------------------------------------

void MainMenuScript::ToggleModsPanel(engine::GameObject* show) {
    // Everything listed is hidden before the wanted panel is shown, so the panel stays open even
    // if it is in that list. A null `show` just closes the panels.
    PanelleriGizle();
    if (show) show->SetActive(true);
}

void MainMenuScript::OnCasualClicked() {
    ToggleModsPanel(pnlCasualMaps.get());
    // The scroll position is reset on each visit, so the list does not reopen where the player
    // left it.
    if (auto* s = pnlCasualMapsScroll.get()) s->normalizedPosition({0, 1});
}

void MainMenuScript::OnSurfClicked() {
    ToggleModsPanel(pnlSurfMaps.get());
    if (auto* c = pnlSurfMapsContent.get()) engine::RectOf(*c).anchoredPosition({0, 0});
    if (auto* s = pnlSurfMapsScroll.get()) s->normalizedPosition({0, 1});
}

void MainMenuScript::ShowMapPanel(engine::GameObject* panel) { ToggleModsPanel(panel); }

void MainMenuScript::MenuPopGoster(engine::GameObject* go) {
    Log::Info("MenuPopGoster");
    // Works by tag, independently of PanellerGizlenecek. Passing null closes the tagged popups
    // without opening another.
    for (auto* p : engine::GameObject::FindGameObjectsWithTag("menupop")) p->SetActive(false);
    if (go) go->SetActive(true);
}

void MainMenuScript::loadKutuScene(const std::string& kutuTipi) {
    // A type outside these four leaves KutuCesidi as it was. "wheel" is such a type: it differs
    // only in the scene picked below.
    if (kutuTipi == "knife") GameState::KutuCesidi = KutuCesidi::Knife;
    else if (kutuTipi == "glove") GameState::KutuCesidi = KutuCesidi::Glove;
    else if (kutuTipi == "spinner") GameState::KutuCesidi = KutuCesidi::Spinner;
    else if (kutuTipi == "booster") GameState::KutuCesidi = KutuCesidi::Booster;
    std::string scene(kutuTipi == "wheel" ? GameState::WheelSceneName : GameState::KutuSceneName);
    // The wheel comes with the economy's later work: until its scene exists the menu stays.
    if (!engine::SceneManager::Exists(scene)) {
        Log::Warning("loadKutuScene: no scene \"" + scene + "\" yet; staying in the menu");
        return;
    }
    // Shown only after the scene is known to exist; with the early return above, the loading panel
    // would otherwise stay over the menu.
    Show(pnlLoading, true);
    engine::SceneManager::LoadScene(scene);
}

void MainMenuScript::LoadScene(const std::string& scene) {
    if (auto* l = LoadingManager::i.get()) {
        l->Text(Tr("txtLoadingWait", "Loading, please wait."));
        l->Goster();
    }
    engine::SceneManager::LoadScene(scene);
}

void MainMenuScript::InfoGoster(const std::string& info, float sure, bool hide) {
    Log::Info("InfoGoster Mainmenu");
    SetText(txtInfo, info);
    Show(goInfo, true);
    // Drops the timer of an earlier message. Without this, a message shown for 3 seconds and
    // replaced after 2 would hide its successor one second later.
    CancelInvoke("infoKapat");
    // With `hide` false, `sure` is ignored and the line stays until infoKapat runs or another
    // message takes its place.
    if (hide) Invoke([this] { infoKapat(); }, sure, "infoKapat");
}

void MainMenuScript::infoKapat() { Show(goInfo, false); }

void MainMenuScript::OnMusicClicked() {
    b_music = !b_music;
    // Saves the flipped flag before the refresh, so the new setting is already stored when
    // MainMenuMusic::RefreshAll runs.
    butonlariGuncelleKaydet();
    MainMenuMusic::RefreshAll();
}

void MainMenuScript::OnFxClicked() {
    b_fx = !b_fx;
    butonlariGuncelleKaydet();
}

void MainMenuScript::OnTutorialHintsClicked() {
    b_hints = !b_hints;
    butonlariGuncelleKaydet();
}

void MainMenuScript::OnStatsClicked() {
    // Recomputes the figures on each press, so the panel opens with current values; the same press
    // hides it when it is already open.
    StatYukle();
    Show(m_statsPanel, !Shown(m_statsPanel));
}

void MainMenuScript::OnStatsClose() { Show(m_statsPanel, false); }

void MainMenuScript::OnRanksClicked() {
    Log::Info("close cliked.");
    Show(m_ranksPanel, !Shown(m_ranksPanel));
}

void MainMenuScript::OnResetClicked() {
    Log::Warning("OnResetClicked");
    Prefs::FullReset();
    StatYukle();
}

void MainMenuScript::OnExitClicked() {
    // The quit action is a replaceable hook. When none is set, the press only writes the log line.
    if (MainMenuParts::quitApplication) MainMenuParts::quitApplication();
    Log::Info("app quit");
}

void MainMenuScript::On_PrivacyButton() {
    engine::Services::UrlOpener().OpenURL(MainMenuParts::Site() + "/privacy.html");
}

void MainMenuScript::OnVersionNumberClicked() {
    DebugHook::ToggleActive();
    // Copies the flag after the toggle, so touch debugging follows the debug hook instead of
    // keeping a state of its own.
    TouchDebug::DebugActive = DebugHook::DebugActive;
}

void MainMenuScript::OnShareClicked() { Log::Info("shared"); }

void MainMenuScript::ReklamGoster() {
    if (MainMenuParts::showInterstitial) MainMenuParts::showInterstitial();
}

void MainMenuScript::RefreshOnlinePanels() {
    auto* osm = OnlineSayManager::i.get();
    if (!osm) return;
    // The lists are rebuilt on every visit: collect their tiles again.
    osm->InitPanels();
    // InitPanels runs in any case once a manager exists, but the panels are reloaded only when
    // there are online entries to fill them with.
    if (!GameState::dictMapOnline.empty()) osm->ReloadPanels();
}

void MainMenuScript::OnInstallGivewayOfferClicked() {
    Log::Info("OnInstallGivewayOfferClicked");
    auto offer = MainMenuParts::randomOffer ? MainMenuParts::randomOffer() : std::nullopt;
    if (!offer) return;
    // A complete link in the offer takes precedence; otherwise a store link is put together from
    // the Android package name.
    std::string uri = !offer->fullurl.empty() ? offer->fullurl : "market://details?id=" + offer->android_package;
    engine::Services::UrlOpener().OpenURL(uri);
    Log::Warning("uri: " + uri);
}

void MainMenuScript::panelModsRenklerAyarla(bool karart) {
    auto* mods = pnlMods.get();
    // The images sit two levels down, in the first child of the first child. Both child counts are
    // checked before GetChild(0), so an empty panel is left alone.
    if (!mods || mods->transform().childCount() == 0) return;
    auto* first = mods->transform().GetChild(0);
    if (first->childCount() == 0) return;
    auto* inner = &first->GetChild(0)->gameObject();
    // Sets the whole colour, not just the alpha: each image turns white at a quarter opacity when
    // dimmed and at full opacity otherwise, so an individual tint is lost.
    for (auto* img : inner->GetComponentsInChildren<engine::Image>(true)) img->color({1, 1, 1, karart ? 0.25f : 1.0f});
}

// --- algorithms --------------------------------------------------------------------------------

void MainMenuScript::CoinGoster() { SetText(txtCoin, std::to_string(CachedPrefs::GetInt(PInt::coin))); }

// Clones the template row once per entry, in the order given by CasualListOrder. Rows from an
// earlier call are not removed, so a second call would append the whole list again; Start calls it
// once.
void MainMenuScript::panelCasualMapsDuzenle() {
    auto* tmpl = pnlCasualMapItem.get();
    auto* content = pnlCasualMapsContent.get();
    auto* cat = haritaBilgi.get();
    if (!tmpl || !content || !cat) return;
    for (const CasualEntry& e : CasualListOrder(*cat)) {
        auto* go = engine::GameObject::Instantiate(*tmpl, &content->transform());
        auto* item = go->GetComponent<MapItem>();
        if (!item) continue;
        item->Bind();
        // The room name depends on both the map index and the difficulty. It serves as object
        // name, count key and initial label, and is empty when no name can be formed.
        std::string room = GameState::GetServerMapIsim("Casual", "", e.idx, static_cast<int>(e.seviye)).value_or("");
        go->name = "map " + room;
        if (auto* o = item->onlineSay.get()) {
            o->ServerMapIsimKontrol = room;
            if (auto* t = o->txt_onlinesay.get()) t->text(room);
        }
        item->seviye = e.seviye;
        SetText(item->Isim, cat->Isımler[e.idx]);
        MainMenuParts::ShowMapPicture(item->Resim.get(), cat->Resimler[e.idx], cat->Isımler[e.idx]);
        item->MapIdx = e.idx;
        // A row stands for one difficulty, so at most one of the two buttons is visible.
        Show(item->btnEasy, e.seviye == OyunSeviye::Easy);
        Show(item->btnPro, e.seviye == OyunSeviye::Normal);
        go->SetActive(true);
    }
}

// Follows the same steps as the casual list, again appending to whatever the content holds, but
// without a difficulty: 0 is passed in its place.
void MainMenuScript::panelSurfMapDuzenle() {
    auto* tmpl = pnlSurfMapItem.get();
    auto* content = pnlSurfMapsContent.get();
    auto* cat = haritaBilgi.get();
    if (!tmpl || !content || !cat) return;
    for (int idx : SurfListOrder(*cat)) {
        auto* go = engine::GameObject::Instantiate(*tmpl, &content->transform());
        auto* item = go->GetComponent<MapItemSurf>();
        if (!item) continue;
        item->Bind();
        const std::string& name = cat->IsımlerSurf[idx];
        std::string room = GameState::GetServerMapIsim("Surf", "", idx, 0).value_or("");
        go->name = "map " + room;
        if (auto* o = item->onlineSay.get()) {
            // The key for the player count comes from the map's name through SurfCountRoom, unlike
            // the casual rows, where the key equals the room text shown.
            o->ServerMapIsimKontrol = SurfCountRoom(name);
            if (auto* t = o->txt_onlinesay.get()) t->text(room);
        }
        SetText(item->Isim, name);
        MainMenuParts::ShowMapPicture(item->Resim.get(), cat->ResimlerSurf[idx], name);
        item->MapIdx = idx;
        go->SetActive(true);
    }
    if (auto* s = pnlSurfMapsScroll.get()) s->normalizedPosition({0, 1});
}

void MainMenuScript::LoadGameScene() { engine::SceneManager::LoadScene(std::string(GameState::GameSceneName)); }

void MainMenuScript::loadGame() {
    std::string map = GameState::ServerMapIsimGetir();
    Log::Info("map: " + map);
    // With no online entries there is no room to look for, so the game scene is loaded straight
    // away at the end.
    if (!GameState::dictMapOnline.empty()) {
        Log::Info("bulundu: " + map);
        Log::Info("GameState.maxplayer: " + std::to_string(GameState::maxplayer));
        Log::Info("Server dolu " + std::to_string(GameState::maxplayer));
        // The callbacks hold a handle instead of this, because the menu may be destroyed before
        // the lookup answers. get() then yields null and the menu's widgets are not touched.
        engine::Handle<MainMenuScript> self(this);
        InfoServer::ServerForGame(
            map,
            [self](const std::string& text) {
                // Progress messages are shown without a timeout, since the length of the lookup is
                // not known; each one replaces the last.
                if (auto* m = self.get()) m->InfoGoster(RoomLookupText(text), 0, false);
            },
            [self] {
                // Only the loading panel needs the menu. LoadGameScene is static, so the game
                // still starts if the menu has gone by then.
                if (auto* m = self.get()) Show(m->pnlLoading, true);
                LoadGameScene();
            });
        return;
    }
    Show(pnlLoading, true);
    LoadGameScene();
}

// Brings the three toggles' widgets and their stored values in line with the flags. Handlers flip
// a flag and then call this, so it is the one place where these settings are saved.
void MainMenuScript::butonlariGuncelleKaydet() {
    auto tone = [this](const engine::Handle<engine::Image>& h, bool on) {
        if (auto* im = h.get()) {
            engine::Color c = im->color();
            // Keeps the image's tint and changes only its opacity: full when on, ButonPasifAlpha
            // when off.
            im->color({c.r, c.g, c.b, on ? 1.0f : ButonPasifAlpha});
        }
    };
    tone(m_music, b_music);
    tone(m_fx, b_fx);
    // b_hints means disabled, so true is labelled "Off" and coloured with kHintsOff.
    SetText(t_hints, b_hints ? Tr("txtOff", "Off") : Tr("txtOn", "On"));
    if (auto* im = m_hints.get()) im->color(b_hints ? kHintsOff : kHintsOn);
    CachedPrefs::SetString(PString::b_music, CachedPrefs::BoolText(b_music));
    CachedPrefs::SetString(PString::b_fx, CachedPrefs::BoolText(b_fx));
    // The hints setting is written only when it differs from the stored one; the two values above
    // are written on every call.
    if (Prefs::InGameHintsDisabled() != b_hints) Prefs::InGameHintsDisabled(b_hints);
}

void MainMenuScript::StatYukle() {
    // The totals are held as double so that the averages below keep their fraction instead of
    // being cut by integer division.
    double P = CachedPrefs::GetInt(PInt::toplam_puan);
    double G = CachedPrefs::GetInt(PInt::toplam_oyun);
    double T = CachedPrefs::GetInt(PInt::toplam_sure);
    SetText(txtTotalScore, General(P));
    SetText(txtGames, General(G));
    SetText(txtPlayTime, GameManagerHelpers::FormatSeconds(static_cast<int>(T)));
    // The divisor is at least 1, which avoids dividing by zero for a new player. 4500 points in 12
    // games give "375.00"; 0 points in 0 games give "0.00". The score per time unit below works
    // the same way.
    SetText(txtAvgScore, TwoDecimals(P / std::max(G, 1.0)));
    SetText(txtScoreTime, TwoDecimals(P / std::max(T, 1.0)));
}

void MainMenuScript::RefreshGiveaway() {
    Log::Warning("RefreshGiveaway");
    bool android = engine::Input::IsMobilePlatform() || engine::Input::IsEditor();
    Log::Warning(std::string("RefreshGiveaway platform: ") + (android ? "Android" : "desktop"));
    auto offer = MainMenuParts::randomOffer ? MainMenuParts::randomOffer() : std::nullopt;
    // Without an offer, both labels keep the text they already have.
    if (offer) {
        std::string text = TrWith("txtInstallToUnlock", "Install {0} to Unlock", offer->app_name);
        SetText(txtOffer1, text);
        SetText(txtOffer2, text);
    }
    if (!android) {
        Show(pnlGivewayItem, false);
        Show(pnlGivewayItemMarket, false);
        Show(btnGiveaways, false);
        return;
    }
    // On mobile or in the editor, the two offer panels appear only if an offer exists and
    // NubrelInstalled() is false. The desktop branch above hides them regardless, along with the
    // giveaways button.
    bool shown = offer && !GameState::NubrelInstalled();
    Show(pnlGivewayItem, shown);
    Show(pnlGivewayItemMarket, shown);
}

}  // namespace zelto
