/*
 * Adds an options button that switches the stored ghost setting and shows its state as the
 * caption. The button names the handler "OnGhostToggle", which the component on the same object
 * registers when it wakes. The setting lives in CachedPrefs alone, so the caption is read from
 * there each time.
 */
#include "frontend/GhostOption.h"

#include "frontend/LanguageSystem.h"
#include "frontend/OptionsWidgets.h"
#include "persistence/CachedPrefs.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace zelto {
namespace {
// The ghost reads the same key (src/replay/Ghost.cpp).
constexpr const char* kKey = "GhostShown";

class GhostToggle : public engine::Component {
public:
    ZELTO_COMPONENT(GhostToggle)
    engine::Handle<engine::Text> caption;
    void Awake() override {
        engine::UI::RegisterHandler("OnGhostToggle", std::function<void()>([this] {
                                        // A missing value counts as 1, so the first click on a
                                        // fresh save stores 0; the next one stores 1.
                                        CachedPrefs::SetIntDyna(kKey, CachedPrefs::GetIntDyna(kKey, 1) ? 0 : 1);
                                        Refresh();
                                    }),
                                    this);
    }
    // Read again whenever the button is shown, in case the value or the language changed
    // meanwhile.
    void OnEnable() override { Refresh(); }
    void Refresh() {
        if (engine::Text* t = caption.get())
            t->text(CachedPrefs::GetIntDyna(kKey, 1) ? Tr("txtGhostOn", "GHOST ON") : Tr("txtGhostOff", "GHOST OFF"));
    }
};
}  // namespace

void AddGhostToggle(engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size) {
    options_ui::Btn b = options_ui::MakeButton("BtnGhost", parent, pos, size, "GHOST ON", "OnGhostToggle", nullptr,
                                               options_ui::kButton, "txtGhost", 16);
    auto* t = b.image->gameObject().AddComponent<GhostToggle>();
    t->caption = b.text;
    // Needed because an OnEnable that ran before the caption was assigned had nothing to write to;
    // otherwise "GHOST ON" could stay up with the setting off.
    t->Refresh();
}

}  // namespace zelto
