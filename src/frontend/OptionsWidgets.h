#pragma once
// The parts both options panels are built from: buttons bound to named handlers and slider rows.
#include <string>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace zelto::options_ui {

inline const engine::Color kPanel{0.07f, 0.08f, 0.11f, 0.96f};
inline const engine::Color kTrack{0.2f, 0.22f, 0.28f, 1};
inline const engine::Color kButton{0.18f, 0.2f, 0.26f, 1};
inline const engine::Color kAccent{0.15f, 0.55f, 0.95f, 1};
inline const engine::Color kDim{0.75f, 0.78f, 0.85f, 1};
inline const engine::Color kDanger{0.75f, 0.25f, 0.22f, 1};

struct Btn {
    engine::Image* image;
    engine::Text* text;
    engine::Button* button;
};

// A button centred at `pos` of `parent`, bound to a named handler (scenarios click it by that
// name too); its caption is the text object `captionName` ("Text" when empty).
Btn MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
               const std::string& caption, const std::string& handler, engine::Json arg = nullptr,
               engine::Color color = kButton, const std::string& captionName = {}, float fontSize = 20);

struct SliderRow {
    engine::Slider* slider;
    engine::Text* value;
};

// Caption at x = labelX, track with fill and handle, the value ("0.00") and a reset button.
SliderRow MakeSliderRow(const std::string& name, engine::Transform* parent, float y, const std::string& caption,
                        float min, float max, const std::string& handler, const std::string& resetHandler,
                        float labelX = -250, float trackX = 10, float trackW = 300);

// A left-aligned dim caption, the row titles of the panels.
engine::Text* RowLabel(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                       const std::string& caption);

}  // namespace zelto::options_ui
