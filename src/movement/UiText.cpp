/*
 * Both helpers look the Text component up on each call, so without one a write does nothing and a
 * read gives an empty string.
 */
#include "movement/UiText.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace zelto {

void SetUiText(engine::GameObject& go, const std::string& text) {
    if (auto* t = go.GetComponent<engine::Text>()) t->text(text);
}

std::string GetUiText(const engine::GameObject& go) {
    auto* t = go.GetComponent<engine::Text>();
    return t ? t->text() : std::string();
}

}  // namespace zelto
