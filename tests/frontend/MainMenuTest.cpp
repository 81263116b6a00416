// The game's main menu through its real widgets: mode, map and difficulty into GameState and the
// game scene, back after the run; the list orders; the music switch; the case links; the room
// lookup before a game; the support mail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SessionFixture.h"
#include "app/App.h"
#include "app/StateBinding.h"
#include "economy/EconomyRegistration.h"
#include "frontend/MainMenuMusic.h"
#include "frontend/MainMenuParts.h"
#include "frontend/MainMenuScript.h"
#include "frontend/MapItem.h"
#include "online/OnlineInfo.h"
#include "level/objects/LevelObjectContent.h"
#include "movement/presentation/PresentationContent.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/net/SocketIO.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "session/modes/ModeContent.h"
#include "shared/ConfigApi.h"
#include "shared/GameState.h"
#include "shared/HaritaBilgi.h"
#include "shared/MapCatalogue.h"
#include "support/ServiceProcess.h"

namespace {
using namespace engine;
using zelto::GameState;
using zelto::MainMenuScript;

// The menu tests share this setup: content and scenes are registered for each test, but no scene
// is loaded, so a test can swap the catalogue or the service address first and then call OpenMenu.
// From there Click drives the widgets, and the results are read from GameState, from the bound
// state or from the panels themselves.
class MainMenu : public sessiontest::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        GameState::Paused = false;
        zelto::RegisterEconomy();
        zelto::RegisterLevelObjectContent();
        zelto::RegisterModeContent();
        zelto::RegisterPresentationContent();
        zelto::app::RegisterScenes();
        RegisterMap(std::string(GameState::CasualCompetitiveSceneName));
    }
    void TearDown() override {
        // MapCatalogue::Path is static and UseCatalogue may have pointed it at a temporary file.
        // Without this reset a later test in the process would build its lists from that file.
        zelto::MapCatalogue::Path = std::filesystem::path(ZELTO_CONTENT_DIR) / "catalogue" / "maps.json";
        zelto::MapCatalogue::Forget();
        SessionFixture::TearDown();
    }
    // May be called again within a test to get a freshly loaded menu. A failed ASSERT leaves only
    // this helper and the calling test runs on, so a null MainMenuScript::i can still be met
    // there.
    void OpenMenu() {
        ASSERT_NE(SceneManager::LoadSceneImmediate("mainmenu"), nullptr);
        Frames(5);
        ASSERT_NE(MainMenuScript::i.get(), nullptr);
    }
    // The target may be a button's name, such as "BtnMenu", or a name such as "OnCasualClicked".
    // On failure UI::Click puts the reason in why, which goes into the message.
    void Click(const std::string& target) {
        std::string why;
        ASSERT_TRUE(UI::Click(target, why)) << target << ": " << why;
    }
    static std::string Active() {
        Scene* s = SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    // dump() would put quotes around a string, so strings are taken bare. Other values come as
    // their JSON text: an index of 1 reads "1" and a false flag "false".
    static std::string State(const std::string& key) {
        auto v = zelto::StateBinding::Get(key);
        return v ? (v->is_string() ? v->get<std::string>() : v->dump()) : "";
    }
    // Names of the entries under a list's content, in their order.
    static std::vector<std::string> Entries(const engine::Handle<GameObject>& content) {
        std::vector<std::string> out;
        if (auto* c = content.get())
            for (int k = 0; k < c->transform().childCount(); ++k)
                out.push_back(c->transform().GetChild(k)->gameObject().name);
        return out;
    }
    // Call this before OpenMenu, because the lists are checked as the menu built them on loading.
    // The temporary stream closes at the end of its statement, so the file is complete before Path
    // names it.
    void UseCatalogue(const std::string& json) {
        std::string path = ::testing::TempDir() + "menu-maps.json";
        std::ofstream(path) << json;
        zelto::MapCatalogue::Path = path;
        zelto::MapCatalogue::Forget();
    }
};

