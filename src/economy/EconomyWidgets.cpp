/*
 * Builds interface objects in code, each helper resting on a simpler one. Widget makes the object
 * and its rectangle, Label and Picture put one graphic on it, and MakeButton, ItemGrid and
 * LoadingOverlay start from a Picture. MakeCanvas stands apart: it makes a root, so it takes no
 * parent or position.
 */
#include "economy/EconomyWidgets.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace zelto::ui {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// A widget placed by its anchor point in the parent (fractions), position and size in canvas units.
GameObject* Widget(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   Vector2 pivot) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    // With both anchors on one point the rectangle does not stretch with its parent, so sizeDelta
    // below is simply its size.
    rt->SetAnchors(anchor, anchor);
    rt->pivot(pivot);
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return go;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                    const std::string& text, float fontSize, Color color) {
    GameObject* go = Widget(name, parent, anchor, pos, size);
    auto* t = go->AddComponent<engine::Text>();
    t->text(text);
    t->fontSize(fontSize);
    t->alignment(engine::TextAnchor::MiddleCenter);
    t->color(color);
    // The text is no click target, so a caption laid over a button does not take the press meant
    // for it.
    t->raycastTarget(false);
    return t;
}

engine::Image* Picture(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& sprite, Color color) {
    GameObject* go = Widget(name, parent, anchor, pos, size);
    auto* img = go->AddComponent<engine::Image>();
    img->sprite(sprite);
    img->color(color);
    return img;
}

ButtonParts MakeButton(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& text, Color color) {
    engine::Image* img = Picture(name, parent, anchor, pos, size, "", color);
    // The button sits on the picture's own object, so GetComponent on that object finds both.
    auto* b = img->gameObject().AddComponent<engine::Button>();
    engine::Text* t = Label("Text", &img->transform(), {0.5f, 0.5f}, {0, 0}, size, text, 40);
    return {b, t};
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    // Positions and sizes given to the other builders count in this 1920x1080 space, whatever the
    // real resolution.
    canvas->referenceResolution({1920, 1080});
    canvas->sortingOrder(sortingOrder);
    return go;
}

engine::GameObject* ItemGrid(const std::string& listName, const std::string& contentName, engine::Transform* parent,
                             engine::Vector2 pos, engine::Vector2 size) {
    engine::GameObject* view = &Picture(listName, parent, {0.5f, 0.5f}, pos, size, "", {0, 0, 0, 0.3f})->gameObject();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal(false);
    // Anchor and pivot are both the top left corner, so the content hangs from the list's top edge
    // and grows downwards. Its height starts at 0 and is left to resizeToContent.
    engine::GameObject* content = Widget(contentName, &view->transform(), {0, 1}, {0, 0}, {size.x, 0}, {0, 1});
    auto* grid = content->AddComponent<engine::LayoutGroup>(engine::LayoutGroup::Kind::Grid);
    grid->cellSize({340, 300});
    grid->gridSpacing({16, 16});
    grid->constraint(engine::LayoutGroup::Constraint::FixedColumnCount);
    // Four 340 cells with three 16 gaps take 1408 units, so a list narrower than that cannot show
    // a full row.
    grid->constraintCount(4);
    grid->resizeToContent(true);
    scroll->content(content->GetComponent<engine::RectTransform>());
    return content;
}

engine::GameObject* LoadingOverlay(engine::Transform* root) {
    engine::GameObject* loading =
        &Picture("LoadingPanel", root, {0.5f, 0.5f}, {0, 0}, {1920, 1080}, "", {0, 0, 0, 0.85f})->gameObject();
    Label("Text", &loading->transform(), {0.5f, 0.5f}, {0, 0}, {800, 100}, "LOADING...", 56);
    loading->SetActive(false);
    return loading;
}

}  // namespace zelto::ui
