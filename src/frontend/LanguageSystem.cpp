/*
 * Finds each text object's entry by its name and those of its parents, and writes the active
 * language's text into it. Start loads the document, shares it with Tr, stores a language on the
 * first start, then collects and translates the scene's texts; LateUpdate picks up later ones. The
 * chosen code lives in the preferences and is read again before each pass, so it must be stored
 * before translating. ChangeLang does that, runs every live system and then tells the listeners.
 * Every system shares activeLangs, the live list and the set of warnings already given.
 */
#include "frontend/LanguageSystem.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "economy/LuckyWheelManager.h"
#include "frontend/LanguageDocument.h"
#include "frontend/Managers.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/Runner.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"

namespace zelto {
namespace {

// Filled by Start and pruned by All, so read it through All to get no dead handles.
std::vector<engine::Handle<LanguageSystem>>& Live() {
    static std::vector<engine::Handle<LanguageSystem>> v;
    return v;
}

// Keys already reported missing, per language: each is logged once per process.
std::set<std::string>& Reported() {
    static std::set<std::string> s;
    return s;
}

void ReportMissing(const std::string& lang, std::string_view key) {
    std::string id = lang + "/" + std::string(key);
    if (!Reported().insert(id).second) return;
    engine::Log::Warning("LanguageSystem: no '" + lang + "' entry for " + std::string(key) +
                         "; the text stays as it was");
}

// Whether loaded scenes get a language system (off again after a test's reset).
bool& AutoAdd() {
    static bool on = false;
    return on;
}

// A null document is accepted. The answer is "en" even when the document has no such language;
// lookups then find nothing and callers keep their fallback text.
std::string SelectFrom(const LanguageDocument* doc) {
    std::string stored = LanguageSystem::PrefUserLang();
    if (doc && doc->IndexOf(stored) >= 0) return stored;
    // An empty code means nothing was chosen yet and gives no warning. The "code/" prefix keeps
    // these marks apart from the missing entries in the same set.
    if (!stored.empty() && Reported().insert("code/" + stored).second)
        engine::Log::Warning("LanguageSystem: stored language '" + stored + "' is not in the document; using en");
    return "en";
}

// Replaces each character an entry name cannot hold, so "Btn Play (1)" becomes "Btn_Play__1_".
// Bytes from 0x80 up stay, which keeps UTF-8 letters whole.
std::string XmlName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        // isalnum is undefined for negative values, which a plain char may have.
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '-' || c == '.' || u >= 0x80)) c = '_';
    }
    // An XML name may not start with a digit, hyphen or dot, so "3Stars" is looked up as
    // "_3Stars".
    if (!out.empty() && (std::isdigit(static_cast<unsigned char>(out[0])) || out[0] == '-' || out[0] == '.'))
        out = "_" + out;
    return out;
}

}  // namespace

// A "Text" in "BtnPlay" under "Panel" gives "Panel.BtnPlay.Text", "BtnPlay.Text" and "Text". Each
// name is cleaned before joining, and an object with fewer ancestors gives fewer names.
std::vector<std::string> LanguageSystem::KeyCandidates(const engine::GameObject& go) {
    std::string own = XmlName(go.name);
    const engine::Transform* p = go.transform().parent();
    if (!p) return {own};
    std::string withParent = XmlName(p->gameObject().name) + "." + own;
    const engine::Transform* g = p->parent();
    if (!g) return {withParent, own};
    return {XmlName(g->gameObject().name) + "." + withParent, withParent, own};
}

std::string LanguageSystem::KeyFor(const engine::GameObject& go, const LanguageDocument& doc) {
    // HasKey covers all languages, so the most specific name wins even if the active language
    // lacks it. The object's key is therefore the same in every language.
    for (auto& k : KeyCandidates(go))
        if (doc.HasKey(k)) return k;
    return "";
}

std::string ActiveLanguage() { return SelectFrom(LanguageDocument::Shared().get()); }

std::string Tr(std::string_view key, std::string_view english) {
    auto doc = LanguageDocument::Shared();
    if (!doc) return std::string(english);
    std::string lang = SelectFrom(doc.get());
    if (const std::string* e = doc->Entry(lang, key)) return *e;
    // Reported only when some other language has the key; a key found nowhere quietly gives the
    // English text.
    if (doc->HasKey(key)) ReportMissing(lang, key);
    return std::string(english);
}

engine::Event<>& LanguageSystem::LanguageChanged() {
    static engine::Event<> e;
    return e;
}

std::vector<LanguageSystem*> LanguageSystem::All() {
    auto& v = Live();
    // Dropping empty handles and destroyed systems first means the returned pointers are not null.
    // They are plain pointers, meant for use at once.
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& h) { return !h || h->destroyed(); }), v.end());
    std::vector<LanguageSystem*> out;
    for (auto& h : v) out.push_back(h.get());
    return out;
}

