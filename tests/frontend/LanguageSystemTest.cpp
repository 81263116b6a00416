// The language system on small documents: first-start choice, switching, markup, refusals and
// texts that appear after the first pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <string>

#include "frontend/LanguageDocument.h"
#include "frontend/LanguagePicker.h"
#include "frontend/LanguageSystem.h"
#include "frontend/Managers.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"

namespace {
using namespace engine;
using zelto::CachedPrefs;
using zelto::LanguageSystem;

// English is at index 0 and Turkish at 1, the numbers that ChangeLang and GameLangId work with.
// OnlyEn is missing from Turkish alone, while the scene's Unlisted label has no entry in either
// language; the two cases are handled differently.
const char* kEnTr = R"(<?xml version="1.0" encoding="UTF-8"?>
<language>
  <en><txtPlay>PLAY</txtPlay><txtGo><b>GO</b> now</txtGo><BtnOk.Text>OK</BtnOk.Text><OnlyEn>only</OnlyEn>
      <LanguageName>English</LanguageName></en>
  <tr><txtPlay>OYNA</txtPlay><txtGo><b>BAŞLA</b> şimdi</txtGo><BtnOk.Text>TAMAM</BtnOk.Text>
      <LanguageName>Türkçe</LanguageName></tr>
</language>)";

