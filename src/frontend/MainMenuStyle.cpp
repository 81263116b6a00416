/*
 * Assembles the menu's recurring widgets from the UI primitives: a captioned button, a popup with
 * title bar and X, and a small count label. Each call creates new objects under the given parent
 * and returns the root, so showing and hiding stays with the caller.
 */
#include "frontend/MainMenuStyle.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace zelto::menu {

using engine::UI;

engine::GameObject* Button(engine::Transform* parent, const std::string& name, const std::string& textName,
                           const std::string& caption, engine::Vector2 anchor, engine::Vector2 pos,
                           engine::Vector2 size, engine::Color color, const std::string& handler,
                           std::function<void()> fn, float fontSize) {
    auto* go = UI::CreateAnchored(name, parent, anchor, pos, size);
    UI::AddImage(go, color);
    go->AddComponent<engine::Button>()->AddListener(std::move(fn), handler);
    // The caption covers the whole button, so it must not take raycasts, or it would catch the
    // clicks meant for the button.
    UI::CreateLabel(textName, &go->transform(), {0.5f, 0.5f}, {0, 0}, size, caption, fontSize)->raycastTarget(false);
    return go;
}

engine::GameObject* Popup(engine::Transform* parent, const std::string& name, const std::string& title,
                          engine::Vector2 size, const std::string& closeHandler, std::function<void()> close) {
    auto* p = UI::CreateAnchored(name, parent, {0.5f, 0.5f}, {0, 0}, size, false);
    // Above the menu's other canvases (server panel, join by code), below the loading screen.
    auto* layer = p->AddComponent<engine::Canvas>();
    // Without the override, the popup would be sorted with its parent canvas and kPopupLayer would
    // have no effect.
    layer->overrideSorting(true);
    layer->sortingOrder(kPopupLayer);
    // The body is a child: a graphic on the canvas object itself is drawn with the parent canvas.
    auto* body = UI::CreateWidget(name + "Body", &p->transform());
    engine::RectOf(*body).Stretch();
    // Alpha is forced to 1, so the menu does not shine through the popup.
    UI::AddImage(body, {kPanel.r, kPanel.g, kPanel.b, 1});
    auto* bar = UI::CreateAnchored(name + "Bar", &p->transform(), {0.5f, 1}, {0, 0}, {size.x, 72});
    UI::AddImage(bar, kNav);
    UI::CreateLabel("txt" + name + "Title", &bar->transform(), {0, 0.5f}, {30, 0}, {size.x - 60, 60},
                    "<b>" + title + "</b>", 32, engine::TextAnchor::MiddleLeft);
    // TopPopupClose finds this button by the "Close" ending: a popup named "Stats" gets
    // "btnStatsClose". Changing the ending would stop Escape from closing popups.
    Button(&bar->transform(), "btn" + name + "Close", "txt" + name + "Close", "X", {1, 0.5f}, {-12, 0}, {56, 56},
           {0.55f, 0.18f, 0.2f, 1}, closeHandler, std::move(close), 28);
    return p;
}

engine::GameObject* CountPill(engine::Transform* parent, const std::string& name, const std::string& textName,
                              engine::Vector2 anchor, engine::Vector2 pos, engine::Text** label) {
    auto* go = UI::CreateAnchored(name, parent, anchor, pos, {150, 38});
    UI::AddImage(go, {0.1f, 0.55f, 0.28f, 0.95f})->raycastTarget(false);
    auto* t = UI::CreateLabel(textName, &go->transform(), {0.5f, 0.5f}, {0, 0}, {150, 38}, "", 20);
    t->raycastTarget(false);
    // `label` is optional; pass null when the text is not updated later.
    if (label) *label = t;
    return go;
}

}  // namespace zelto::menu