LanguageSystem* LanguageSystem::AddTo(engine::Scene& scene) {
    for (auto* ls : All())
        if (ls->gameObject().scene() == &scene) return ls;
    auto* go = engine::GameObject::CreateIn(scene, "LanguageSystem");
    return go->AddComponent<LanguageSystem>();
}

void LanguageSystem::ResetForTests() {
    activeLangs.clear();
    // The scene listener stays registered after a reset, so this switch is what stops it from
    // adding systems.
    AutoAdd() = false;
    Live().clear();
    Reported().clear();
    LanguageChanged().Clear();
    LanguageDocument::ResetShared();
    Managers::ResetForTests();
}

std::string LanguageSystem::PrefUserLang() { return CachedPrefs::GetString(PString::GameLang, ""); }
void LanguageSystem::PrefUserLang(const std::string& code) { CachedPrefs::SetString(PString::GameLang, code); }
int LanguageSystem::PrefUserLangId() { return CachedPrefs::GetInt(PInt::GameLangId, 0); }
void LanguageSystem::PrefUserLangId(int index) { CachedPrefs::SetInt(PInt::GameLangId, index); }

void LanguageSystem::Start() {
    Live().emplace_back(this);
    // Clicks in the language picker reach ChangeLang through this registration.
    Managers::TranslateManager(this);
    // 1. The document; the code lookups (Tr) read the same one.
    std::string error;
    std::string path = xmlLanguage.starts_with('/') ? xmlLanguage : engine::SceneLoader::ContentPath(xmlLanguage);
    if (auto d = LanguageDocument::Load(path, error)) {
        xmlDoc = std::make_shared<const LanguageDocument>(std::move(*d));
    } else {
        engine::Log::Error("LanguageSystem: language document " + xmlLanguage + " refused (" + error +
                           "); the texts stay as the scene has them");
        xmlDoc.reset();
    }
    // Shared even when null: after a refusal Tr answers with its English text instead of loading
    // the file again.
    LanguageDocument::SetShared(xmlDoc);
    // 2. The languages, in document order.
    activeLangs = xmlDoc ? xmlDoc->Codes() : std::vector<std::string>{};
    // 3. First start: only a language the document holds is stored.
    bool firstStart = false;
    if (!CachedPrefs::HasKey("GameLang")) {
        std::string lang = DetectLang();
        // The loop finds the index to store beside the code: with the order tr, en and a device
        // set to "en", it stores "en" and 1. If the document lacks the detected language, nothing
        // is stored and the next start detects again.
        for (size_t i = 0; i < activeLangs.size(); ++i)
            if (activeLangs[i] == lang) {
                PrefUserLang(lang);
                PrefUserLangId(static_cast<int>(i));
                firstStart = true;
                engine::Log::Info("LanguageSystem: first start in '" + lang + "' (device: '" + langdevice + "')");
                break;
            }
    }
    // 4. and 5.
    Collect(false);
    // Comes after Collect, which fills the list it walks, and after the first-start choice, since
    // it reads the stored code.
    TranslateTexts();
    // Labels code set earlier this frame read the language before it was stored.
    if (firstStart) LanguageChanged().Invoke();
}

// Collect notes the object count it saw, so a frame without a change costs one comparison instead
// of a walk through the scene.
void LanguageSystem::LateUpdate() {
    // Objects were made or removed this frame: a list filled or a panel built on demand.
    if (gameObject().scene() && gameObject().scene()->objectCount() != seenObjects_) TranslateNewTexts();
}

void LanguageSystem::OnDestroy() {
    // Only the registered system has to hand over. The registration is cleared first, so it does
    // not keep pointing here when no other system is live.
    if (Managers::Registered() == this) {
        Managers::TranslateManager(nullptr);
        for (auto* other : All())
            if (other != this) Managers::TranslateManager(other);
    }
}

// Also keeps the device's own code in langdevice, which the first-start log line shows beside the
// language chosen.
std::string LanguageSystem::DetectLang() {
    langdevice = engine::Services::DeviceLanguage().LanguageCode();
    if (xmlDoc && xmlDoc->IndexOf(langdevice) >= 0) return langdevice;
    return "en";
}

std::string LanguageSystem::SelectActiveLang() { return SelectFrom(xmlDoc.get()); }