TEST_F(MainMenu, CasualMapAndDifficultyStartTheGameThenTheRunEndReturnsToTheMenu) {
    OpenMenu();
    const auto& names = zelto::MapCatalogue::Default().Isımler;
    // The test plays names[1], so its index 1 differs from a mapIdx that was left at zero.
    ASSERT_GT(names.size(), 2u);
    Click("OnCasualClicked");
    Frames(2);
    ASSERT_TRUE(MainMenuScript::i->pnlCasualMaps->activeInHierarchy());
    EXPECT_FALSE(MainMenuScript::i->pnlMods->activeSelf());
    // The Pro entry of the second map.
    Click("map Casual-" + names[1] + "-Normal");
    Frames(3);
    EXPECT_EQ(Active(), "game2");
    EXPECT_EQ(State("OyunMode"), "Casual");
    EXPECT_EQ(State("mapIdx"), "1");
    // The entry with the Pro badge carries the difficulty Normal, in its object name as well as in
    // the state.
    EXPECT_EQ(State("OyunSeviye"), "Normal");
    EXPECT_EQ(State("randomMap"), "false");
    // The start comes some frames after the scene change. The loop stops at the first frame that
    // has it and gives up after ten; the ASSERT then reports the failure.
    for (int k = 0; k < 10 && !GameState::gameStarted; ++k) Frames(1);
    ASSERT_TRUE(GameState::gameStarted);
    // The room name joins mode, map and difficulty, which is the entry's object name without its
    // "map " prefix.
    EXPECT_EQ(GameState::ServerMapIsimGetir(), "Casual-" + names[1] + "-Normal");

    // The run ends with a fall; the scoreboard's menu button brings the menu back, rebuilt.
    gm().Olay_OyuncuDustu(nullptr, {});
    // The scoreboard's buttons come up only some time after the fall, so an immediate click on
    // BtnMenu would fail.
    Seconds(3);
    Click("BtnMenu");
    Frames(5);
    EXPECT_EQ(Active(), "mainmenu");
    ASSERT_NE(MainMenuScript::i.get(), nullptr);
    EXPECT_TRUE(MainMenuScript::i->pnlMods->activeSelf());
    // Each map has an Easy and a Normal entry. Since maps without a picture get no entry, the
    // count also requires a picture for each Casual map in the catalogue.
    EXPECT_EQ(Entries(MainMenuScript::i->pnlCasualMapsContent).size(), 2 * names.size());
}

TEST_F(MainMenu, ListsFollowTheCatalogue) {
    std::string surf;
    for (int k = 0; k < 25; ++k)
        surf += std::string(k ? "," : "") + R"({"name":"S)" + std::to_string(k) + R"(","picture":"p"})";
    // B has no picture, so it gets no entry, yet it still occupies index 1 and C stays at index 2.
    UseCatalogue(R"({"casual":[{"name":"A","picture":"a"},{"name":"B"},{"name":"C","picture":"c"}],"surf":[)" + surf +
                 "]}");
    OpenMenu();
    // The order is by difficulty first: the Easy entries of all listed maps, then the Normal ones.
    EXPECT_EQ(Entries(MainMenuScript::i->pnlCasualMapsContent),
              (std::vector<std::string>{"map Casual-A-Easy", "map Casual-C-Easy", "map Casual-A-Normal",
                                        "map Casual-C-Normal"}));
    // Indices from ten up come first, counting down, and the first ten follow, counting up. With
    // 25 maps that is 24 to 10, then 0 to 9.
    std::vector<std::string> want;
    for (int k = 24; k >= 10; --k) want.push_back("map Surf-S" + std::to_string(k));
    for (int k = 0; k <= 9; ++k) want.push_back("map Surf-S" + std::to_string(k));
    EXPECT_EQ(Entries(MainMenuScript::i->pnlSurfMapsContent), want);
    // An entry goes on to its own map: the badge, the label's room and the index.
    auto* pro = &MainMenuScript::i->pnlCasualMapsContent->transform().Find("map Casual-C-Normal")->gameObject();
    ASSERT_NE(pro, nullptr);
    auto* item = pro->GetComponent<zelto::MapItem>();
    // MapIdx is the position in the catalogue, not in the list: this entry is the fourth of the
    // list but holds 2.
    EXPECT_EQ(item->MapIdx, 2);
    EXPECT_TRUE(item->btnPro->activeSelf());
    EXPECT_FALSE(item->btnEasy->activeSelf());
    EXPECT_EQ(item->onlineSay->ServerMapIsimKontrol, "Casual-C-Normal");
    auto* s3 = MainMenuScript::i->pnlSurfMapsContent->transform()
                   .Find("map Surf-S3")
                   ->gameObject()
                   .GetComponent<zelto::MapItemSurf>();
    // The room used for the count and the text on the label differ: the room is "Parkour-SurfS3"
    // while the player reads "Surf-S3".
    EXPECT_EQ(s3->onlineSay->ServerMapIsimKontrol, "Parkour-SurfS3");
    EXPECT_EQ(s3->onlineSay->txt_onlinesay->text(), "Surf-S3");
    Click("OnSurfClicked");
    Click("map Surf-S3");
    Frames(3);
    EXPECT_EQ(GameState::OyunMode, zelto::OyunMode::Surf);
    // S3 stands nineteenth in the list, after the fifteen entries 24 to 10 and then 0, 1 and 2, so
    // an index taken from the list position would give 18 instead of 3.
    EXPECT_EQ(GameState::mapIdx, 3);
}

