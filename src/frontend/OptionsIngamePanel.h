#pragma once
// The in-game options panel of the base game scene, built in code.

namespace zelto {

class OptionsIngameManager;

// Builds the options canvas (hidden panel, sliders, buttons) and its manager in the scene being
// built, wired to the player's first-person camera and the HUD objects it finds by name. Call it
// after the player and the HUD exist.
OptionsIngameManager* BuildOptionsIngamePanel();

// Lets the game camera blur the background while a settings panel shows. Idempotent.
void RegisterSettingsBlur();

}  // namespace zelto
