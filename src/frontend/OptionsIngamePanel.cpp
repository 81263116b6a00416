/*
 * Builds the options panel in code and hands its widgets to an OptionsIngameManager. Buttons and
 * sliders carry handler names, not pointers, so the names used here must match those the manager
 * registers in its Awake. The widgets come first, then the manager is added and its handles are
 * filled, and last come the scene objects it controls: the player's camera, the HUD and the
 * scoreboard's texts. The player and scoreboard must exist before the build, since they are looked
 * up once.
 */
#include "frontend/OptionsIngamePanel.h"

#include <string>

#include "frontend/OptionsIngameManager.h"
#include "frontend/GhostOption.h"
#include "frontend/OptionsWidgets.h"
#include "frontend/SettingsCanvas.h"
#include "movement/presentation/CameraManager.h"
#include "movement/presentation/GameCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shared/GameEnums.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};
using options_ui::Btn;
using options_ui::kAccent;
using options_ui::kButton;
using options_ui::kDim;
using options_ui::kPanel;
using options_ui::MakeButton;
using options_ui::MakeSliderRow;
using options_ui::SliderRow;

GameObject* Widget(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    return engine::UI::CreateAnchored(name, parent, anchor, pos, size);
}

// Warns and returns null when the path finds nothing, so callers test the result.
GameObject* FindPanel(const char* path) {
    GameObject* go = GameObject::Find(path);
    if (!go) engine::Log::Warning(std::string("options panel: no '") + path + "' in the scene");
    return go;
}

}  // namespace

// Connects the settings panel's enable and disable events to GameCamera. The flag lasts for the
// whole process, so building the panel again in another scene does not add the same source twice.
void RegisterSettingsBlur() {
    static bool done = false;
    if (done) return;
    done = true;
    GameCamera::AddSource(SettingsCanvas::OnEnabled(), SettingsCanvas::OnDisabled());
}

