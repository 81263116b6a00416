#pragma once
// The death feed on the HUD: a short-lived line for every fall of the local player and of the
// remote players seen respawning. A nickname is listed at most once per second.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace zelto {

// One line of the feed; it removes itself.
class DeathControlPanelItem : public engine::Component {
public:
    ZELTO_CLONEABLE(DeathControlPanelItem)
    engine::Handle<engine::Text> txt_namedeath;
    // Writes the line's text. A copy's reference may still name the template's label, so only a
    // label inside this line is used.
    void SetText(const std::string& text);
    void StartDestroy(float seconds);
};

class DeathControlPanel : public engine::Component {
public:
    ZELTO_COMPONENT(DeathControlPanel)
    static inline engine::Handle<DeathControlPanel> i;

    float DestroyTime = 3.0f;
    engine::Handle<engine::GameObject> panelItem;  // template line (inactive)
    // Nickname -> game time of its last line.
    static inline std::map<std::string, float, std::less<>> last_DeathTimes;

    // Adds a line for `nick`, unless it got one less than a second ago.
    static void AddDeath(const std::string& nick);

    // Engine hook (main thread): registers `i`, forgets the times, clears old lines.
    void Awake() override;
};

}  // namespace zelto
