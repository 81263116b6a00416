#pragma once
// Translates the texts of a scene by their object names from the language document, in the
// language the player chose (at first start: the device's, when the document has it). One per
// loaded scene; ChangeLang retranslates every loaded scene at once. Texts created after the first
// pass (lists filled later, panels built on demand) are picked up at the end of the frame they
// appear in, or at once by TranslateNewTexts(). Texts that code sets at run time use Tr().
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace zelto {

struct LanguageDocument;

class LanguageSystem : public engine::Component {
public:
    ZELTO_COMPONENT(LanguageSystem)

    static constexpr std::string_view DefaultDocument = "lang/language.xml";
    std::string xmlLanguage{DefaultDocument};        // content path (or absolute path) of the document
    std::shared_ptr<const LanguageDocument> xmlDoc;  // null when it was refused
    static inline std::vector<std::string> activeLangs;
    std::vector<engine::Handle<engine::Text>> sceneTexts;
    std::string activeLang;
    std::string langdevice;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ChangeLang(int langIndex);
    static std::string PrefUserLang();
    static void PrefUserLang(const std::string& code);
    static int PrefUserLangId();
    static void PrefUserLangId(int index);
    std::string DetectLang();
    std::string SelectActiveLang();
    void TranslateTexts();
    // Collects the scene's texts not seen yet and translates them.
    void TranslateNewTexts();
    // The active language's entry `key`, else `english`.
    std::string Text(std::string_view key, std::string_view english) const;

    // After a change of language has retranslated the scenes: code that set texts itself
    // (toggle captions, counters) sets them again.
    static engine::Event<>& LanguageChanged();
    // The entry name a text object is looked up by: its own name when the document has it; a
    // label with a shared name ("Text" inside a button) is looked up as "Parent.Name" or
    // "Grandparent.Parent.Name", the most specific first. "" when the document has none of them.
    static std::string KeyFor(const engine::GameObject& go, const LanguageDocument& doc);
    // The names above, most specific first (characters XML names cannot hold become '_').
    static std::vector<std::string> KeyCandidates(const engine::GameObject& go);
    // Every live language system (one per loaded scene).
    static std::vector<LanguageSystem*> All();
    // Adds a language system to `scene` unless it has one.
    static LanguageSystem* AddTo(engine::Scene& scene);
    static void ResetForTests();

private:
    void Collect(bool translate);
    void Translate(engine::Text& t, const std::string& sceneText);
    std::unordered_map<const engine::Text*, std::string> sceneText_;  // as the scene built it
    size_t seenObjects_ = 0;
};

// Gives every scene that loads (and the keep-alive scene) a language system, and adds the trace
// field "text.<object name>" (the shown text of the first text object of that name). Once.
void InstallLanguageSystems();

// The active language's entry `key` of the language document, else `english` (never empty when
// `english` is not): the lookup for texts set by code.
std::string Tr(std::string_view key, std::string_view english);
// The language the texts are shown in: the stored code when the document holds it, else "en".
std::string ActiveLanguage();

}  // namespace zelto
