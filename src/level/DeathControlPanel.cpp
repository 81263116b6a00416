#include "level/DeathControlPanel.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace zelto {

void DeathControlPanelItem::SetText(const std::string& text) {
    engine::Text* label = txt_namedeath.get();
    if (!label || !label->transform().IsChildOf(&transform())) label = GetComponentInChildren<engine::Text>(true);
    if (label) label->text(text);
}

void DeathControlPanelItem::StartDestroy(float seconds) { engine::GameObject::Destroy(&gameObject(), seconds); }

void DeathControlPanel::Awake() {
    i = this;
    last_DeathTimes.clear();
    std::vector<engine::Transform*> children = transform().children();
    for (engine::Transform* child : children) {
        engine::GameObject* go = &child->gameObject();
        // The template may sit under the panel; it is kept.
        if (panelItem && go == panelItem.get()) continue;
        engine::GameObject::Destroy(go);
    }
}

void DeathControlPanel::AddDeath(const std::string& nick) {
    const float now = engine::Time::time();
    if (auto it = last_DeathTimes.find(nick); it != last_DeathTimes.end() && now < it->second + 1.0f) {
        engine::Log::Info("last_DeathTimes koruma -- " + nick);
        return;
    }
    last_DeathTimes[nick] = now;
    DeathControlPanel* panel = i.get();
    if (!panel || !panel->panelItem) return;
    engine::GameObject* line = engine::GameObject::Instantiate(*panel->panelItem, &panel->transform());
    line->SetActive(true);
    auto* item = line->GetComponent<DeathControlPanelItem>();
    if (item) item->SetText(nick);
    else if (auto* text = line->GetComponentInChildren<engine::Text>(true)) text->text(nick);
    if (item) item->StartDestroy(panel->DestroyTime);
    else engine::GameObject::Destroy(line, panel->DestroyTime);
}

}  // namespace zelto
