#pragma once
// Writes the text of an interface label on an object (its Text component), when it has one.
#include <string>

namespace engine {
class GameObject;
}

namespace zelto {

void SetUiText(engine::GameObject& go, const std::string& text);
// The label's text, or "" when the object has no label.
std::string GetUiText(const engine::GameObject& go);

}  // namespace zelto
