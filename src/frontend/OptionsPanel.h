#pragma once
// The main menu's options panel (sensitivity, control scheme, graphics, shadows, anti-aliasing,
// 180° button, nickname, language), built in code.

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zelto {

// Builds the panel, hidden, with its manager under `canvas` of the scene being built; returns the
// panel object.
engine::GameObject* BuildOptionsPanel(engine::Transform* canvas);
// Shows the panel built last (nothing when the scene has none).
void OpenOptionsPanel();

}  // namespace zelto
