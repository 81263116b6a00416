/*
 * Assembles buttons, row titles and slider rows from engine widgets for the options panels. Clicks
 * and value changes are bound to handler names rather than functions, so these helpers know
 * nothing about the manager that answers them. The structs they return hold the parts a caller has
 * to update later, such as a button's image or a slider's value text.
 */
#include "frontend/OptionsWidgets.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace zelto::options_ui {
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {
constexpr Vector2 kCenter{0.5f, 0.5f};
}

Btn MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& caption,
               const std::string& handler, engine::Json arg, Color color, const std::string& captionName,
               float fontSize) {
    // The position is the button's centre, measured from the parent's centre.
    GameObject* go = engine::UI::CreateAnchored(name, parent, kCenter, pos, size);
    auto* img = go->AddComponent<engine::Image>();
    img->color(color);
    auto* b = go->AddComponent<engine::Button>();
    // The argument is stored with the binding and passed at every click, so several buttons can
    // share one handler and differ only in what they send.
    b->onClick.AddBinding(handler, std::move(arg));
    // As large as the button itself, so the caption has the full area.
    engine::Text* t = engine::UI::CreateLabel(captionName.empty() ? "Text" : captionName, &go->transform(), kCenter,
                                              {0, 0}, size, caption, fontSize);
    return {img, t, b};
}

engine::Text* RowLabel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                       const std::string& caption) {
    return engine::UI::CreateLabel(name, parent, kCenter, pos, size, caption, 20, engine::TextAnchor::MiddleLeft, kDim);
}

SliderRow MakeSliderRow(const std::string& name, Transform* parent, float y, const std::string& caption, float min,
                        float max, const std::string& handler, const std::string& resetHandler, float labelX,
                        float trackX, float trackW) {
    // labelX is the centre of a label 200 wide, so the text starts at labelX - 100.
    RowLabel("Lbl" + name, parent, {labelX, y}, {200, 40}, caption);
    GameObject* go = engine::UI::CreateAnchored("Sld" + name, parent, kCenter, {trackX, y}, {trackW, 24});
    go->AddComponent<engine::Image>()->color(kTrack);
    auto* s = go->AddComponent<engine::Slider>();
    s->minValue(min);
    s->maxValue(max);
    // The fill is created before the handle, so the handle is the later sibling and lies on top of
    // it.
    GameObject* fill = engine::UI::CreateWidget("Fill", &go->transform());
    auto& frt = engine::RectOf(*fill);
    frt.Stretch();
    fill->AddComponent<engine::Image>()->color(kAccent);
    GameObject* handle = engine::UI::CreateWidget("Handle", &go->transform(), {0, 0, 18, 34});
    handle->AddComponent<engine::Image>()->color(Color::white());
    // Gives the slider the two rectangles that display its value; without them it would work but
    // show no movement.
    s->fillRect(&frt);
    s->handleRect(&engine::RectOf(*handle));
    s->onValueChanged.AddBinding(handler);
    // The value and the reset button follow the track's right edge. With the default trackX 10 and
    // trackW 300 the edge is 160, the value spans 165 to 245 and the button 250 to 340.
    const float right = trackX + trackW / 2;
    // The text stays "0.00" until the owner of the row writes the real value through the returned
    // pointer.
    engine::Text* v = engine::UI::CreateLabel("Txt" + name, parent, kCenter, {right + 45, y}, {80, 40}, "0.00", 22);
    MakeButton("BtnReset" + name, parent, {right + 135, y}, {90, 36}, "RESET", resetHandler, nullptr, kButton,
               "txtReset" + name);
    return {s, v};
}

}  // namespace zelto::options_ui
