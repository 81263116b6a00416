#pragma once
// A row of one button per language of the language document, for an options panel.

namespace engine {
class Transform;
}

namespace zelto {

// Adds the row under `parent`; a click switches the language at once and keeps the choice.
void BuildLanguagePicker(engine::Transform* parent);

}  // namespace zelto
