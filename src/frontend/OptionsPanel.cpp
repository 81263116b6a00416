/*
 * Builds the menu's options panel from code and opens it on request. BuildOptionsPanel creates an
 * active holder with its own canvas and an OptionsManager, puts the hidden panel beneath it and
 * fills it row by row, handing the manager the widgets it later repaints. Widgets reach the
 * manager through handler names, and the manager finds the quality and anti-aliasing buttons by
 * object name, so both kinds of string must match the manager's code. OpenOptionsPanel then goes
 * through the manager, which refreshes the widgets before showing them.
 */
#include "frontend/OptionsPanel.h"

#include <string>

#include "frontend/LanguagePicker.h"
#include "frontend/OptionsManager.h"
#include "frontend/GhostOption.h"
#include "frontend/OptionsWidgets.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace zelto {
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace options_ui;

namespace {

// Anchor for the widgets placed here: positions are offsets from the parent's centre to the
// widget's centre, so a left edge is x minus half the width.
constexpr Vector2 kCenter{0.5f, 0.5f};
// The manager built last: the menu may ask to open the panel before the manager has woken.
engine::Handle<OptionsManager> g_built;
// Rows: caption at the left edge, content from kContentX on.
constexpr float kLabelX = -450, kContentX = -250;

// One entry per control scheme button. The icon member says which handle of the manager receives
// the button's image, so a single loop can build the row and wire it.
struct SchemeButton {
    const char* name;
    const char* caption;
    ControlTypes scheme;
    engine::Handle<engine::Image> OptionsManager::*icon;
};

// Keyboard first: it is the desktop's scheme; the touch ones follow for touch play.
const SchemeButton kSchemes[] = {
    {"BtnControlStandart", "KEYBOARD", ControlTypes::Standart, &OptionsManager::iControlStandart},
    {"BtnControlBoth", "BOTH", ControlTypes::Both, &OptionsManager::iControlBoth},
    {"BtnControlJoystick", "JOYSTICK", ControlTypes::Joystick, &OptionsManager::iControlJoystick},
    {"BtnControlTap", "TAP", ControlTypes::Tap, &OptionsManager::iControlTap},
    {"BtnControlSplit", "SPLIT", ControlTypes::SplitTouch, &OptionsManager::iControlSplit},
    {"BtnControlAnalog", "ANALOG", ControlTypes::Analog, &OptionsManager::iControlAnalog},
    {"BtnControlAutowalk", "AUTOWALK", ControlTypes::Autowalk, &OptionsManager::iControlAutowalk},
};

// Changes ASCII letters only; other bytes, such as those of UTF-8 characters, pass through
// untouched.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A row of buttons under one parent object, from the content column's left edge.
GameObject* ButtonRow(const std::string& name, Transform* box, float y, float width) {
    // Half the width is added because the position is the centre: a row 500 wide sits at x = 0 and
    // spans -250 to 250, so its left edge stays at kContentX for any number of buttons.
    GameObject* row = engine::UI::CreateAnchored(name, box, kCenter, {kContentX + width / 2, y}, {width, 44});
    return row;
}

}  // namespace