// A test sets the stored choice or the device language first and calls Launch afterwards, because
// the language system settles its language when it starts.
class LanguageSystemTest : public zelto::test::GameFixture {
protected:
    LanguageSystemTest() : GameFixture({.ui = true}) {}
    void SetUp() override {
        GameFixture::SetUp();
        fakes_ = Services::InstallFakes();
        dir_ = std::filesystem::temp_directory_path() / ("zelto-lang-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The game is torn down while the fake services and the document folder still exist, in
        // the reverse order of SetUp.
        GameFixture::TearDown();
        Services::Reset();
        std::filesystem::remove_all(dir_);
    }
    std::string Write(const std::string& xml) {
        // The counter gives each document its own file, so a second Launch does not overwrite what
        // an earlier scene reads when it is loaded again.
        auto p = dir_ / ("doc" + std::to_string(files_++) + ".xml");
        std::ofstream(p) << xml;
        return p.string();
    }
    // A scene with texts named `names` (the texts read "scene <name>"), one inactive, and a language
    // system reading `xml`; runs one frame so it starts.
    Scene* Launch(const std::string& xml, const std::string& sceneName = "s") {
        std::string path = Write(xml);
        // The path is captured by value because the scene can be built again long after Launch has
        // returned, as when "a" is reloaded by name.
        SceneManager::Register(sceneName, [path](Scene& s) {
            GameObject* canvas = UI::CreateCanvas("Canvas");
            for (const char* n : {"txtPlay", "txtGo", "OnlyEn", "Unlisted"})
                UI::CreateLabel(n, &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {100, 20}, std::string("scene ") + n,
                                14);
            GameObject* ok = UI::CreateAnchored("BtnOk", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {100, 20});
            UI::CreateLabel("Text", &ok->transform(), {0.5f, 0.5f}, {0, 0}, {100, 20}, "scene ok", 14);
            GameObject::Find("txtPlay")->SetActive(false);  // inactive texts translate too
            auto* ls = GameObject::CreateIn(s, "LanguageSystem")->AddComponent<LanguageSystem>();
            // Set after AddComponent, which is early enough because the document is read when the
            // system starts, not when it is added.
            ls->xmlLanguage = path;
        });
        Scene* s = SceneManager::LoadSceneImmediate(sceneName);
        Engine::Tick(0.02f);
        return s;
    }
    // Accepts a full path or a bare name, includes inactive objects and answers with the first
    // match, which must carry a Text. With two scenes loaded it sees just one of two equal labels,
    // so the test of two scenes counts them itself.
    static std::string TextOf(const std::string& path) {
        for (auto* go : GameObject::FindAll(true))
            if (UI::PathOf(*go) == path || go->name == path) return go->GetComponent<Text>()->text();
        return "<none>";
    }
    FakeServices fakes_;
    std::filesystem::path dir_;
    int files_ = 0;
    std::string err_;
};

TEST_F(LanguageSystemTest, FirstStartStoresOnlyALanguageTheDocumentHolds) {
    struct Case {
        const char* device;
        const char* xml;
        const char* stored;  // nullptr: nothing stored
        // The language's position in the document; not looked at when nothing is to be stored.
        int index;
    } cases[] = {
        {"de", kEnTr, "en", 0},
        {"tr", kEnTr, "tr", 1},
        {"", kEnTr, "en", 0},
        {"de", "<language><tr><txtPlay>OYNA</txtPlay></tr><fr><txtPlay>JOUER</txtPlay></fr></language>", nullptr, 0},
        {"fr", "<language><tr><txtPlay>OYNA</txtPlay></tr><fr><txtPlay>JOUER</txtPlay></fr></language>", "fr", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("device ") + c.device + ", expecting " + (c.stored ? c.stored : "nothing"));
        Engine::Reset();
        // Without a new store, the code kept by the previous case would count as the player's
        // choice and the device language of this case would be ignored.
        Preferences::Use(nullptr);
        fakes_.deviceLanguage->code = c.device;
        Launch(c.xml);
        if (!c.stored) {
            EXPECT_FALSE(CachedPrefs::HasKey("GameLang"));
            EXPECT_EQ(TextOf("txtPlay"), "scene txtPlay");  // no "en" in the document: the scene's text
            continue;
        }
        // Read past the cache, to show that the choice reached the store. A missing key becomes
        // "-" and fails as a plain mismatch instead of dereferencing an empty optional.
        EXPECT_EQ(CachedPrefs::GetStringUncached("GameLang").value_or("-"), c.stored);
        // The default of -1 tells an index that was never stored from a stored 0.
        EXPECT_EQ(Preferences::Store().GetInt("GameLangId", -1), c.index);
    }
}

TEST_F(LanguageSystemTest, AStoredChoiceOutlivesTheDeviceLanguage) {
    CachedPrefs::SetString(zelto::PString::GameLang, "tr");
    CachedPrefs::SetInt(zelto::PInt::GameLangId, 1);
    // The device disagrees with the stored code, so a Turkish label can only come from the store.
    fakes_.deviceLanguage->code = "en";
    Launch(kEnTr);
    EXPECT_EQ(TextOf("txtPlay"), "OYNA");
    EXPECT_EQ(*CachedPrefs::GetStringUncached("GameLang"), "tr");
}

TEST_F(LanguageSystemTest, ChangeLangRetranslatesEveryLoadedSceneAtOnceAndTheNextLaunchStartsThere) {
    fakes_.deviceLanguage->code = "de";
    // These two launches register the scenes, but each single load replaces the scene before it.
    // Both stand side by side only after the additive load below.
    Launch(kEnTr, "a");
    Launch(kEnTr, "b");
    SceneManager::LoadSceneImmediate("a");  // a single load: "b" goes
    SceneManager::LoadSceneImmediate("b", LoadSceneMode::Additive);
    Engine::Tick(0.02f);
    ASSERT_EQ(LanguageSystem::All().size(), 2u);
    EXPECT_EQ(TextOf("txtPlay"), "PLAY");
    // Counts announcements: two language systems are loaded, yet one switch must notify its
    // listeners once, not once per scene.
    int changed = 0;
    LanguageSystem::LanguageChanged().Add([&] { ++changed; });

    zelto::Managers::TranslateManager()->ChangeLang(1);  // no frame in between
    int turkish = 0;
    // Walks all objects, since each scene has its own txtPlay and a lookup by name would check one
    // of them.
    for (auto* go : GameObject::FindAll(true))
        if (auto* t = go->GetComponent<Text>()) {
            if (go->name == "txtPlay") turkish += t->text() == "OYNA";
            if (go->name == "Text") EXPECT_EQ(t->text(), "TAMAM");
        }
    EXPECT_EQ(turkish, 2);  // both scenes, the inactive labels included
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(*CachedPrefs::GetStringUncached("GameLang"), "tr");
    EXPECT_EQ(Preferences::Store().GetInt("GameLangId", -1), 1);
    // Tr serves texts set by code. It must answer in the new language at once, with its second
    // argument as the fallback.
    EXPECT_EQ(zelto::Tr("txtPlay", "PLAY"), "OYNA");

    // Next launch: the same store, a new process's statics.
    Engine::Reset();
    // Clears what the game keeps in statics but leaves the preference store in place, so the
    // choice has to come back from there. The device is set to English below to rule out the other
    // source of a language.
    zelto::test::ResetGameStatics();
    fakes_.deviceLanguage->code = "en";
    Launch(kEnTr, "c");
    EXPECT_EQ(TextOf("txtPlay"), "OYNA");
}

TEST_F(LanguageSystemTest, MarkupInsideAnEntryReachesTheText) {
    // GameLang alone is enough: the stored code picks the language even when no GameLangId stands
    // beside it.
    CachedPrefs::SetString(zelto::PString::GameLang, "tr");
    Launch(kEnTr);
    auto* t = GameObject::Find("txtGo")->GetComponent<Text>();
    EXPECT_EQ(t->text(), "<b>BAŞLA</b> şimdi");
    // The entry splits into a bold run with the first word and a plain run with the rest, so the
    // tags must arrive as markup and not be dropped with the XML.
    ASSERT_FALSE(t->Runs().empty());
    EXPECT_TRUE(t->Runs()[0].style.bold);
    EXPECT_EQ(t->Runs()[0].text, "BAŞLA");
    EXPECT_FALSE(t->Runs().back().style.bold);
}

TEST_F(LanguageSystemTest, AMissingEntryKeepsTheSceneTextAndIsLoggedOnce) {
    CachedPrefs::SetString(zelto::PString::GameLang, "tr");
    Launch(kEnTr);
    EXPECT_EQ(TextOf("OnlyEn"), "scene OnlyEn");  // never an empty label
    EXPECT_EQ(TextOf("Unlisted"), "scene Unlisted");
    auto* ls = zelto::Managers::TranslateManager();
    // Another pass, a switch to the language already active and a direct Tr each meet the same gap
    // again. The count of 1 below shows that repeats stay silent.
    ls->TranslateTexts();
    ls->ChangeLang(1);
    EXPECT_EQ(zelto::Tr("OnlyEn", "only"), "only");
    EXPECT_EQ(LogCount("no 'tr' entry for OnlyEn"), 1);
    EXPECT_EQ(LogCount("Unlisted"), 0);  // no entry in any language: nothing to report
    // Back to English the entry applies, and Turkish again restores the scene's text, not "only".
    ls->ChangeLang(0);
    // The English entry now overwrites the label, so the system must have kept the scene's own
    // text to be able to restore it on the way back to Turkish.
    EXPECT_EQ(TextOf("OnlyEn"), "only");
    ls->ChangeLang(1);
    EXPECT_EQ(TextOf("OnlyEn"), "scene OnlyEn");
}

TEST_F(LanguageSystemTest, RefusedDocumentsAndCodesLeaveTheTextsAlone) {
    // An unclosed root, a root of another name and an empty file must all end the same way: the
    // document is refused as a whole, even though the first two contain a readable txtPlay entry.
    struct Case {
        const char* what;
        const char* xml;
    } cases[] = {
        {"not closed", "<language><en><txtPlay>PLAY</txtPlay></en>"},
        {"wrong root", "<languages><en><txtPlay>PLAY</txtPlay></en></languages>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        // Cleared for each case, or the "refused" line of an earlier document would satisfy the
        // check of a later one.
        Log::ClearCaptured();
        Launch(c.xml);
        EXPECT_TRUE(Logged("refused"));
        EXPECT_EQ(TextOf("txtPlay"), "scene txtPlay");
        // With no document loaded, Tr hands back the fallback it was given.
        EXPECT_EQ(zelto::Tr("txtPlay", "PLAY"), "PLAY");
        EXPECT_FALSE(CachedPrefs::HasKey("GameLang"));
        zelto::Managers::TranslateManager()->ChangeLang(0);  // no languages: refused
        EXPECT_TRUE(Logged("ChangeLang(0): no such language"));
    }
}

TEST_F(LanguageSystemTest, AnUnknownStoredCodeFallsBackToEnglish) {
    CachedPrefs::SetString(zelto::PString::GameLang, "xx");
    Launch(kEnTr);
    EXPECT_EQ(TextOf("txtPlay"), "PLAY");
    // The fallback sets the active language but does not rewrite the stored code, which is still
    // "xx" at the end of the test.
    EXPECT_EQ(zelto::Managers::TranslateManager()->activeLang, "en");
    EXPECT_TRUE(Logged("stored language 'xx' is not in the document"));
    // The document has two languages, so 7 is out of range and must be refused without touching
    // the store.
    zelto::Managers::TranslateManager()->ChangeLang(7);
    EXPECT_EQ(*CachedPrefs::GetStringUncached("GameLang"), "xx");  // a bad index changes nothing
}

TEST_F(LanguageSystemTest, TextsMadeAfterTheFirstPassTranslateByTheEndOfTheirFrame) {
    CachedPrefs::SetString(zelto::PString::GameLang, "tr");
    Launch(kEnTr);
    GameObject* canvas = GameObject::Find("Canvas");
    Text* late = UI::CreateLabel("txtPlay", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10}, "late", 14);
    // Creating a label does not translate it; it keeps its own text until the pass that runs
    // within the next tick.
    EXPECT_EQ(late->text(), "late");
    Engine::Tick(0.02f);
    EXPECT_EQ(late->text(), "OYNA");
    // On demand, without waiting for the frame.
    Text* now = UI::CreateLabel("txtGo", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {10, 10}, "now", 14);
    // For code that needs the words in the same frame: new texts are translated inside this call,
    // with no tick in between.
    zelto::Managers::TranslateManager()->TranslateNewTexts();
    EXPECT_EQ(now->text(), "<b>BAŞLA</b> şimdi");
}

TEST_F(LanguageSystemTest, AShareNamedLabelIsLookedUpUnderItsParentMostSpecificFirst) {
    // Keys are tried from the longest to the plain name. The label under Vote finds
    // Vote.BtnOk.Text; the one under Other has no such entry and falls to BtnOk.Text; a Text
    // without a parent gets the bare entry.
    auto doc = zelto::LanguageDocument::Parse(
        "<language><en><Text>any</Text><BtnOk.Text>ok</BtnOk.Text><Vote.BtnOk.Text>vote</Vote.BtnOk.Text>"
        "<key_ok.Text>join</key_ok.Text></en></language>",
        err_);
    ASSERT_TRUE(doc);
    GameObject* vote = GameObject::Create("Vote");
    GameObject* other = GameObject::Create("Other");
    GameObject* a = GameObject::Create("BtnOk", &vote->transform());
    GameObject* b = GameObject::Create("BtnOk", &other->transform());
    // The space becomes an underscore in the key, because an XML element name cannot contain a
    // space.
    GameObject* c = GameObject::Create("key ok", &other->transform());
    EXPECT_EQ(LanguageSystem::KeyFor(*GameObject::Create("Text", &a->transform()), *doc), "Vote.BtnOk.Text");
    EXPECT_EQ(LanguageSystem::KeyFor(*GameObject::Create("Text", &b->transform()), *doc), "BtnOk.Text");
    EXPECT_EQ(LanguageSystem::KeyFor(*GameObject::Create("Text", &c->transform()), *doc), "key_ok.Text");
    EXPECT_EQ(LanguageSystem::KeyFor(*GameObject::Create("Text"), *doc), "Text");
}

TEST_F(LanguageSystemTest, ThePickerSwitchesTheLanguageAndShowsEachInItsOwnWords) {
    fakes_.deviceLanguage->code = "en";
    Launch(kEnTr);
    // The picker reads the document the scene's language system read.
    zelto::BuildLanguagePicker(&GameObject::Find("Canvas")->transform());
    // Each name comes from the LanguageName entry of its own language, so a player can find theirs
    // whatever is active now.
    EXPECT_EQ(TextOf("txtLang_en"), "English");
    EXPECT_EQ(TextOf("txtLang_tr"), "Türkçe");
    std::string why;
    ASSERT_TRUE(UI::Click("BtnLang_tr", why)) << why;
    EXPECT_EQ(TextOf("txtPlay"), "OYNA");
    EXPECT_EQ(TextOf("txtLang_en"), "English");  // the names never translate
    EXPECT_EQ(*CachedPrefs::GetStringUncached("GameLang"), "tr");
    ASSERT_TRUE(UI::Click("BtnLang_en", why)) << why;
    EXPECT_EQ(TextOf("txtPlay"), "PLAY");
}

// Region and encoding are cut off after either "_" or "-". C and POSIX name no language and give
// an empty code, as does any first part that is not exactly two letters: "english" is not
// shortened to "en".
TEST(DeviceLanguage, LocalesGiveTwoLetterCodes) {
    struct Case {
        const char* locale;
        const char* code;
    } cases[] = {{"tr_TR.UTF-8", "tr"}, {"en_GB", "en"}, {"pt-BR", "pt"}, {"de", "de"}, {"C", ""},
                 {"C.UTF-8", ""},       {"POSIX", ""},   {"", ""},        {"1x", ""},   {"english", ""}};
    for (const auto& c : cases) EXPECT_EQ(LanguageCodeFromLocale(c.locale), c.code) << c.locale;
}

TEST(DeviceLanguage, DesktopReadsTheSettingThenLanguageThenTheLocaleVariables) {
    Settings::Reset();
    Services::DeclareSettings();
    const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // Holds just the variables that were set, so the restore at the end leaves the others unset
    // instead of turning them into empty strings.
    std::map<std::string, std::string> saved;
    for (auto* v : vars)
        if (const char* x = std::getenv(v)) saved[v] = x;
    // Starts from none of them, or the locale of the machine running the test could answer first.
    for (auto* v : vars) ::unsetenv(v);
    // One object serves all the steps, so each call must read the environment afresh. The
    // variables are added from the weakest to the strongest, and each new one has to win over
    // those already set.
    DesktopDeviceLanguage d;
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(d.LanguageCode(), "de");
    ::setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(d.LanguageCode(), "fr");
    ::setenv("LC_ALL", "tr_TR.UTF-8", 1);
    EXPECT_EQ(d.LanguageCode(), "tr");
    ::setenv("LANGUAGE", ":es_ES:it", 1);  // its first usable entry
    // LANGUAGE is a list separated by colons. Its empty first entry is skipped, and es_ES comes
    // before it.
    EXPECT_EQ(d.LanguageCode(), "es");
    std::string err;
    ASSERT_TRUE(Settings::Set("device.languageCode", "pl", "test", err)) << err;
    // The setting wins while all four variables are still set.
    EXPECT_EQ(d.LanguageCode(), "pl");
    for (auto* v : vars) ::unsetenv(v);
    for (auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
    // Drops the "pl" override, which would otherwise decide the device language for later tests in
    // this process.
    Settings::Reset();
}

}  // namespace