// The returned manager belongs to the canvas object and goes with it.
OptionsIngameManager* BuildOptionsIngamePanel() {
    RegisterSettingsBlur();
    GameObject* canvasGo = engine::UI::CreateCanvas("OptionsCanvas", 30);
    auto* canvas = canvasGo->GetComponent<engine::Canvas>();
    canvas->scaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    // The positions and sizes below are in units of this 1280 x 720 layout, not in screen pixels.
    canvas->referenceResolution({1280, 720});
    canvas->matchWidthOrHeight(0.5f);
    engine::RectOf(*canvasGo).Stretch();

    // The panel fills the screen: its backdrop takes every click, so a click beside the options
    // does not capture the pointer for looking around.
    GameObject* panel = engine::UI::CreateWidget("PanelOptionsIngame", &canvasGo->transform());
    engine::RectOf(*panel).Stretch();
    panel->AddComponent<engine::Image>()->color({0, 0, 0, 0.25f});
    // Sits on the panel and not on the canvas, because the panel is what gets switched on and off
    // and so what raises the events registered above.
    panel->AddComponent<SettingsCanvas>();
    // 520 high around the centre, so rows run from +260 at the top to -260 at the bottom: the
    // title is at 222, the last buttons at -212.
    GameObject* box = Widget("Box", &panel->transform(), kCenter, {0, 0}, {760, 520});
    box->AddComponent<engine::Image>()->color(kPanel);
    Transform* b = &box->transform();

    engine::UI::CreateLabel("Title", b, kCenter, {0, 222}, {700, 50}, "<b>PAUSED</b>  <color=#9fb4ff>options</color>",
                            32);
    engine::Text* nickPh = engine::UI::CreateLabel("NickPh", b, kCenter, {0, 182}, {700, 30}, "", 18,
                                                   engine::TextAnchor::MiddleCenter, kDim);

    // The range comes from the manager's constants, which CheckStoredValues also uses for its
    // upper limit, so slider and stored value share one maximum.
    SliderRow sens = MakeSliderRow("Sensivity", b, 120, "SENSITIVITY", OptionsIngameManager::SensMin,
                                   OptionsIngameManager::SensMax, "On_SensivitySlider", "On_SensivityResetClicked");
    SliderRow fov = MakeSliderRow("Fov", b, 64, "FIELD OF VIEW", OptionsIngameManager::FovMin,
                                  OptionsIngameManager::FovMax, "On_FovSlider", "On_FovResetClicked");

    engine::UI::CreateLabel("LblControls", b, kCenter, {-250, 4}, {200, 40}, "CONTROLS", 20,
                            engine::TextAnchor::MiddleLeft, kDim);
    // The scheme travels as an integer argument, which the manager's ControlTypeDegistir handler
    // casts back to the enum. At 110 wide and 120 apart, neighbouring buttons keep a gap of 10.
    auto scheme = [&](const char* name, float x, const char* caption, ControlTypes c) {
        return MakeButton(name, b, {x, 4}, {110, 40}, caption, "ControlTypeDegistir", static_cast<int>(c));
    };
    Btn standart = scheme("BtnControlStandart", -85, "KEYBOARD", ControlTypes::Standart);
    Btn both = scheme("BtnControlBoth", 35, "BOTH", ControlTypes::Both);
    Btn joystick = scheme("BtnControlJoystick", 155, "JOYSTICK", ControlTypes::Joystick);
    Btn tap = scheme("BtnControlTap", 275, "TAP", ControlTypes::Tap);

    Btn music = MakeButton("BtnMusic", b, {-255, -66}, {150, 44}, "MUSIC", "OnMusicClicked");
    Btn fx = MakeButton("BtnFx", b, {-90, -66}, {150, 44}, "EFFECTS", "OnFxClicked");
    Btn b180 = MakeButton("Btn180", b, {75, -66}, {150, 44}, "180 Off", "OnBtn180Toggle");
    Btn hideGui = MakeButton("BtnHideGui", b, {240, -66}, {150, 44}, "Hide GUI Off", "On_HideGuiToggle");
    // Music and effects show on/off by their text colour's backing: white when on, half when off.
    for (Btn* x : {&music, &fx}) x->text->color({0.05f, 0.06f, 0.09f, 1});
    // toggleCameraMode is not among the handlers the options manager registers. The manager only
    // hides this button, in Start, while tps_button_disabled is set.
    Btn view = MakeButton("BtnCameraToggle", b, {0, -126}, {240, 40}, "FIRST / THIRD PERSON", "toggleCameraMode");
    AddGhostToggle(b, {250, -126}, {180, 40});

    MakeButton("BtnResume", b, {-130, -212}, {220, 52}, "RESUME", "HideOptions", nullptr, kAccent);
    MakeButton("BtnBackToMenu", b, {130, -212}, {220, 52}, "MAIN MENU", "OnBackToMenuClicked", nullptr,
               {0.75f, 0.25f, 0.22f, 1});
    // Switched off before the manager exists, so the finished panel is not shown until
    // ShowOptions.
    panel->SetActive(false);

    // Added to the canvas, not to the panel: the panel is inactive while closed, and the manager
    // has to keep running to see Escape and open it.
    auto* m = canvasGo->AddComponent<OptionsIngameManager>();
    // Awake uses none of these handles, but Start does, so they must be filled before it runs.
    m->PanelOptionsIngame = panel;
    m->txtSensivity = sens.value;
    m->sldSensivitySlider = sens.slider;
    m->txtFovVal = fov.value;
    m->sldFovSlider = fov.slider;
    m->iControlBoth = both.image;
    m->iControlJoystick = joystick.image;
    m->iControlTap = tap.image;
    m->iMusic = music.image;
    m->iFx = fx.image;
    m->i180Btn = b180.image;
    m->t180Btn = b180.text;
    m->iHideGuiBtn = hideGui.image;
    m->tHideGuiBtn = hideGui.text;
    m->txtNickPh = nickPh;
    m->btnCameraToggle = &view.button->gameObject();
    // The keyboard scheme is not one of the panel's three scheme icons; it shows selected like them.
    standart.image->color(m->renkAktif);

    if (GameObject* player = GameObject::FindWithTag("Player")) {
        CameraManager* cm = player->GetComponent<CameraManager>();
        GameObject* fps = cm ? cm->cam_fps.get() : nullptr;
        // The first-person camera is preferred; without one, the first camera below the player is
        // taken, inactive ones included. If this ends in null, ApplyFov simply does nothing.
        engine::Camera* cam = fps ? fps->GetComponent<engine::Camera>() : player->GetComponentInChildren<engine::Camera>(true);
        m->FovCamera = cam;
        // Optional, so its absence is not logged. Objects in this list are switched off while the
        // hide-GUI option is on.
        if (GameObject* speed = GameObject::Find("PlayerCanvas/SpeedText")) m->hideGuiObjectss.push_back(speed);
    } else {
        engine::Log::Warning("options panel: no player, so no camera for the field of view");
    }
    if (GameObject* hud = FindPanel("HUD")) m->hideGuiObjectss.push_back(hud);
    // The room leader texts and the flag picture belong to the scoreboard.
    if (ScoreBoardManager* sb = ScoreBoardManager::i.get()) {
        // Copied once, at build time. Without a scoreboard the handles stay empty and the manager
        // skips them, including the "nickname" check for offline play.
        m->pnlKingKose = sb->goTxtKose;
        m->pnlKingOrta = sb->goTxtOrta;
        m->txtKingKose = sb->txtKingKose;
        m->flagImage = sb->flagImage;
    }
    return m;
}

}  // namespace zelto
