// Every text object of the code-built scenes has an entry in the language document, in every
// language, unless it is listed in content/lang/untranslated.txt (texts code sets at run time,
// numbers, names). On failure the missing entries are printed as lines to paste into <en>.
// ZELTO_LANG_DUMP=1 also prints every text object found, by path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SessionFixture.h"
#include "ads/GDPRPanel.h"
#include "app/App.h"
#include "economy/EconomyRegistration.h"
#include "economy/InventoryHelpers.h"
#include "economy/KutuScene.h"
#include "persistence/Prefs.h"
#include "economy/LuckyWheelManager.h"
#include "frontend/LanguageDocument.h"
#include "frontend/LanguagePicker.h"
#include "frontend/LanguageSystem.h"
#include "frontend/Managers.h"
#include "frontend/OptionsIngameManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Services.h"
#include "level/objects/LevelObjectContent.h"
#include "movement/presentation/PresentationContent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/modes/ModeContent.h"
#include "shared/GameState.h"

namespace {
using namespace engine;

// Names (a trailing * matches any ending) of texts that are not interface wording.
std::vector<std::string> Untranslated() {
    std::ifstream in(SceneLoader::ContentPath("lang/untranslated.txt"));
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

bool Matches(const std::string& name, const std::vector<std::string>& patterns) {
    for (const auto& p : patterns) {
        if (!p.empty() && p.back() == '*' ? name.rfind(p.substr(0, p.size() - 1), 0) == 0 : name == p) return true;
    }
    return false;
}

bool UnderRoot(GameObject& go, const std::string& root) {
    Transform* t = &go.transform();
    while (t->parent()) t = t->parent();
    return t->gameObject().name == root;
}

class LanguageCoverage : public sessiontest::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        zelto::RegisterEconomy();
        zelto::RegisterLevelObjectContent();
        zelto::RegisterModeContent();
        zelto::RegisterPresentationContent();
        zelto::app::RegisterScenes();
        // RegisterEconomy registers the case screen once per process; an earlier suite's reset forgot it.
        SceneManager::Register(std::string(zelto::GameState::KutuSceneName), zelto::BuildKutuScene);
        RegisterMap("gameHighline");
        zelto::GameState::ParkourMap = zelto::ParkourMap::Highline;
    }
    struct Found {
        std::vector<std::string> keys;  // most specific first
        std::string key;                // the one the document has, else ""
        std::string text;
    };
    // Every text object of the loaded scenes, by path.
    void Gather(const std::string& scene, const zelto::LanguageDocument& doc, std::map<std::string, Found>& found) {
        auto add = [&](GameObject* go) {
            if (go->destroyed()) return;
            // The developer menu's own rows stay English; the panels it hosts are the game's.
            if (scene == "mainmenu" && (UnderRoot(*go, "DevMenu") || UnderRoot(*go, "Main Camera"))) return;
            for (auto* t : go->GetComponents<Text>())
                found.emplace(UI::PathOf(*go), Found{zelto::LanguageSystem::KeyCandidates(*go),
                                                     zelto::LanguageSystem::KeyFor(*go, doc), t->text()});
        };
        for (auto* s : SceneManager::LoadedScenes())
            for (auto* go : s->Objects()) add(go);
        for (auto* go : SceneManager::DontDestroyScene().Objects()) add(go);
    }
};

// Names the engine's helpers give many labels: such a label is proposed as "Parent.Name".
bool SharedName(const std::string& n) {
    static const std::set<std::string> shared = {"Text", "Label", "Title", "Header", "Caption", "Placeholder", "Hint"};
    return shared.count(n) > 0;
}

