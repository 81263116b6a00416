/*
 * Builds a centred row of buttons, one per language in the shared document, and colours the one in
 * use. A click passes the button's index to the registered translate manager, whose ChangeLang
 * stores the choice and raises LanguageChanged, and that event makes the row recolour itself. The
 * row needs the index order of the document, since the index is all a click carries.
 */
#include "frontend/LanguagePicker.h"

#include <string>
#include <vector>

#include "frontend/LanguageDocument.h"
#include "frontend/LanguageSystem.h"
#include "frontend/Managers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace zelto {
namespace {

const engine::Color kIdle{0.18f, 0.2f, 0.26f, 1};
const engine::Color kChosen{0.15f, 0.55f, 0.95f, 1};

// Owns the row's handler and shows which language is in use.
class LanguagePickerRow : public engine::Component {
public:
    ZELTO_COMPONENT(LanguagePickerRow)
    std::vector<std::string> codes;
    // Runs parallel to codes: the same position is the same language.
    std::vector<engine::Handle<engine::Image>> backs;

    void Awake() override {
        engine::UI::RegisterHandler(
            "ChangeLang",
            [](const engine::UICall& c) {
                // An argument that is not an integer becomes -1, which ChangeLang refuses with a
                // warning. Without a registered manager the click does nothing.
                int index = c.arg.is_number_integer() ? c.arg.get<int>() : -1;
                if (auto* m = Managers::TranslateManager()) m->ChangeLang(index);
            },
            this);
        // ChangeLang stores the new code before it raises the event, so Refresh already reads the
        // new language.
        listener_ = LanguageSystem::LanguageChanged().Add([this] { Refresh(); });
        Refresh();
    }
    // The listener holds a plain pointer to this row, so it must go before the row does.
    void OnDestroy() override { LanguageSystem::LanguageChanged().Remove(listener_); }

    void Refresh() {
        std::string active = ActiveLanguage();
        for (size_t i = 0; i < codes.size() && i < backs.size(); ++i)
            if (auto* img = backs[i].get()) img->color(codes[i] == active ? kChosen : kIdle);
    }

private:
    int listener_ = -1;
};

}  // namespace

void BuildLanguagePicker(engine::Transform* parent) {
    auto doc = LanguageDocument::Shared();
    std::vector<std::string> codes = doc ? doc->Codes() : std::vector<std::string>{};
    if (codes.empty()) {
        engine::Log::Warning("language picker: the language document holds no language");
        return;
    }
    constexpr float kWidth = 170, kHeight = 48, kGap = 12;
    float total = static_cast<float>(codes.size()) * (kWidth + kGap) - kGap;
    engine::GameObject* row =
        engine::UI::CreateAnchored("LanguagePicker", parent, {0.5f, 0.5f}, {0, 0}, {total, kHeight});
    auto* picker = row->AddComponent<LanguagePickerRow>();
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        // Centres the row on its parent: two languages give a total of 2 * 182 - 12 = 352, so the
        // buttons sit at -176 + 85 = -91 and at 91.
        float x = -total / 2 + kWidth / 2 + static_cast<float>(i) * (kWidth + kGap);
        engine::GameObject* go =
            engine::UI::CreateAnchored("BtnLang_" + code, &row->transform(), {0.5f, 0.5f}, {x, 0}, {kWidth, kHeight});
        auto* img = engine::UI::AddImage(go, kIdle);
        // The index is the language's place in the document, the same order activeLangs has.
        go->AddComponent<engine::Button>()->onClick.AddBinding("ChangeLang", static_cast<int>(i));
        // Each language in its own words; the label's name has no entry, so it never translates.
        const std::string* own = doc->Entry(code, "LanguageName");
        engine::UI::CreateLabel("txtLang_" + code, &go->transform(), {0.5f, 0.5f}, {0, 0}, {kWidth, kHeight},
                                own ? *own : code, 22);
        picker->codes.push_back(code);
        picker->backs.emplace_back(img);
    }
    // The lists are filled after the component was added, so the colours are set once more now
    // that both are complete.
    picker->Refresh();
}

}  // namespace zelto
