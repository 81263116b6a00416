#pragma once
// The developer menu: every mode and map one click away, until the real main menu exists; and
// the "MODE:MAP" selections of `zelto --map`.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace zelto::app {

// Sets the global selection from "Parkour:Highline", "Casual:Harbor" (or "Casual:3"), "Surf:2",
// "Speedrun:Go", "Infinite:Lava", "Competitive", "Showcase", "Tutorial". False with a reason.
bool ApplyMapSelection(const std::string& selection, std::string& error);
// Every selection the menu offers, grouped by mode ("Parkour:Highline", ...).
std::vector<std::string> AllMapSelections();
// Builds the "devmenu" scene.
void BuildDevMenu(engine::Scene& scene);

}  // namespace zelto::app