// The order functions need nothing but a HaritaBilgi, whose name and picture lists are parallel:
// the same index means the same map.
TEST(MainMenuLists, OrdersWithoutAScene) {
    zelto::HaritaBilgi h;
    h.Isımler = {"A", "B", "C"};
    h.Resimler = {"", "b", "c"};
    EXPECT_EQ(zelto::CasualListOrder(h), (std::vector<zelto::CasualEntry>{{1, zelto::OyunSeviye::Easy},
                                                                          {2, zelto::OyunSeviye::Easy},
                                                                          {1, zelto::OyunSeviye::Normal},
                                                                          {2, zelto::OyunSeviye::Normal}}));
    // Fewer than ten Surf maps: only the first run of indices; a map without picture is left out.
    h.IsımlerSurf = {"a", "b", "c", "d"};
    h.ResimlerSurf = {"x", "x", "", "x"};
    // Index 2 is dropped and the gap stays, so the last map is still 3 and an entry leads to the
    // right map.
    EXPECT_EQ(zelto::SurfListOrder(h), (std::vector<int>{0, 1, 3}));
    h.IsımlerSurf.assign(12, "m");
    h.ResimlerSurf.assign(12, "x");
    // Twelve maps are just enough for both runs: 11 and 10 counting down, then 0 to 9 counting up.
    EXPECT_EQ(zelto::SurfListOrder(h), (std::vector<int>{11, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A "Surf" at the end of the name moves to the front instead of appearing twice; a name
    // without it just gets the prefix.
    EXPECT_EQ(zelto::SurfCountRoom("MoodSurf"), "Parkour-SurfMood");
    EXPECT_EQ(zelto::SurfCountRoom("Ski"), "Parkour-SurfSki");
}

// The first click must switch music off and the hint click must give "Off", so the test relies on
// both being on at the start.
TEST_F(MainMenu, MusicSwitchPausesTheMenuMusicAtOnceAndIsStored) {
    OpenMenu();
    auto* music = GameState::mainMenuMusic.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->audioSource->isPlaying());
    Click("OnMusicClicked");
    // No frame runs between the click and this check, so the handler itself has to pause the
    // source.
    EXPECT_FALSE(music->audioSource->isPlaying());
    // The setting is stored as text with a capital letter, "True" or "False".
    EXPECT_EQ(zelto::CachedPrefs::GetString(zelto::PString::b_music), "False");
    EXPECT_FLOAT_EQ(MainMenuScript::i->m_music->color().a, MainMenuScript::i->ButonPasifAlpha);
    Click("OnMusicClicked");
    EXPECT_TRUE(music->audioSource->isPlaying());
    EXPECT_EQ(zelto::CachedPrefs::GetString(zelto::PString::b_music), "True");
    // Hints: "Off" on grey while hints are disabled.
    Click("OnTutorialHintsClicked");
    EXPECT_EQ(MainMenuScript::i->t_hints->text(), "Off");
    EXPECT_EQ(MainMenuScript::i->m_hints->color(), MainMenuScript::kHintsOff);
    // One music object for the process: a new visit keeps it.
    ASSERT_NE(SceneManager::LoadSceneImmediate("mainmenu"), nullptr);
    Frames(3);
    // The same pointer shows that the old object survived the scene load; the count below catches
    // a second one created beside it.
    EXPECT_EQ(GameState::mainMenuMusic.get(), music);
    EXPECT_EQ(GameObject::FindObjectsOfType<zelto::MainMenuMusic>().size(), 1u);
}

TEST_F(MainMenu, CaseLinksSetTheKindAndTheWheelKeepsIt) {
    OpenMenu();
    struct Case {
        const char* kind;
        zelto::KutuCesidi want;
        const char* scene;
    } cases[] = {{"knife", zelto::KutuCesidi::Knife, "kutu"},
                 {"glove", zelto::KutuCesidi::Glove, "kutu"},
                 {"spinner", zelto::KutuCesidi::Spinner, "kutu"},
                 {"booster", zelto::KutuCesidi::Booster, "kutu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        OpenMenu();
        // The kind is preset to something other than the wanted one, so a link that sets nothing
        // can't pass on an old value.
        GameState::KutuCesidi = zelto::KutuCesidi::Glove;
        if (c.want == zelto::KutuCesidi::Glove) GameState::KutuCesidi = zelto::KutuCesidi::Knife;
        MainMenuScript::i->loadKutuScene(c.kind);
        // The kind is set within the call itself, while the scene change is checked only after
        // frames have run.
        EXPECT_EQ(GameState::KutuCesidi, c.want);
        Frames(2);
        EXPECT_EQ(Active(), c.scene);
    }
    OpenMenu();
    GameState::KutuCesidi = zelto::KutuCesidi::Spinner;
    // Earlier messages are dropped so that the log check below can match only this call.
    Log::ClearCaptured();
    MainMenuScript::i->loadKutuScene("wheel");
    Frames(2);
    EXPECT_EQ(GameState::KutuCesidi, zelto::KutuCesidi::Spinner);
    // With no wheel scene the link must leave the player in the menu and say so in the log.
    if (!SceneManager::Exists("wheel")) {
        EXPECT_EQ(Active(), "mainmenu");
        EXPECT_TRUE(Logged("no scene \"wheel\" yet"));
    }
}

TEST_F(MainMenu, EscapeTogglesQuitOnTheModesElseReturnsToThem) {
    OpenMenu();
    auto* m = MainMenuScript::i.get();
    auto keys = std::make_shared<ScriptedInput>();
    Input::AddSource(keys);
    // Press and release fall in separate frames, so each call counts as one new key press.
    auto escape = [&] {
        keys->Key(KeyCode::Escape, true);
        Frames(1);
        keys->Key(KeyCode::Escape, false);
        Frames(1);
    };
    Click("OnSurfClicked");
    escape();
    EXPECT_TRUE(m->pnlMods->activeSelf());
    EXPECT_FALSE(m->pnlSurfMaps->activeSelf());
    EXPECT_FALSE(m->pnlQuit->activeSelf());
    // Back on the modes, the first Escape shows the quit question and the second hides it.
    for (bool shown : {true, false}) {
        escape();
        EXPECT_EQ(m->pnlQuit->activeSelf(), shown);
    }
    // An open popup closes through its own close button, and the quit question stays away.
    if (GameObject* update = GameObject::Find("PanelUpdateKontrol")) update->SetActive(false);
    Click("OnStatsClicked");
    Frames(1);
    // Without this check the test below could pass on a panel that had not opened.
    ASSERT_TRUE(m->m_statsPanel->activeSelf());
    escape();
    EXPECT_FALSE(m->m_statsPanel->activeSelf());
    EXPECT_FALSE(m->pnlQuit->activeSelf());
    Input::RemoveSource(keys);
}

// Spaces become %20, since mail programs may show a plus sign as it is. A real plus must be
// escaped as well: the id "ab+12" becomes "ab%2B12". Line breaks are CR LF, hence %0D%0A.
TEST(SupportMail, TitleAndBodyEscapedWithSpacesAsPercent20) {
    EXPECT_EQ(zelto::SupportMailLink("help@zelto.example", "ab+12"),
              "mailto:help@zelto.example?subject=Zelto%20Support%20Request%20-%20ab%2B12"
              "&body=Hi%2C%20%0D%0A%0D%0AI%20have%20a%20problem%20with%20zelto.%20%0D%0A%0D%0A%20Player%20ID%3A%20"
              "ab%2B12%20%0D%0A%0D%0A%20%0D%0A%0D%0A%20");
}

// The room lookup before a game, against the real information service.
class MainMenuLookup : public MainMenu {
protected:
    // Call this when the service is ready, as the address comes from it, and before OpenMenu, so
    // that the menu already asks the test's service.
    void InfoBase(const std::string& base) {
        engine::Settings::Declare("infoBase", base, "test");
        std::string err;
        engine::Settings::Set("infoBase", base, "test", err);
        zelto::ConfigApi::ResetForTests();
    }
};

TEST_F(MainMenuLookup, WithCountsTheRoomsServerIsLookedUpFirst) {
    if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
    e2e::Service svc({"--server-name", "eu-1"});
    ASSERT_TRUE(svc.ready());
    InfoBase(svc.HttpBase());
    OpenMenu();
    // The count is for another room than the one clicked: the lookup must run even though the test
    // sets no count for Parkour-Airdrop.
    GameState::dictMapOnline["Surf-Ski"] = 2;
    Click("OnParkourPanelClicked");
    Click("map Parkour-Airdrop");
    // The answer comes over the network at no fixed frame, so the test waits for the scene with a
    // limit.
    ASSERT_TRUE(e2e::Pump([] { return Active() == "game2"; }, 10));
    EXPECT_TRUE(Logged("bulundu: Parkour-Airdrop"));
    EXPECT_EQ(GameState::ServerName, "eu-1");
    EXPECT_EQ(GameState::ServerURL, svc.SocketUrl() + "/socket.io/?EIO=4&transport=websocket");
}

TEST_F(MainMenuLookup, AFullRoomLeavesThePlayerInTheMenuWithTheText) {
    if (!e2e::Service::Available()) GTEST_SKIP() << e2e::Service::kSkipMessage;
    const std::string docs = ::testing::TempDir() + "menu-docs-full";
    std::filesystem::create_directories(docs);
    { std::ofstream(docs + "/zelto-config.json") << R"({"maxplayer": 1})"; }
    // With maxplayer at 1 in the served config, the one player joined below already fills the
    // room.
    e2e::Service svc({"--docs-dir", docs});
    ASSERT_TRUE(svc.ready());
    InfoBase(svc.HttpBase());
    auto* sock = GameObject::Create("other")->AddComponent<SocketIO>();
    // OpenMenu loads a scene later, and the other player's socket has to outlive that load to keep
    // its place in the room.
    GameObject::DontDestroyOnLoad(&sock->gameObject());
    sock->address(svc.SocketUrl());
    // Joining waits for the server's "register" event, and the handlers are set before Connect so
    // that no event is missed.
    sock->On("register", [sock](const OrderedJson&) { sock->Emit("joinroom", {{"room", "Speedrun-Go"}}); });
    bool joined = false;
    sock->On("connectToRoom", [&](const OrderedJson&) { joined = true; });
    sock->Connect();
    ASSERT_TRUE(e2e::Pump([&] { return joined; }, 5));

    OpenMenu();
    GameState::dictMapOnline["Speedrun-Go"] = 1;
    Click("OnSpeedrunPanelClicked");
    Click("map Speedrun-Go");
    auto* m = MainMenuScript::i.get();
    ASSERT_TRUE(e2e::Pump([m] { return m->txtInfo->text() == "All servers full for Speedrun-Go"; }, 10))
        << m->txtInfo->text();
    // The text alone doesn't prove that the player stays, so a little more time is given for a
    // wrong scene change to show.
    e2e::PumpFor(0.2);
    EXPECT_EQ(Active(), "mainmenu");
    EXPECT_TRUE(m->goInfo->activeSelf());
}

}  // namespace

namespace {
// Every popup the menu opens takes the pointer over the whole screen: a press where a mode tile
// sits reaches the popup, never the tile under it.
TEST_F(MainMenu, TheOptionsPanelIsAboveEverythingTheMenuDraws) {
    OpenMenu();
    // The update notice is a popup of its own (shown by the update check, not by the menu).
    if (GameObject* update = GameObject::Find("PanelUpdateKontrol")) update->SetActive(false);
    // A mode tile of the menu's canvas, the server panel's and the join-by-code canvas's buttons.
    for (const char* name : {"btnModeParkour", "btnProbeServers", "btnJoinByCode"}) {
        GameObject* under = GameObject::Find(name);
        ASSERT_NE(under, nullptr) << name;
        Rect r = under->GetComponent<RectTransform>()->GetWorldRect();
        const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        // Before the popup opens, the button itself must be hit at its centre; otherwise missing
        // it later would prove nothing.
        ASSERT_EQ(UI::Raycast(centre).target, under) << name;
        Click("OnOptionsClicked");
        Frames(2);
        UI::RaycastHit hit = UI::Raycast(centre);
        // A ray that hit nothing would also differ from the button, so a hit graphic is required
        // first.
        ASSERT_NE(hit.graphic, nullptr) << name;
        EXPECT_NE(hit.target, under) << name;
        EXPECT_NE(UI::PathOf(*hit.graphic).find("PanelOptions"), std::string::npos) << UI::PathOf(*hit.graphic);
        // The next button needs a menu without the options panel, and the reload can bring the
        // update notice back, so it is hidden again.
        OpenMenu();
        if (GameObject* update = GameObject::Find("PanelUpdateKontrol")) update->SetActive(false);
    }
}
}  // namespace