// Adds the texts not yet known and records how the scene wrote them. With translate set,
// activeLang must already be current, as TranslateNewTexts sees to; Start passes false because a
// full pass follows.
void LanguageSystem::Collect(bool translate) {
    engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    // Handles of removed texts go; an address reused by a new text then counts as new.
    sceneTexts.erase(std::remove_if(sceneTexts.begin(), sceneTexts.end(), [](const auto& h) { return !h; }),
                     sceneTexts.end());
    // The map is keyed by address, so it is rebuilt from the living handles. A stale entry would
    // make a new text at the same address look known, and it would be neither collected nor
    // translated.
    std::unordered_map<const engine::Text*, std::string> kept;
    for (auto& h : sceneTexts) kept.emplace(h.get(), std::move(sceneText_[h.get()]));
    sceneText_ = std::move(kept);
    for (engine::GameObject* go : scene->Objects()) {
        // Objects already marked destroyed can still be in the scene's list.
        if (go->destroyed()) continue;
        for (engine::Text* t : go->GetComponents<engine::Text>()) {
            if (sceneText_.count(t)) continue;
            sceneTexts.emplace_back(t);
            // Must happen before any translation, because this copy is the fallback for languages
            // without the entry.
            sceneText_.emplace(t, t->text());
            if (translate) Translate(*t, t->text());
        }
    }
    // Taken after the walk; LateUpdate compares against it.
    seenObjects_ = scene->objectCount();
}

void LanguageSystem::TranslateNewTexts() {
    activeLang = SelectActiveLang();
    Collect(true);
}

void LanguageSystem::Translate(engine::Text& t, const std::string& sceneText) {
    if (!xmlDoc) return;
    std::string key = KeyFor(t.gameObject(), *xmlDoc);
    // A text the document does not name is left alone, whatever code has put in it.
    if (key.empty()) return;
    if (const std::string* e = xmlDoc->Entry(activeLang, key)) {
        t.text(*e);
        return;
    }
    // Named in another language only: the scene's own text, never an empty label.
    ReportMissing(activeLang, key);
    // Writing the scene's text back matters after a switch: otherwise the label would go on
    // showing the previous language.
    t.text(sceneText);
}

void LanguageSystem::TranslateTexts() {
    activeLang = SelectActiveLang();
    // Each collected handle got its sceneText_ entry in Collect, so this lookup finds the original
    // text. Starting from the original, not the shown text, lets languages be switched any number
    // of times.
    for (auto& h : sceneTexts)
        if (engine::Text* t = h.get()) Translate(*t, sceneText_[t]);
}

void LanguageSystem::ChangeLang(int langIndex) {
    // The index counts in activeLangs; with a refused document that list is empty and every index
    // is turned down.
    if (langIndex < 0 || static_cast<size_t>(langIndex) >= activeLangs.size()) {
        engine::Log::Warning("LanguageSystem: ChangeLang(" + std::to_string(langIndex) + "): no such language");
        return;
    }
    // Stored first, because each system's TranslateTexts reads the choice back from the
    // preferences.
    PrefUserLang(activeLangs[static_cast<size_t>(langIndex)]);
    PrefUserLangId(langIndex);
    engine::Log::Info("LanguageSystem: language " + activeLangs[static_cast<size_t>(langIndex)]);
    // Every loaded scene at once (the game scene, its map, the persistent canvas).
    for (auto* ls : All()) ls->TranslateTexts();
    // Raised last, since a later pass could overwrite what the listeners set.
    LanguageChanged().Invoke();
}

void InstallLanguageSystems() {
    // Set on every call, while the registrations below happen once; calling this after a test's
    // reset turns the adding on again without a second listener.
    AutoAdd() = true;
    // Screens below the front end that set texts from code ask through their hooks.
    LuckyWheelManager::cevir = [](const std::string& key, const std::string& english) { return Tr(key, english); };
    static bool done = false;
    if (done) return;
    done = true;
    engine::SceneManager::sceneLoaded().Add([](engine::Scene& scene, engine::LoadSceneMode) {
        if (!AutoAdd()) return;
        LanguageSystem::AddTo(scene);
        // Asked for at each scene load; AddTo hands back the live system if that scene has one.
        LanguageSystem::AddTo(engine::SceneManager::DontDestroyScene());
    });
    engine::Runner::AddTracePrefix("text.", [](const std::string& name) -> std::optional<engine::Json> {
        // An object with the right name but no text component is passed over and the search goes
        // on; with no match the field is null.
        for (auto* go : engine::GameObject::FindAll(true))
            if (go->name == name)
                if (auto* t = go->GetComponent<engine::Text>()) return engine::Json(t->PlainText());
        return engine::Json(nullptr);
    });
}

// Reads the shared document, not this object's xmlDoc.
std::string LanguageSystem::Text(std::string_view key, std::string_view english) const { return Tr(key, english); }

}  // namespace zelto
