#include "frontend/LanguagePicker.h"

namespace zelto {

// Placeholder until the language system lands.
void BuildLanguagePicker(engine::Transform*) {}

}  // namespace zelto