TEST_F(LanguageCoverage, EveryTextOfTheCodeBuiltScenesHasAnEntry) {
    std::string error;
    auto doc = zelto::LanguageDocument::Load(SceneLoader::ContentPath("lang/language.xml"), error);
    ASSERT_TRUE(doc) << error;
    std::map<std::string, Found> found;
    EnterGame();
    Frames(5);
    Gather("game2", *doc, found);
    // "preinit" and "init" bring the persistent loading screen ("DontDestroys"); "init" is read
    // before its sign-in (0.1 s) moves on to the menu.
    for (const char* scene : {"preinit", "init", "kutu", "wheel", "servers", "mainmenu"}) {
        ASSERT_NE(SceneManager::LoadSceneImmediate(scene), nullptr) << scene;
        Frames(std::string(scene) == "init" ? 2 : 5);
        Gather(scene, *doc, found);
    }
    // The consent panel lives on its own process-long canvas (built hidden by the ads start-up).
    ASSERT_NE(zelto::BuildGDPRPanel(), nullptr);
    Frames(1);
    Gather("gdpr", *doc, found);
    // The popups the menu builds hidden and the screens above are in the walk, or their texts go unchecked.
    for (const char* under : {"MainMenu/ShopPanel/", "MainMenu/InventoryPanel/", "MainMenu/QuestPanel/",
                              "DailyRewardsCanvas/pnlDailyRewards/", "MainMenu/pnlBoosterPop/",
                              "WheelCanvas/SidePanel/", "GDPRCanvas/CanvasGdpr/PanelGdprDenied/"}) {
        bool reached = false;
        for (auto& entry : found) reached = reached || entry.first.rfind(under, 0) == 0;
        EXPECT_TRUE(reached) << "no text found under " << under;
    }
    auto skip = Untranslated();
    std::map<std::string, std::string> missing;  // proposed entry -> text
    for (auto& [path, f] : found) {
        bool has = false, skipped = false;
        for (auto& k : f.keys) {
            has = has || doc->HasKey(k);
            skipped = skipped || Matches(k, skip);
        }
        if (std::getenv("ZELTO_LANG_DUMP"))
            std::cout << path << "\t" << f.text << (has ? "" : skipped ? "\t(skipped)" : "\t(MISSING)") << "\n";
        // The English entry is the scene's own wording, so English players see what was built.
        if (!f.key.empty()) EXPECT_EQ(*doc->Entry("en", f.key), f.text) << path;
        if (has || skipped) continue;
        const std::string& own = f.keys.back();
        std::string key = SharedName(own) && f.keys.size() > 1 ? f.keys[f.keys.size() - 2] : own;
        missing.emplace(key, f.text);
    }
    std::string lines;
    for (auto& [key, text] : missing) lines += "    <" + key + ">" + text + "</" + key + ">\n";
    EXPECT_EQ(lines, "") << "text objects without an entry in content/lang/language.xml (or a line in "
                            "content/lang/untranslated.txt):\n"
                         << lines;
}

// A player in the game scene opens the options, picks Turkish, and the HUD, the options and the
// scoreboard read Turkish at once; the choice is stored.
TEST_F(LanguageCoverage, LanguageSwitchedToTurkishShowsTurkishLabels) {
    zelto::InstallLanguageSystems();
    engine::Services::InstallFakes().deviceLanguage->code = "en";
    EnterGame();
    Frames(2);
    auto text = [](const char* path) {
        for (auto* go : GameObject::FindAll(true))
            if (UI::PathOf(*go) == path) return go->GetComponent<Text>()->text();
        return std::string("<none>");
    };
    ASSERT_EQ(text("HUD/ScoreText/Caption"), "SCORE");
    // Where the options panel hosts it.
    GameObject* box = nullptr;
    for (auto* go : GameObject::FindAll(true))
        if (UI::PathOf(*go) == "OptionsCanvas/PanelOptionsIngame/Box") box = go;
    ASSERT_NE(box, nullptr);
    zelto::BuildLanguagePicker(&box->transform());
    zelto::OptionsIngameManager::i->ShowOptions();
    std::string why;
    ASSERT_TRUE(UI::Click("BtnLang_tr", why)) << why;
    EXPECT_EQ(text("HUD/ScoreText/Caption"), "SKOR");
    EXPECT_EQ(text("Player/PlayerCanvas/SpeedText/Caption"), "HIZ");
    EXPECT_EQ(text("OptionsCanvas/PanelOptionsIngame/Box/BtnResume/Text"), "DEVAM");
    EXPECT_EQ(text("ScoreboardCanvas/ScoreBoard/ScoreboardButtons/BtnTryAgain/Text"), "TEKRAR DENE");
    EXPECT_EQ(Preferences::Store().GetString("GameLang", ""), "tr");
    EXPECT_EQ(Preferences::Store().GetInt("GameLangId", -1), 1);
    engine::Services::Reset();
}

// The text of the first text object named `name` (inactive ones too).
std::string TextOf(const char* name) {
    for (auto* go : GameObject::FindAll(true))
        if (go->name == name)
            if (auto* t = go->GetComponent<Text>()) return t->text();
    return "<none>";
}