GameObject* BuildOptionsPanel(Transform* canvas) {
    if (!canvas) {
        engine::Log::Warning("options panel: no canvas to build on");
        return nullptr;
    }
    // The manager stays active (its handlers and Start run while the panel is hidden); the panel
    // under it is the full-screen backdrop, so a click beside the box does not reach the menu.
    GameObject* holder = engine::UI::CreateWidget("Options", canvas);
    engine::RectOf(*holder).Stretch();
    // Its own layer: above whatever else the host scene draws (the menu's tiles, server panel and
    // join-by-code canvas), below the loading screen.
    auto* layer = holder->AddComponent<engine::Canvas>();
    layer->overrideSorting(true);
    layer->sortingOrder(20);
    auto* m = holder->AddComponent<OptionsManager>();
    // Set during the build, so OpenOptionsPanel has a manager to use while OptionsManager::i,
    // which Awake fills, is still empty.
    g_built = m;
    GameObject* panel = engine::UI::CreateWidget("PanelOptions", &holder->transform());
    engine::RectOf(*panel).Stretch();
    panel->AddComponent<engine::Image>()->color({0, 0, 0, 0.55f});
    GameObject* box = engine::UI::CreateAnchored("OptionsBox", &panel->transform(), kCenter, {0, 0}, {980, 660});
    box->AddComponent<engine::Image>()->color(kPanel);
    Transform* b = &box->transform();

    // The backdrop rather than the box: hiding it hides everything below, while the holder and its
    // manager stay active.
    m->PanelOptions = panel;

    engine::UI::CreateLabel("txtOptionsTitle", b, kCenter, {0, 290}, {600, 50}, "<b>OPTIONS</b>", 32);
    MakeButton("BtnOptionsClose", b, {445, 290}, {56, 48}, "X", "On_OptionsPanelKapat", nullptr, kButton,
               "txtOptionsCloseX", 24);

    // Nickname and user id.
    RowLabel("LblNick", b, {kLabelX + 90, 228}, {180, 40}, "NICKNAME");
    GameObject* field = engine::UI::CreateAnchored("InputNick", b, kCenter, {kContentX + 160, 228}, {320, 44});
    field->AddComponent<engine::Image>()->color({0.12f, 0.13f, 0.17f, 1});
    // The typed text and the placeholder share one place and size. The manager's Start writes the
    // stored nickname into the placeholder, so the player sees the current name, dimmed, in a
    // field that is still empty.
    engine::Text* typed = engine::UI::CreateLabel("txtNickTyped", &field->transform(), kCenter, {0, 0}, {296, 44}, "",
                                                  20, engine::TextAnchor::MiddleLeft);
    engine::Text* ph = engine::UI::CreateLabel("txtNickPh", &field->transform(), kCenter, {0, 0}, {296, 44}, "", 20,
                                               engine::TextAnchor::MiddleLeft, {1, 1, 1, 0.4f});
    auto* input = field->AddComponent<engine::InputField>();
    input->characterLimit(15);
    input->contentType(engine::InputField::ContentType::Name);
    input->textComponent(typed);
    input->placeholder(ph);
    // Bound by name to the handler that OptionsManager::Awake registers; the field needs no
    // pointer to the manager.
    input->onValueChanged.AddBinding("OnNickChanged");
    m->txtNick = input;
    m->txtNickPh = ph;
    RowLabel("LblUserId", b, {kContentX + 390, 228}, {60, 40}, "ID");
    m->txtUserID = engine::UI::CreateLabel("txtUserID", b, kCenter, {kContentX + 560, 228}, {280, 40}, "", 16,
                                           engine::TextAnchor::MiddleLeft, kDim);

    // The limits are the same constants CheckStoredSensitivity clamps to, so a checked value fits
    // on the track. The label, 200 wide and centred at -350, starts at kLabelX; the track, 320
    // wide and centred at -90, starts at kContentX and ends at 70.
    SliderRow sens =
        MakeSliderRow("Sensivity", b, 168, "SENSITIVITY", OptionsManager::SensMin, OptionsManager::SensMax,
                      "On_SensivitySlider", "On_SensivityResetClicked", kLabelX + 100, kContentX + 160, 320);
    m->sldSensivitySlider = sens.slider;
    m->txtSensivity = sens.value;

    // Control schemes.
    RowLabel("LblControls", b, {kLabelX + 90, 108}, {180, 40}, "CONTROLS");
    const float sw = 92, gap = 6;
    // Centres are 98 apart: the first is at -204, with its left edge at -250, and the seventh at
    // 384, with its right edge at 430, still inside the box's 490. Another scheme at this size
    // would reach 528 and stick out.
    for (size_t k = 0; k < std::size(kSchemes); ++k) {
        const SchemeButton& s = kSchemes[k];
        // The scheme travels as an integer, which the handler checks and casts back. The caption
        // object's name swaps the first three letters of the button's name, so "BtnControlTap"
        // gives "txtControlTap"; names in kSchemes must keep that prefix.
        Btn btn = MakeButton(s.name, b, {kContentX + sw / 2 + k * (sw + gap), 108}, {sw, 44}, s.caption,
                             "ControlTypeDegistir", static_cast<int>(s.scheme), kButton,
                             std::string("txt") + (s.name + 3), 15);
        m->*(s.icon) = btn.image;
    }

    RowLabel("Lbl180", b, {kLabelX + 90, 48}, {180, 40}, "180° BUTTON");
    // The caption is only a start value; UIGuncelle replaces it with the translated state through
    // t180Btn.
    Btn b180 = MakeButton("Btn180", b, {kContentX + 60, 48}, {120, 44}, "Off", "OnBtn180Toggle", nullptr, kButton,
                          "txt180Btn");
    m->i180Btn = b180.image;
    m->t180Btn = b180.text;
    AddGhostToggle(b, {kContentX + 230, 48}, {180, 44});

    // Graphics: one button per quality level, one per anti-aliasing value, shadows.
    RowLabel("LblQuality", b, {kLabelX + 90, -12}, {180, 40}, "GRAPHICS");
    const auto& levels = engine::RenderSettings::QualityNames();
    const float qw = 120;
    // The width is n buttons of 120 with n - 1 gaps of 8: three levels give 3 * 128 - 8 = 376.
    GameObject* qRow = ButtonRow("PanelGraphcsButtons", b, -12, levels.size() * (qw + 8) - 8);
    // Positions are relative to the row's centre: with three levels the row is 376 wide and the
    // centres are -128, 0 and 128. The object name and the argument keep the level's exact
    // spelling, since UIGuncelle and ApplyQuality compare it; only the caption is upper case.
    for (size_t k = 0; k < levels.size(); ++k)
        MakeButton("Button" + levels[k], &qRow->transform(),
                   {-(levels.size() * (qw + 8) - 8) / 2 + qw / 2 + k * (qw + 8), 0}, {qw, 44}, Upper(levels[k]),
                   "GrafikAyarla", levels[k], kButton, "txtQuality" + levels[k]);
    m->PanelGraphcsButtons = qRow;

    RowLabel("LblAA", b, {kLabelX + 90, -72}, {180, 40}, "ANTI-ALIASING");
    const auto& aas = engine::RenderSettings::AntiAliasingValues();
    const float aw = 90;
    // Same sum as for the quality row: four values give 4 * 98 - 8 = 384, with the first centre at
    // -192 + 45 = -147.
    const float aRowW = aas.size() * (aw + 8) - 8;
    GameObject* aRow = ButtonRow("PanelAAButtons", b, -72, aRowW);
    for (size_t k = 0; k < aas.size(); ++k) {
        const std::string v = std::to_string(aas[k]);
        // The object is named by the bare number because UIGuncelle compares it with the active
        // sample count as text. Zero reads "OFF" but still sends "0".
        MakeButton(v, &aRow->transform(), {-aRowW / 2 + aw / 2 + k * (aw + 8), 0}, {aw, 44},
                   aas[k] == 0 ? "OFF" : v + "x", "On_OptionsAADegistir", v, kButton, "txtAA" + v);
    }
    m->PanelAAButtons = aRow;

    RowLabel("LblShadows", b, {kLabelX + 90, -132}, {180, 40}, "SHADOWS");
    Btn shadow = MakeButton("BtnShadows", b, {kContentX + 100, -132}, {200, 44}, "Shadows On", "On_GolgeClicked",
                            nullptr, kButton, "txtShadows");
    // The manager needs both parts: UIGuncelle recolours the image and rewrites the caption when
    // shadows change.
    m->imgBtnShadow = shadow.image;
    m->txtBtnShadow = shadow.text;

    RowLabel("LblLanguage", b, {kLabelX + 90, -192}, {180, 40}, "LANGUAGE");
    // Centred at 90 and 680 wide, the row spans -250 to 430, the same columns as the control
    // scheme buttons.
    GameObject* lang = engine::UI::CreateAnchored("LanguageRow", b, kCenter, {kContentX + 340, -192}, {680, 44});
    BuildLanguagePicker(&lang->transform());

    // Shares its handler with the X button, so both ways of closing also end the nickname input.
    MakeButton("BtnOptionsDone", b, {0, -280}, {260, 54}, "CLOSE", "On_OptionsPanelKapat", nullptr, kAccent,
               "txtOptionsDone", 22);

    // Hidden last, once everything is in place; the manager's Open makes it visible.
    panel->SetActive(false);
    return panel;
}

void OpenOptionsPanel() {
    OptionsManager* m = OptionsManager::i.get();
    // Both handles can be empty, for instance when no panel was built; then the request is only
    // logged.
    if (!m) m = g_built.get();
    if (m) m->Open();
    else engine::Log::Warning("options panel: none in this scene");
}

}  // namespace zelto
