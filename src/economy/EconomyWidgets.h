#pragma once
// Small builders for the economy screens' widgets: a rectangle placed by its anchor point in the
// parent (fractions), a position and a size in canvas units.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zelto::ui {

engine::GameObject* Widget(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, engine::Vector2 pivot = {0.5f, 0.5f});
engine::Text* Label(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                    engine::Vector2 size, const std::string& text, float fontSize,
                    engine::Color color = engine::Color::white());
engine::Image* Picture(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                       engine::Vector2 size, const std::string& sprite, engine::Color color = engine::Color::white());

struct ButtonParts {
    engine::Button* button;
    engine::Text* label;
};
// A coloured button with a centred label.
ButtonParts MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                       engine::Vector2 size, const std::string& text, engine::Color color);
// A scrolled list of 340x300 item cells, four to a row (shop, inventory); returns the content
// object the cells go under.
engine::GameObject* ItemGrid(const std::string& listName, const std::string& contentName, engine::Transform* parent,
                             engine::Vector2 pos, engine::Vector2 size);
// The screen's full-size "LOADING..." overlay, hidden.
engine::GameObject* LoadingOverlay(engine::Transform* root);
// A screen-space canvas scaled against 1920x1080.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);

}  // namespace zelto::ui