// A first start on a Turkish device straight into the menu: the labels the menu's code sets in
// the same frame the language is first stored read Turkish too, and all of them follow a switch
// back to English.
TEST_F(LanguageCoverage, TheMenuFollowsTheDeviceLanguageAtFirstStartAndASwitchBack) {
    zelto::InstallLanguageSystems();
    engine::Services::InstallFakes().deviceLanguage->code = "tr";
    ASSERT_FALSE(Preferences::Store().HasKey("GameLang"));
    ASSERT_NE(SceneManager::LoadSceneImmediate("mainmenu"), nullptr);
    Frames(3);
    EXPECT_EQ(TextOf("txtNavPlay"), "OYNA");
    EXPECT_EQ(TextOf("txtNavStats"), "İSTATİSTİKLER");
    EXPECT_EQ(TextOf("txtHints"), "Açık");
    EXPECT_EQ(TextOf("txtRankName"), "Rütbesiz");
    EXPECT_EQ(TextOf("txt180Btn"), "Kapalı");
    EXPECT_EQ(TextOf("txtShadows"), "Gölgeler Açık");
    zelto::Managers::TranslateManager()->ChangeLang(0);
    EXPECT_EQ(TextOf("txtNavPlay"), "PLAY");
    EXPECT_EQ(TextOf("txtHints"), "On");
    EXPECT_EQ(TextOf("txtRankName"), "Unranked");
    EXPECT_EQ(TextOf("txt180Btn"), "Off");
    EXPECT_EQ(TextOf("txtShadows"), "Shadows On");
    engine::Services::Reset();
}

// A Turkish player opens the wheel: the words its code sets (the turn button in both states,
// the play-time line, the tile faces) read Turkish, with the time where Turkish puts it.
TEST_F(LanguageCoverage, TheWheelsCodeSetTextsFollowTurkish) {
    zelto::InstallLanguageSystems();
    Preferences::Store().SetString("GameLang", "tr");
    Preferences::Store().SetInt("GameLangId", 1);
    zelto::InventoryHelpers::WheelCredit(0);
    zelto::Prefs::FreeWheelSpended(true);
    zelto::Prefs::LuckyWheelTimer(1200 - 75);
    ASSERT_NE(SceneManager::LoadSceneImmediate("wheel"), nullptr);
    Frames(3);
    EXPECT_EQ(TextOf("txtDescription"), "Çarkı çevirmek için 01:15 dakika daha oynamalısın.");
    EXPECT_EQ(TextOf("txtDilim1"), "BIÇAK");    // segment 1 of the shipped wheel: knife
    EXPECT_EQ(TextOf("txtDilim3"), "ELDİVEN");  // glove
    EXPECT_EQ(TextOf("txtDilim5"), "SPİNNER");  // spinner
    EXPECT_EQ(TextOf("txtDilim0"), "100 ZP");
    ASSERT_NE(zelto::LuckyWheelManager::i.get(), nullptr);
    EXPECT_EQ(zelto::LuckyWheelManager::i->txtBtnTurn->text(), "ÇARK HAKKIN YOK");
    zelto::InventoryHelpers::WheelCredit(2);
    zelto::LuckyWheelManager::i->BtnKutuAcYenile();
    EXPECT_EQ(zelto::LuckyWheelManager::i->txtBtnTurn->text(), "ÇARKI ÇEVİR");
}

// "init" cycles its loading word in the player's language, with the English cycle's dots.
TEST_F(LanguageCoverage, TheInitLoadingTextCyclesInTurkish) {
    zelto::InstallLanguageSystems();
    auto fakes = engine::Services::InstallFakes();
    fakes.deviceLanguage->code = "tr";
    fakes.signIn->holdResults = true;
    ASSERT_NE(SceneManager::LoadSceneImmediate("preinit"), nullptr);  // stores the language
    Frames(1);
    ASSERT_NE(SceneManager::LoadSceneImmediate("init"), nullptr);
    Frames(1);
    EXPECT_EQ(TextOf("txt_loading"), "yükleniyor");
    std::vector<std::string> seen{TextOf("txt_loading")};
    for (int frame = 0; frame < 25; ++frame) {  // the sign-in at 0.1 s, then a step every 0.1 s
        Frames(1);
        if (TextOf("txt_loading") != seen.back()) seen.push_back(TextOf("txt_loading"));
    }
    ASSERT_GE(seen.size(), 5u);
    seen.resize(5);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"yükleniyor", "yükleniyor.", "yükleniyor..", "yükleniyor...", "yükleniyor"}));
    engine::Services::Reset();
}

// Each entry is in every language of the document, so no label is left in another language.
TEST(LanguageDocumentContent, EveryEntryIsInEveryLanguage) {
    std::string error;
    auto doc = zelto::LanguageDocument::Load(SceneLoader::ContentPath("lang/language.xml"), error);
    ASSERT_TRUE(doc) << error;
    ASSERT_GE(doc->languages.size(), 2u);
    EXPECT_EQ(doc->languages[0].code, "en");
    for (const auto& l : doc->languages)
        for (const auto& key : doc->keys) EXPECT_TRUE(l.entries.count(key)) << l.code << " lacks " << key;
}

}  // namespace
