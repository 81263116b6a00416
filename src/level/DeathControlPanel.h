#pragma once
// The death feed on the HUD: a short-lived line for every fall of the local player and of the
// remote players seen respawning, and for a finish of the local player (the fall path that follows
// a completed level). A nickname is listed at most once per second.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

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
    // Colours the line's label (same lookup as SetText).
    void SetColor(engine::Color color);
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

    // A fall: a line with the nickname in the template's (red) colour, unless `nick` got a line
    // less than a second ago.
    static void AddDeath(const std::string& nick);
    // A finish: "<nick> finished" in FinishColor. Shares the once-per-second guard with falls.
    static void AddFinish(const std::string& nick);
    static std::string FinishText(const std::string& nick) { return nick + " finished"; }
    static constexpr engine::Color FinishColor{0.45f, 1.0f, 0.55f, 1.0f};

    // Engine hook (main thread): registers `i`, forgets the times, clears old lines.
    void Awake() override;

private:
    // The line's object, or null when guarded or without a panel.
    static engine::GameObject* AddLine(const std::string& nick, const std::string& text);
};

}  // namespace zelto
