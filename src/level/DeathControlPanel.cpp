/*
 * Keeps a feed of short-lived lines for falls and finishes, limited per nick. AddDeath and
 * AddFinish both go through AddLine, which checks the time of the nick's last line, clones the
 * panel's template, fills in the text and schedules the clone's removal. The times are static and
 * shared by both kinds of line, and Awake resets them when a new panel takes over.
 */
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

void DeathControlPanelItem::SetColor(engine::Color color) {
    engine::Text* label = txt_namedeath.get();
    if (!label || !label->transform().IsChildOf(&transform())) label = GetComponentInChildren<engine::Text>(true);
    if (label) label->color(color);
}

void DeathControlPanelItem::StartDestroy(float seconds) { engine::GameObject::Destroy(&gameObject(), seconds); }

void DeathControlPanel::Awake() {
    i = this;
    // The map outlives a panel, so old entries could otherwise hold back lines in the new one.
    last_DeathTimes.clear();
    std::vector<engine::Transform*> children = transform().children();
    // Iterates over a copy of the child list, so destroying children cannot disturb the loop.
    for (engine::Transform* child : children) {
        engine::GameObject* go = &child->gameObject();
        // The template may sit under the panel; it is kept.
        if (panelItem && go == panelItem.get()) continue;
        engine::GameObject::Destroy(go);
    }
}

void DeathControlPanel::AddDeath(const std::string& nick) { AddLine(nick, nick); }

void DeathControlPanel::AddFinish(const std::string& nick) {
    engine::GameObject* line = AddLine(nick, FinishText(nick));
    // Null means the line was held back or there is no panel or template, so there is nothing to
    // colour.
    if (!line) return;
    if (auto* item = line->GetComponent<DeathControlPanelItem>()) item->SetColor(FinishColor);
    else if (auto* text = line->GetComponentInChildren<engine::Text>(true)) text->color(FinishColor);
}

engine::GameObject* DeathControlPanel::AddLine(const std::string& nick, const std::string& text) {
    const float now = engine::Time::time();
    // After a line at 10.0, a call at 10.6 is refused and one at 11.0 passes. Refused calls leave
    // the stored time alone, so they don't extend the wait.
    if (auto it = last_DeathTimes.find(nick); it != last_DeathTimes.end() && now < it->second + 1.0f) {
        engine::Log::Info("last_DeathTimes koruma -- " + nick);
        return nullptr;
    }
    // Stored before the panel check, so a call without a panel still starts the nick's one-second
    // wait.
    last_DeathTimes[nick] = now;
    DeathControlPanel* panel = i.get();
    if (!panel || !panel->panelItem) return nullptr;
    engine::GameObject* line = engine::GameObject::Instantiate(*panel->panelItem, &panel->transform());
    // The template is kept inactive, so its copy has to be switched on to show.
    line->SetActive(true);
    auto* item = line->GetComponent<DeathControlPanelItem>();
    if (item) item->SetText(text);
    else if (auto* label = line->GetComponentInChildren<engine::Text>(true)) label->text(text);
    if (item) item->StartDestroy(panel->DestroyTime);
    else engine::GameObject::Destroy(line, panel->DestroyTime);
    return line;
}

}  // namespace zelto
