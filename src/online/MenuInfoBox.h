#pragma once
// The main menu's information box: a server message shown until replaced, or for a number of
// seconds.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace zelto {

class MenuInfoBox : public engine::Component {
public:
    ZELTO_COMPONENT(MenuInfoBox)

    static inline engine::Handle<MenuInfoBox> i;
    engine::Handle<engine::GameObject> panel;  // shown and hidden
    engine::Handle<engine::Text> txtInfo;
    static constexpr size_t kMaxChars = 500;

    void Awake() override { i = this; }
    // Longer texts are cut to kMaxChars; with `hide`, the box closes after `seconds`.
    void Show(const std::string& text, float seconds, bool hide);
    void Hide();
    bool Shown() const;
    const std::string& text() const;
};

}  // namespace zelto
